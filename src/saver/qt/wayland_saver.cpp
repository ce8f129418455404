#include "saver/qt/wayland_saver.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/cursor.h"
#include "platform/qt/application.h"
#include "platform/qt/image_canvas.h"
#include "platform/qt/screen.h"
#include "platform/qt/wayland_surface.h"
#include "ui_frm_main.h"

TWaylandSaver* waylandSaver = nullptr;

TWaylandSaver::TWaylandSaver(const std::string& settingsPath, QWidget* parent)
    : TCover(QGuiApplication::primaryScreen(), Input(), parent),
      ui(std::make_unique<Ui::frmMain>()) {
  ui->setupUi(this);
  // The form's designed size and place only hold until it covers the screen.
  Cover(QGuiApplication::primaryScreen());
  FollowScreens();
  // Monitors come, go and change size while we run; the X screen too.
  for (QScreen* screen : QGuiApplication::screens())
    WatchScreen(screen);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    FollowScreens();
  });
  connect(qGuiApp, &QGuiApplication::screenRemoved, this,
          [this](QScreen* screen) { FollowScreens(screen); });
  connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { FollowScreens(); });
  FormCreate(settingsPath);
}

SaverInput TWaylandSaver::Input() {
  return SaverInput{
      [this] { FormKeyDown(); },
      [this] { FormClick(); },
      [this](QPointF global, const QScreen* screen) {
        const QPoint p = DevicePoint(mapFromGlobal(global));
        FormMouseMove(p.x(), p.y(), DesktopOf(screen));
      },
  };
}

// 0 for the desktop our window is on, 1 for another X screen's: the same numbering as the
// movements read on our own connection, so the two ways in agree.
uint32_t TWaylandSaver::DesktopOf(const QScreen* screen) const {
  if (!screen || !this->screen() || this->screen()->virtualSiblings().contains(screen))
    return 0;
  return 1;
}

TWaylandSaver::~TWaylandSaver() {
  if (App())
    App()->SetOnIdle(nullptr);
}

void TWaylandSaver::FormCreate(const std::string& settingsPath) {
  settings_ = LoadSaverSettings(settingsPath);
  while (ShowCursor(false) >= 0) {
  }
  const QSize screen = ScreenSize();
  const FieldSize size{screen.width(), screen.height()};
  image_ = std::make_unique<ImageCanvas>(std::max(size.W, 1), std::max(size.H, 1));
  strokes_ = std::make_unique<StrokeRegion>(*image_);
  OpenWaylandSurfaces();
  animation_ = std::make_unique<TAnimation>(settings_, size);
  waitHooks_ = EventQueueHooks(*App(), [this] { return closed_; });
  App()->SetOnIdle([this](bool& done) { Effect(done); });
}

// On Wayland our picture and the covers' black go in buffers of our own: the toolkit's would copy
// the whole screen every frame, and would show a cover before the compositor has sized it.
void TWaylandSaver::OpenWaylandSurfaces() {
  wayland_ = WaylandSurface::Open(
      this, [this] { return &image_->Image(); }, [this](QSize size) { FitPicture(size); });
  if (!wayland_)
    return;
  LeaveToDisplay();
  for (auto& cover : covers_)
    CoverOnWayland(*cover);
}

void TWaylandSaver::CoverOnWayland(TCover& cover) {
  auto surface = WaylandSurface::Open(&cover, []() -> const QImage* { return nullptr; });
  if (!surface)
    return;
  cover.LeaveToDisplay();
  coverSurfaces_.emplace_back(&cover, std::move(surface));
}

// The compositor decides the window's size; a picture of another size would not fit it. A new
// one starts black, and the streaks carry on over it.
void TWaylandSaver::FitPicture(QSize size) {
  if (size.isEmpty() || size == image_->Image().size())
    return;
  auto image = std::make_unique<ImageCanvas>(size.width(), size.height());
  strokes_ = std::make_unique<StrokeRegion>(*image);
  image_ = std::move(image);
  if (animation_)
    animation_->Resize({size.width(), size.height()});
}

void TWaylandSaver::Effect(bool& done) {
  if (closed_)
    return;
  retired_.clear();
  if (!inputTaken_)
    TakeInput();
  // Our picture is as large as the screen: a new one for a new size, black until stroked.
  const QSize screen = ScreenSize();
  if (!screen.isEmpty() &&
      (screen.width() != animation_->Size().W || screen.height() != animation_->Size().H)) {
    image_ = std::make_unique<ImageCanvas>(screen.width(), screen.height());
    strokes_ = std::make_unique<StrokeRegion>(*image_);
    animation_->Resize({screen.width(), screen.height()});
    update();
  }
  animation_->Frame(
      *strokes_, [this] { RepaintStrokes(); }, waitHooks_);
  done = false;
}

// Focus and grabs, so that a key or a click reaches us whichever window had the focus. The
// display only grants them to a window it shows, so until then each frame tries again; so it
// does while another client holds a grab, and input meanwhile arrives the ordinary way.
void TWaylandSaver::TakeInput() {
  QWindow* window = windowHandle();
  if (!window || !window->isExposed())
    return;
  inputTaken_ = true;
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  // Wayland has no grabs: a full-screen surface gets the seat's focus, and the covers' input is
  // ours as well.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return;
  grabKeyboard();
  grabMouse();
}

void TWaylandSaver::RepaintStrokes() {
  if (wayland_) {
    wayland_->Present(strokes_->Take());
    for (auto& [cover, surface] : coverSurfaces_)
      surface->Present({});
    return;
  }
  const qreal ratio = devicePixelRatioF();
  QRegion logical;
  for (const QRect& rect : strokes_->Take()) {
    logical += ratio == 1.0 ? rect
                            : QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio,
                                     rect.height() / ratio)
                                  .toAlignedRect();
  }
  update(logical);
}

void TWaylandSaver::paintEvent(QPaintEvent* event) {
  if (!image_ || LeftToDisplay())
    return;
  QPainter painter(this);
  const QImage& image = image_->Image();
  const qreal ratio = devicePixelRatioF();
  for (const QRect& rect : event->region()) {
    const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                        rect.height() * ratio);
    painter.drawImage(QRectF(rect), image, source);
  }
}

void TWaylandSaver::closeEvent(QCloseEvent* event) {
  if (!closed_)
    FormClose();
  closed_ = true;
  for (auto& cover : covers_)
    cover->hide();
  event->accept();
}

// On Wayland another window that goes full screen takes the output from us (sway keeps one full-
// screen window an output). We ask for it back, a few times a run at most, so that two programs
// that both insist do not pass the screen to and fro for ever.
// Only a loss counts: the compositor's first configures come before it has made the window full
// screen.
void TWaylandSaver::changeEvent(QEvent* event) {
  TCover::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !wayland_ || closed_)
    return;
  if (windowState() & Qt::WindowFullScreen) {
    fullScreenGranted_ = fullScreenGranted_ || isVisible();
    return;
  }
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if (!fullScreenGranted_ || !(change->oldState() & Qt::WindowFullScreen) ||
      fullScreenAsked_ >= kFullScreenAsks)
    return;
  ++fullScreenAsked_;
  setWindowState(windowState() | Qt::WindowFullScreen);
  activateWindow();
}

void TWaylandSaver::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (auto& cover : covers_)
    cover->show();
}

void TWaylandSaver::WatchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this, [this] { FollowScreens(); });
}

// The streaks run on the primary screen; every other screen gets a black cover whose input
// counts as ours. `gone` is a screen on its way out.
void TWaylandSaver::FollowScreens(QScreen* gone) {
  if (closed_)
    return;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary && primary != gone)
    Cover(primary);
  std::vector<QScreen*> others;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary && screen != gone)
      others.push_back(screen);
  }
  for (auto cover = covers_.begin(); cover != covers_.end();) {
    QScreen* screen = (*cover)->Covered();
    if (std::find(others.begin(), others.end(), screen) == others.end()) {
      DropCover(std::move(*cover));
      cover = covers_.erase(cover);
    } else {
      (*cover)->Cover(screen);
      ++cover;
    }
  }
  for (QScreen* screen : others) {
    if (std::none_of(covers_.begin(), covers_.end(),
                     [screen](const auto& cover) { return cover->Covered() == screen; }))
      AddCover(screen);
  }
}

void TWaylandSaver::AddCover(QScreen* screen) {
  covers_.push_back(std::make_unique<TCover>(screen, Input()));
  TCover& cover = *covers_.back();
  cover.setAttribute(Qt::WA_ShowWithoutActivating);
  if (wayland_)
    CoverOnWayland(cover);
  if (isVisible())
    cover.show();
}

// Deleted in the next frame, once the toolkit has finished with the screen that took it.
void TWaylandSaver::DropCover(std::unique_ptr<TCover> cover) {
  std::erase_if(coverSurfaces_, [&cover](const auto& entry) { return entry.first == cover.get(); });
  cover->hide();
  retired_.push_back(std::move(cover));
}

QPoint TWaylandSaver::DevicePoint(QPointF logical) const {
  const qreal ratio = devicePixelRatioF();
  return {int(std::lround(logical.x() * ratio)), int(std::lround(logical.y() * ratio))};
}

void TWaylandSaver::FormKeyDown() {
  CloseOnce();
}

// Any button, the right and middle ones too: whoever comes back expects a click to end it.
void TWaylandSaver::FormClick() {
  CloseOnce();
}

// The first movement is the one the system reports when the window appears under the pointer,
// so it only marks where the pointer rests.
void TWaylandSaver::FormMouseMove(int x, int y, uint32_t desktop) {
  const TPoint at{Wrap16(x), Wrap16(y)};
  if (!FMouseSeen) {
    FMouseSeen = true;
    mouseOrigin_ = at;
    mouseDesktop_ = desktop;
    return;
  }
  if (at.X != mouseOrigin_.X || at.Y != mouseOrigin_.Y || desktop != mouseDesktop_)
    CloseOnce();
}

void TWaylandSaver::FormClose() {
  ShowCursor(true);
}

void TWaylandSaver::CloseOnce() {
  if (!closed_)
    close();
}

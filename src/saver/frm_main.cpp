#include "saver/frm_main.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <utility>

#include "platform/application.h"
#include "platform/cursor.h"
#include "platform/image_canvas.h"
#include "platform/screen.h"
#include "platform/x_surface.h"
#include "ui_frm_main.h"

Settings SaverSettings{0, 0, 0, 0, false};
TPoint MouseOrigin{0, 0};
TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(const std::string& settingsPath, QWidget* parent)
    : TCover(QGuiApplication::primaryScreen(),
             SaverInput{
                 [this] { FormKeyDown(); },
                 [this] { FormClick(); },
                 [this](QPointF global) {
                   const QPoint p = DevicePoint(mapFromGlobal(global));
                   FormMouseMove(p.x(), p.y());
                 },
             },
             parent),
      ui(std::make_unique<Ui::frmMain>()) {
  ui->setupUi(this);
  // The form's designed size and place only hold until it covers the screen.
  Cover(QGuiApplication::primaryScreen());
  CoverOtherScreens();
  FormCreate(settingsPath);
}

TfrmMain::~TfrmMain() {
  if (App()) {
    App()->SetOnIdle(nullptr);
    App()->Unwatch(surfaceWatch_);
  }
}

void TfrmMain::FormCreate(const std::string& settingsPath) {
  SaverSettings = LoadSaverSettings(settingsPath);
  while (ShowCursor(false) >= 0) {
  }
  FieldSize size{};
  if (OpenSurface()) {
    size = {surface_->Width(), surface_->Height()};
  } else {
    const QSize screen = ScreenSize();
    size = {screen.width(), screen.height()};
    image_ = std::make_unique<ImageCanvas>(std::max(size.W, 1), std::max(size.H, 1));
    strokes_ = std::make_unique<StrokeRegion>(*image_);
  }
  animation_ = std::make_unique<TAnimation>(SaverSettings, size);
  waitHooks_ = EventQueueHooks([this] { return closed_; });
  App()->SetOnIdle([this](bool& done) { Effect(done); });
}

// The X server draws for us where it is there to: into this window and the covers, through a
// connection of our own, which also brings the input. Any other platform's window ids mean
// nothing to it.
bool TfrmMain::OpenSurface() {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return false;
  std::string error;
  surface_ = XSurface::Open(uint32_t(winId()), error);
  // Without it (a visual the server's drawing cannot serve) our own picture does.
  if (!surface_)
    return false;
  LeaveToDisplay();
  surface_->KeepBlackOnTop(uint32_t(winId()));
  for (auto& cover : covers_) {
    cover->LeaveToDisplay();
    surface_->KeepBlackOnTop(uint32_t(cover->winId()));
  }
  surface_->ReadInput(XSurface::Input{
      [this] { FormKeyDown(); },
      [this] { FormClick(); },
      [this](int x, int y) { FormMouseMove(x, y); },
  });
  XSurface* surface = surface_.get();
  surfaceWatch_ = App()->Watch(Application::EventSource{
      surface->Descriptor(),
      [surface] { return surface->Pending(); },
      [surface] { surface->Dispatch(); },
  });
  return true;
}

void TfrmMain::Effect(bool& done) {
  if (closed_)
    return;
  if (!inputTaken_)
    TakeInput();
  if (surface_) {
    if (surface_->Gone()) {
      CloseOnce();
      return;
    }
    const FieldSize size{surface_->Width(), surface_->Height()};
    if (size.W != animation_->Size().W || size.H != animation_->Size().H)
      animation_->Resize(size);
    animation_->Frame(
        *surface_, [this] { surface_->Present(); }, waitHooks_);
  } else {
    animation_->Frame(
        *strokes_, [this] { RepaintStrokes(); }, waitHooks_);
  }
  done = false;
}

// Focus and grabs, so that a key or a click reaches us whichever window had the focus. The
// display only grants them to a window it shows, so until then each frame tries again; so it
// does while another client holds a grab, and input meanwhile arrives the ordinary way.
void TfrmMain::TakeInput() {
  if (surface_) {
    inputTaken_ = surface_->TakeInput();
    return;
  }
  QWindow* window = windowHandle();
  if (!window || !window->isExposed())
    return;
  inputTaken_ = true;
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  grabKeyboard();
  grabMouse();
}

void TfrmMain::RepaintStrokes() {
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

void TfrmMain::paintEvent(QPaintEvent* event) {
  if (!image_)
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

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closed_)
    FormClose();
  closed_ = true;
  if (surface_)
    surface_->GiveBackInput();
  for (auto& cover : covers_)
    cover->hide();
  event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (auto& cover : covers_)
    cover->show();
}

// The streaks run on the primary screen; every other screen gets a black cover whose input
// counts as ours.
void TfrmMain::CoverOtherScreens() {
  const SaverInput input{
      [this] { FormKeyDown(); },
      [this] { FormClick(); },
      [this](QPointF global) {
        const QPoint p = DevicePoint(mapFromGlobal(global));
        FormMouseMove(p.x(), p.y());
      },
  };
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) {
      covers_.push_back(std::make_unique<TCover>(screen, input));
      covers_.back()->setAttribute(Qt::WA_ShowWithoutActivating);
    }
  }
}

QPoint TfrmMain::DevicePoint(QPointF logical) const {
  const qreal ratio = devicePixelRatioF();
  return {int(std::lround(logical.x() * ratio)), int(std::lround(logical.y() * ratio))};
}

void TfrmMain::FormKeyDown() {
  CloseOnce();
}

// Any button, the right and middle ones too: whoever comes back expects a click to end it.
void TfrmMain::FormClick() {
  CloseOnce();
}

// The first movement is the one the system reports when the window appears under the pointer,
// so it only marks where the pointer rests.
void TfrmMain::FormMouseMove(int x, int y) {
  const TPoint at{Wrap16(x), Wrap16(y)};
  if (!FMouseSeen) {
    FMouseSeen = true;
    MouseOrigin = at;
    return;
  }
  if (at.X != MouseOrigin.X || at.Y != MouseOrigin.Y)
    CloseOnce();
}

void TfrmMain::FormClose() {
  ShowCursor(true);
}

void TfrmMain::CloseOnce() {
  if (!closed_)
    close();
}

#include "saver/frm_main.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/cursor.h"
#include "platform/foreign_window.h"
#include "platform/image_canvas.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "saver/stroke_region.h"
#include "ui_frm_main.h"

#if QUORIX_FRAME_LOG
#include <QFile>

#include <time.h>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/clock.h"
#endif

Settings SaverSettings{0, 0, 0, 0, false};
TPoint MouseOrigin{0, 0};
uint32_t LastTick = 0;
TfrmMain* frmMain = nullptr;

namespace {

#if QUORIX_FRAME_LOG
// The file named after --frame-log on our command line, which Qt never sees.
QString FrameLogPath() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t begin = 0; begin < all.size();) {
    const size_t end = all.find('\0', begin);
    args.push_back(all.substr(begin, end - begin));
    if (end == std::string::npos)
      break;
    begin = end + 1;
  }
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--frame-log")
      return QString::fromStdString(args[i + 1]);
  }
  return {};
}

int64_t WallMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
#endif

}  // namespace

TfrmMain::TfrmMain(const std::string& settingsPath, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::frmMain>()) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // paintEvent covers every exposed pixel from the image, so Qt need not clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->geometry());
  setWindowState(Qt::WindowFullScreen);
  CoverOtherScreens();
  FormCreate(settingsPath);
}

TfrmMain::~TfrmMain() {
  if (App())
    App()->SetOnIdle(nullptr);
}

void TfrmMain::FormCreate(const std::string& settingsPath) {
  SaverSettings = LoadSaverSettings(settingsPath);
  fieldSettings_ = ClampForField(SaverSettings.Number, SaverSettings.Length, SaverSettings.Thick,
                                 SaverSettings.AllDraw);
  while (ShowCursor(false) >= 0) {
  }
  ProgramRandom().Randomize();

  const ScreenExtent screen = ScreenSize();
  fieldSize_ = {screen.Width, screen.Height};
  OpenPresenter(QSize(screen.Width, screen.Height));
  if (!canvas_)
    canvas_ = std::make_unique<ImageCanvas>(screen.Width, screen.Height);
  strokes_ = std::make_unique<StrokeRegion>(*canvas_);
  InitializeField(fieldSettings_.Number, ProgramRandom(), fieldSize_);

  waitHooks_ = EventQueueHooks([this] { return closed_; });
#if QUORIX_FRAME_LOG
  if (const QString path = FrameLogPath(); !path.isEmpty()) {
    frameLog_ = std::make_unique<QFile>(path);
    if (!frameLog_->open(QIODevice::WriteOnly | QIODevice::Truncate))
      frameLog_.reset();
  }
#endif
  App()->SetOnIdle([this](bool& done) { Effect(done); });
}

void TfrmMain::Effect(bool& done) {
  if (closed_)
    return;
#if QUORIX_FRAME_LOG
  if (frameLog_) {
    frameLog_->write(QByteArray::number(TickCount()) + ' ' +
                     QByteArray::number(qint64(WallMicroseconds())) + '\n');
  }
#endif
  if (!inputTaken_)
    TakeInput();
  StepField(fieldSettings_, *strokes_, ProgramRandom(), fieldSize_);
  std::vector<QRect> dirty = strokes_->Take();
  if (presenter_) {
    dirty.insert(dirty.end(), repainted_.begin(), repainted_.end());
    repainted_.clear();
    presenter_->Put(canvas_->Image(), dirty);
  } else {
    const qreal ratio = devicePixelRatioF();
    QRegion logical;
    for (const QRect& rect : dirty) {
      logical += ratio == 1.0 ? rect
                              : QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio,
                                       rect.height() / ratio)
                                    .toAlignedRect();
    }
    update(logical);
  }
  WaitForFrame(LastTick, SaverSettings.Delay, waitHooks_);
  done = false;
}

// Keys go through event() so that Tab, which QWidget would spend on moving the focus, closes
// like every other key.
bool TfrmMain::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    FormKeyDown();
    return true;
  }
  return QWidget::event(event);
}

// Focus and grabs, so that a key or a click reaches us whichever window had the focus. The
// display only grants them to a window it shows, so until ours is exposed each frame tries
// again. A grab it refuses after that (another client holds one) is no error: input then
// arrives the ordinary way.
void TfrmMain::TakeInput() {
  QWindow* window = windowHandle();
  if (!window || !window->isExposed())
    return;
  inputTaken_ = true;
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  grabKeyboard();
  grabMouse();
}

void TfrmMain::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QImage& image = canvas_->Image();
  const qreal ratio = devicePixelRatioF();
  for (const QRect& rect : event->region()) {
    const QRectF source(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio,
                        rect.height() * ratio);
    painter.drawImage(QRectF(rect), image, source);
    // Qt shows this through its own connection, which may reach the server after a newer
    // frame sent through ours; the next frame sends it again, so the screen ends as the image.
    if (presenter_)
      repainted_.push_back(source.toAlignedRect());
  }
}

// Frames go straight from the image to the window through a connection of our own when the
// display can read the image from shared memory; otherwise through Qt's repaints. Only an X
// display offers that; any other platform's window ids mean nothing there.
void TfrmMain::OpenPresenter(QSize size) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return;
  std::string error;
  presenter_ = ForeignWindow::Open(winId(), error);
  if (!presenter_)
    return;
  QImage shared = presenter_->SharedImage(size);
  if (shared.isNull()) {
    presenter_.reset();
    return;
  }
  canvas_ = std::make_unique<ImageCanvas>(std::move(shared));
}

void TfrmMain::mousePressEvent(QMouseEvent* /*event*/) {
  FormClick();
}
void TfrmMain::mouseDoubleClickEvent(QMouseEvent* /*event*/) {
  FormClick();
}
void TfrmMain::wheelEvent(QWheelEvent* /*event*/) {
  FormClick();
}

void TfrmMain::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = DevicePoint(event->position());
  FormMouseMove(p.x(), p.y());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!closed_)
    FormClose();
  closed_ = true;
  for (auto& blackout : blackouts_)
    blackout->hide();
  event->accept();
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (auto& blackout : blackouts_)
    blackout->show();
}

// The streaks run on the primary screen; every other screen gets a black window whose input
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
    if (screen != QGuiApplication::primaryScreen())
      blackouts_.push_back(std::make_unique<TBlackout>(screen, input));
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
  const TPoint at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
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
#if QUORIX_FRAME_LOG
  if (frameLog_)
    frameLog_->flush();
#endif
}

void TfrmMain::CloseOnce() {
  if (!closed_)
    close();
}

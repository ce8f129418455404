// The saver window: black, borderless, over the whole screen and above everything else. It
// animates the streaks from the application's idle hook, one step per frame, and the first key,
// button, wheel turn or real mouse movement closes it, which ends the program.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "saver/blackout.h"
#include "saver/frame_wait.h"
#include "saver/streaks.h"
#include "saver/stroke_region.h"
#include "settings/settings.h"

namespace Ui {
class frmMain;
}
class ForeignWindow;
class ImageCanvas;
class QFile;

// Shared by the handlers: the settings loaded at creation, the first mouse position seen and the
// tick at which the previous frame's wait ended. All zero until the window is created.
extern Settings SaverSettings;
extern TPoint MouseOrigin;
extern uint32_t LastTick;

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMain(const std::string& settingsPath = SettingsPath(), QWidget* parent = nullptr);
  ~TfrmMain() override;

  // One frame: a step of the field, a repaint of what it touched, the wait.
  void Effect(bool& done);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate(const std::string& settingsPath);
  void FormKeyDown();
  void FormClick();
  void FormMouseMove(int x, int y);
  void FormClose();

  void CloseOnce();
  void CoverOtherScreens();
  void TakeInput();
  void OpenPresenter(QSize size);
  QPoint DevicePoint(QPointF logical) const;

  std::unique_ptr<Ui::frmMain> ui;
  bool FMouseSeen = false;
  bool closed_ = false;
  bool inputTaken_ = false;
  FieldSettings fieldSettings_{};
  FieldSize fieldSize_{};
  std::unique_ptr<ImageCanvas> canvas_;
  std::unique_ptr<StrokeRegion> strokes_;
  std::unique_ptr<ForeignWindow> presenter_;
  std::vector<QRect> repainted_;
  FrameWaitHooks waitHooks_;
  std::vector<std::unique_ptr<TBlackout>> blackouts_;
#if QUORIX_FRAME_LOG
  std::unique_ptr<QFile> frameLog_;
#endif
};

extern TfrmMain* frmMain;

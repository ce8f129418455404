// The saver window on the toolkit, for a Wayland session: black, borderless, over the whole
// screen and above everything else. It animates the streaks from the application's idle hook,
// one step per frame, and the first key, button, wheel turn or real mouse movement closes it,
// which ends the program.
//
// The strokes go into a picture of our own and each frame repaints the boxes it stroked; on
// Wayland the picture goes to the compositor in buffers of our own, the toolkit painting nothing
// (in the offscreen tests the toolkit paints it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "saver/animation.h"
#include "saver/frame_wait.h"
#include "saver/qt/cover.h"
#include "saver/qt/stroke_region.h"
#include "saver/streaks.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

namespace Ui {
class frmMain;
}
class ImageCanvas;
class WaylandSurface;

class TWaylandSaver : public TCover {
  Q_OBJECT

 public:
  explicit TWaylandSaver(const std::string& settingsPath = CurrentSettingsFiles().Read,
                         QWidget* parent = nullptr);
  ~TWaylandSaver() override;

  // One frame: a step of the field, shown, then the wait.
  void Effect(bool& done);

  const TAnimation& Animation() const { return *animation_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate(const std::string& settingsPath);
  void FormKeyDown();
  void FormClick();
  // `desktop` tells the window's own X screen (0) from another (1), as each has the same
  // coordinates.
  void FormMouseMove(int x, int y, uint32_t desktop = 0);
  void FormClose();

  void CloseOnce();
  SaverInput Input();
  uint32_t DesktopOf(const QScreen* screen) const;
  void WatchScreen(QScreen* screen);
  void FollowScreens(QScreen* gone = nullptr);
  void AddCover(QScreen* screen);
  void DropCover(std::unique_ptr<TCover> cover);
  void TakeInput();
  void OpenWaylandSurfaces();
  void CoverOnWayland(TCover& cover);
  void FitPicture(QSize size);
  void RepaintStrokes();
  QPoint DevicePoint(QPointF logical) const;

  std::unique_ptr<Ui::frmMain> ui;
  Settings settings_{0, 0, 0, 0, false};
  TPoint mouseOrigin_{0, 0};
  bool FMouseSeen = false;
  uint32_t mouseDesktop_ = 0;
  bool closed_ = false;
  bool inputTaken_ = false;
  std::unique_ptr<TAnimation> animation_;
  std::unique_ptr<ImageCanvas> image_;
  std::unique_ptr<StrokeRegion> strokes_;
  FrameWaitHooks waitHooks_;
  std::vector<std::unique_ptr<TCover>> covers_;
  std::vector<std::unique_ptr<TCover>> retired_;  // hidden, deleted in the next frame
  std::unique_ptr<WaylandSurface> wayland_;
  static constexpr int kFullScreenAsks = 3;
  int fullScreenAsked_ = 0;
  bool fullScreenGranted_ = false;
  // The covers' own buffers on Wayland, each with its cover.
  std::vector<std::pair<const TCover*, std::unique_ptr<WaylandSurface>>> coverSurfaces_;
};

extern TWaylandSaver* waylandSaver;

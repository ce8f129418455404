// A black, borderless window over one whole screen, above every other window and out of the
// window manager's hands (so no panel, dock or window kept "on top" can come over it), that turns
// every key, button, wheel turn and movement into SaverInput. The saver window is one; the black
// covers of the other monitors are the others.
#pragma once

#include <QWidget>
#include <functional>

class QScreen;

struct SaverInput {
  std::function<void()> Key;
  std::function<void()> Click;
  // A movement, at the pointer's position on the desktop (global, logical pixels) of the window's
  // screen: each X screen has a desktop of its own, with the same coordinates.
  std::function<void(QPointF, const QScreen*)> Move;
};

class TCover : public QWidget {
 public:
  TCover(QScreen* screen, SaverInput input, QWidget* parent = nullptr);

  // Puts the window over `screen` (it may be another one, or the same one at a new size); over
  // the whole X screen when the toolkit knows no monitor there.
  void Cover(QScreen* screen);
  QScreen* Covered() const { return covered_; }

  // The display draws this window itself (a black background on every expose, streaks from the
  // X server): the toolkit neither paints it nor keeps a picture of it.
  void LeaveToDisplay();
  bool LeftToDisplay() const { return leftToDisplay_; }

  QPaintEngine* paintEngine() const override;

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  SaverInput input_;
  QScreen* covered_ = nullptr;
  bool leftToDisplay_ = false;
};

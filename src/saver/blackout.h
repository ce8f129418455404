// Black windows over the screens the streaks do not run on. They hand every input on to the
// saver window, so a key, a click or a movement there ends the saver as it does on the primary
// screen.
#pragma once

#include <QWidget>
#include <functional>

class QScreen;

struct SaverInput {
  std::function<void()> Key;
  std::function<void()> Click;
  // A movement, at the pointer's position on the desktop (global, logical pixels).
  std::function<void(QPointF)> Move;
};

class TBlackout : public QWidget {
 public:
  TBlackout(QScreen* screen, SaverInput input);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  SaverInput input_;
};

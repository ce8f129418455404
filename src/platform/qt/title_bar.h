// A window's own title bar, for compositors that leave the frame to the client.
//
// There Qt's Wayland plugin draws a title bar of its own with buttons to minimise and maximise
// and edges to resize by, whatever the window's flags ask. A window that goes frameless and
// carries this bar instead shows its icon, its title and the close button its flags ask for;
// the bar moves the window when dragged. It looks like Qt's but for the buttons.
#pragma once

#include <QWidget>

class TitleBar : public QWidget {
 public:
  static constexpr int kHeight = 30;

  // A child of window, across its top; window places its own controls below it.
  explicit TitleBar(QWidget* window);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool HasCloseButton() const;
  QRect CloseButtonRect() const;

  bool closePressed_ = false;
};

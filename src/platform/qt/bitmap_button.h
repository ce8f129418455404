// A push button with a glyph before its caption.
//
// The glyph image holds two pictures of equal width side by side: the normal one, and the greyed
// one shown while the button is disabled. The colour of its bottom-left pixel is the background:
// the button leaves those pixels unpainted.
#pragma once

#include <QPushButton>
#include <QString>

class QImage;

class TBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString Glyph READ Glyph WRITE SetGlyph)

 public:
  explicit TBitBtn(QWidget* parent = nullptr);

  QString Glyph() const { return glyph_; }
  // A resource or file path; an image that cannot be read leaves the button without a glyph.
  void SetGlyph(const QString& path);

 private:
  QString glyph_;
};

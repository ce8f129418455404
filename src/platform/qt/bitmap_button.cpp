/*
 * Splits a glyph image into normal and disabled icon pixmaps, making the background colour
 * transparent in both.
 */
#include "platform/qt/bitmap_button.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

QPixmap WithoutBackground(const QImage& picture, QRgb background) {
  // The loop below needs 32-bit QRgb pixels with an alpha channel, whatever format was loaded.
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is masked off, so only the colour decides a match.
      if ((line[x] & RGB_MASK) == (background & RGB_MASK))
        line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return QPixmap::fromImage(image);
}

}  // namespace

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

void TBitBtn::SetGlyph(const QString& path) {
  glyph_ = path;
  const QImage image(path);
  // Below two pixels, half the width would be zero; Glyph() still returns the path.
  if (image.isNull() || image.width() < 2) {
    setIcon(QIcon());
    return;
  }
  // An odd last column is dropped: width 33 gives two pictures of 16.
  const int width = image.width() / 2;
  const QRgb background = image.pixel(0, image.height() - 1);
  QIcon icon;
  icon.addPixmap(WithoutBackground(image.copy(0, 0, width, image.height()), background),
                 QIcon::Normal);
  icon.addPixmap(WithoutBackground(image.copy(width, 0, width, image.height()), background),
                 QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(width, image.height()));
}

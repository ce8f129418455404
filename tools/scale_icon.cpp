// Scales the 32x32 icon to the sizes of the hicolor theme at build time: scale_icon IN SIZE OUT.
// Nearest neighbour, so the 16 colours of its pixels stay sharp instead of blurring together.
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: scale_icon IN SIZE OUT\n");
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  const int size = std::atoi(argv[2]);
  if (icon.isNull() || size <= 0) {
    std::fprintf(stderr, "scale_icon: cannot read %s or bad size %s\n", argv[1], argv[2]);
    return 1;
  }
  const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  return scaled.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}

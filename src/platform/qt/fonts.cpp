#include "platform/qt/fonts.h"

#include <QFont>
#include <QStringList>

void MapFormFonts() {
  // IPAGothic is fixed-pitch with half-width kana of half the width, the closest match for both
  // names; the others are there for systems that have only one of them.
  const QStringList japanese = {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                                QStringLiteral("VL Gothic")};
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), japanese);
  QFont::insertSubstitutions(QStringLiteral("System"), japanese);
}

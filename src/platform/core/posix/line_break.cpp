#include "platform/core/profile.h"

std::string_view NewFileLineBreak() {
  return "\n";
}

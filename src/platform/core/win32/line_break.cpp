#include "platform/core/profile.h"

// What Windows' own editors and profile functions write.
std::string_view NewFileLineBreak() {
  return "\r\n";
}

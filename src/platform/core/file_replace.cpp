/*
 * Cuts trailing newlines and NULs: "a\n\n" becomes "a\n", while "a\0\n" becomes "a".
 */
#include "platform/core/file_replace.h"

std::string_view WithoutLeftovers(std::string_view text) {
  const size_t last = text.find_last_not_of(std::string_view("\n\0", 2));
  if (last == std::string_view::npos)
    return {};
  const size_t end = last + 1;
  return text.substr(0, end < text.size() && text[end] == '\n' ? end + 1 : end);
}

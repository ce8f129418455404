// Any bytes as a settings file: reading the five keys (and a few lookalikes) must neither crash
// nor misbehave, and what it finds must look like a trimmed value of one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/ini_file.h"
#include "platform/core/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static constexpr std::string_view kSections[] = {"Quorix", "quorix", "Other", ""};
  static constexpr std::string_view kKeys[] = {"Number", "Length", "Delay", "Thick", "AllDraw",
                                               "number", "Key",    "",      "a b"};
  for (std::string_view section : kSections) {
    for (std::string_view key : kKeys) {
      const auto value = FindProfileValue(text, section, key);
      if (!value)
        continue;
      if (value->find('\n') != std::string::npos || value->size() > size)
        std::abort();
      if (!value->empty() && (value->front() == ' ' || value->back() == ' ' ||
                              value->front() == '\t' || value->back() == '\t'))
        std::abort();
      // A number read back from its own decimal text is the same number.
      const int32_t number = TextToInteger(*value, 12345);
      if (number != 12345 && TextToInteger(std::to_string(number), 54321) != number)
        std::abort();
    }
  }
  TextToInteger(text, 0);
  return 0;
}

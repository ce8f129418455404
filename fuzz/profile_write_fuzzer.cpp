// Read-modify-write of one key on any file: the key then reads back as written, every other
// key reads as before, and no line but the one written changes by a single byte. Then all the
// keys of one section at once, as a save sets them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/profile.h"

namespace {

constexpr std::string_view kSections[] = {"Quorix", "quorix", " Other ", "S"};
constexpr std::string_view kKeys[] = {"Number", "length", "Delay", " Thick", "AllDraw", "K"};

bool SameName(std::string_view a, std::string_view b) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ')
      s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
      s.remove_suffix(1);
    return s;
  };
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20))
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  // The first three bytes choose what to write; the rest is the file.
  const std::string_view section = kSections[data[0] % std::size(kSections)];
  const std::string_view key = kKeys[data[1] % std::size(kKeys)];
  const std::string value = std::to_string(static_cast<int8_t>(data[2]));
  const std::string_view before(reinterpret_cast<const char*>(data) + 3, size - 3);

  const std::string after = SetProfileValue(before, section, key, value);
  if (FindProfileValue(after, section, key) != value)
    std::abort();
  for (std::string_view otherSection : kSections) {
    for (std::string_view otherKey : kKeys) {
      if (SameName(otherSection, section) && SameName(otherKey, key))
        continue;
      if (FindProfileValue(after, otherSection, otherKey) !=
          FindProfileValue(before, otherSection, otherKey))
        std::abort();
    }
  }
  // Strip what both texts share at their start and end: what is left of the old text lies
  // within one line, so every other line is untouched.
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
    ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  if (before.substr(prefix, before.size() - prefix - suffix).find('\n') != std::string::npos)
    std::abort();
  // Writing the same again changes nothing.
  if (SetProfileValue(after, section, key, value) != after)
    std::abort();

  // Every key into the chosen section in one go: each reads back as written, the keys of the
  // other sections as before, and the same again changes nothing.
  std::vector<ProfileEntry> entries;
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    entries.push_back({std::string(section), std::string(kKeys[i]),
                       std::to_string(static_cast<int8_t>(data[2] + i))});
  }
  const std::string saved = SetProfileValues(before, entries);
  for (const ProfileEntry& entry : entries) {
    if (FindProfileValue(saved, section, entry.key) != entry.value)
      std::abort();
  }
  for (std::string_view otherSection : kSections) {
    if (SameName(otherSection, section))
      continue;
    for (std::string_view otherKey : kKeys) {
      if (FindProfileValue(saved, otherSection, otherKey) !=
          FindProfileValue(before, otherSection, otherKey))
        std::abort();
    }
  }
  if (SetProfileValues(saved, entries) != saved)
    std::abort();
  return 0;
}

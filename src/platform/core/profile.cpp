#include "platform/core/profile.h"

#include <new>

#include "platform/core/file_replace.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  }
  return true;
}

enum class LineKind { Other, Section, Key };

// One line of the file: [begin, contentEnd) is its text, [contentEnd, end) its line break.
struct Line {
  size_t begin = 0;
  size_t contentEnd = 0;
  size_t end = 0;
  LineKind kind = LineKind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // trimmed
};

// A byte-order mark that some editors put before UTF-8 text belongs to no line: it stays where
// it is, and the first line starts after it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

size_t FirstLineStart(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

Line ParseLine(std::string_view text, size_t begin) {
  Line line;
  line.begin = begin;
  const size_t newline = text.find('\n', begin);
  line.end = newline == std::string_view::npos ? text.size() : newline + 1;
  line.contentEnd = newline == std::string_view::npos ? text.size() : newline;
  if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r')
    --line.contentEnd;

  const std::string_view content = Trim(text.substr(begin, line.contentEnd - begin));
  if (content.empty() || content.front() == ';')
    return line;
  if (content.front() == '[') {
    const size_t close = content.find(']');
    if (close != std::string_view::npos) {
      line.kind = LineKind::Section;
      line.name = Trim(content.substr(1, close - 1));
    }
    return line;
  }
  const size_t equals = content.find('=');
  if (equals != std::string_view::npos) {
    line.kind = LineKind::Key;
    line.name = Trim(content.substr(0, equals));
    line.value = Trim(content.substr(equals + 1));
  }
  return line;
}

// Where a key is, or would go, in the first section of that name.
struct Place {
  bool sectionFound = false;
  bool keyFound = false;
  Line keyLine;          // when keyFound
  size_t lastEntryEnd;   // end of the section's last key line, or of its section line
  bool lastEntryBroken;  // whether that line ends in a line break
};

Place Locate(std::string_view text, std::string_view section, std::string_view key) {
  Place place{};
  bool inSection = false;
  for (size_t at = FirstLineStart(text); at < text.size();) {
    const Line line = ParseLine(text, at);
    at = line.end;
    if (line.kind == LineKind::Section) {
      if (inSection)
        break;  // the first section of that name is over
      if (SameName(line.name, section)) {
        inSection = place.sectionFound = true;
        place.lastEntryEnd = line.end;
        place.lastEntryBroken = line.end > line.contentEnd && text[line.end - 1] == '\n';
      }
    } else if (inSection && line.kind == LineKind::Key) {
      if (SameName(line.name, key)) {
        place.keyFound = true;
        place.keyLine = line;
        break;
      }
      place.lastEntryEnd = line.end;
      place.lastEntryBroken = line.end > line.contentEnd && text[line.end - 1] == '\n';
    }
  }
  return place;
}

// The file's own line break: that of its first line, the system's when it has none.
std::string_view LineBreakOf(std::string_view text) {
  const size_t newline = text.find('\n');
  if (newline == std::string_view::npos)
    return NewFileLineBreak();
  if (newline > 0 && text[newline - 1] == '\r')
    return "\r\n";
  return "\n";
}

// What ends a last line that has no "\n": after a lone "\r" only "\n", so that the "\r" becomes
// part of the break and not of the line's value.
std::string_view Completion(std::string_view text, std::string_view lineBreak) {
  return !text.empty() && text.back() == '\r' ? "\n" : lineBreak;
}

}  // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
  const Place place = Locate(text, Trim(section), Trim(key));
  if (!place.keyFound)
    return std::nullopt;
  return place.keyLine.value;
}

std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const Place place = Locate(text, section, key);
  const std::string_view lineBreak = LineBreakOf(text);
  std::string entry;
  entry.reserve(key.size() + value.size() + 1);
  entry.append(key).append("=").append(value);

  std::string result;
  result.reserve(text.size() + entry.size() + section.size() + 8);
  if (place.keyFound) {
    // The line's break stays as it was, whatever it is.
    result.append(text.substr(0, place.keyLine.begin));
    result.append(entry);
    result.append(text.substr(place.keyLine.contentEnd));
  } else if (place.sectionFound) {
    result.append(text.substr(0, place.lastEntryEnd));
    if (!place.lastEntryBroken)
      result.append(Completion(result, lineBreak));
    result.append(entry).append(lineBreak);
    result.append(text.substr(place.lastEntryEnd));
  } else {
    result.append(text);
    if (text.size() > FirstLineStart(text) && text.back() != '\n')
      result.append(Completion(result, lineBreak));
    result.append("[").append(section).append("]").append(lineBreak);
    result.append(entry).append(lineBreak);
  }
  return result;
}

std::string SetProfileValues(std::string_view text, const std::vector<ProfileEntry>& entries) {
  std::string result(text);
  for (const ProfileEntry& entry : entries)
    result = SetProfileValue(result, entry.section, entry.key, entry.value);
  return result;
}

bool IsWritableProfileEntry(std::string_view section, std::string_view key,
                            std::string_view value) {
  const auto hasBreak = [](std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
  };
  const std::string_view trimmedKey = Trim(key);
  const std::string_view trimmedSection = Trim(section);
  return !hasBreak(section) && !hasBreak(key) && !hasBreak(value) && !trimmedKey.empty() &&
         trimmedKey.find('=') == std::string_view::npos && trimmedKey.front() != '[' &&
         trimmedKey.front() != ';' && trimmedSection.find(']') == std::string_view::npos &&
         Trim(value) == value;
}

std::string ReadProfileText(const std::string& path) {
  std::string text;
  if (path.empty() || ReadSmallFile(path, kProfileSizeLimit, text) != FileRead::Read)
    text.clear();
  return text;
}

std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key) {
  try {
    const std::string text = ReadProfileText(path);
    const std::optional<std::string_view> value = FindProfileValue(text, section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  try {
    return WriteProfileStrings(
        path, {ProfileEntry{std::string(section), std::string(key), std::string(value)}});
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries) {
  for (const ProfileEntry& entry : entries) {
    if (!IsWritableProfileEntry(entry.section, entry.key, entry.value))
      return false;
  }
  try {
    // All the keys go into the text in memory, and the file changes once: the keys of one save
    // are never seen apart, whatever runs beside it or stops it.
    return RewriteFile(path, kProfileSizeLimit,
                       [&](std::string_view text) { return SetProfileValues(text, entries); });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

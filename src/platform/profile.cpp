#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>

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
  for (size_t at = 0; at < text.size();) {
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

// The file's own line break: that of its first line, "\n" when it has none.
std::string_view LineBreakOf(std::string_view text) {
  const size_t newline = text.find('\n');
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
    return "\r\n";
  return "\n";
}

// What ends a last line that has no "\n": after a lone "\r" only "\n", so that the "\r" becomes
// part of the break and not of the line's value.
std::string_view Completion(std::string_view text, std::string_view lineBreak) {
  return !text.empty() && text.back() == '\r' ? "\n" : lineBreak;
}

// ---- files

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now, so that a failure to flush on close is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

enum class ReadResult { Read, Missing, Refused };

// Reads a whole regular file. Opening without blocking keeps a FIFO or device in its place from
// hanging us; what is not a regular file is refused.
ReadResult ReadWholeFile(const std::string& path, std::string& content, mode_t* mode = nullptr) {
  content.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0)
    return errno == ENOENT ? ReadResult::Missing : ReadResult::Refused;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return ReadResult::Refused;
  if (mode)
    *mode = info.st_mode & 07777;
  if (info.st_size > 0)
    content.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got == 0)
      return ReadResult::Read;
    if (got < 0) {
      if (errno == EINTR)
        continue;
      content.clear();
      return ReadResult::Refused;
    }
    content.append(buffer, static_cast<size_t>(got));
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// The file that a path finally names, following symlinks (a dangling one names the file it
// would create). Empty on a loop or an unreadable link.
std::filesystem::path ResolveLinks(std::filesystem::path path) {
  namespace fs = std::filesystem;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || status.type() != fs::file_type::symlink)
      return path;  // not there (yet) or no link: the path itself
    const fs::path target = fs::read_symlink(path, error);
    if (error)
      return {};
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return {};
}

// Creates a new, empty temporary file in dir, with the mode a new file gets (umask applied).
int CreateTemporary(const std::filesystem::path& dir, std::string& name) {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = ".profile-";
    for (int i = 0; i < 8; ++i)
      leaf += kLetters[generator() % (sizeof kLetters - 1)];
    name = (dir / leaf).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view content,
                 std::optional<mode_t> mode) {
  const std::filesystem::path dir =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temporary;
  FileDescriptor fd(CreateTemporary(dir, temporary));
  if (fd.Get() < 0)
    return false;
  const bool written = (!mode || ::fchmod(fd.Get(), *mode) == 0) && WriteAll(fd.Get(), content) &&
                       ::fsync(fd.Get()) == 0 && fd.Close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename is done; flushing the directory only makes it survive a crash sooner.
  FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.Get() >= 0)
    ::fsync(dirFd.Get());
  return true;
}

}  // namespace

std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key) {
  const Place place = Locate(text, Trim(section), Trim(key));
  if (!place.keyFound)
    return std::nullopt;
  return std::string(place.keyLine.value);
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
    if (!text.empty() && text.back() != '\n')
      result.append(Completion(result, lineBreak));
    result.append("[").append(section).append("]").append(lineBreak);
    result.append(entry).append(lineBreak);
  }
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

std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key) {
  std::string content;
  if (ReadWholeFile(path, content) != ReadResult::Read)
    return std::nullopt;
  return FindProfileValue(content, section, key);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  if (path.empty() || !IsWritableProfileEntry(section, key, value))
    return false;
  const std::filesystem::path target = ResolveLinks(path);
  if (target.empty())
    return false;
  std::string content;
  mode_t mode = 0;
  const ReadResult read = ReadWholeFile(target.string(), content, &mode);
  if (read == ReadResult::Refused)
    return false;
  const std::optional<mode_t> keptMode =
      read == ReadResult::Read ? std::optional<mode_t>(mode) : std::nullopt;
  return ReplaceFile(target, SetProfileValue(content, section, key, value), keptMode);
}

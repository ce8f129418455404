// Profile (INI) files: the rules of their text, and reading and writing them, one key or several
// keys at a time.
//
// The text rules (FindProfileValue, SetProfileValue) promise:
// - Section and key names match without regard to ASCII case; blanks (space, tab) around
//   section names, keys and values are trimmed; "\r\n" and "\n" both end a line. A UTF-8
//   byte-order mark at the very start belongs to no line; it stays where it is.
// - The first of duplicate sections is the only one looked at, and within it the first of
//   duplicate keys, for reading and for writing.
// - Lines that are neither "[section]" nor "key=value" (comments starting with ";", blank
//   lines, anything else) are kept and skipped; so are keys before the first section.
// - A write changes one line or adds lines; every other byte stays as it was. A new key goes
//   after the last key of its section, a new section at the end of the file. Added lines end
//   in "\r\n" when the file's first line does, in "\n" when it ends in that, and in the
//   system's own line break (NewFileLineBreak) in a text that has none yet.
//
// The files (ReadProfileText, ReadProfileString, WriteProfileString, WriteProfileStrings) promise:
// - A missing or unreadable file, one that is not a regular file, and one larger than
//   kProfileSizeLimit reads as empty. Reading never throws, not even when memory runs out.
// - WriteProfileStrings sets all its keys in one rewrite of the file, so that a reader, a writer
//   at the same time or a kill finds all of them or none; WriteProfileString is its case of one
//   key. The rewrite replaces the file whole, atomically, as RewriteFile (file_replace.h) does:
//   mode, owner where allowed and symlinks kept, stale temporary files of earlier writes removed,
//   the file updated in place (locked, safe against a kill at any moment) where its directory takes
//   no new file or a new one could not keep its owner or take its place; blank lines and NUL bytes
//   at the very end, which an interrupted update leaves, go. It returns false when any step is
//   refused, and then the old file stays exactly as it was and no temporary file is left. It
//   refuses a file that it could not read, one larger than kProfileSizeLimit (or that would become
//   larger), and one that this process may not write; running out of memory is a refusal too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The line break of a text file that has none yet: "\r\n" on Windows, "\n" elsewhere (one file
// per system).
std::string_view NewFileLineBreak();

// A profile holds a few short lines; what is larger than this is no profile of ours.
inline constexpr size_t kProfileSizeLimit = size_t{1} << 20;

// The key's value in the text, blanks trimmed (a view into text), or nullopt when the section or
// the key is missing.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key);

// The text with key set to value. The key must be non-blank, hold no "=" and start with neither
// "[" nor ";"; section and key carry no line break; the value none either and no blanks at its
// ends. Otherwise the value would not read back as written.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// One key to set, for several keys written as one change.
struct ProfileEntry {
  std::string section;
  std::string key;
  std::string value;
};

// The text with each entry set in turn, each as SetProfileValue sets it; a key given twice ends
// with its last value.
std::string SetProfileValues(std::string_view text, const std::vector<ProfileEntry>& entries);

// Whether a section, key and value meet what SetProfileValue needs.
bool IsWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

// The whole text of a profile file, read once, for looking several keys up in it.
std::string ReadProfileText(const std::string& path);

// One key straight from the file.
std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
// Every entry in one rewrite of the file; refused, with nothing written, when any one of them
// does not meet IsWritableProfileEntry.
bool WriteProfileStrings(const std::string& path, const std::vector<ProfileEntry>& entries);

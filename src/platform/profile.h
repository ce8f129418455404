// Profile (INI) files, read and written one key at a time.
//
// What callers may rely on:
// - Section and key names match without regard to ASCII case; blanks (space, tab) around
//   section names, keys and values are trimmed; "\r\n" and "\n" both end a line.
// - The first of duplicate sections is the only one looked at, and within it the first of
//   duplicate keys, for reading and for writing.
// - Lines that are neither "[section]" nor "key=value" (comments starting with ";", blank
//   lines, anything else) are kept and skipped; so are keys before the first section.
// - A write changes one line or adds lines; every other byte stays as it was. A new key goes
//   after the last key of its section, a new section at the end of the file. Added lines end
//   in "\r\n" when the file's first line does, else in "\n".
// - A missing or unreadable file, or one that is not a regular file, reads as empty.
// - WriteProfileString replaces the file atomically (temporary file in the same directory,
//   flushed, renamed over it), keeps its mode, and writes through a symlink to its target. It
//   returns false when any step is refused; the old file then stays exactly as it was and no
//   temporary file is left. It never writes over something that it could not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a profile file with nothing done to it: the key's value, blanks trimmed, or
// nullopt when the section or the key is missing.
std::optional<std::string> FindProfileValue(std::string_view text, std::string_view section,
                                            std::string_view key);

// The text with key set to value. The key must be non-blank, hold no "=" and start with neither
// "[" nor ";"; section and key carry no line break; the value none either and no blanks at its
// ends. Otherwise the value would not read back as written.
std::string SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
                            std::string_view value);

// Whether a section, key and value meet what SetProfileValue needs.
bool IsWritableProfileEntry(std::string_view section, std::string_view key, std::string_view value);

// The same on files.
std::optional<std::string> ReadProfileString(const std::string& path, std::string_view section,
                                             std::string_view key);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// A profile file with typed keys, opened and freed within one handler. The first read reads the
// whole file once and every later read looks its key up in that text, so the keys of one load
// come from one version of the file; a write goes to the file at once and makes the next read
// read the file again.
//
// Reading never fails: a missing file, section or key, a value that is not a number, or memory
// running out gives the default. A write that the system refuses throws std::runtime_error with
// the text "<path> に書き込めません".
//
// IniFileUpdate gathers several writes and makes them as one change of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/profile.h"

class IniFile {
 public:
  explicit IniFile(std::string fileName)
      : fileName_(std::move(fileName)), refusal_(fileName_ + " に書き込めません") {}

  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  // Read as an integer whose default is 1 or 0; true exactly when that is not 0.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Plain decimal, a minus sign for negative values; booleans as "1" and "0".
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

 private:
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  std::string fileName_;
  // Made in advance: throwing a copy of it needs no memory, so a write refused for want of
  // memory still reports itself as a refused write.
  std::runtime_error refusal_;
  mutable std::optional<std::string> text_;  // the file as the first read found it
};

// Typed writes kept in memory until Commit, which rewrites the file once with all of them, each
// set as IniFile's own write sets it, in the order they were made, on the file as it is then. A
// reader, another write at the same time or a kill finds all of them in the file or none. A
// refusal (at Commit, or memory running out at a write) throws the same error as IniFile's and
// leaves the file as it was.
class IniFileUpdate {
 public:
  explicit IniFileUpdate(std::string fileName)
      : fileName_(std::move(fileName)), refusal_(fileName_ + " に書き込めません") {}

  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void Commit();

 private:
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  std::string fileName_;
  std::runtime_error refusal_;  // made in advance, as IniFile's
  std::vector<ProfileEntry> entries_;
};

// The integer conversion of a value's text: a leading "0x" or "0X" stands for "$"; then, after
// any blanks, an optional sign and either decimal digits or "$" and hexadecimal digits (either
// case). Anything else, an empty text, or a value outside the signed 32-bit range gives the
// default.
int32_t TextToInteger(std::string_view text, int32_t defaultValue);

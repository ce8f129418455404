/*
 * Turns typed settings into profile text and back. Reads look keys up in a text that the object
 * caches at its first read. Typed writes end in their class's WriteString: IniFile drops the cache
 * and writes the file at once, while IniFileUpdate queues entries that reach the file only in
 * Commit. A refused write is thrown as the exception built with the object.
 */
#include "platform/core/ini_file.h"

#include <new>
#include <stdexcept>

#include "platform/core/profile.h"

namespace {

int DigitValue(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (hexadecimal && c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (hexadecimal && c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::string IntegerText(int32_t value) {
  return std::to_string(value);
}

std::string_view BoolText(bool value) {
  return value ? "1" : "0";
}

}  // namespace

int32_t TextToInteger(std::string_view text, int32_t defaultValue) {
  // A leading "0x" or "0X" stands for "$": reading starts at the "x", which reads as "$" (without
  // a copy of the text, so that a read cannot fail for want of memory).
  const bool cPrefix = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const auto charAt = [&](size_t i) { return cPrefix && i == 1 ? '$' : text[i]; };
  size_t at = cPrefix ? 1 : 0;
  while (at < text.size() && (charAt(at) == ' ' || charAt(at) == '\t'))
    ++at;
  bool negative = false;
  if (at < text.size() && (charAt(at) == '+' || charAt(at) == '-')) {
    negative = charAt(at) == '-';
    ++at;
  }
  // A sign may stand before "$" but not before "0x": "-$10" gives -16, "-0x10" stops at the x and
  // gives the default.
  const bool hexadecimal = at < text.size() && charAt(at) == '$';
  if (hexadecimal)
    ++at;
  if (at == text.size())
    return defaultValue;  // no digits at all

  // The magnitude may reach 2^31 (for the lowest value); beyond that it stops growing, so a
  // text of any length is read in one pass without overflow.
  constexpr int64_t kLimit = int64_t{1} << 31;
  const int base = hexadecimal ? 16 : 10;
  int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], hexadecimal);
    if (digit < 0)
      return defaultValue;
    // Tested before the multiplication, so the magnitude peaks at 2^31 * 16 + 15, far inside 64
    // bits; later digits are still checked but no longer added.
    if (magnitude <= kLimit)
      magnitude = magnitude * base + digit;
  }
  // Negated in 64 bits, before the range check, so that "-2147483648" passes while "2147483648"
  // gives the default.
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX)
    return defaultValue;
  return static_cast<int32_t>(value);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t defaultValue) const {
  try {
    if (!text_)
      text_ = ReadProfileText(fileName_);
  } catch (const std::bad_alloc&) {
    // text_ is still empty here, so the next read tries the file again.
    return defaultValue;
  }
  return TextToInteger(FindProfileValue(*text_, section, key).value_or(""), defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Any nonzero number counts as true, "-1" and "2" included; a word such as "true" is no number
  // and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, IntegerText(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, BoolText(value));
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Dropped before the write, so that even after a refused one the next read goes back to the
  // file.
  text_.reset();
  if (!WriteProfileString(fileName_, section, key, value))
    throw refusal_;
}

void IniFileUpdate::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, IntegerText(value));
}

void IniFileUpdate::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, BoolText(value));
}

void IniFileUpdate::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  try {
    // The entry owns copies, because the text from IntegerText is a temporary that ends with the
    // typed write.
    entries_.push_back({std::string(section), std::string(key), std::string(value)});
  } catch (const std::bad_alloc&) {
    throw refusal_;
  }
}

void IniFileUpdate::Commit() {
  if (!WriteProfileStrings(fileName_, entries_))
    throw refusal_;
}

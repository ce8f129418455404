// The canvas calls the animation makes for a fixed seed, written as text, one call a line: what
// every build of the animation, on every system, must agree on call for call. The test that holds
// each build to the recorded stream and the tool that records it share the cases and the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "saver/streaks.h"
#include "settings/settings.h"

struct StreamCase {
  const char* Name;
  FieldSize Size;
  Settings Values;
  uint64_t Seed;
  int Frames;
};

std::span<const StreamCase> StreamCases();
const StreamCase* FindStreamCase(std::string_view name);

// The case in one line: its name, size, seed, frames and all five settings.
std::string StreamHeader(const StreamCase& c);

// Runs the case on a field as the program starts it: the animation for its settings and size,
// with the program's random source seeded from c.Seed in place of the time of day, then
// c.Frames frames. Each frame gives "frame N", then one line per canvas call
// ("SetPenColor 0x00BBGGRR", "SetPenWidth W", "MoveTo X Y", "LineTo X Y"), without the newline.
void RecordStream(const StreamCase& c, const std::function<void(std::string_view)>& line);

class Sha256 {
 public:
  Sha256();
  void Add(std::string_view bytes);
  // Ends the hash: lower-case hex of the 32 bytes.
  std::string HexDigest();

 private:
  void Block(const unsigned char* block);

  uint32_t state_[8];
  unsigned char buffer_[64];
  size_t buffered_ = 0;
  uint64_t length_ = 0;
};

// Lines of each case's stream kept in the fixture as they are, so that a difference shows as
// the first line that differs.
constexpr size_t kHeadLines = 300;

// The fixture: per case its header, "lines N", "sha256 HEX" (of the whole stream, each line
// ending in "\n", as `record_strokes NAME | sha256sum` gives it), its first kHeadLines lines and
// an empty line.
void WriteStreamFixture(std::ostream& out);

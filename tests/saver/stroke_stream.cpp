#include "saver/stroke_stream.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/core/canvas.h"
#include "platform/core/random.h"
#include "saver/animation.h"

namespace {

Settings With(int16_t number, int16_t length, int16_t thick, bool allDraw) {
  Settings s;
  s.Number = number;
  s.Length = length;
  s.Thick = thick;
  s.AllDraw = allDraw;
  return s;
}

// The defaults on a common screen; the wider pen; every segment again each frame; the most
// streaks with the longest trails on a field small enough that they bounce every few frames; a
// field so wide that velocities and positions wrap at 16 bits; and a hand-edited file's values,
// which the field clamps and the pen width caps.
const StreamCase kCases[] = {
    {"default", {1920, 1080}, Settings{}, 1, 1000},
    {"thick3", {1920, 1080}, With(15, 10, 3, false), 2, 500},
    {"alldraw", {1920, 1080}, With(15, 10, 1, true), 3, 500},
    {"crowded", {64, 48}, With(30, 50, 1, false), 4, 600},
    {"wide", {32767, 32767}, Settings{}, 5, 2000},
    {"hand-edited", {640, 480}, With(99, 0, 32767, true), 6, 300},
};

class LineCanvas : public Canvas {
 public:
  explicit LineCanvas(const std::function<void(std::string_view)>& line) : line_(line) {}
  void SetPenColor(uint32_t color) override { Emit("SetPenColor 0x%08X", unsigned(color)); }
  void SetPenWidth(int width) override { Emit("SetPenWidth %d", width); }
  void MoveTo(int x, int y) override { Emit("MoveTo %d %d", x, y); }
  void LineTo(int x, int y) override { Emit("LineTo %d %d", x, y); }

  template <typename... Args>
  void Emit(const char* format, Args... args) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, args...);
    line_(std::string_view(text, size_t(n)));
  }

 private:
  const std::function<void(std::string_view)>& line_;
};

// SHA-256: the first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t Rotate(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

}  // namespace

std::span<const StreamCase> StreamCases() {
  return kCases;
}

const StreamCase* FindStreamCase(std::string_view name) {
  for (const StreamCase& c : kCases) {
    if (name == c.Name)
      return &c;
  }
  return nullptr;
}

std::string StreamHeader(const StreamCase& c) {
  char text[200];
  std::snprintf(text, sizeof text,
                "case %s %dx%d seed %llu frames %d Number %d Length %d Delay %d Thick %d "
                "AllDraw %d",
                c.Name, c.Size.W, c.Size.H, static_cast<unsigned long long>(c.Seed), c.Frames,
                c.Values.Number, c.Values.Length, int(c.Values.Delay), c.Values.Thick,
                c.Values.AllDraw ? 1 : 0);
  return text;
}

void RecordStream(const StreamCase& c, const std::function<void(std::string_view)>& line) {
  std::fill(std::begin(Streaks), std::end(Streaks), TStreak{});
  TAnimation animation(c.Values, c.Size);
  // The animation has seeded from the clock and filled the field; the same fill again from the
  // fixed seed.
  ProgramRandom().Seed(c.Seed);
  InitializeField(c.Values.Number, ProgramRandom(), c.Size);

  // No waiting between frames: the program is "ending" after each step.
  FrameWaitHooks hooks;
  hooks.ProcessMessages = [] {};
  hooks.SleepFor = [](int64_t) {};
  hooks.Terminating = [] { return true; };
  LineCanvas canvas(line);
  for (int frame = 1; frame <= c.Frames; ++frame) {
    canvas.Emit("frame %d", frame);
    animation.Frame(
        canvas, [] {}, hooks);
  }
  std::fill(std::begin(Streaks), std::end(Streaks), TStreak{});
}

Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const unsigned char* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
           uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
  }
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  uint32_t e = state_[4], f = state_[5], g = state_[6], h = state_[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (Rotate(e, 6) ^ Rotate(e, 11) ^ Rotate(e, 25)) + ((e & f) ^ (~e & g)) +
                        kRoundConstants[i] + w[i];
    const uint32_t t2 =
        (Rotate(a, 2) ^ Rotate(a, 13) ^ Rotate(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
  state_[5] += f;
  state_[6] += g;
  state_[7] += h;
}

void Sha256::Add(std::string_view bytes) {
  length_ += bytes.size();
  for (const char byte : bytes) {
    buffer_[buffered_++] = static_cast<unsigned char>(byte);
    if (buffered_ == sizeof buffer_) {
      Block(buffer_);
      buffered_ = 0;
    }
  }
}

std::string Sha256::HexDigest() {
  const uint64_t bits = length_ * 8;
  Add(std::string_view("\x80", 1));
  while (buffered_ != 56)
    Add(std::string_view("\0", 1));
  char tail[8];
  for (int i = 0; i < 8; ++i)
    tail[i] = static_cast<char>(bits >> (56 - 8 * i));
  Add(std::string_view(tail, 8));
  std::string hex;
  char digits[9];
  for (const uint32_t word : state_) {
    std::snprintf(digits, sizeof digits, "%08x", unsigned(word));
    hex += digits;
  }
  return hex;
}

void WriteStreamFixture(std::ostream& out) {
  out << "# The canvas calls of the animation for fixed seeds, which every build must make alike.\n"
         "# Written by record_strokes (tests/saver/stroke_stream_tool); record it again, never "
         "edit it.\n";
  for (const StreamCase& c : kCases) {
    Sha256 hash;
    size_t lines = 0;
    std::string head;
    RecordStream(c, [&](std::string_view line) {
      hash.Add(line);
      hash.Add("\n");
      if (lines++ < kHeadLines) {
        head += line;
        head += '\n';
      }
    });
    out << StreamHeader(c) << "\nlines " << lines << "\nsha256 " << hash.HexDigest() << '\n'
        << head << '\n';
  }
}

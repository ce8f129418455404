// Stand-ins for the field's surroundings: a canvas that records every stroke and a random source
// that plays back a script and fails the test on any draw the script did not expect.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/core/random.h"
#include "saver/streaks.h"

struct Stroke {
  uint32_t Color;
  int Width;
  int X0, Y0, X1, Y1;
  bool operator==(const Stroke&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << std::hex << "0x" << s.Color << std::dec << " w" << s.Width << " (" << s.X0 << ", "
             << s.Y0 << ")->(" << s.X1 << ", " << s.Y1 << ")";
}

class RecordingCanvas : public Canvas {
 public:
  void SetPenColor(uint32_t color) override { color_ = color; }
  void SetPenWidth(int width) override { width_ = width; }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  void LineTo(int x, int y) override {
    Strokes.push_back(Stroke{color_, width_, x_, y_, x, y});
    x_ = x;
    y_ = y;
  }

  std::vector<Stroke> Strokes;

 private:
  uint32_t color_ = 0xDEADBEEF;  // no stroke may rely on a pen it did not set
  int width_ = -99;
  int x_ = -9999;
  int y_ = -9999;
};

struct Draw {
  int N;
  int Value;
};

class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::vector<Draw> script) : script_(std::move(script)) {}

  void Add(std::vector<Draw> draws) { script_.insert(script_.end(), draws.begin(), draws.end()); }

  int Random(int n) override {
    if (next_ >= script_.size()) {
      ADD_FAILURE() << "unexpected draw Random(" << n << ") after " << next_ << " scripted ones";
      return 0;
    }
    const Draw draw = script_[next_++];
    EXPECT_EQ(n, draw.N) << "draw " << next_ - 1 << " asked for the wrong range";
    return draw.Value;
  }

  size_t Remaining() const { return script_.size() - next_; }

 private:
  std::vector<Draw> script_;
  size_t next_ = 0;
};

inline void ClearField() {
  for (TStreak& s : Streaks)
    s = TStreak{};
}

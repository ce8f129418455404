// Each build's animation makes the canvas calls recorded in stroke_stream.txt, call for call, for
// every case: the same core on every system, whatever its integer widths, its division and its
// library.
#include "saver/stroke_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifndef QUORIX_STROKE_STREAM
#error "QUORIX_STROKE_STREAM names the recorded stream"
#endif

namespace {

struct Recorded {
  std::string Lines;
  std::string Sha;
  std::vector<std::string> Head;
};

// The fixture's cases by header.
std::map<std::string, Recorded> ReadFixture() {
  std::map<std::string, Recorded> cases;
  std::ifstream in(QUORIX_STROKE_STREAM);
  EXPECT_TRUE(in) << "cannot read " << QUORIX_STROKE_STREAM;
  Recorded* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("#"))
      continue;
    if (line.starts_with("case ")) {
      current = &cases[line];
    } else if (!current || line.empty()) {
      current = nullptr;
    } else if (line.starts_with("lines ")) {
      current->Lines = line.substr(6);
    } else if (line.starts_with("sha256 ")) {
      current->Sha = line.substr(7);
    } else {
      current->Head.push_back(line);
    }
  }
  return cases;
}

TEST(StrokeStreamTest, EveryCaseMakesTheRecordedCalls) {
  const std::map<std::string, Recorded> fixture = ReadFixture();
  ASSERT_EQ(fixture.size(), StreamCases().size())
      << "the fixture's cases are not the cases here: record it again with record_strokes";
  for (const StreamCase& c : StreamCases()) {
    const std::string header = StreamHeader(c);
    SCOPED_TRACE(header);
    const auto recorded = fixture.find(header);
    ASSERT_NE(recorded, fixture.end()) << "no such case in " << QUORIX_STROKE_STREAM;

    Sha256 hash;
    size_t lines = 0;
    size_t firstDifference = 0;  // 1-based; 0: none in the head
    std::string ours, theirs;
    RecordStream(c, [&](std::string_view line) {
      hash.Add(line);
      hash.Add("\n");
      const size_t at = lines++;
      if (firstDifference || at >= recorded->second.Head.size())
        return;
      if (line != recorded->second.Head[at]) {
        firstDifference = at + 1;
        ours = line;
        theirs = recorded->second.Head[at];
      }
    });
    EXPECT_EQ(firstDifference, 0u)
        << "line " << firstDifference << ": made \"" << ours << "\", recorded \"" << theirs << "\"";
    EXPECT_EQ(recorded->second.Head.size(), std::min(lines, kHeadLines));
    EXPECT_EQ(std::to_string(lines), recorded->second.Lines);
    EXPECT_EQ(hash.HexDigest(), recorded->second.Sha)
        << "the streams differ beyond the recorded head: compare `record_strokes " << c.Name
        << "` of the two builds";
  }
}

// The fixture's hashes are sha256sum's, so a stream written by either build can be checked by
// hand; these are the standard's own examples, across a block's padding boundary.
TEST(StrokeStreamTest, HashIsSha256) {
  const struct Case {
    std::string input;
    const char* expected;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 60));
    Sha256 hash;
    hash.Add(c.input);
    EXPECT_EQ(hash.HexDigest(), c.expected);
  }
}

}  // namespace

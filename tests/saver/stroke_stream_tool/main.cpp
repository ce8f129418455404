// Records the animation's canvas calls for fixed seeds: with no argument the fixture the tests
// compare against (tests/saver/stroke_stream.txt), with a case's name that case's whole stream.
// On Windows the console's text mode ends each line in CR LF: strip the CRs before comparing.
#include <cstdio>
#include <iostream>

#include "saver/stroke_stream.h"

int main(int argc, char** argv) {
  if (argc == 1) {
    WriteStreamFixture(std::cout);
    return std::cout.flush() ? 0 : 1;
  }
  const StreamCase* c = argc == 2 ? FindStreamCase(argv[1]) : nullptr;
  if (!c) {
    std::fprintf(stderr, "usage: record_strokes [CASE]\ncases:");
    for (const StreamCase& known : StreamCases())
      std::fprintf(stderr, " %s", known.Name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  RecordStream(*c, [](std::string_view line) {
    std::cout.write(line.data(), std::streamsize(line.size()));
    std::cout.put('\n');
  });
  return std::cout.flush() ? 0 : 1;
}

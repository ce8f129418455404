// Memory that runs out while a profile file is read or written: no exception may leave the
// profile functions, a read then gives nothing and a write is refused with the old file intact.
//
// This program's operator new fails on request: after a given number of allocations, every one
// throws std::bad_alloc, until the test lets go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/ini_file.h"
#include "platform/core/profile.h"
#include "platform/file_fixture.h"

namespace {

thread_local long allocationsLeft = -1;  // -1: no failures; other threads never fail

void* Allocate(std::size_t size) {
  if (allocationsLeft == 0)
    throw std::bad_alloc();
  if (allocationsLeft > 0)
    --allocationsLeft;
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace {

using AllocationFailureTest = TempDirTest;

// Lets allocations fail from the n-th on while it lives; Reached says whether one did.
class FailingAllocations {
 public:
  explicit FailingAllocations(long n) { allocationsLeft = n; }
  ~FailingAllocations() { allocationsLeft = -1; }
  bool Reached() const { return allocationsLeft == 0; }
};

TEST_F(AllocationFailureTest, ReadsGiveNothingAndWritesAreRefused) {
  const std::string path = Path("test.ini");
  const std::string old = "; mine\n[Quorix]\nNumber=3\nDelay=0x2D\n";
  bool completed = false;
  for (long n = 0; n < 10000 && !completed; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    WriteBytes(path, old);
    bool written = false;
    int32_t number = 0, delay = 0;
    std::string text;
    std::optional<std::string> value;
    bool escaped = false, refused = true;
    IniFile file(path);
    IniFileUpdate update(path);
    {
      FailingAllocations failing(n);
      try {
        text = ReadProfileText(path);
        value = ReadProfileString(path, "Quorix", "Number");
        number = file.ReadInteger("Quorix", "Number", 15);
        delay = file.ReadInteger("Quorix", "Delay", 30);
        written = WriteProfileString(path, "Quorix", "Delay", "99");
        try {
          file.WriteInteger("Quorix", "Delay", 99);
          refused = false;
        } catch (const std::runtime_error&) {
          refused = true;  // the writer's own error, made before memory ran out
        }
        // Several keys at once; Number keeps its value, so that any write leaves the same text.
        try {
          update.WriteInteger("Quorix", "Number", 3);
          update.WriteInteger("Quorix", "Delay", 99);
          update.Commit();
          refused = false;
        } catch (const std::runtime_error&) {
        }
      } catch (...) {
        escaped = true;
      }
      completed = !failing.Reached();
    }
    EXPECT_FALSE(escaped);
    written = written || !refused;  // either write may have gone through
    EXPECT_TRUE(text.empty() || text == old);
    EXPECT_TRUE(!value || *value == "3");
    EXPECT_TRUE(number == 15 || number == 3);
    EXPECT_TRUE(delay == 30 || delay == 45);
    const std::string after = ReadBytes(path);
    if (written)
      EXPECT_EQ(after, "; mine\n[Quorix]\nNumber=3\nDelay=99\n");
    else
      EXPECT_EQ(after, old);
    EXPECT_EQ(Names(), std::set<std::string>{"test.ini"});
    if (completed) {
      EXPECT_EQ(text, old);
      EXPECT_EQ(number, 3);
      EXPECT_TRUE(written);
    }
  }
  EXPECT_TRUE(completed) << "the calls never ran without a failed allocation";
}

}  // namespace

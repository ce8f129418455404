// The core's Windows pieces as the system shows them: the program's own path, the single
// instance's mutex, the tick count.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/executable_path.h"
#include "platform/core/instance.h"
#include "platform/core/win32/wide.h"

namespace {

constexpr wchar_t kChildVariable[] = L"QUORIX_TEST_INSTANCE_CHILD";

// Started again as a child with the variable set to a lock's name, this program only asks for
// that lock and ends, before any test runs: 10 when another copy holds it, 11 when it was free.
const bool kChildAnswered = [] {
  wchar_t name[128];
  const DWORD length = GetEnvironmentVariableW(kChildVariable, name, std::size(name));
  if (length == 0 || length >= std::size(name))
    return false;
  SetInstanceName(Narrow(name).value_or("unnamed"));
  ExitProcess(PreviousInstanceRunning() ? 10 : 11);
}();

// What a second copy of this program, asking for `name`, is told.
DWORD AskInChild(const std::string& name) {
  SetEnvironmentVariableW(kChildVariable, Widen(name)->c_str());
  std::wstring command = L"\"" + *Widen(ExecutablePath()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  if (!started)
    return 0;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

// A name for this process alone: ctest runs each test alone and inside the whole program at once.
std::string OwnName(const char* what) {
  return std::string("quorix-test-") + what + "-" + std::to_string(GetCurrentProcessId());
}

TEST(ModulePath, IsTheRunningProgramsFullPathInUtf8) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  wchar_t system[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, system, MAX_PATH);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(Widen(path), std::wstring(system, length));
  EXPECT_EQ(path.substr(1, 2), ":\\") << path;
  EXPECT_EQ(path.substr(path.size() - std::string("test_platform.exe").size()),
            "test_platform.exe");
  const DWORD attributes = GetFileAttributesW(system);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST(Instance, SecondCopyIsToldWhileTheFirstHoldsTheMutexAndNotAfter) {
  ASSERT_FALSE(kChildAnswered);
  const std::string held = OwnName("held");
  const std::string other = OwnName("other");
  // Free: a copy takes it (and lets go as it ends).
  EXPECT_EQ(AskInChild(held), 11u);
  EXPECT_EQ(AskInChild(held), 11u);
  // Held by this process: the next copy is told; asking again here is not a second copy.
  SetInstanceName(held);
  EXPECT_FALSE(PreviousInstanceRunning());
  EXPECT_FALSE(PreviousInstanceRunning());
  EXPECT_EQ(AskInChild(held), 10u);
  // Another name is another lock.
  EXPECT_EQ(AskInChild(other), 11u);
  EXPECT_EQ(InstanceLockDirectory(), "");
}

TEST(TickCount, IsTheSystemsUnlessATestGivesOne) {
  const uint32_t before = GetTickCount();
  const uint32_t ours = TickCount();
  const uint32_t after = GetTickCount();
  EXPECT_LE(ours - before, after - before);
  SetTickSource([] { return uint32_t{0xFFFFFFF0}; });
  EXPECT_EQ(TickCount(), 0xFFFFFFF0u);
  SetTickSource(nullptr);
  EXPECT_LE(TickCount() - before, GetTickCount() - before);
}

TEST(Wide, Utf8AndUtf16ConvertBothWaysAndMalformedTextIsRefused) {
  EXPECT_EQ(Widen("C:\\設定\\クオリクス.ini"), L"C:\\設定\\クオリクス.ini");
  EXPECT_EQ(Narrow(L"C:\\設定\\クオリクス.ini"), "C:\\設定\\クオリクス.ini");
  EXPECT_EQ(Widen("\xf0\x9f\x98\x80"), L"\xd83d\xde00");  // beyond the BMP: a surrogate pair
  EXPECT_EQ(Widen(""), L"");
  EXPECT_EQ(Widen("a\xe3"
                  "b"),
            std::nullopt);
  EXPECT_EQ(Widen("\xc0\xaf"), std::nullopt);                   // an overlong "/"
  EXPECT_EQ(Narrow(std::wstring(1, L'\xd800')), std::nullopt);  // a lone surrogate
}

}  // namespace

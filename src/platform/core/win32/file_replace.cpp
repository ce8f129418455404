#include "platform/core/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <new>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/core/win32/wide.h"

namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    handle_ = handle;
  }
  // Closes now, so that a failure to close is seen.
  bool Close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Reads the file that the handle has open, from its start.
FileRead ReadOpenFile(HANDLE file, size_t limit, std::string& content) {
  content.clear();
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > limit)
    return FileRead::Refused;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
    return FileRead::Refused;
  try {
    // One byte past the limit is enough to know that the file has grown beyond it.
    content.resize(static_cast<size_t>(size.QuadPart) + 1);
    size_t filled = 0;
    for (;;) {
      if (filled == content.size()) {
        if (filled > limit)
          break;
        content.resize(std::min(limit + 1, std::max<size_t>(filled * 2, 4096)));
      }
      DWORD got = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<size_t>(content.size() - filled, 1u << 30));
      if (!ReadFile(file, content.data() + filled, wanted, &got, nullptr)) {
        content.clear();
        return FileRead::Refused;
      }
      if (got == 0)
        break;
      filled += got;
    }
    content.resize(filled);
    if (filled > limit) {
      content.clear();
      return FileRead::Refused;
    }
    return FileRead::Read;
  } catch (const std::bad_alloc&) {
    content.clear();
    content.shrink_to_fit();
    return FileRead::Refused;
  }
}

// A folder is not a file: opened without backup semantics it is refused, as it should be.
FileRead ReadPath(const std::wstring& path, size_t limit, std::string& content) {
  content.clear();
  Handle file(CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file)
    return Missing(GetLastError()) ? FileRead::Missing : FileRead::Refused;
  return ReadOpenFile(file.Get(), limit, content);
}

bool WriteAll(HANDLE file, std::string_view data, uint64_t offset) {
  while (!data.empty()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    if (!WriteFile(file, data.data(), chunk, &put, &at) || put == 0)
      return false;
    data.remove_prefix(put);
    offset += put;
  }
  return true;
}

bool CutAt(HANDLE file, uint64_t size) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// An exclusive lock on the whole file (LockFileEx), given up with the handle. Another writer may
// hold it for a moment; one that holds it for long makes the write fail rather than hang.
bool LockForWriting(HANDLE file) {
  constexpr auto kPatience = std::chrono::seconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole))
      return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING)
      return true;  // no locks here
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
}

constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kSuffixLength = 8;

std::wstring TemporaryPrefix(const std::wstring& leaf) {
  return L"." + leaf + L".";
}

bool IsTemporaryOf(const std::wstring& name, const std::wstring& prefix) {
  if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return name.find_first_not_of(kLetters, prefix.size()) == std::wstring::npos;
}

// A running write keeps its temporary file open, shared with no one, until it takes the file's
// place; one that can be deleted was left by a write that did not finish.
void RemoveStaleTemporaries(const std::wstring& dir, const std::wstring& leaf) {
  const std::wstring prefix = TemporaryPrefix(leaf);
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileExW((dir + L"\\" + prefix + L"*").c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE)
    return;
  std::vector<std::wstring> stale;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        IsTemporaryOf(found.cFileName, prefix))
      stale.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  for (const std::wstring& name : stale)
    DeleteFileW((dir + L"\\" + name).c_str());
}

// A new temporary file for leaf in the folder, open for writing and shared with no one.
HANDLE CreateTemporary(const std::wstring& dir, const std::wstring& leaf, std::wstring& path,
                       DWORD& error) {
  static std::mt19937_64 generator{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = TemporaryPrefix(leaf);
    for (size_t i = 0; i < kSuffixLength; ++i)
      name += kLetters[generator() % (std::size(kLetters) - 1)];
    path = dir + L"\\" + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
      return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
      return INVALID_HANDLE_VALUE;
  }
  error = ERROR_FILE_EXISTS;
  return INVALID_HANDLE_VALUE;
}

enum class Replace { Done, Failed, InPlaceInstead, TemporaryGone };

// The temporary file, written and flushed, takes the file's place. An old file is replaced by
// ReplaceFileW, which keeps its attributes and its security (as the POSIX side keeps the mode and
// the owner); a new one is moved in with write-through.
Replace ReplaceAtomically(const std::wstring& target, Handle& temporary,
                          const std::wstring& temporaryPath, std::string_view content,
                          bool exists) {
  if (!WriteAll(temporary.Get(), content, 0) || !FlushFileBuffers(temporary.Get()) ||
      !temporary.Close())
    return Replace::Failed;
  if (exists) {
    // ReplaceFileW keeps them itself; wine's does not, so they go on the new file first.
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & kept) != 0)
      (void)SetFileAttributesW(temporaryPath.c_str(), old & kept);
    if (ReplaceFileW(target.c_str(), temporaryPath.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr))
      return Replace::Done;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND &&
        GetFileAttributesW(temporaryPath.c_str()) == INVALID_FILE_ATTRIBUTES)
      return Replace::TemporaryGone;
    // The folder takes new files but the old one may not be replaced (its own rights, a share
    // that allows no delete): the file itself may still be ours to write.
    return error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED
               ? Replace::InPlaceInstead
               : Replace::Failed;
  }
  if (MoveFileExW(temporaryPath.c_str(), target.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return Replace::Done;
  return GetLastError() == ERROR_FILE_NOT_FOUND ? Replace::TemporaryGone : Replace::Failed;
}

// Rewrites the file through its own handle, under its lock, read again once the lock is held, in
// steps that each leave the old text or the new one (followed by blank lines, which the next
// write drops), as the POSIX side does.
bool RewriteInPlace(const std::wstring& path, size_t limit,
                    const std::function<std::string(std::string_view)>& edit) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || !LockForWriting(file.Get()))
    return false;
  std::string old;
  if (ReadOpenFile(file.Get(), limit, old) != FileRead::Read)
    return false;
  const std::string content = edit(WithoutLeftovers(old));
  if (content.size() > limit)
    return false;
  bool written;
  if (content.size() > old.size()) {
    if (!WriteAll(file.Get(), std::string(content.size() - old.size(), '\n'), old.size())) {
      (void)CutAt(file.Get(), old.size());
      return false;
    }
    written = WriteAll(file.Get(), content, 0);
  } else {
    written = WriteAll(file.Get(), content + std::string(old.size() - content.size(), '\n'), 0) &&
              (content.size() == old.size() || CutAt(file.Get(), content.size()));
  }
  if (written && FlushFileBuffers(file.Get()))
    return true;
  if (WriteAll(file.Get(), old, 0) && CutAt(file.Get(), old.size()))
    (void)FlushFileBuffers(file.Get());
  return false;
}

// The folder of a path and its last name: both separators count, the root keeps its own.
bool Split(const std::wstring& path, std::wstring& dir, std::wstring& leaf) {
  const size_t cut = path.find_last_of(L"\\/");
  leaf = cut == std::wstring::npos ? path : path.substr(cut + 1);
  if (leaf.empty() || leaf == L"." || leaf == L"..")
    return false;
  if (cut == std::wstring::npos)
    dir = L".";
  else if (cut == 0 || (cut == 2 && path[1] == L':'))
    dir = path.substr(0, cut + 1);
  else
    dir = path.substr(0, cut);
  if (!dir.empty() && (dir.back() == L'\\' || dir.back() == L'/'))
    dir.pop_back();  // joined again with one separator
  return true;
}

bool Rewrite(const std::string& path, size_t limit,
             const std::function<std::string(std::string_view)>& edit) {
  const auto wide = Widen(path);
  if (!wide || wide->empty())
    return false;
  // Links are followed by the calls themselves: a symbolic link's target is what they open.
  const std::wstring& target = *wide;
  std::wstring dir, leaf;
  if (!Split(target, dir, leaf))
    return false;
  // A replaced temporary file (another write's clean-up took it for stale in the moment between
  // its close and its rename) makes the write start again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string old;
    const FileRead read = ReadPath(target, limit, old);
    if (read == FileRead::Refused)
      return false;
    const bool exists = read == FileRead::Read;
    if (exists) {
      // The replace would go through whatever the file's own attributes say; ask whether this
      // process may write the file itself. A read-only file refuses that open on Windows; wine
      // lets root open it, so the attribute is asked too.
      const DWORD attributes = GetFileAttributesW(target.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
      Handle writable(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!writable)
        return false;
    }
    const std::string content = edit(WithoutLeftovers(old));
    if (content.size() > limit)
      return false;
    RemoveStaleTemporaries(dir, leaf);
    std::wstring temporaryPath;
    DWORD error = 0;
    Handle temporary(CreateTemporary(dir, leaf, temporaryPath, error));
    if (!temporary)
      return exists && error == ERROR_ACCESS_DENIED && RewriteInPlace(target, limit, edit);
    const Replace replaced = ReplaceAtomically(target, temporary, temporaryPath, content, exists);
    if (replaced == Replace::Done)
      return true;
    temporary.Reset();
    DeleteFileW(temporaryPath.c_str());
    if (replaced == Replace::InPlaceInstead)
      return RewriteInPlace(target, limit, edit);
    if (replaced != Replace::TemporaryGone)
      return false;
  }
  return false;
}

}  // namespace

FileRead ReadSmallFile(const std::string& path, size_t limit, std::string& content) {
  content.clear();
  const auto wide = Widen(path);
  if (!wide)
    return FileRead::Refused;
  if (wide->empty())
    return FileRead::Missing;
  return ReadPath(*wide, limit, content);
}

bool RewriteFile(const std::string& path, size_t limit,
                 const std::function<std::string(std::string_view)>& edit) {
  try {
    return Rewrite(path, limit, edit);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Small files read whole and rewritten whole, so that a reader never sees half a write.
//
// What callers may rely on:
// - ReadSmallFile reads only a regular file of at most `limit` bytes, in one pass that stops
//   once the limit is passed (a file that grows while it is read is cut short and refused, not
//   followed). Opening never blocks: a FIFO or device in the file's place is refused. Running
//   out of memory is a refusal too; nothing escapes.
// - RewriteFile reads the file as ReadSmallFile does and writes what `edit` makes of its bytes
//   (of the empty text when there is no file). Blank lines and NUL bytes at the very end of the
//   old bytes are not given to `edit` (an interrupted in-place update may have left them; the
//   line end after the last line stays), and `edit` may be called again on bytes read anew, so
//   it should depend on them alone. It returns false, and leaves the old bytes, when the file
//   cannot be read, is larger than `limit`, may not be written by this process, or the new text
//   would be larger than `limit`, and when any step of the write is refused (a full disk, a
//   file-size limit: the signal that such a limit raises is ignored while writing).
// - The write replaces the file atomically: a temporary file beside it (".<name>." and eight
//   lower-case letters or digits, locked while the write runs), flushed, given the old file's
//   mode, owner and group, then renamed over it, and the directory synced. A symlink's target is
//   rewritten, the link stays. A failed write leaves no temporary file; the temporaries that a
//   killed write left behind (unlocked) are removed by the next write to the same file. Where
//   the file system has no locks the write goes on without them, and leftovers stay.
// - The file is updated in place instead where the directory refuses a temporary file, where
//   the new file could not have the old one's owner and group (another user's file in a shared
//   folder), and where the rename is refused (a sticky folder), as long as the file itself may
//   be written. The update holds an exclusive lock (flock) on the file, so that in-place updates
//   by several processes run one after another, each on what the last one left; one that cannot
//   have the lock within a few seconds fails. Between any two of its system calls the file holds
//   the old or the new text, perhaps followed by blank lines: a shorter text goes in padded to
//   the old length and is then cut; for a longer one the file grows by blank lines first
//   (nothing is touched when that fails) and the new text goes in with one write. Should a step
//   fail, the old bytes are put back as far as the system lets us.
//
// On Windows (win32/file_replace.cpp) the same steps go through the system's calls: the temporary
// file is open and shared with no one while it is written (a leftover is one that can be
// deleted), flushed (FlushFileBuffers), then takes the old file's place by ReplaceFileW, which
// keeps its attributes and security, or a new file's by MoveFileExW with write-through; a
// read-only file is refused; the in-place update holds LockFileEx on the whole file. Paths are
// UTF-8 and reach the system as UTF-16; no symlink is followed by hand, and the size limit's
// signal has no counterpart there.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

enum class FileRead { Read, Missing, Refused };

FileRead ReadSmallFile(const std::string& path, size_t limit, std::string& content);

bool RewriteFile(const std::string& path, size_t limit,
                 const std::function<std::string(std::string_view)>& edit);

// The text without what an interrupted in-place update may have left at its end: the blank lines
// that padded a shorter text to the old length, or the NUL bytes of a file grown and not yet
// written. The line end after the last line stays. What the edit of a rewrite is given.
std::string_view WithoutLeftovers(std::string_view text);

// The lock call that the POSIX writes make (flock); tests put a refusing one in its place to play
// a file system without locks.
extern int (*gFileLockCall)(int fd, int operation);

// Small files read whole and rewritten whole, so that a reader never sees half a write.
//
// What callers may rely on:
// - ReadSmallFile reads only a regular file of at most `limit` bytes, in one pass that stops
//   once the limit is passed (a file that grows while it is read is cut short and refused, not
//   followed). Opening never blocks: a FIFO or device in the file's place is refused. Running
//   out of memory is a refusal too; nothing escapes.
// - RewriteFile reads the file as ReadSmallFile does and writes what `edit` makes of its bytes
//   (of the empty text when there is no file). It returns false, and leaves the old bytes, when
//   the file cannot be read, is larger than `limit`, may not be written by this process, or the
//   new text would be larger than `limit`, and when any step of the write is refused (a full
//   disk, a file-size limit: the signal that such a limit raises is ignored while writing).
// - The write replaces the file atomically: a temporary file beside it (".<name>." and eight
//   lower-case letters or digits, locked while the write runs), flushed, given the old file's
//   mode and, where the process may, its owner and group, then renamed over it, and the
//   directory synced. A symlink's target is rewritten, the link stays. A failed write leaves no
//   temporary file; the temporaries that a killed write left behind (unlocked) are removed by
//   the next write to the same file.
// - Where the directory refuses a temporary file but the file itself may be written, the file is
//   rewritten in place: grown to the new length first (nothing is touched when that fails), the
//   new text written, cut to its length and synced. Should the writing itself fail, the old
//   bytes are put back as far as the system lets us.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

enum class FileRead { Read, Missing, Refused };

FileRead ReadSmallFile(const std::string& path, size_t limit, std::string& content);

bool RewriteFile(const std::string& path, size_t limit,
                 const std::function<std::string(std::string_view)>& edit);

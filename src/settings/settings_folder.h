// What the choice of the settings file asks of the file system, one file per system (posix/,
// win32/). Paths are UTF-8.
#pragma once

#include <string>

// The folder that holds `path` ("." for a bare name; a root stays a root).
std::string FolderOf(const std::string& path);
// Whether this user may write the file or folder at `path`, as an open for writing or the making
// of a file in it would be answered.
bool MayWrite(const std::string& path);
// A regular file that this user may read.
bool IsReadableFile(const std::string& path);
// Makes `folder` and every missing folder above it, each for the user alone; true when it is a
// folder (through links too) at the end.
bool MakeFolders(const std::string& folder);

// The little that differs between Windows and other systems for a console program: the
// command line as UTF-8, standard output taking UTF-8 bytes as they are, and what stands at
// a file's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The program's arguments in UTF-8: on Windows read from the wide command line, so that a
/// Japanese folder name survives whatever the ANSI code page; elsewhere as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

/// Standard output and error as byte streams of UTF-8 (on Windows: binary mode, and the
/// console told to show UTF-8).
void SetUpConsole();

/// A file as the system knows it, whatever names lead to it: device and inode on POSIX,
/// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t volume = 0, file = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// What stands at a name.
struct FoundFile {
  FileIdentity identity;
  bool regular = false;  ///< a regular file; otherwise a folder, a device, a FIFO ...
  bool folder = false;
};

/// The file that the name (UTF-8) leads to, links followed; nothing when there is none or it
/// cannot be looked at.
std::optional<FoundFile> FindFile(const std::string& name);
/// The file that standard output writes to; nothing when it is closed.
std::optional<FoundFile> FindStandardOutput();

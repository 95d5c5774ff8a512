// The little that differs between Windows and other systems for a console program: the
// command line as UTF-8, and standard output taking UTF-8 bytes as they are.
#pragma once

#include <string>
#include <vector>

/// The program's arguments in UTF-8: on Windows read from the wide command line, so that a
/// Japanese folder name survives whatever the ANSI code page; elsewhere as given.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

/// Standard output and error as byte streams of UTF-8 (on Windows: binary mode, and the
/// console told to show UTF-8).
void SetUpConsole();

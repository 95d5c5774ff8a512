// Starting a command for run as the host starts an external command, and ending it with
// everything it started: one implementation per system (process_posix.cpp, process_win32.cpp).
#pragma once

#include <string>
#include <vector>

#include "keys.h"

/// What to start, and how.
struct CommandStart {
  std::string program;                 ///< the program's path (UTF-8), in folder
  std::vector<std::string> arguments;  ///< passed as they are
  std::string folder;                  ///< the working directory
  double timeoutSeconds = 60;          ///< ended with all it started after this long
  std::vector<KeyAction> keys;         ///< typed into its first window once shown
};

/// How it ended.
struct CommandEnd {
  bool started = false;  ///< false: it could not be started (the reason in error)
  std::string error;
  bool timedOut = false;  ///< ended at the time-out
  int exitCode = 0;       ///< its exit status; a POSIX signal N gives 128 + N
  double seconds = 0;     ///< from the start to the end
  std::string keysProblem;  ///< not every key could be typed, and why
  /// The run itself was told to end (Ctrl-C, SIGTERM, SIGHUP): the signal's number; the
  /// command was ended then with all it started.
  int endSignal = 0;
  /// Processes the command started that were still there after everything was ended (the
  /// process id and its name).
  std::vector<std::string> survivors;
};

/// From now on Ctrl-C, SIGTERM and SIGHUP do not end the program at once: RunCommand ends the
/// command and what it started and returns, with the signal in CommandEnd::endSignal, so that
/// the caller can clean up. Does nothing where the system has no such signals.
void CatchEndSignals();
/// The signal caught since CatchEndSignals, or 0.
int EndSignal();

/// Starts the command, types the keys, waits for its end or the time-out and leaves nothing
/// of it running. A wait before the command starts (for a Wine prefix that another run
/// uses) counts within the time-out, and is said on standard error; making a Wine prefix
/// does not count. On Linux a program whose name ends in ".exe" runs under Wine. Messages
/// about how it goes (making a Wine prefix, for instance) are written to standard error.
CommandEnd RunCommand(const CommandStart& start);

/// The file a command name stands for: the name itself when it names a file, else the first
/// match on PATH (on Windows with ".exe" added when the name has no extension); empty when
/// there is none.
std::string FindProgram(const std::string& name);

/// The code page in which the command reads and writes files without a byte-order mark,
/// where it is known to differ from this program's: for a Windows program run under Wine,
/// the ANSI code page Wine takes from the locale it passes on (the first of LC_ALL,
/// LC_CTYPE and LANG that is set): 932 for a Japanese locale that is installed, 1252 for any
/// other (C.UTF-8 included) and for one that is not installed. 0 otherwise. why says where
/// it comes from ("Wine's, from LC_ALL=ja_JP.UTF-8").
unsigned CommandCodePage(const std::string& program, std::string& why);
/// Whether a window the command shows is on a display: on Linux when $DISPLAY is set.
bool HasDisplay();
/// Whether characters beyond ASCII typed by --keys can arrive incomplete: on Linux, where
/// xdotool types them and nothing can read back what the window received.
bool TypingMayLoseCharacters();

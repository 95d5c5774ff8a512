// Commands on POSIX systems. The command runs in a process group of its own, so that at the
// end the group can be killed whole: the command, and whatever it started that stayed in
// the group. It also carries a mark in its environment, which everything it starts
// inherits: at the end every process of ours with the mark is ended too, one that left the
// group (setsid) or a program that Wine started for it among them. A Windows program
// (".exe") runs under Wine:
// - with the caller's WINEPREFIX when it is set (made first, outside the command's time,
//   when it does not exist). The processes with the mark are ended then, save Wine's own
//   services of the prefix; its wineserver and the programs in it that the run did not
//   start are left alone.
// - otherwise in a prefix of our own, made once under $XDG_CACHE_HOME/exchange-inspect/wine
//   (~/.cache when unset). A lock file held for the whole run lets one run at a time use it,
//   so that its wineserver can be ended at the end of each run with everything in it.
// Keys are typed with xdotool into the first window the command shows; without $DISPLAY an
// Xvfb of our own is started for the run and ended after it.
// The pieces: spawn_posix.cpp (processes), wine_posix.cpp (the prefix), marked_posix.cpp (the
// mark), typing_posix.cpp (a display and typing).
#include <signal.h>
#include <sys/wait.h>

#include <memory>

#include "marked_posix.h"
#include "process.h"
#include "spawn_posix.h"
#include "typing_posix.h"
#include "wine_posix.h"

using namespace posix;

CommandEnd RunCommand(const CommandStart& start) {
  CommandEnd end;
  Spawn command;
  command.folder = start.folder;
  command.ownGroup = true;
  WineSetting wine;
  double budget = start.timeoutSeconds;
  const bool underWine = EndsWithExe(start.program);
  if (underWine) {
    if (Is32BitWindowsProgram(start.program) && !Runs32BitPrograms(start.folder)) {
      end.error =
          "it is a 32-bit Windows program, and this machine does not run 32-bit x86 "
          "programs, which Wine needs for one (its wine32 loader is such a program)";
      return end;
    }
    const bool prepared = wine.Prepare(end.error, budget);
    end.endSignal = gEndSignal;
    if (!prepared || end.endSignal != 0) return end;
    command.argv = {wine.Wine(), start.program};
    command.env = wine.Environment();
    // Wine's own output stays out of ours: its server would hold our output open.
  } else {
    command.argv = {start.program};
    command.out = 2;  // the command's output goes to our standard error, beside our report
    command.err = 2;
  }
  command.argv.insert(command.argv.end(), start.arguments.begin(), start.arguments.end());
  const std::string mark = MakeMark();
  command.env.emplace_back(mark.substr(0, mark.find('=')), mark.substr(mark.find('=') + 1));

  OwnDisplay ownDisplay;
  std::string display = Env("DISPLAY");
  std::string xdotool;
  if (!start.keys.empty()) {
    xdotool = FindProgram("xdotool");
    if (xdotool.empty()) {
      end.error = "--keys needs xdotool on Linux, and it is not on PATH";
      return end;
    }
    if (display.empty()) {
      display = ownDisplay.Start(end.error);
      if (display.empty()) return end;
    }
    command.env.emplace_back("DISPLAY", display);
  }

  const auto began = Clock::now();
  const pid_t pid = StartProcess(command, end.error);
  if (pid < 0) return end;
  end.started = true;
  std::unique_ptr<Typist> typist;
  if (!start.keys.empty()) typist = std::make_unique<Typist>(xdotool, display, pid, start.keys);

  int status = 0;
  const bool ended = WaitFor(pid, budget, status);
  end.seconds = Since(began);
  end.endSignal = ended ? 0 : static_cast<int>(gEndSignal);
  end.timedOut = !ended && end.endSignal == 0;
  // Whatever the command started and left in its group, or elsewhere with the mark, ends
  // with it; at the time-out or an end signal the command too.
  kill(-pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
  end.survivors = EndMarked(mark);
  if (typist) {
    typist->Stop();
    end.keysProblem = typist->Problem();
  }
  if (ended) {
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return end;
}

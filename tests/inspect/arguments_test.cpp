// The "/" forms on the Windows command line: our own options in that form still work, and
// every other argument beginning with "/" is a file.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"

namespace {

TEST(WindowsStyleOptions, OwnOptionsRewrittenPathsKept) {
  CLI::App app("test", "exchange-inspect");
  app.allow_windows_style_options(false);
  AddInfoCommand(app);
  AddDrawCommand(app);
  AddDiffCommand(app);
  AddRunCommand(app);
  using Args = std::vector<std::string>;
  struct Case {
    Args given, taken;
  };
  const Case cases[] = {
      {{"x", "info", "/home/user/plan.txt"}, {"x", "info", "/home/user/plan.txt"}},
      {{"x", "info", "/json"}, {"x", "info", "/json"}},  // not an option of info: a file
      {{"x", "diff", "/a.txt", "/b.txt", "/json"}, {"x", "diff", "/a.txt", "/b.txt", "--json"}},
      {{"x", "draw", "/p.txt", "/o", "/q.svg", "/size:200", "/output:C:\\a.svg"},
       {"x", "draw", "/p.txt", "-o", "/q.svg", "--size=200", "--output=C:\\a.svg"}},
      {{"x", "/help"}, {"x", "--help"}},
      {{"x", "draw", "--", "/size"}, {"x", "draw", "--", "/size"}},  // after "--", files only
      {{"x", "info", "/"}, {"x", "info", "/"}},
      // run: from COMMAND on, the arguments are the command's; a value is no COMMAND.
      {{"x", "run", "/input", "/json", "/c.exe", "/json", "/o"},
       {"x", "run", "--input", "/json", "/c.exe", "/json", "/o"}},
      {{"x", "run", "/json", "/input:/in.txt", "/o", "/p.svg", "/c.exe", "/keys", "x"},
       {"x", "run", "--json", "--input=/in.txt", "-o", "/p.svg", "/c.exe", "/keys", "x"}},
      {{"x", "run", "--input", "/in.txt", "c.exe", "/json"},
       {"x", "run", "--input", "/in.txt", "c.exe", "/json"}},
      {{"x", "run", "--input=in.txt", "--json", "c.exe", "/o", "/json"},
       {"x", "run", "--input=in.txt", "--json", "c.exe", "/o", "/json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.given));
    EXPECT_EQ(WindowsStyleOptions(app, c.given), c.taken);
  }
}

}  // namespace

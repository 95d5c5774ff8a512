// Saves an exchange file as a command does: lines "h# TAG i" for i from 0 to LINES - 1,
// through SaveTempFile. For the kill test (save_kill.py), which kills it in the middle.
//
//     save_once TARGET TAG LINES
#include <cstdlib>
#include <string>

#include "JwwGaibu.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string target = argv[1], tag = argv[2];
  const int lines = std::atoi(argv[3]);
  TJGdata jg;
  const std::u16string head = u"h# " + std::u16string(tag.begin(), tag.end()) + u" ";
  for (int i = 0; i < lines; ++i) jg.SendMem(head + IntToText(i));
  // ASCII paths only, as the test makes them.
  jg.SaveTempFile(std::u16string(target.begin(), target.end()));
  return 0;
}

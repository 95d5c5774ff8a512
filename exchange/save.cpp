// Saving the output buffer over the exchange file.
#include <algorithm>
#include <cstddef>
#include <string>

#include "JwwGaibu.h"
#include "platform.h"
#include "textfile.h"

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  std::string bytes;
  try {
    textfile::LineEncoder out(MojiCode);
    // Only the first t_MemN entries count; after DataFree the storage may be shorter.
    const int n = std::min(t_MemN, static_cast<int>(t_Mem.size()));
    // One allocation for the whole output: every unit is at least one byte, and the rest
    // (two-byte characters) mostly fits in an eighth more.
    std::size_t units = 0;
    for (int i = 0; i < n; ++i) units += t_Mem[i].size();
    out.Reserve(units + units / 8 + 2 * static_cast<std::size_t>(n) + 16);
    if (n <= 0) {
      out.Append(u"hq");
      out.EndLine();
    }
    for (int i = 0; i < n; ++i) {
      const std::u16string& entry = t_Mem[i];
      out.Append(entry);
      // A text head ends in a double quote; its text is the next entry and goes on the
      // same line: {u"ch 1 2 3 0 \"", u"ABC"} -> ch 1 2 3 0 "ABC
      if (!entry.empty() && entry.back() == u'"' && i + 1 < n) {
        ++i;
        out.Append(t_Mem[i]);
      }
      out.EndLine();
    }
    bytes = out.TakeBytes();
  } catch (...) {
    // Nothing was created yet, so the file is left as it was.
    return false;
  }
  // Deletes whatever it created when creating or writing fails.
  return platform::WriteFileBytes(fn, bytes);
}

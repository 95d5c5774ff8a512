// The exchange file as a whole: loading it into the object (the records are read by
// reader.cpp) and saving the output buffer over it.
#include <algorithm>
#include <cstddef>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "JwwGaibu.h"
#include "detail/platform.h"
#include "detail/record_keywords.h"
#include "detail/textfile.h"

namespace {

// The lines are encoded into one reused piece of this size and written out whenever it
// fills: a buffer of a million lines is never held encoded in memory as a whole (whose
// fresh pages would cost more to fault in than the writing), and the piece stays in the
// cache from one write to the next. Smaller pieces cost more in system calls.
constexpr std::size_t kChunk = std::size_t{256} * 1024;

// The values a load keeps when it runs out of memory after reading them.
auto HeaderFields(TJGdata& d) {
  return std::tie(d.MojiCode, d.ZumenFile, d.Jikukaku, d.LGrpScale, d.ZumenXsize, d.ZumenYsize,
                  d.Mojisyu, d.Zusun, d.AreaX1, d.AreaY1, d.AreaX2, d.AreaY2, d.WidF, d.LGrpStat,
                  d.LGrpName, d.LayStat, d.LayName, d.CurLGrp, d.CurLay, d.CurCol, d.CurLtp,
                  d.CurWid, d.CurMjs, d.CurMjsW, d.CurMjsH, d.CurMjsD, d.CurMjsC, d.CurFont);
}

}  // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
  LoadTempFile(fn, nullptr);
  return false;
}

bool TJGdata::LoadTempFile(const std::u16string& fn, exchange_detail::ReadWatch* watch) {
  MojiCode = false;
  try {
    if (!FileExistsSafe(fn)) return false;
    const std::optional<std::string> bytes = platform::ReadFileBytes(fn);
    if (!bytes) return false;
    ReadBytes(*bytes, watch);
    return true;
  } catch (const std::bad_alloc&) {
    // Out of memory (or a count at the largest int) anywhere in the load. The entities read
    // so far are not kept, since half a drawing is not the host's drawing, and their memory
    // is given back. The header values and the host's current attributes are kept: the file
    // gives them first, they are small, and with them what is written still lands on the
    // host's layer with its attributes and in its encoding.
    auto kept = std::apply([](auto&... field) { return std::make_tuple(std::move(field)...); },
                           HeaderFields(*this));
    DataFree();
    DataInit();
    HeaderFields(*this) = std::move(kept);
    return false;
  }
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  // Removes what it wrote unless the save reaches Close, and then deletes the old file too:
  // the host must never read its own input back as our output.
  platform::FileWriter file;
  try {
    textfile::LineEncoder out(MojiCode);
    // Room for a full piece and the line that overfills it, made before the file is
    // touched: when memory runs out here, an existing file is left as it was.
    out.Reserve(kChunk + kChunk / 4);
    if (!file.Open(fn, platform::OnFailure::kDeleteTarget)) return false;
    auto flush = [&] {
      const bool ok = file.Write(out.Bytes());
      out.ClearBytes();
      return ok;
    };
    // Only the first t_MemN entries count; after DataFree the storage may be shorter.
    const int n = std::min(t_MemN, static_cast<int>(t_Mem.size()));
    if (n <= 0) {
      out.Append(exchange_detail::keyword::kEmptyOutput);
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
      if (out.Bytes().size() >= kChunk && !flush()) return false;  // the file is deleted
    }
    return flush() && file.Close();
  } catch (...) {
    // Out of memory: file, if it was opened, fails the save as it goes.
    return false;
  }
}

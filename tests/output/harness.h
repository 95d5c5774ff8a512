// Shared pieces of the output command tests: reaching the private output state, and the
// output buffer as UTF-8 lines so that failures print readably.
#pragma once

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "test_access.h"
#include "u16string_printer.h"

namespace output_test {

using test_common::Utf8;

/// The entries appended since the last call, as UTF-8; the buffer is emptied.
inline std::vector<std::string> Take(TJGdata& d) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(d.t_MemN));
  for (int i = 0; i < d.t_MemN; ++i) lines.push_back(Utf8(d.t_Mem[static_cast<std::size_t>(i)]));
  d.StopJwwGaibu();
  return lines;
}

using Lines = std::vector<std::string>;

}  // namespace output_test

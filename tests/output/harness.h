// Shared pieces of the output command tests: reaching the private output state, and the
// output buffer as UTF-8 lines so that failures print readably.
#pragma once

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "test_access.h"

namespace output_test {

inline std::string Utf8(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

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

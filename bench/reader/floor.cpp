// The floor for loading an exchange file: the least work any reader of it has to do.
// It reads the file whole, finds every number on every line and converts it with
// std::from_chars, and appends a record of the reader's own types (so of the same sizes)
// to the same kind of lists, with none of the format's rules: no decoding, no field
// splitting, no keywords, no attribute state. The list is chosen by how many numbers a
// line holds; a line with a double quote becomes a text whose string is the bytes after
// the quote, widened unit by unit.
//
//   reader_floor FILE
//
// Prints "seconds=", "cpu_seconds=" and "user_seconds=" (wall time, process CPU time and
// its user-mode part, of the read and scan, measured inside the process) and the record
// counts.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "JwwGaibu.h"

namespace {

// The process's CPU time in user mode: the work itself, without the system's share
// (faulting fresh pages in), whose cost differs most from one machine to the next.
double UserSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
}

std::string ReadWhole(const char* path) {
  std::string bytes;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return bytes;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      std::rewind(f);
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    }
  }
  std::fclose(f);
  return bytes;
}

struct Store {
  std::vector<TJwwEntNo> no;
  std::vector<TJwwEntLine> line;
  std::vector<TJwwEntCircle> circ;
  std::vector<TJwwEntArc> arc;
  std::vector<TJwwEntText> text;
  std::vector<TJwwEntPnt> pnt;
  std::vector<TJwwEntMark> mark;
  std::vector<TJwwEntSld3> sld3;
  std::vector<TJwwEntSld4> sld4;
  double single = 0.0;  // lines with one number (attribute records) land here
};

template <class List>
auto& Append(Store& s, List& list, int kind) {
  s.no.push_back(TJwwEntNo{kind, static_cast<int>(list.size())});
  return list.emplace_back();
}

void ScanLine(Store& s, const char* p, const char* end) {
  const char* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
  const char* stop = quote ? quote : end;
  double v[9] = {};
  int n = 0;
  while (p < stop) {
    char c = *p;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      double x;
      auto [next, ec] = std::from_chars(p, stop, x);
      if (ec == std::errc()) {
        if (n < 9) v[n] = x;
        ++n;
        p = next;
        continue;
      }
    }
    ++p;
  }
  if (quote) {
    auto& t = Append(s, s.text, 4);
    t.x1 = v[0], t.y1 = v[1], t.x2 = v[2], t.y2 = v[3];
    t.st.assign(quote + 1, end);  // one code unit per byte: no decoding
    return;
  }
  switch (n) {
    case 1:
      s.single += v[0];
      break;
    case 2: {
      auto& r = Append(s, s.pnt, 5);
      r.px = v[0], r.py = v[1];
      break;
    }
    case 3: {
      auto& r = Append(s, s.circ, 2);
      r.cx = v[0], r.cy = v[1], r.cr = v[2];
      break;
    }
    case 4: {
      auto& r = Append(s, s.line, 1);
      r.x1 = v[0], r.y1 = v[1], r.x2 = v[2], r.y2 = v[3];
      break;
    }
    case 5: {
      auto& r = Append(s, s.mark, 6);
      r.px = v[0], r.py = v[1], r.bai = v[2], r.ang = v[3], r.cod = static_cast<int>(v[4]);
      break;
    }
    case 6: {
      auto& r = Append(s, s.sld3, 10);
      r.x1 = v[0], r.y1 = v[1], r.x2 = v[2], r.y2 = v[3], r.x3 = v[4], r.y3 = v[5];
      break;
    }
    case 7: {
      auto& r = Append(s, s.arc, 3);
      r.cx = v[0], r.cy = v[1], r.cr = v[2], r.sa = v[3], r.ea = v[4], r.he = v[5], r.ka = v[6];
      break;
    }
    case 8: {
      auto& r = Append(s, s.sld4, 11);
      r.x1 = v[0], r.y1 = v[1], r.x2 = v[2], r.y2 = v[3];
      r.x3 = v[4], r.y3 = v[5], r.x4 = v[6], r.y4 = v[7];
      break;
    }
    default:
      break;  // header lines and names
  }
}

void Scan(Store& s, const std::string& bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  // Room for every line up front, as the reader gives its largest lists, so that neither
  // side pays for copies on growth.
  std::size_t lines = 0;
  for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', end - q))); ++q)
    ++lines;
  s.no.reserve(lines + 1);
  s.line.reserve(lines + 1);
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
    const char* line_end = nl ? nl : end;
    const char* e = line_end;
    if (e > p && e[-1] == '\r') --e;
    if (e > p) ScanLine(s, p, e);
    p = nl ? nl + 1 : end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  Store s;
  const double u0 = UserSeconds();
  const std::clock_t c0 = std::clock();
  auto t0 = std::chrono::steady_clock::now();
  std::string bytes = ReadWhole(argv[1]);
  Scan(s, bytes);
  auto t1 = std::chrono::steady_clock::now();
  const std::clock_t c1 = std::clock();
  const double u1 = UserSeconds();

  double sum = s.single;
  for (const auto& r : s.line) sum += r.x1 + r.y2;
  for (const auto& r : s.text) sum += static_cast<double>(r.st.size());
  std::printf("seconds=%.6f\ncpu_seconds=%.6f\nuser_seconds=%.6f\n",
              std::chrono::duration<double>(t1 - t0).count(),
              static_cast<double>(c1 - c0) / CLOCKS_PER_SEC, u1 - u0);
  std::printf("bytes=%zu\nrecords=%zu\nline=%zu\ncircle=%zu\narc=%zu\ntext=%zu\n", bytes.size(),
              s.no.size(), s.line.size(), s.circ.size(), s.arc.size(), s.text.size());
  std::printf("checksum=%.17g\n", sum);
  return 0;
}

// SaveTempFile of a 1,000,000-entry output buffer against one plain write of the same
// bytes to a new file, flushed to the disk as the save's is. The buffer holds what the output commands produce for a drawing:
// attribute records, bare line records, circles, arcs and text heads with their Japanese
// strings (each text is two entries that the save joins into one line).
//
//   save_bench [--dir=FOLDER] [Google Benchmark flags]
//
// FOLDER (default /tmp) receives the files; every iteration starts from a file that does
// not exist. "ansi" saves in the ANSI code page taken from LC_ALL (run it under
// LC_ALL=ja_JP.SJIS for code page 932), "utf8" with the UTF-8 mark. Each save is paired
// with a plain write of exactly the bytes that save produced.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "JwwGaibu.h"

namespace {

std::string g_dir = "/tmp";
constexpr int kEntries = 1000000;

std::u16string U16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Deterministic pseudo-random numbers (a 64-bit linear congruential generator).
struct Lcg {
  unsigned long long x = 0x9E3779B97F4A7C15ull;
  unsigned Next() {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(x >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned>(n)); }
  double Real(double scale) { return Next() / 2147483648.0 * scale; }
};

const char16_t* const kStrings[] = {u"居間",
                                    u"台所　12.5㎡",
                                    u"※寸法は 芯々 とする",
                                    u"W1820×D455×H2400",
                                    u"Room 204 (会議室)",
                                    u"ＦＬ＝ＧＬ＋500",
                                    u"耐火 被覆 t=25",
                                    u"1,820"};

// Fills the buffer through SendMem, the way the output commands append their lines.
void FillBuffer(TJGdata& d) {
  Lcg r;
  auto real = [](double v) { return FloatToText(v); };
  int n = 0;
  while (n < kEntries) {
    int k = r.Below(100);
    double x = r.Below(40000), y = r.Below(28000);
    if (k < 6) {
      d.SendMem(u"lc" + IntToText(1 + r.Below(9)));
      ++n;
    } else if (k < 62) {
      double len = 5 * (1 + r.Below(1000));
      if (k < 40)
        d.SendMem(real(x) + u" " + real(y) + u" " + real(x + len) + u" " + real(y));
      else
        d.SendMem(real(x + r.Real(1)) + u" " + real(y + r.Real(1)) + u" " + real(x + r.Real(3000)) +
                  u" " + real(y + r.Real(3000)));
      ++n;
    } else if (k < 72) {
      d.SendMem(u"ci " + real(x) + u" " + real(y) + u" " + real(r.Real(2000)));
      ++n;
    } else if (k < 80) {
      d.SendMem(u"ci " + real(x) + u" " + real(y) + u" " + real(900) + u" " + real(r.Real(360)) +
                u" " + real(r.Real(360)) + u" 1 0");
      ++n;
    } else if (k < 90 && n + 2 <= kEntries) {
      d.SendMem(u"ch " + real(x) + u" " + real(y) + u" " + real(r.Real(5000)) + u" 0 \"");
      d.SendMem(kStrings[r.Below(8)]);
      n += 2;
    } else {
      d.SendMem(u"sl " + real(x) + u" " + real(y) + u" " + real(x + 910) + u" " + real(y) + u" " +
                real(x + 910) + u" " + real(y + 455));
      ++n;
    }
  }
}

TJGdata& Buffer() {
  static TJGdata* d = [] {
    auto* p = new TJGdata;
    FillBuffer(*p);
    return p;
  }();
  return *d;
}

std::string Path(const char* name) { return g_dir + "/" + name; }

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    std::fclose(f);
  }
  return bytes;
}

void Save(benchmark::State& state, bool utf8) {
  TJGdata& d = Buffer();
  d.MojiCode = utf8;
  const std::string path = Path(utf8 ? "save-utf8.txt" : "save-ansi.txt");
  const std::u16string wide = U16(path);
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    d.SaveTempFile(wide);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                          static_cast<long long>(ReadAll(path).size()));
}

// One write of the bytes the save produced, through a stream with no buffer of its own,
// flushed to the disk before it is closed, as the save flushes its new file.
void PlainWrite(benchmark::State& state, bool utf8) {
  TJGdata& d = Buffer();
  d.MojiCode = utf8;
  const std::string path = Path(utf8 ? "plain-utf8.txt" : "plain-ansi.txt");
  d.SaveTempFile(U16(path));
  const std::string bytes = ReadAll(path);
  if (bytes.empty()) {
    state.SkipWithError("the save wrote nothing");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    ::fsync(::fileno(f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                          static_cast<long long>(bytes.size()));
}

BENCHMARK_CAPTURE(Save, ansi, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainWrite, ansi, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, utf8, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainWrite, utf8, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--dir=", 6) == 0) {
      g_dir = argv[i] + 6;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* name : {"save-utf8.txt", "save-ansi.txt", "plain-utf8.txt", "plain-ansi.txt"})
    std::remove(Path(name).c_str());
  return 0;
}

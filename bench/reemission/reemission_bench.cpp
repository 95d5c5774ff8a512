// S_EntAll and S_EntAllp over large stores.
//
//   reemission_bench [--file=EXCHANGE_FILE] [Google Benchmark flags]
//
// Grouped/N: a store of N lines in N/10 polyline groups, each group's ten lines spread over
// the whole store (line i belongs to group i mod N/10), with an entity of another kind
// after every line and the colour changing now and then: S_EntAllp against S_EntAll on
// the same store, for N = 100,000 and 200,000.
// File: with --file, the exchange file loaded by OpenTempFile (each iteration a fresh
// object) against S_EntAll over the store it loads, in the same run. Run it under
// LC_ALL=ja_JP.SJIS for a file in code page 932.
// Each iteration starts from an empty output buffer and the output state of S_Init.
// scripts/bench-reemission.sh runs it and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "JwwGaibu.h"

namespace {

std::string g_file;

/// N lines in N/10 interleaved groups, and N entities of other kinds between them.
std::unique_ptr<TJGdata> GroupedStore(int lines) {
  auto d = std::make_unique<TJGdata>();
  const int groups = lines / 10;
  for (int i = 0; i < lines; ++i) {
    if (i % 7 == 0) d->A_Col(1 + i % 5, 0);
    const double x = i % 1000, y = i / 1000;
    d->A_Line(x, y, x + 0.5, y + 0.25);
    d->EntLine[static_cast<std::size_t>(d->EntLineN - 1)].CrvNo = 1 + i % groups;
    switch (i % 4) {
      case 0:
        d->A_Circle(x, y, 0.125);
        break;
      case 1:
        d->A_Text(0, x, y, 1, 0, u"文字 text");
        break;
      case 2:
        d->A_Ten(x, y);
        break;
      default:
        d->A_Solid3(x, y, x + 1, y, x, y + 1);
        break;
    }
  }
  d->WidF = true;
  return d;
}

/// The store for N lines, built once.
TJGdata& Grouped(int lines) {
  static std::unique_ptr<TJGdata> stores[2];
  std::unique_ptr<TJGdata>& s = stores[lines == 100000 ? 0 : 1];
  if (!s) s = GroupedStore(lines);
  return *s;
}

template <class Emit>
void Reemit(benchmark::State& state, TJGdata& d, Emit emit) {
  for (auto _ : state) {
    state.PauseTiming();
    d.StopJwwGaibu();
    d.S_Init();
    state.ResumeTiming();
    emit(d);
  }
  state.counters["records"] = d.t_MemN;
  d.StopJwwGaibu();
}

void EntAll(TJGdata& d) { d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1); }
void EntAllp(TJGdata& d) { d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1); }

void GroupedAll(benchmark::State& state) {
  Reemit(state, Grouped(static_cast<int>(state.range(0))), EntAll);
}
void GroupedAllp(benchmark::State& state) {
  Reemit(state, Grouped(static_cast<int>(state.range(0))), EntAllp);
}

std::u16string U16(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += static_cast<char16_t>(c);  // ASCII paths
  return out;
}

void FileLoad(benchmark::State& state) {
  const std::u16string path = U16(g_file);
  int entities = 0;
  for (auto _ : state) {
    auto d = std::make_unique<TJGdata>();
    d->OpenTempFile(path);
    entities = d->EntN;
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["entities"] = entities;
}

void FileEntAll(benchmark::State& state) {
  static const std::unique_ptr<TJGdata> loaded = [] {
    auto d = std::make_unique<TJGdata>();
    d->OpenTempFile(U16(g_file));
    return d;
  }();
  Reemit(state, *loaded, EntAll);
}

BENCHMARK(GroupedAll)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GroupedAllp)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--file=", 7) == 0) {
      g_file = argv[i] + 7;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (!g_file.empty()) {
    benchmark::RegisterBenchmark("File/Load", FileLoad)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("File/EntAll", FileEntAll)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

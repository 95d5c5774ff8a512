// Number conversion of the support routines beside the standard library's own calls, on
// coordinates as drawings carry them. Our rows include their std::u16string: building it
// from the field text for StrToFloatVal, returning it from FloatToText.
//
//   support_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
//
// Compare items_per_second of each of our rows with the standard row of its group:
// ReadFloat, ReadFloatNewString and ReadFloatView with ReadFromChars (std::from_chars on
// the same text, narrow); WriteFloat and WriteFloatChars with WriteToChars
// (std::to_chars general with precision 15 into a char buffer).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "detail/number_syntax.h"

namespace {

// A fixed, varied set: short and long decimals, integers, negatives, a few exponents,
// as the exchange file holds them. The same seed every run.
std::vector<double> Coordinates() {
  std::vector<double> values = {1234.5678, -87.25, 0.3333333333, 12000,   3.14159265358979,
                                0.5,       -1500,  297,          420.001, 1e-5};
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
  while (values.size() < 1000) {
    const double x = spread(random);
    switch (values.size() % 5) {
      case 0:
        values.push_back(x);
        break;  // full precision
      case 1:
        values.push_back(static_cast<double>(static_cast<int>(x)));
        break;  // whole mm
      case 2:
        values.push_back(static_cast<int>(x * 100) / 100.0);
        break;  // 0.01 mm
      case 3:
        values.push_back(static_cast<int>(x * 10000) / 10000.0);
        break;  // 4 decimals
      default:
        values.push_back(x / 3);
        break;  // angles, ratios
    }
  }
  return values;
}

// The texts the file would carry for them, once narrow and once as UTF-16.
struct Texts {
  std::vector<std::string> narrow;
  std::vector<std::u16string> wide;
};

Texts CoordinateTexts() {
  Texts t;
  for (double x : Coordinates()) {
    const std::u16string w = FloatToText(x);
    t.wide.push_back(w);
    t.narrow.emplace_back(w.begin(), w.end());
  }
  return t;
}

// The field copied into a string the caller reserved once, as a reader that reuses its
// field buffer does: no heap allocation per field.
void ReadFloat(benchmark::State& state) {
  const Texts t = CoordinateTexts();
  std::u16string field;
  field.reserve(64);
  for (auto _ : state) {
    for (const std::u16string& w : t.wide) {
      field.assign(w.data(), w.size());
      benchmark::DoNotOptimize(StrToFloatVal(field));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.wide.size()));
}

// A new string per field: most texts are longer than the 7 units stored in place, so
// this adds a heap allocation and release per field.
void ReadFloatNewString(benchmark::State& state) {
  const Texts t = CoordinateTexts();
  for (auto _ : state) {
    for (const std::u16string& w : t.wide) {
      const std::u16string field(w.data(), w.size());
      benchmark::DoNotOptimize(StrToFloatVal(field));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.wide.size()));
}

// The reader's path: a view into the line, no string per field.
void ReadFloatView(benchmark::State& state) {
  const Texts t = CoordinateTexts();
  for (auto _ : state) {
    for (const std::u16string& w : t.wide) {
      benchmark::DoNotOptimize(support_detail::StrToFloatView(w));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.wide.size()));
}

void ReadFromChars(benchmark::State& state) {
  const Texts t = CoordinateTexts();
  for (auto _ : state) {
    for (const std::string& n : t.narrow) {
      double x = 0;
      std::from_chars(n.data(), n.data() + n.size(), x);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.narrow.size()));
}

void WriteFloat(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  for (auto _ : state) {
    for (double x : values) benchmark::DoNotOptimize(FloatToText(x));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// The writer's path: into a buffer, no string per number.
void WriteFloatChars(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  char16_t buf[support_detail::kFloatTextMax];
  for (auto _ : state) {
    for (double x : values) {
      benchmark::DoNotOptimize(support_detail::FloatToChars(x, buf));
      benchmark::DoNotOptimize(buf);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void WriteToChars(benchmark::State& state) {
  const std::vector<double> values = Coordinates();
  char buf[32];
  for (auto _ : state) {
    for (double x : values) {
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
      benchmark::DoNotOptimize(buf);
      benchmark::DoNotOptimize(r.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK(ReadFloat);
BENCHMARK(ReadFloatNewString);
BENCHMARK(ReadFloatView);
BENCHMARK(ReadFromChars);
BENCHMARK(WriteFloat);
BENCHMARK(WriteFloatChars);
BENCHMARK(WriteToChars);

}  // namespace

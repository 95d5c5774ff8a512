// S_EntAllp against a simple model made of public behaviour: it writes what S_EntAll writes
// for the same store with the lines of polyline groups moved behind everything else (by
// group number, each group's lines in arrival order), with "pl" before each group and "#"
// after it. On many random stores both must agree.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "reemission_order.h"

namespace {

struct Overrides {
  int a1, a2, a3, a4, a5, a6, a7, a8;
};

using Lines = std::vector<std::u16string>;

/// The output buffer's lines, then an empty buffer.
Lines Take(TJGdata& d) {
  Lines lines(d.t_Mem.begin(), d.t_Mem.begin() + d.t_MemN);
  d.StopJwwGaibu();
  return lines;
}

/// A random store: lines in interleaved groups with gaps in their numbers (and some with
/// none, or a negative one), degenerate lines, and entities of the other kinds between
/// them; attributes drawn from a few values so that the change suppression both writes and
/// suppresses.
class RandomStore {
public:
  explicit RandomStore(unsigned seed) : rng_(seed) {}

  void Fill(TJGdata& d) {
    d.Zusun = Pick(4) == 0;
    d.WidF = Pick(2) == 0;
    d.CurLGrp = Pick(3);
    d.CurLay = Pick(3);
    const int groups = 1 + Pick(12);
    std::array<int, 12> numbers{};
    for (int& n : numbers) n = 1 + Pick(30);  // gaps, and some numbers twice
    const int entities = Pick(120);
    for (int i = 0; i < entities; ++i) {
      TJwwEntAttr att{Pick(3), Pick(2), Pick(2), 1 + Pick(3), 1 + Pick(2), Pick(2), Pick(32)};
      const double x = Pick(5), y = Pick(5);
      switch (Pick(6)) {
        case 0:
        case 1:
        case 2: {  // lines, most of them in groups
          TJwwEntLine& l = Add(d, entity_kind::Line, d.EntLine, d.EntLineN);
          l.att = att;
          const int r = Pick(10);
          l.CrvNo = r < 7 ? numbers[static_cast<std::size_t>(Pick(groups))] : r == 7 ? -r : 0;
          l.x1 = x, l.y1 = y;
          l.x2 = Pick(8) == 0 ? x : x + 1, l.y2 = y + Pick(2);  // some degenerate
          break;
        }
        case 3: {
          TJwwEntCircle& c = Add(d, entity_kind::Circle, d.EntCirc, d.EntCircN);
          c.att = att;
          c.cx = x, c.cy = y, c.cr = Pick(3);
          break;
        }
        case 4: {
          TJwwEntText& t = Add(d, entity_kind::Text, d.EntText, d.EntTextN);
          t.att = att;
          t.cn = Pick(3), t.cc = Pick(3), t.mw = 2 + Pick(2), t.mh = 3, t.md = Pick(2);
          t.x1 = x, t.y1 = y, t.x2 = 1;
          t.st.push_back(u't');
          break;
        }
        default: {
          TJwwEntSld2& s = Add(d, entity_kind::Solid2, d.EntSld2, d.EntSld2N);
          s.att = att;
          s.att.Col = Pick(2) == 0 ? 10 : att.Col;
          s.Color = Pick(3) * 1000;
          s.x1 = x, s.y1 = y, s.x2 = x + 1, s.y2 = y;
          break;
        }
      }
    }
  }

  Overrides Draw() {
    const int lgrp[] = {-1, 0, 2, 16};
    const int col[] = {-1, -1, 10, 3};
    return {lgrp[Pick(4)], lgrp[Pick(4)],         col[Pick(4)], Pick(2) - 1,
            Pick(2) - 1,   Pick(2) == 0 ? -1 : 5, Pick(2) - 1,  255};
  }

private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  template <class T>
  T& Add(TJGdata& d, int kind, std::vector<T>& list, int& count) {
    d.EntNo.push_back({kind, count});
    ++d.EntN;
    ++count;
    return list.emplace_back();
  }

  std::mt19937 rng_;
};

/// The model: the store in the order S_EntAllp writes it, written by S_EntAll.
Lines Model(unsigned seed, const Overrides& o) {
  TJGdata d;
  RandomStore(seed).Fill(d);
  std::vector<TJwwEntNo> moved;
  for (const test_common::Emitted& e : test_common::ReemissionOrder(d, true))
    moved.push_back(d.EntNo[static_cast<std::size_t>(e.entry)]);
  std::copy(moved.begin(), moved.end(), d.EntNo.begin());
  d.S_Init();
  d.S_EntAll(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
  return Take(d);
}

/// The number of polyline groups in a store: the distinct CrvNo > 0 of its lines.
int GroupCount(const TJGdata& d) {
  std::vector<int> numbers;
  for (int i = 0; i < d.EntLineN; ++i) {
    if (d.EntLine[static_cast<std::size_t>(i)].CrvNo > 0)
      numbers.push_back(d.EntLine[static_cast<std::size_t>(i)].CrvNo);
  }
  std::sort(numbers.begin(), numbers.end());
  return static_cast<int>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

TEST(ReemissionEquivalence, GroupedPassWritesWhatTheModelWrites) {
  int withGroups = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TJGdata real;
    RandomStore(seed).Fill(real);
    const Overrides o = RandomStore(seed * 7919u).Draw();
    real.S_Init();
    real.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
    const Lines written = Take(real);

    // The groups' markers: "pl", "#", "pl", "#", ..., one pair per group.
    Lines markers, rest;
    for (const std::u16string& line : written)
      (line == u"pl" || line == u"#" ? markers : rest).push_back(line);
    const int groups = GroupCount(real);
    ASSERT_EQ(markers.size(), 2u * static_cast<std::size_t>(groups));
    for (std::size_t k = 0; k < markers.size(); ++k)
      EXPECT_EQ(markers[k], k % 2 == 0 ? u"pl" : u"#") << k;

    // Everything else, line by line: the first line that differs is printed.
    const Lines want = Model(seed, o);
    ASSERT_EQ(rest.size(), want.size());
    const auto diff = std::mismatch(rest.begin(), rest.end(), want.begin());
    if (diff.first != rest.end()) {
      ASSERT_EQ(*diff.first, *diff.second) << "line " << diff.first - rest.begin();
    }
    if (groups > 1) ++withGroups;
  }
  EXPECT_GT(withGroups, 300);  // the stores do exercise the grouping
}

}  // namespace

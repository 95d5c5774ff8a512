// S_EntAllp against a plain transcription of its defining algorithm: a second pass that
// walks the whole entity sequence once per group number from 1 to the largest, and looks
// forward from each line for the next line of its group. The real command gathers the
// group lines once instead; on many random stores both must write the same buffer.
#include <algorithm>
#include <array>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "test_access.h"

namespace {

using Access = TJGdataTestAccess;

/// The line an entry stands for, or nothing when it is no line or has no record.
const TJwwEntLine* LineAt(const TJGdata& d, int i) {
  const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
  if (e.yn != entity_kind::Line || e.no < 0 || e.no >= d.EntLineN) return nullptr;
  return &d.EntLine[static_cast<std::size_t>(e.no)];
}

/// The defining algorithm, step by step, with the real per-entity routines.
void DefiningEntAllp(TJGdata& d, const Access::EntOverrides& o) {
  if (d.Zusun) d.SendMem(u"bz");
  int group = 0;
  int largest = 0;
  bool escaped = false;
  for (int i = 0; i < d.EntN; ++i) {
    if (i % 100 == 0 && EscapePressed()) {
      escaped = true;
      break;
    }
    const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(i)];
    if (e.yn != entity_kind::Line) {
      Access::SendEnt(d, e, o);
    } else if (const TJwwEntLine* r = LineAt(d, i)) {
      if (r->CrvNo > 0) {
        largest = std::max(largest, r->CrvNo);
      } else {
        Access::SendEntLineP(d, *r, o, false, group);
      }
    }
  }
  if (!escaped && largest > 0) {
    for (int g = 1; g <= largest; ++g) {
      if (EscapePressed()) {
        escaped = true;
        break;
      }
      group = 0;
      for (int i = 0; i < d.EntN; ++i) {
        const TJwwEntLine* r = LineAt(d, i);
        if (!r || r->CrvNo != g) continue;
        bool follows = false;
        for (int j = i + 1; j < d.EntN && !follows; ++j) {
          const TJwwEntLine* next = LineAt(d, j);
          follows = next && next->CrvNo == g;
        }
        Access::SendEntLineP(d, *r, o, follows, group);
      }
    }
  }
  if (escaped) d.StopJwwGaibu();
  d.S_LGrp(d.CurLGrp);
  d.S_Lay(d.CurLay);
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

  Access::EntOverrides Overrides() {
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

void EntAllp(TJGdata& d, const Access::EntOverrides& o) {
  d.S_EntAllp(o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
}

TEST(ReemissionEquivalence, GroupedPassWritesWhatTheDefiningAlgorithmWrites) {
  int withGroups = 0;
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TJGdata real, defining;
    RandomStore(seed).Fill(real);
    RandomStore(seed).Fill(defining);
    const Access::EntOverrides o = RandomStore(seed * 7919u).Overrides();
    real.S_Init();
    defining.S_Init();
    EntAllp(real, o);
    DefiningEntAllp(defining, o);
    ASSERT_EQ(real.t_MemN, defining.t_MemN);
    // The first line that differs, printed beside the one it should be.
    const auto end = real.t_Mem.begin() + real.t_MemN;
    const auto diff = std::mismatch(real.t_Mem.begin(), end, defining.t_Mem.begin());
    if (diff.first != end) {
      ASSERT_EQ(*diff.first, *diff.second) << "line " << diff.first - real.t_Mem.begin();
    }
    if (std::count(real.t_Mem.begin(), real.t_Mem.begin() + real.t_MemN, u"pl") > 1) ++withGroups;
  }
  EXPECT_GT(withGroups, 300);  // the stores do exercise the grouping
}

}  // namespace

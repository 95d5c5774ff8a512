// info FILE: what the host handed over, at a glance.
#include <CLI/CLI.hpp>

#include <array>

#include "commands.h"
#include "detail/platform.h"
#include "entity_kinds.h"
#include "extents.h"
#include "text_coding.h"

namespace {

// "A" for 10: layer groups and layers as the format writes them.
using text_coding::HexDigit;

// A name or text from the file, quoted, shown safely on a terminal.
std::string Quoted(const std::u16string& s) { return "\"" + TerminalText(s) + "\""; }

// An entry of a table, or its empty value past the table's storage.
template <class T>
T At(const std::vector<T>& v, int i) {
  // An index that is negative or past the end gives T{}, an empty string or 0, so WriteLayers can
  // ask for each of the 16 groups and their 16 layers however short the file's tables are.
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}

// The suffix of an "hp" record by its kind.
std::string IndexSuffix(int sta) {
  const auto& suffixes = TJwwIndPoint::kSuffixes;
  // 0 is answered before the table is consulted, so the entry at 0 is not shown; a negative number
  // or one past the table prints as "?" instead of indexing out of range.
  if (sta == 0) return "(none)";
  return sta > 0 && sta < static_cast<int>(suffixes.size())
             ? TerminalText(suffixes[static_cast<std::size_t>(sta)])
             : "?";
}

void WriteHeader(const TJGdata& jg, Output& out) {
  out << "header values\n";
  out << "  drawing file (file=)    " << Quoted(jg.ZumenFile) << '\n';
  out << "  axis angle (hk)         " << Number(jg.Jikukaku) << '\n';
  out << "  group scales (hs)       ";
  for (std::size_t g = 0; g < jg.LGrpScale.size(); ++g)
    out << (g ? " " : "") << Number(jg.LGrpScale[g]);
  out << "\n  sheet size (hzs)        " << Number(jg.ZumenXsize) << " x " << Number(jg.ZumenYsize)
      << '\n';
  out << "  area (hn)               " << Number(jg.AreaX1) << ' ' << Number(jg.AreaY1) << ' '
      << Number(jg.AreaX2) << ' ' << Number(jg.AreaY2) << '\n';
  out << "  bz record               " << (jg.Zusun ? "yes" : "no") << '\n';
  out << "  width records (lw)      "
      << (jg.WidF ? "yes: width output is written" : "no: width output is not written") << '\n';
  // Finds the last entry that is not 0, so the unused tail is left off while zeros before it stay
  // and keep the positions readable: 255 0 7 0 0 prints as "entries 0..2: 255 0 7". It stays -1
  // when every entry is 0.
  int lastRgb = -1;
  for (int i = 0; i < static_cast<int>(jg.RGB.size()); ++i)
    if (jg.RGB[static_cast<std::size_t>(i)] != 0) lastRgb = i;
  out << "  colour values (hrgb)    ";
  if (lastRgb < 0) {
    out << "none\n";
  } else {
    out << "entries 0.." << std::to_string(lastRgb) << ':';
    for (int i = 0; i <= lastRgb; ++i)
      out << ' ' << std::to_string(jg.RGB[static_cast<std::size_t>(i)]);
    out << '\n';
  }
  out << "  text types (hcw hch hcd hcc): type  width  height  spacing  colour\n";
  // Text types count from 1, so entry 0 is passed over; the unchecked index needs Mojisyu to hold
  // at least 11 entries.
  for (int k = 1; k <= 10; ++k) {
    const TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(k)];
    out << "    " << std::to_string(k) << "  " << Number(m.mw) << "  " << Number(m.mh) << "  "
        << Number(m.md) << "  " << std::to_string(m.mc) << '\n';
  }
}

void WriteCurrent(const TJGdata& jg, Output& out) {
  out << "current attributes\n";
  out << "  layer group " << HexDigit(static_cast<unsigned>(jg.CurLGrp)) << ", layer "
      << HexDigit(static_cast<unsigned>(jg.CurLay)) << ", colour " << std::to_string(jg.CurCol)
      << ", line type " << std::to_string(jg.CurLtp) << ", width " << std::to_string(jg.CurWid)
      << '\n';
  out << "  text type " << std::to_string(jg.CurMjs);
  // Types 1 to 10 have their sizes in the table WriteHeader prints; any other number has no row
  // there, so the sizes held with the current attributes are shown instead.
  if (jg.CurMjs < 1 || jg.CurMjs > 10) {
    out << " (free: width " << Number(jg.CurMjsW) << ", height " << Number(jg.CurMjsH)
        << ", spacing " << Number(jg.CurMjsD) << ", colour " << std::to_string(jg.CurMjsC) << ')';
  }
  out << ", font " << (jg.CurFont.empty() ? std::string("(none given)") : Quoted(jg.CurFont))
      << '\n';
}

// Counts the entities of each layer in one pass over the drawing, then prints from the counts,
// because a group's line with its total comes before the lines of its layers.
void WriteLayers(const TJGdata& jg, Output& out) {
  std::array<int, 256> perLayer{};
  ForEachEntity(jg, [&](entity_kind::Code, const auto& r) {
    const int g = r.att.LGrp, l = r.att.Lay;
    // Keeps the index inside the 256 counters. An entity with a group or layer outside 0..15 is
    // left out of these counts, though WriteEntities still reports the object's own totals.
    if (g >= 0 && g < 16 && l >= 0 && l < 16)
      ++perLayer[static_cast<std::size_t>(LayerIndex(g, l))];
  });
  out << "layer groups and layers with a name or entities\n";
  bool any = false;
  for (int g = 0; g < 16; ++g) {
    // The layers are gone through once before printing, as one entity or one named layer is enough
    // to show the group.
    int inGroup = 0;
    bool namedLayer = false;
    for (int l = 0; l < 16; ++l) {
      inGroup += perLayer[static_cast<std::size_t>(LayerIndex(g, l))];
      namedLayer = namedLayer || !At(jg.LayName, LayerIndex(g, l)).empty();
    }
    const std::u16string groupName = At(jg.LGrpName, g);
    // A state alone does not bring a group into the list. A group whose only content is a name on
    // layer 3 gets its line with 0 entities, followed by the line of that layer.
    if (inGroup == 0 && !namedLayer && groupName.empty()) continue;
    any = true;
    out << "  group " << HexDigit(static_cast<unsigned>(g)) << "  " << Quoted(groupName)
        << "  state " << std::to_string(At(jg.LGrpStat, g)) << "  entities "
        << std::to_string(inGroup) << '\n';
    for (int l = 0; l < 16; ++l) {
      const int i = LayerIndex(g, l);
      const int n = perLayer[static_cast<std::size_t>(i)];
      const std::u16string name = At(jg.LayName, i);
      if (n == 0 && name.empty()) continue;
      out << "    layer " << HexDigit(static_cast<unsigned>(g)) << '-'
          << HexDigit(static_cast<unsigned>(l)) << "  " << Quoted(name) << "  state "
          << std::to_string(At(jg.LayStat, i)) << "  entities " << std::to_string(n) << '\n';
    }
  }
  if (!any) out << "  none\n";
}

void WriteEntities(const TJGdata& jg, Output& out) {
  out << "entities  " << std::to_string(jg.EntN) << " in arrival order\n";
  // Each kind arrives as an object of its own type, whose count is a pointer to the member of
  // TJGdata holding the total; kinds without entities are left out.
  ForEachKind([&](auto kind) {
    using Kind = decltype(kind);
    const int n = jg.*Kind::count;
    if (n != 0) out << "  " << Kind::name << "  " << std::to_string(n) << '\n';
  });
  const BoundingBox box = Extents(jg);
  out << "extents  ";
  if (box.Empty()) {
    out << "none\n";
  } else {
    out << "x " << Number(box.x1) << " .. " << Number(box.x2) << ", y " << Number(box.y1) << " .. "
        << Number(box.y2) << '\n';
  }
}

void WriteIndexPoints(const TJGdata& jg, Output& out) {
  // The number comes from the object's own counter, whereas the lines below come from the table,
  // from entry 1 on and only where flg is set.
  out << "index points  " << std::to_string(jg.IPointN) << " records read\n";
  for (int n = 1; n < static_cast<int>(jg.IPoints.size()); ++n) {
    const TJwwIndPoint& p = jg.IPoints[static_cast<std::size_t>(n)];
    if (!p.flg) continue;
    out << "  " << std::to_string(n) << "  " << Number(p.x) << ' ' << Number(p.y) << "  suffix "
        << IndexSuffix(p.sta) << '\n';
  }
}

}  // namespace

void WriteInfo(const LoadedFile& file, Output& out) {
  const TJGdata& jg = *file.jg;
  out << "file  " << TerminalText(file.name) << '\n';
  out << "encoding  " << EncodingName(file.facts) << '\n';
  if (file.facts.invalidUtf8) out << "  not valid UTF-8: the reader sees no text at all\n";
  out << "lines  " << std::to_string(file.facts.lines) << '\n';
  // Stands above the sections because a stopped load is still reported: what follows is then only
  // what the object held at that point.
  if (!file.stopped.empty()) out << "LOAD STOPPED: " << TerminalText(file.stopped) << '\n';
  // A save ended while it wrote the file in place: the file may be torn (check tells more).
  for (const std::u16string& copy : platform::RecoveryCopies(Utf16(file.name))) {
    out << "SAVE INTERRUPTED: the file may be partly rewritten; its whole old content is in "
        << TerminalText(copy) << '\n';
  }
  WriteHeader(jg, out);
  WriteCurrent(jg, out);
  WriteLayers(jg, out);
  WriteEntities(jg, out);
  WriteIndexPoints(jg, out);
}

Command AddInfoCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("info",
                                 "A summary of an exchange file: encoding, lines, header "
                                 "values, current attributes, layers, entity counts, "
                                 "extents, index points");
  // The option writes into this string when the command line is parsed, after this function has
  // returned; the shared pointer, copied into the action, keeps it alive until then.
  auto name = std::make_shared<std::string>();
  cmd->add_option("FILE", *name, "the exchange file")->required();
  return {cmd, [name] {
            return WriteOutput("-", {*name}, [&](Output& out) {
              LoadedFile file;
              std::string error;
              // A file that cannot be loaded ends the command here, before WriteInfo has put
              // anything into the output.
              if (!LoadFile(*name, true, file, error)) return Fail(error);
              WriteInfo(file, out);
              return 0;
            });
          }};
}

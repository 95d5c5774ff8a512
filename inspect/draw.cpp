// draw FILE... -o OUT.svg: a picture of every entity, in the host's coordinates (y upwards),
// fitted to the extents of what is shown with a small margin. Several files are drawn over
// one another, each in a group of its own and, to tell them apart, in a tint of its own.
//
// The SVG is written as it is made, so a large drawing takes no more memory than its load.
// Entities in a row that look the same share one <g> carrying their stroke or fill; the
// lines of a polyline group that join end to start become one path.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "commands.h"
#include "entity_kinds.h"
#include "extents.h"

namespace {

constexpr double kMargin = 20;
// The most pixels a unit of the drawing takes (said in draw's help).
constexpr double kMaxScale = 1e300;
constexpr double kDegree = std::numbers::pi / 180;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A packed RGB value (red + green * 256 + blue * 65536) as its components.
Rgb Unpacked(int rgb) { return {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF}; }

// The colour of a colour number; numbers without a colour of their own are black.
Rgb ColourOf(int number) { return Unpacked(ColourNumberRGB(number)); }

// A solid's colour: the RGB value it carries when its colour number is 10.
Rgb SolidColour(const TJwwEntAttr& att, int color) {
  return att.Col == 10 ? Unpacked(color) : ColourOf(att.Col);
}

// Dash patterns in pixels for line types 2 to 9; the types after them repeat the eight.
constexpr std::string_view kDashes[] = {"8 4",          "16 4",        "2 3",        "12 3 2 3",
                                        "16 3 2 3",     "12 3 2 3 2 3", "16 3 2 3 2 3", "4 4"};

std::string_view DashOf(int ltp) {
  if (ltp <= 1) return {};
  return kDashes[static_cast<std::size_t>(ltp - 2) % std::size(kDashes)];
}

// Line width in pixels: the width number, at least 1 and at most 10.
int PixelsOf(int wid) { return std::clamp(wid, 1, 10); }

// Tints of the files when several are drawn: each colour is taken halfway to its file's.
constexpr Rgb kTints[] = {{220, 20, 60}, {0, 90, 220}, {0, 150, 60}, {230, 120, 0}, {140, 30, 180}, {0, 160, 170}};

// Text for XML: & < > " escaped; characters XML cannot carry become U+FFFD.
void PutXml(Output& out, std::u16string_view text) {
  std::u16string clean(text);
  for (char16_t& c : clean) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
      c = 0xFFFD;
  }
  const std::string utf8 = Utf8(clean);
  std::size_t from = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    std::string_view entity;
    switch (utf8[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    out << std::string_view(utf8).substr(from, i - from) << entity;
    from = i + 1;
  }
  out << std::string_view(utf8).substr(from);
}

class Picture {
public:
  Picture(Output& out, const BoundingBox& world, double scale)
      : out_(out), x0_(world.x1), y0_(world.y2), k_(2 * scale) {}

  // scales: the object whose layer-group scales the texts are drawn at.
  void Begin(int file, const LoadedFile& f, const Rgb* tint, bool faint, const TJGdata& scales) {
    tint_ = tint;
    faint_ = faint;
    jg_ = &scales;
    out_ << "<g id=\"file" << std::to_string(file) << "\" data-file=\"";
    PutXml(out_, Utf16(f.name));
    out_ << "\"><title>";
    PutXml(out_, Utf16(f.name));
    out_ << "</title>\n";
  }
  void End() {
    Style({});
    out_ << "</g>\n";
  }

  void Draw(entity_kind::Code, const TJwwEntLine& r) { Line(r); }
  void Draw(entity_kind::Code, const TJwwEntCircle& r) {
    Stroke(r.att);
    Ellipse(SolidEllipse(r.cx, r.cy, r.cr, 1, 0));
  }
  void Draw(entity_kind::Code, const TJwwEntArc& r) {
    Stroke(r.att);
    const Sweep s = ArcSweep(r.sa, r.ea);
    if (s.Full()) {
      Ellipse(ArcEllipse(r));
    } else {
      out_ << "<path d=\"";
      Move(ArcEllipse(r), s.start);
      Arc(ArcEllipse(r), s);
      out_ << "\"/>\n";
    }
  }
  void Draw(entity_kind::Code, const TJwwEntText& r) { Text(r); }
  void Draw(entity_kind::Code, const TJwwEntPnt& r) {
    Fill(ColourOf(r.att.Col));
    out_ << "<circle cx=\"";
    out_.Fixed2(X(r.px)) << "\" cy=\"";
    out_.Fixed2(Y(r.py)) << "\" r=\"2\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntMark& r) {
    // A cross turned by the mark's angle, larger with its scale.
    Stroke(r.att);
    const double arm = 4 * std::clamp(std::abs(r.bai), 0.5, 10.0);
    const double c = std::cos(r.ang * kDegree) * arm, s = std::sin(r.ang * kDegree) * arm;
    const double x = X(r.px), y = Y(r.py);
    out_ << "<path d=\"M";
    Pair(x - c + s, y + s + c) << 'L';
    Pair(x + c - s, y - s - c) << 'M';
    Pair(x - c - s, y + s - c) << 'L';
    Pair(x + c + s, y - s + c) << "\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntDim& r) {
    Line(r.lin);
    Text(r.txt);
  }
  void Draw(entity_kind::Code, const TJwwEntBlk& r) {
    // A square with a cross at the insertion point, and the block's name beside it.
    Stroke({r.att.IPNo, r.att.LGrp, r.att.Lay, r.att.Col, 1, 1, 0});
    const double x = X(r.px), y = Y(r.py);
    out_ << "<path d=\"M";
    Pair(x - 4, y - 4) << "h8v8h-8zM";
    Pair(x - 4, y - 4) << "l8 8m0 -8l-8 8\"/>\n";
    Fill(ColourOf(r.att.Col));
    out_ << "<text x=\"";
    out_.Fixed2(x + 7) << "\" y=\"";
    out_.Fixed2(y + 4) << "\" font-size=\"11\">";
    PutXml(out_, r.nam);
    out_ << "</text>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntSld2& r) {
    // Two corners: a solid as thin as a line, drawn as a thick one.
    Style(StrokeOf(SolidColour(r.att, r.Color), 3, {}));
    out_ << "<path d=\"M";
    Pair(X(r.x1), Y(r.y1)) << 'L';
    Pair(X(r.x2), Y(r.y2)) << "\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntSld3& r) {
    Fill(SolidColour(r.att, r.Color));
    out_ << "<path d=\"M";
    Pair(X(r.x1), Y(r.y1)) << 'L';
    Pair(X(r.x2), Y(r.y2)) << 'L';
    Pair(X(r.x3), Y(r.y3)) << "Z\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntSld4& r) {
    Fill(SolidColour(r.att, r.Color));
    out_ << "<path d=\"M";
    Pair(X(r.x1), Y(r.y1)) << 'L';
    Pair(X(r.x2), Y(r.y2)) << 'L';
    Pair(X(r.x3), Y(r.y3)) << 'L';
    Pair(X(r.x4), Y(r.y4)) << "Z\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntSldC& r) {
    // A filled sector of the ellipse, or the whole of it.
    Fill(SolidColour(r.att, r.Color));
    const TiltedEllipse e = SolidEllipse(r.cx, r.cy, r.cr, r.he, r.ka);
    const Sweep s = SectorSweep(r.sa, r.da);
    if (s.Full()) {
      Ellipse(e);
      return;
    }
    out_ << "<path d=\"M";
    Pair(X(e.cx), Y(e.cy)) << 'L';
    Point(e, s.start);
    Arc(e, s);
    out_ << "Z\"/>\n";
  }
  void Draw(entity_kind::Code, const TJwwEntSldD& r) {
    // A filled ring between the inner radius and the radius, whole or a part of it.
    Fill(SolidColour(r.att, r.Color), true);
    const TiltedEllipse outer = SolidEllipse(r.cx, r.cy, r.cr, r.he, r.ka);
    const TiltedEllipse inner = SolidEllipse(r.cx, r.cy, r.ri, r.he, r.ka);
    const Sweep s = SectorSweep(r.sa, r.da);
    out_ << "<path d=\"";
    if (s.Full()) {
      for (const TiltedEllipse& e : {outer, inner}) {
        Move(e, 0);
        Arc(e, {0, 180});
        Arc(e, {180, 180});
        out_ << 'Z';
      }
    } else {
      Move(outer, s.start);
      Arc(outer, s);
      out_ << 'L';
      Point(inner, s.start + s.sweep);
      Arc(inner, s, true);
      out_ << 'Z';
    }
    out_ << "\"/>\n";
  }

private:
  double X(double x) const { return kMargin + (x * 0.5 - x0_ * 0.5) * k_; }
  double Y(double y) const { return kMargin + (y0_ * 0.5 - y * 0.5) * k_; }
  double Length(double d) const { return d * k_ * 0.5; }

  Output& Pair(double x, double y) {
    out_.Fixed2(x) << ' ';
    return out_.Fixed2(y);
  }

  Rgb Tinted(Rgb c) const {
    if (faint_) return {(c.r + 3 * 255) / 4, (c.g + 3 * 255) / 4, (c.b + 3 * 255) / 4};
    if (tint_ == nullptr) return c;
    return {(c.r + tint_->r) / 2, (c.g + tint_->g) / 2, (c.b + tint_->b) / 2};
  }
  std::string Hex(Rgb c) const {
    c = Tinted(c);
    constexpr char kDigits[] = "0123456789abcdef";
    std::string s = "#";
    for (const int v : {c.r, c.g, c.b}) {
      s += kDigits[(v >> 4) & 15];
      s += kDigits[v & 15];
    }
    return s;
  }
  std::string StrokeOf(Rgb c, int pixels, std::string_view dash) const {
    std::string s = "fill=\"none\" stroke=\"" + Hex(c) + "\" stroke-width=\"" + std::to_string(pixels) + '"';
    if (!dash.empty()) s += " stroke-dasharray=\"" + std::string(dash) + '"';
    return s;
  }
  void Stroke(const TJwwEntAttr& att) { Style(StrokeOf(ColourOf(att.Col), PixelsOf(att.Wid), DashOf(att.Ltp))); }
  void Fill(Rgb c, bool evenOdd = false) {
    Style("fill=\"" + Hex(c) + (evenOdd ? "\" fill-rule=\"evenodd\"" : "\"") + " stroke=\"none\"");
  }
  // Opens a group of the style unless the group open has it; an empty style closes it.
  void Style(const std::string& style) {
    EndPath();
    if (style == style_) return;
    if (!style_.empty()) out_ << "</g>\n";
    if (!style.empty()) out_ << "<g " << style << ">\n";
    style_ = style;
  }
  void EndPath() {
    if (!pathOpen_) return;
    out_ << "\"/>\n";
    pathOpen_ = false;
  }

  void Line(const TJwwEntLine& r) {
    const bool joins = pathOpen_ && r.CrvNo > 0 && r.CrvNo == pathCrv_ && r.x1 == endX_ && r.y1 == endY_;
    const std::string style = StrokeOf(ColourOf(r.att.Col), PixelsOf(r.att.Wid), DashOf(r.att.Ltp));
    if (!(joins && style == style_)) {
      Style(style);
      out_ << "<path d=\"M";
      Pair(X(r.x1), Y(r.y1));
      pathOpen_ = true;
      pathCrv_ = r.CrvNo;
    }
    out_ << 'L';
    Pair(X(r.x2), Y(r.y2));
    endX_ = r.x2;
    endY_ = r.y2;
  }

  void Text(const TJwwEntText& t) {
    Fill(ColourOf(t.att.Col));
    const TextFrame f = FrameOf(t, TextScale(*jg_, t.att));
    const double x = X(f.x), y = Y(f.y);
    out_ << "<text x=\"";
    out_.Fixed2(x) << "\" y=\"";
    out_.Fixed2(y) << "\" font-size=\"";
    out_.Fixed2(Length(std::abs(f.height))) << '"';
    if (f.length > 0) {
      out_ << " textLength=\"";
      out_.Fixed2(Length(f.length)) << "\" lengthAdjust=\"spacingAndGlyphs\"";
    }
    if (f.angle != 0) {
      out_ << " transform=\"rotate(";
      out_.Fixed2(-f.angle) << ' ';
      Pair(x, y) << ")\"";
    }
    out_ << '>';
    PutXml(out_, t.st);
    out_ << "</text>\n";
  }

  void Ellipse(const TiltedEllipse& e) {
    out_ << "<ellipse cx=\"";
    out_.Fixed2(X(e.cx)) << "\" cy=\"";
    out_.Fixed2(Y(e.cy)) << "\" rx=\"";
    out_.Fixed2(Length(std::abs(e.a))) << "\" ry=\"";
    out_.Fixed2(Length(std::abs(e.b))) << '"';
    if (e.tilt != 0 && std::isfinite(e.tilt)) {
      out_ << " transform=\"rotate(";
      out_.Fixed2(-std::fmod(e.tilt, 360.0)) << ' ';
      Pair(X(e.cx), Y(e.cy)) << ")\"";
    }
    out_ << "/>\n";
  }
  void Point(const TiltedEllipse& e, double t) {
    double x = 0, y = 0;
    e.At(t, x, y);
    Pair(X(x), Y(y));
  }
  void Move(const TiltedEllipse& e, double t) {
    out_ << 'M';
    Point(e, t);
  }
  // An elliptic arc from where the path stands (the point at s.start, or at its end when
  // backwards) to the other end. Counter-clockwise in the host's coordinates is
  // counter-clockwise on the screen too, which SVG's y downwards calls sweep 0; a negative
  // flattening mirrors the ellipse and turns that round.
  void Arc(const TiltedEllipse& e, const Sweep& s, bool backwards = false) {
    const bool large = s.sweep > 180;
    const bool sweepFlag = (e.b < 0) != backwards;
    out_ << 'A';
    Pair(Length(std::abs(e.a)), Length(std::abs(e.b))) << ' ';
    out_.Fixed2(std::isfinite(e.tilt) ? -std::fmod(e.tilt, 360.0) : 0) << (large ? " 1 " : " 0 ")
        << (sweepFlag ? "1 " : "0 ");
    Point(e, backwards ? s.start : s.start + s.sweep);
  }

  Output& out_;
  double x0_, y0_, k_;
  const Rgb* tint_ = nullptr;
  bool faint_ = false;
  const TJGdata* jg_ = nullptr;
  std::string style_;
  bool pathOpen_ = false;
  int pathCrv_ = 0;
  double endX_ = 0, endY_ = 0;
};

// Whether the entity lies on a layer group or layer chosen to be drawn (every one, when
// none is chosen).
bool LayerChosen(const TJwwEntAttr& att, const DrawOptions& o) {
  if (o.groups.empty() && o.layers.empty()) return true;
  return o.groups.count(att.LGrp) != 0 || o.layers.count(LayerIndex(att.LGrp, att.Lay)) != 0;
}

// A layer group as the format writes it, "0".."F", or as a number 0..15; -1 when neither.
int GroupNumber(std::string_view s) {
  if (s.size() == 1) {
    const char c = s[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  }
  if (s.size() == 2 && s[0] == '1' && s[1] >= '0' && s[1] <= '5') return 10 + (s[1] - '0');
  return -1;
}

}  // namespace

bool WriteSvg(std::size_t count, const DrawSource& source, const DrawOptions& options,
              Output& out) {
  // First the extents of all, then the picture: each file is asked for twice.
  BoundingBox world;
  for (std::size_t i = 0; i < count; ++i) {
    const LoadedFile* f = source(i);
    if (f == nullptr) return false;
    ForEachEntity(*f->jg, [&](entity_kind::Code, const auto& r) {
      if (LayerChosen(r.att, options)) AddExtents(world, options.textScales ? *options.textScales : *f->jg, r);
    });
  }
  if (world.Empty()) world = {0, 0, 1, 1};
  // Halves keep the sizes finite even for extents across the whole double range.
  double halfX = world.x2 * 0.5 - world.x1 * 0.5, halfY = world.y2 * 0.5 - world.y1 * 0.5;
  if (std::max(halfX, halfY) <= 0) {
    // One point: a unit square around it (where the point is so far out that 0.5 is below
    // its step, the scale's bound below keeps the picture finite all the same).
    world = {world.x1 - 0.5, world.y1 - 0.5, world.x2 + 0.5, world.y2 + 0.5};
    halfX = world.x2 * 0.5 - world.x1 * 0.5;
    halfY = world.y2 * 0.5 - world.y1 * 0.5;
  }
  const double inner = std::max(options.size, 50) - 2 * kMargin;
  // inner / (2 * half) in an order that cannot overflow, and at most kMaxScale: extents
  // narrower than doubles step give a dot in the corner, not an infinite picture.
  const double scale = std::min(inner * 0.5 / std::max(halfX, halfY), kMaxScale);
  const double width = std::ceil(halfX * scale * 2) + 2 * kMargin;
  const double drawingHeight = std::ceil(halfY * scale * 2) + 2 * kMargin;
  const bool legend = count > 1 && !options.faintFirst;
  const double height = drawingHeight + (legend ? 16.0 * static_cast<double>(count) : 0);

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out.Fixed2(width) << "\" height=\"";
  out.Fixed2(height) << "\" viewBox=\"0 0 ";
  out.Fixed2(width) << ' ';
  out.Fixed2(height) << "\" font-family=\"sans-serif\" xml:space=\"preserve\" data-extents=\""
                     << Number(world.x1) << ' ' << Number(world.y1) << ' ' << Number(world.x2)
                     << ' ' << Number(world.y2) << "\" data-scale=\"" << Number(scale)
                     << "\" data-margin=\"" << std::to_string(static_cast<int>(kMargin))
                     << "\" data-y-up=\"true\" data-angles=\"degrees\">\n"
                        "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  Picture picture(out, world, scale);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    const LoadedFile* f = source(i);
    if (f == nullptr) return false;
    names.push_back(f->name);
    picture.Begin(static_cast<int>(i) + 1, *f, legend ? &kTints[i % std::size(kTints)] : nullptr,
                  options.faintFirst && i == 0, options.textScales ? *options.textScales : *f->jg);
    ForEachEntity(*f->jg, [&](entity_kind::Code kind, const auto& r) {
      if (LayerChosen(r.att, options)) picture.Draw(kind, r);
    });
    picture.End();
  }
  if (legend) {
    for (std::size_t i = 0; i < count; ++i) {
      const Rgb t = kTints[i % std::size(kTints)];
      out << "<text x=\"";
      out.Fixed2(kMargin) << "\" y=\"";
      out.Fixed2(drawingHeight + 16.0 * static_cast<double>(i) + 8) << "\" font-size=\"12\" fill=\"rgb("
          << std::to_string(t.r) << ',' << std::to_string(t.g) << ',' << std::to_string(t.b)
          << ")\">file" << std::to_string(i + 1) << ": ";
      PutXml(out, Utf16(names[i]));
      out << "</text>\n";
    }
  }
  out << "</svg>\n";
  return true;
}

void WriteSvg(const std::vector<const LoadedFile*>& files, const DrawOptions& options,
              Output& out) {
  WriteSvg(files.size(), [&files](std::size_t i) { return files[i]; }, options, out);
}

Command AddDrawCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "draw",
      "An SVG picture of every entity, y upwards, fitted to the extents with a small margin.\n"
      "Colours come from the colour numbers (10: the solid's RGB value), line types 2 and on\n"
      "are dash patterns, widths 1 to 10 are pixels. Angles (arcs, tilts, marks, curved\n"
      "solids) are taken as degrees counter-clockwise: an arc runs from its first angle to\n"
      "its second, a curved solid from its first angle over its second (0 or a full turn:\n"
      "the whole ellipse). Several files are drawn over one another, each in its own\n"
      "<g id=\"fileN\"> and tint; they are read one at a time (twice: the extents first).\n"
      "The scale is at most 1e300 pixels per unit: extents narrower than that allows are\n"
      "drawn as a dot in the corner, and extents across the whole double range still fit.");
  struct Args {
    std::vector<std::string> files;
    std::string output;
    int size = 1000;
    std::vector<std::string> groups, layers;
  };
  auto args = std::make_shared<Args>();
  cmd->add_option("FILE", args->files, "the exchange files, drawn in this order")->required();
  cmd->add_option("-o,--output", args->output, "the SVG file to write (- for standard output)")
      ->required();
  cmd->add_option("--size", args->size, "pixels along the longer side (default 1000)")
      ->check(CLI::Range(50, 100000));
  cmd->add_option("--group", args->groups, "show only these layer groups (0..F), repeatable");
  cmd->add_option("--layer", args->layers,
                  "show only these layers, as GROUP-LAYER (e.g. 1-4, 0..F each), repeatable");
  return {cmd, [args] {
    DrawOptions options;
    options.size = args->size;
    for (const std::string& g : args->groups) {
      const int n = GroupNumber(g);
      if (n < 0) return Fail("--group " + g + ": a layer group is 0..F");
      options.groups.insert(n);
    }
    for (const std::string& l : args->layers) {
      const std::size_t dash = l.find('-');
      const int g = dash == std::string::npos ? -1 : GroupNumber(std::string_view(l).substr(0, dash));
      const int n = dash == std::string::npos ? -1 : GroupNumber(std::string_view(l).substr(dash + 1));
      if (g < 0 || n < 0) return Fail("--layer " + l + ": a layer is GROUP-LAYER, each 0..F");
      options.layers.insert(LayerIndex(g, n));
    }
    return WriteOutput(args->output, args->files, [&](Output& out) {
      // One file loaded at a time: the one asked for replaces the one before.
      LoadedFile loaded;
      std::size_t current = args->files.size();
      std::vector<bool> told(args->files.size());
      const DrawSource source = [&](std::size_t i) -> const LoadedFile* {
        if (i == current) return &loaded;
        loaded = LoadedFile();
        current = i;
        std::string error;
        if (!LoadFile(args->files[i], false, loaded, error)) {
          Fail(error);
          return nullptr;
        }
        if (!loaded.stopped.empty() && !told[i]) Warn(args->files[i] + ": " + loaded.stopped);
        told[i] = true;
        return &loaded;
      };
      return WriteSvg(args->files.size(), source, options, out) ? 0 : kFailed;
    });
  }};
}

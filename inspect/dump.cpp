// dump FILE: everything the object holds after loading, as JSON. The entities come in
// arrival order, one to a line, each with its kind's name, its position in its list and
// its fields under the names the library gives them.
#include <CLI/CLI.hpp>

#include <type_traits>

#include "commands.h"
#include "entity_kinds.h"
#include "record_json.h"

namespace {

// The position of a stored record in the list of its kind.
template <class R>
std::ptrdiff_t PositionOf(const TJGdata& jg, entity_kind::Code kind, const R& r) {
  std::ptrdiff_t no = -1;
  ForEachKind([&](auto k) {
    using Kind = decltype(k);
    if constexpr (std::is_same_v<typename Kind::Record, R>) {
      if (Kind::code == kind) no = &r - (jg.*Kind::list).data();
    }
  });
  return no;
}

}  // namespace

void WriteDump(const LoadedFile& file, Output& out) {
  const TJGdata& jg = *file.jg;
  out << "{\n  \"file\": " << JsonText(file.name)
      << ",\n  \"loadStopped\": " << (file.stopped.empty() ? "null" : JsonText(file.stopped))
      << ",\n";

  Json values = ToJson(jg);
  Json types = Json::array();
  for (int k = 1; k <= 10; ++k) {
    Json t = {{"type", k}};
    t.update(ToJson(jg.Mojisyu[static_cast<std::size_t>(k)]));
    types.push_back(t);
  }
  values["Mojisyu"] = types;
  // Index points by number: the ones given, and any other entry that is not cleared.
  Json points = Json::array();
  for (std::size_t n = 0; n < jg.IPoints.size(); ++n) {
    const TJwwIndPoint& p = jg.IPoints[n];
    if (!p.flg && p.x == 0 && p.y == 0 && p.sta == 0) continue;
    Json e = {{"no", n}};
    e.update(ToJson(p));
    points.push_back(e);
  }
  values["IPoints"] = points;
  out << "  \"values\": " << JsonText(values) << ",\n";

  Json counts = {{"EntN", jg.EntN}};
  ForEachKind([&](auto kind) {
    using Kind = decltype(kind);
    counts[std::string(Kind::name)] = jg.*Kind::count;
  });
  out << "  \"counts\": " << JsonText(counts) << ",\n";

  out << "  \"entities\": [";
  bool first = true;
  ForEachEntity(jg, [&](entity_kind::Code kind, const auto& r) {
    Json e = {{"kind", EntityKindName(kind)}, {"position", PositionOf(jg, kind, r)}};
    e.update(ToJson(r));
    out << (first ? "\n    " : ",\n    ") << JsonText(e);
    first = false;
  });
  out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

Command AddDumpCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "dump",
      "Everything the exchange object holds after loading, as JSON: header values, "
      "tables, current attributes, index points, and the entities in arrival order");
  auto name = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>("-");
  cmd->add_option("FILE", *name, "the exchange file")->required();
  cmd->add_option("-o,--output", *output, "where to write the JSON (default: standard output)");
  return {cmd, [name, output] {
    return WriteOutput(*output, {*name}, [&](Output& out) {
      LoadedFile file;
      std::string error;
      if (!LoadFile(*name, false, file, error)) return Fail(error);
      if (!file.stopped.empty()) Warn(*name + ": " + file.stopped);
      WriteDump(file, out);
      return 0;
    });
  }};
}

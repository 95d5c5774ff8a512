// Two exchange objects compared as a host would see the difference: the entities as records
// (kind, attributes and every value as loaded; the order they arrived in does not matter,
// a record given twice counts twice), and the host's current attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "JwwGaibu.h"

/// An entity found on one side only, for showing it in full.
struct DifferingEntity {
  std::string kind;      ///< the kind's name, as in dump's counts ("line", "solidC", ...)
  std::int64_t arrival;  ///< its place in its file's arrival order, from 0
  std::string record;  ///< the record in full: its fields as one line of JSON, as dump writes them
};

/// A current attribute that differs.
struct AttributeChange {
  const char* field;  ///< the library's name ("CurCol")
  const char* label;  ///< in plain words ("colour")
  int before, after;
};

struct EntityComparison {
  /// Entities in after that are not in before, and the reverse, counted by kind name; kinds
  /// with none are left out.
  std::map<std::string, std::int64_t> added, removed;
  /// The first added and removed entities in arrival order, at most the number asked for.
  std::vector<DifferingEntity> firstAdded, firstRemoved;
  /// The current attributes (layer group, layer, colour, line type, width) that differ.
  std::vector<AttributeChange> currentAttributes;

  bool Same() const { return added.empty() && removed.empty() && currentAttributes.empty(); }
};

/// Compares the entities of before and after as multisets of records (hashed, so the time
/// grows with the number of entities, not its square) and their current attributes. Values
/// compare as numbers (-0 equals 0). Entries of the entity sequence that name no stored
/// record are left out, as ForEachEntity leaves them. shown bounds firstAdded and firstRemoved.
EntityComparison CompareEntities(const TJGdata& before, const TJGdata& after,
                                 std::size_t shown = 10);

/// Hands f every text that jg holds: the header's (drawing file, layer and layer-group
/// names, current font) and every entity's (texts, fonts, block names).
void ForEachText(const TJGdata& jg, const std::function<void(std::u16string_view)>& f);

// The per-entity steps of S_EntAll and S_EntAllp. Not installed.
#pragma once

#include "JwwGaibu.h"

namespace exchange_detail {

/// The eight overrides of S_EntAll and S_EntAllp, as the caller gave them.
struct EntOverrides {
  int a1, a2, a3, a4, a5, a6, a7, a8;
};

/// A friend of TJGdata (TakeBackMem).
struct Reemission {
  /// Writes the entity of one EntNo entry as S_EntAll does; nothing for a block, a kind
  /// code outside 1..15 or a position outside its list.
  static void SendEnt(TJGdata& d, const TJwwEntNo& entry, const EntOverrides& o);

  /// The line routine of S_EntAllp: a line of group r.CrvNo > 0 opens that group ("pl")
  /// unless it is the group being written; the group is closed ("#") after the line unless
  /// another line of it follows. group is the group being written, 0 for none.
  static void SendEntLineP(TJGdata& d, const TJwwEntLine& r, const EntOverrides& o,
                           bool anotherFollows, int& group);

private:
  /// The attribute bits of one entity ("z1".."z5"), then its entity record written by
  /// entity(); the bits are taken back when entity() writes nothing.
  template <class Command>
  static void WithBits(TJGdata& d, int attr, Command entity);
};

}  // namespace exchange_detail

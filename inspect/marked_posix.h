// The run's mark on POSIX systems: an environment entry that the command carries and that
// everything it starts inherits, so that at the end all of it can be found and ended, a
// process that left the command's group or one that Wine started for it among them
// (marked_posix.cpp).
#pragma once

#include <string>
#include <vector>

namespace posix {

/// A new mark, "NAME=VALUE", unique to this run.
std::string MakeMark();

/// Ends every process of ours (not this one) with the mark, Wine's own services of a
/// prefix left out, over a few rounds (one may start another meanwhile); returns those
/// still there afterwards, each as its process id and its name.
std::vector<std::string> EndMarked(const std::string& mark);

}  // namespace posix

#pragma once
// The displays of this computer as a bug report lists them: each monitor's size in logical pixels and
// its scale, from GDK. Main thread, after GTK has started; no display gives an empty list.
#include <vector>

#include "core/support/BugReport.hpp"

namespace quova::DisplayFacts {

std::vector<BugReport::Display> read();

}  // namespace quova::DisplayFacts

#pragma once
// File ▸ Set ▸ Compare Sets…: enabled for a focused document that can compare its issue (a set with
// files, else a file of at least two sheets) while no set run's progress sheet is up in its window.
#include <vector>

#include "core/shell/CommandRegistry.hpp"

namespace quova::CompareSetsMenu {

extern const Command compareSets;
const std::vector<const Command*>& commands();

}  // namespace quova::CompareSetsMenu

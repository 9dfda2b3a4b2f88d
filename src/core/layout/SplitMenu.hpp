#pragma once
// The View ▸ Split View submenu: its commands, its items in order, and their validation. Every item
// is disabled (and shown off) without a focused document that has a file. The sync switches and the
// nudges wait for the panes' view sync: until it is part of the build their commands have no action,
// so their items stay disabled.
#include <optional>
#include <string>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::SplitMenu {

extern const Command setOrientation;   // items "Vertical", "Horizontal", "Off"
extern const Command toggle;           // "Toggle Split View", Ctrl+\ ; its title follows the state
extern const Command toggleSync;
extern const Command toggleSyncSheets;
extern const Command nudge;            // the pair "dx,dy"
extern const Command resetOffset;
extern const Command openOther;
extern const Command showSame;

const std::vector<const Command*>& commands();

// Appends the item "Split View" whose submenu holds the sixteen rows.
void add(MenuNode& view);

// The orientation item to mark: "off" while closed, the orientation while open, none without a
// focused document that has a file.
std::string orientationChoice(const MenuState& state);

// A nudge item's pair; anything but two numbers reads as (0, 0).
std::pair<double, double> nudgePair(const std::optional<std::string>& parameter);

}  // namespace quova::SplitMenu

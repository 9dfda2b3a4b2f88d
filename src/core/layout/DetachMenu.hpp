#pragma once
// The View menu's items that float the Properties and Markups List panes in panels of their own or put
// them back: "Pop Out Properties" (Shift+Ctrl+Alt+P) and "Pop Out Markups List" (Shift+Ctrl+Alt+M), read
// "Dock …" while the pane is detached, and enabled only with a focused document. What a command does is
// handed in by the application once (`setHandler`): the panels are views of the app layer.
#include <functional>
#include <vector>

#include "core/layout/DetachedSections.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::DetachMenu {

extern const Command properties;
extern const Command list;

const std::vector<const Command*>& commands();
const Command& command(layout::Section section);

// Appends the two items where the menu's seam stands (after "Show Properties").
void add(MenuNode& view);

// Flips a section between docked and detached; set by the application.
void setHandler(std::function<void(layout::Section)> handler);

}  // namespace quova::DetachMenu

/*
 * Defines the Overlay Pages command and a View menu item tied to it by title and id; performing it
 * forwards to the window.
 */
#include "core/compare/OverlayMenu.hpp"

#include "core/shell/CommandTarget.hpp"

namespace quova::OverlayMenu {

const Command overlayPages{
    .id = "overlayPages", .title = "Overlay Pages\u2026",
    .validate =
        [](const MenuState& s) {
          // s.doc is tested first, so the later reads never go through a null document.
          return Validation{s.doc && s.doc->hasFile && s.doc->pageCount > 0 && !s.doc->overlayRunning &&
                            !s.doc->overlayShown};
        },
    .perform =
        [](CommandContext& c) {
          if (c.window) c.window->overlayPages();
        }};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&overlayPages};
  return all;
}

void add(MenuNode& view) { view.children.push_back(MenuNode::item(overlayPages.title, overlayPages.id)); }

}  // namespace quova::OverlayMenu

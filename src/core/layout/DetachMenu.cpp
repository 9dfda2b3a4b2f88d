/*
 * Defines the two pop-out commands and adds them to a menu. Both share one handler, which is
 * looked up when a command runs, so it may be set after the commands are built.
 */
#include "core/layout/DetachMenu.hpp"

#include <string>

namespace quova::DetachMenu {

namespace {
std::function<void(layout::Section)>& handler() {
  static std::function<void(layout::Section)> h;
  return h;
}

// Pane settings are read at each validation, so the title follows the current state; only the
// section is captured.
std::function<Validation(const MenuState&)> rule(layout::Section section) {
  return [section](const MenuState& s) {
    Validation v{s.doc.has_value()};
    v.title = layout::menuTitle(section, layout::isDetached(section, layout::PaneSettings::current()));
    return v;
  };
}

std::function<void(CommandContext&)> flip(layout::Section section) {
  return [section](CommandContext&) {
    // Until a handler is set, performing the command does nothing.
    if (handler()) handler()(section);
  };
}

constexpr unsigned kModifiers = KeyModifier::Ctrl | KeyModifier::Shift | KeyModifier::Alt;
}  // namespace

const Command properties{.id = "detachProperties", .title = "Pop Out Properties", .key = MenuKey{"p", kModifiers},
                         .validate = rule(layout::Section::properties), .perform = flip(layout::Section::properties)};
const Command list{.id = "detachMarkupsList", .title = "Pop Out Markups List", .key = MenuKey{"m", kModifiers},
                   .validate = rule(layout::Section::list), .perform = flip(layout::Section::list)};

// Holds pointers to the two constants above, so their addresses serve as identities and nothing is
// copied.
const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&properties, &list};
  return all;
}

const Command& command(layout::Section section) { return section == layout::Section::properties ? properties : list; }

void add(MenuNode& view) {
  for (const Command* c : commands()) view.children.push_back(MenuNode::item(c->title, c->id, c->key));
}

void setHandler(std::function<void(layout::Section)> h) { handler() = std::move(h); }

}  // namespace quova::DetachMenu

/*
 * Turns a tree of entries into a Gio menu in a popover, with one action in the "ctx" group for
 * each item or submenu. build() records every title with its action name, and activate() and
 * isEnabled() search that record. The popover hangs on a widget it does not own, so detach() runs
 * when that widget or this object goes, whichever is first.
 */
#include "app/commands/ContextMenu.hpp"

namespace quova {

using Entry = ContextMenuModel::Entry;

ContextMenu::ContextMenu(Gtk::Widget& over, std::vector<Entry> entries, Perform perform)
    : over_(&over), entries_(std::move(entries)), perform_(std::move(perform)) {
  actions_ = Gio::SimpleActionGroup::create();
  // build() adds its actions to actions_, so the group must exist by now.
  menu_ = build(entries_);
  popover_ = std::make_unique<Gtk::PopoverMenu>(menu_, Gtk::PopoverMenu::Flags::NESTED);
  popover_->insert_action_group("ctx", actions_);
  popover_->set_has_arrow(false);
  popover_->set_position(Gtk::PositionType::BOTTOM);
  popover_->set_halign(Gtk::Align::START);
  popover_->set_parent(over);
  // The view goes before the menu when the window closes with the menu still attached.
  overDestroyed_ = over.signal_destroy().connect([this] { detach(); });
}

ContextMenu::~ContextMenu() {
  overDestroyed_.disconnect();
  detach();
}

void ContextMenu::detach() {
  // Makes a second call harmless: after the first one the popover has no parent.
  if (!popover_ || !popover_->get_parent()) return;
  if (popover_->get_visible()) popover_->popdown();
  popover_->unparent();
  over_ = nullptr;
}

Glib::RefPtr<Gio::Menu> ContextMenu::build(const std::vector<Entry>& entries) {
  auto menu = Gio::Menu::create();
  auto section = Gio::Menu::create();
  // Empty sections are dropped, so leading, trailing or doubled separators leave no blank section.
  auto flush = [&] {
    if (section->get_n_items() > 0) menu->append_section(section);
    section = Gio::Menu::create();
  };
  for (const auto& e : entries) {
    if (e.kind == Entry::Kind::separator) {
      flush();
      continue;
    }
    // The counter is a member and runs on through the recursion, which keeps names unique across
    // submenus. For A, submenu B holding C, then D, the names are item0, item1, item2 and item3.
    const std::string name = "item" + std::to_string(next_++);
    titles_.emplace_back(e.title, name);
    if (e.kind == Entry::Kind::submenu) {
      // The submenu's own action only carries its enabled state.
      auto holder = actions_->add_action(name, [] {});
      holder->set_enabled(e.enabled);
      auto item = Gio::MenuItem::create(e.title, build(e.children));
      item->set_action("ctx." + name);
      section->append_item(item);
      continue;
    }
    auto action = actions_->add_action(name, [this, command = e.command, value = e.value] {
      if (perform_ && command) perform_(*command, value);
    });
    action->set_enabled(e.enabled);
    section->append(e.title, "ctx." + name);
  }
  flush();
  return menu;
}

void ContextMenu::popup(double x, double y) {
  // Fractions are cut off: 10.9 becomes 10.
  popover_->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
  popover_->popup();
}

Gdk::Rectangle ContextMenu::pointingTo() const {
  Gdk::Rectangle rect;
  popover_->get_pointing_to(rect);
  return rect;
}

bool ContextMenu::isEnabled(const std::string& title) const {
  for (const auto& [t, name] : titles_)
    if (t == title) return actions_->lookup_action(name)->get_enabled();
  return false;
}

bool ContextMenu::activate(const std::string& title) {
  for (const auto& [t, name] : titles_) {
    // The first entry with the title decides. If it is disabled the search ends there, even when a
    // later one has the same title.
    if (t != title) continue;
    auto action = actions_->lookup_action(name);
    if (!action->get_enabled()) return false;
    action->activate();
    return true;
  }
  return false;
}

}  // namespace quova

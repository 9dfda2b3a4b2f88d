#pragma once
// The widgets GTK makes for menus, found by what they show (menu items are a private type, known by its
// name), and the window's menu bar worked with the X server's pointer: a menu opened, then a submenu.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/foundation/PillPopUpButton.hpp"
#include "tests/ui/document/PointerSheet.hpp"

namespace quova::test {

// Every menu item below `root` (submenus included), with its title.
inline void eachMenuItem(GtkWidget* root, const std::function<void(GtkWidget*, const std::string&)>& visit) {
  static const GType item = g_type_from_name("GtkModelButton");
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(c, item)) {
      gchar* text = nullptr;
      g_object_get(c, "text", &text, nullptr);
      visit(c, text ? text : "");
      g_free(text);
    }
    eachMenuItem(c, visit);
  }
}

// The menu item of this title below `root`, or none.
inline GtkWidget* menuItem(GtkWidget* root, const std::string& title) {
  GtkWidget* found = nullptr;
  eachMenuItem(root, [&](GtkWidget* w, const std::string& text) {
    if (!found && text == title) found = w;
  });
  return found;
}

// The label of this text below `root`, or none.
inline GtkWidget* labelOf(GtkWidget* root, const std::string& text) {
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
    if (GTK_IS_LABEL(c) && text == gtk_label_get_label(GTK_LABEL(c))) return c;
    if (GtkWidget* found = labelOf(c, text)) return found;
  }
  return nullptr;
}

// The popover of `owner` once it shows (within five seconds), or none.
inline GtkWidget* shownPopover(GtkWidget* owner) {
  GtkWidget* popover = nullptr;
  runUntil([&] {
    for (GtkWidget* c = gtk_widget_get_first_child(owner); c; c = gtk_widget_get_next_sibling(c))
      if (GTK_IS_POPOVER(c) && gtk_widget_get_mapped(c)) popover = c;
    return popover != nullptr;
  }, 5);
  return popover;
}

// Clicks `owner` (a pop-up button) and answers its popover once it shows, or none. A loaded machine can
// lose the click: it is clicked again while no popover shows.
inline GtkWidget* openPopUp(Input& input, Gtk::Widget& owner) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    clickWidget(input, owner);
    if (GtkWidget* popover = shownPopover(GTK_WIDGET(owner.gobj()))) return popover;
  }
  return nullptr;
}

// The row of an open pill pop-up's list that shows `title`, or none.
inline Gtk::Widget* popUpRow(PillPopUpButton& popup, const std::string& title) {
  const auto& items = popup.items();
  auto it = std::find(items.begin(), items.end(), title);
  if (it == items.end()) return nullptr;
  const int index = static_cast<int>(it - items.begin());
  // The pop-up's popover holds a scrolled list; find the list among the button's children.
  for (auto* child = popup.get_first_child(); child; child = child->get_next_sibling()) {
    auto* popover = dynamic_cast<Gtk::Popover*>(child);
    if (!popover || !popover->get_visible()) continue;
    std::vector<Gtk::Widget*> todo{popover};
    while (!todo.empty()) {
      auto* w = todo.back();
      todo.pop_back();
      if (auto* list = dynamic_cast<Gtk::ListBox*>(w)) return list->get_row_at_index(index);
      for (auto* c = w->get_first_child(); c; c = c->get_next_sibling()) todo.push_back(c);
    }
  }
  return nullptr;
}

// The window's menu bar on screen, or none.
inline GtkWidget* menuBarOf(GtkWidget* root) {
  for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
    if (GTK_IS_POPOVER_MENU_BAR(c) && gtk_widget_get_mapped(c)) return c;
    if (GtkWidget* found = menuBarOf(c)) return found;
  }
  return nullptr;
}

// Clicks the window's menu bar item of this title; its menu's popover once it shows, or none. Only the
// menu bar's labels count: a pane may show a label of the same text.
inline GtkWidget* openBarMenu(Input& input, GtkWidget* window, const std::string& title) {
  // A window still being shown has no menu bar on screen yet.
  GtkWidget* bar = nullptr;
  runUntil([&] { return (bar = menuBarOf(window)) != nullptr; }, 10);
  if (!bar) return nullptr;
  // The bar's own items, whose label is their first child: the menus below them hold labels too (a
  // "Markups" source under Tools ▸ Snap To).
  GtkWidget* barItem = nullptr;
  for (GtkWidget* c = gtk_widget_get_first_child(bar); c && !barItem; c = gtk_widget_get_next_sibling(c)) {
    GtkWidget* label = gtk_widget_get_first_child(c);
    if (label && GTK_IS_LABEL(label) && title == gtk_label_get_label(GTK_LABEL(label)) && gtk_widget_get_mapped(c))
      barItem = c;
  }
  if (!barItem) return nullptr;
  // A click that lands while the window takes the focus back (from a dialog just closed) only activates
  // it, and a loaded machine can lose one: the item is clicked again while no menu shows.
  for (int attempt = 0; attempt < 3; ++attempt) {
    clickWidget(input, *Glib::wrap(barItem));
    if (GtkWidget* popover = shownPopover(barItem)) return popover;
  }
  return nullptr;
}

// Clicks a menu's item of this title and answers its submenu's popover once it shows, or none.
inline GtkWidget* openSubmenu(Input& input, GtkWidget* menu, const std::string& title) {
  // The item shown in this menu: a closed submenu may hold an entry of the same title (File ▸ Open Recent
  // lists a set named "Set" above File ▸ Set).
  GtkWidget* item = nullptr;
  if (!runUntil([&] {
        item = nullptr;
        eachMenuItem(menu, [&](GtkWidget* w, const std::string& text) {
          if (!item && text == title && gtk_widget_get_mapped(w)) item = w;
        });
        return item != nullptr;
      }, 5))
    return nullptr;
  // A long menu scrolls: the item with the keyboard focus is scrolled into view.
  gtk_widget_grab_focus(item);
  pump(0.5);
  clickWidget(input, *Glib::wrap(item));
  if (GtkWidget* popover = shownPopover(item)) return popover;
  // The menu may still have been scrolling under the pointer: once more, where the item is now.
  clickWidget(input, *Glib::wrap(item));
  return shownPopover(item);
}

}  // namespace quova::test

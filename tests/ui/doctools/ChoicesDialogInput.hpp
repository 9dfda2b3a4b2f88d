#pragma once
// The save dialogs with pop-up choices worked as a user works them: the widgets GTK made under a root
// found by their type, and an item of a pop-up chosen with the X server's pointer.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>
#include <vector>

#include "tests/support/MainLoop.hpp"
#include "tests/support/UiTest.hpp"

namespace quova::test {

// Every widget under `root` (itself included) whose GType is named `type`, in tree order.
inline void widgetsOfType(Gtk::Widget& root, const char* type, std::vector<Gtk::Widget*>& out) {
  if (std::string(G_OBJECT_TYPE_NAME(root.gobj())) == type) out.push_back(&root);
  for (auto* c = root.get_first_child(); c; c = c->get_next_sibling()) widgetsOfType(*c, type, out);
}

// Opens the pop-up with a click and clicks its item `index` in the list it shows; whether the pop-up
// then shows that item.
inline bool choosePopupItem(uitest::XInput& input, Gtk::DropDown& popup, unsigned index) {
  input.clickCentre(popup);
  std::vector<Gtk::Widget*> rows;
  runUntil([&] {
    rows.clear();
    for (auto* c = popup.get_first_child(); c; c = c->get_next_sibling())
      if (auto* p = dynamic_cast<Gtk::Popover*>(c); p && p->get_visible()) widgetsOfType(*p, "GtkListItemWidget", rows);
    return rows.size() > index && rows[index]->get_width() > 0;
  }, 5);
  if (rows.size() <= index) return false;
  input.clickCentre(*rows[index]);
  return runUntil([&] { return popup.get_selected() == index; }, 5);
}

}  // namespace quova::test

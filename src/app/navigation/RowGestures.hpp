#pragma once

#include <gtkmm.h>

#include <functional>

namespace quova {

// Whether every modifier of `mask` is held in `state`.
inline bool held(Gdk::ModifierType state, Gdk::ModifierType mask) { return (state & mask) == mask; }

// The press gesture of a row in one of the navigation lists: the secondary button opens the list's
// context menu at the press point in `list` coordinates, the primary button chooses the row. `live`
// says whether the row shows an item now (cells are reused as the list scrolls).
struct RowPress {
  std::function<bool()> live;
  std::function<void(double x, double y)> openMenu;
  std::function<void(int presses, Gdk::ModifierType state)> choose;
};

inline void addRowPress(Gtk::Widget& row, Gtk::Widget& list, RowPress press) {
  auto click = Gtk::GestureClick::create();
  click->set_button(0);
  click->signal_pressed().connect([&row, &list, press = std::move(press), c = click.get()](int presses, double x, double y) {
    if (!press.live()) return;
    if (c->get_current_button() == GDK_BUTTON_SECONDARY) {
      c->set_state(Gtk::EventSequenceState::CLAIMED);
      double lx = 0, ly = 0;
      row.translate_coordinates(list, x, y, lx, ly);
      press.openMenu(lx, ly);
      return;
    }
    if (c->get_current_button() == GDK_BUTTON_PRIMARY) press.choose(presses, c->get_current_event_state());
  });
  row.add_controller(click);
}

// The keys and focus of a row's rename field: Return and Tab commit and give the list the focus back,
// Escape cancels, and leaving the field commits; with `backTab`, Shift+Tab commits and leaves the focus
// where it moves. `editing` says whether the field renames now; `end` ends the rename.
inline void addRenameKeys(Gtk::Entry& field, std::function<bool()> editing,
                          std::function<void(bool commit, bool refocus)> end, bool backTab = false) {
  field.signal_activate().connect([editing, end] {
    if (editing()) end(true, true);
  });
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [editing, end, backTab](guint keyval, guint, Gdk::ModifierType) {
        if (!editing()) return false;
        if (keyval == GDK_KEY_Escape) {
          end(false, false);
          return true;
        }
        if (keyval == GDK_KEY_Tab || (backTab && keyval == GDK_KEY_ISO_Left_Tab)) {
          end(true, keyval == GDK_KEY_Tab);
          return true;
        }
        return false;
      },
      false);
  field.add_controller(keys);
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([editing, end] {
    if (editing()) end(true, false);
  });
  field.add_controller(focus);
}

// What a row drag within its own list carries: a short text naming the rows' kind or index.
inline Glib::RefPtr<Gdk::ContentProvider> rowDragContent(const Glib::ustring& text) {
  Glib::Value<Glib::ustring> value;
  value.init(value.value_type());
  value.set(text);
  return Gdk::ContentProvider::create(value);
}

}  // namespace quova

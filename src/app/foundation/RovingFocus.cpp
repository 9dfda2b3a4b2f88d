/*
 * Keeps one tab stop for a group of widgets and turns key presses into presses or focus moves. The
 * member list is asked for afresh on each query and filtered to those that can take the focus, so
 * nothing about the group is kept except a weak reference to the member focused last.
 * ChromeKeys::handle passes arrow keys to move, which records the new member for isStop to read.
 */
#include "app/foundation/RovingFocus.hpp"

#include <algorithm>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

RovingFocus::RovingFocus(Members members) : members_(std::move(members)) { g_weak_ref_init(&focused_, nullptr); }

RovingFocus::~RovingFocus() { g_weak_ref_clear(&focused_); }

bool RovingFocus::isReachable(const Gtk::Widget& widget) {
  if (!const_cast<Gtk::Widget&>(widget).get_root()) return false;
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (!w->get_visible()) return false;
  }
  return widget.get_width() > 0 && widget.get_sensitive();
}

std::vector<Gtk::Widget*> RovingFocus::reachable() const {
  std::vector<Gtk::Widget*> out;
  if (!members_) return out;
  for (auto* w : members_()) {
    if (w && isReachable(*w)) out.push_back(w);
  }
  return out;
}

Gtk::Widget* RovingFocus::focusedMember() const {
  // g_weak_ref_get returns a strong reference or null; obj holds it only for this call, so the
  // pointer returned keeps nothing alive.
  GObjectPtr<GObject> obj(static_cast<GObject*>(g_weak_ref_get(const_cast<GWeakRef*>(&focused_))));
  if (!obj) return nullptr;
  return Glib::wrap(GTK_WIDGET(obj.get()));
}

bool RovingFocus::isStop(const Gtk::Widget& member) const {
  auto members = reachable();
  if (members.empty()) return false;
  Gtk::Widget* last = focusedMember();
  if (last && std::find(members.begin(), members.end(), last) != members.end()) return last == &member;
  return members.front() == &member;
}

void RovingFocus::focused(Gtk::Widget& member) { g_weak_ref_set(&focused_, member.gobj()); }

void RovingFocus::move(Gtk::Widget& from, int by) {
  auto members = reachable();
  auto at = std::find(members.begin(), members.end(), &from);
  if (at == members.end()) return;
  auto n = static_cast<long>(members.size());
  // Signed arithmetic, as the step may be negative: from the first of three, (0 - 1) % 3 is -1,
  // and adding 3 gives 2, the last. n is not zero here, since from was found.
  long index = ((at - members.begin()) + by) % n;
  if (index < 0) index += n;
  Gtk::Widget* next = members[static_cast<size_t>(index)];
  // Recorded before the grab, so isStop already names next while the focus moves.
  focused(*next);
  next->grab_focus();
}

namespace ChromeKeys {

bool handle(guint key, GdkModifierType state, Gtk::Widget& control, const std::function<void()>& press,
            RovingFocus* roving) {
  if (state & (GDK_CONTROL_MASK | GDK_SUPER_MASK)) return false;
  switch (key) {
    case GDK_KEY_Return:
    case GDK_KEY_space:
    case GDK_KEY_KP_Enter:
      if (control.is_sensitive() && press) press();
      return true;
    case GDK_KEY_Left:
    case GDK_KEY_Up:
      if (!roving) return false;
      roving->move(control, -1);
      return true;
    case GDK_KEY_Right:
    case GDK_KEY_Down:
      if (!roving) return false;
      roving->move(control, +1);
      return true;
    default:
      return false;
  }
}

bool clickInProgress() {
  auto* display = gdk_display_get_default();
  if (!display) return false;
  auto* seat = gdk_display_get_default_seat(display);
  auto* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  // Asks the device itself, so no event has to be at hand.
  auto state = gdk_device_get_modifier_state(pointer);
  return (state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

}  // namespace ChromeKeys
}  // namespace quova

#pragma once
// One keyboard tab stop over a group of controls (a toolbar group, a row of swatches): Tab reaches one
// member, the arrow keys move among them, wrapping at both ends.
#include <gtkmm.h>

#include <functional>
#include <vector>

namespace quova {

class RovingFocus {
 public:
  using Members = std::function<std::vector<Gtk::Widget*>()>;
  // `members` lists the group's controls in order, each time it is asked.
  explicit RovingFocus(Members members);
  ~RovingFocus();
  RovingFocus(const RovingFocus&) = delete;
  RovingFocus& operator=(const RovingFocus&) = delete;

  // In a window, neither hidden nor inside a hidden ancestor, wider than 0 and enabled.
  static bool isReachable(const Gtk::Widget& widget);
  std::vector<Gtk::Widget*> reachable() const;

  // Whether `member` is the group's single tab stop: the member focused last while it is still
  // reachable, else the first reachable member.
  bool isStop(const Gtk::Widget& member) const;
  // Remembers `member` (weakly) as the focused one; members call it when they take the focus.
  void focused(Gtk::Widget& member);
  // Moves the focus from `from` to the previous (-1) or next (+1) reachable member, wrapping around.
  // Nothing happens when `from` is not a reachable member.
  void move(Gtk::Widget& from, int by);

  Gtk::Widget* focusedMember() const;

 private:
  Members members_;
  GWeakRef focused_;
};

namespace ChromeKeys {

// Keys of the flat buttons and swatches; true when the key was consumed. With Ctrl or Super held nothing
// is consumed. Return, Space and keypad Enter press the control (only an enabled one; consumed either
// way); Left/Up move to the previous and Right/Down to the next member of the roving group (consumed
// only when there is a group).
bool handle(guint key, GdkModifierType state, Gtk::Widget& control, const std::function<void()>& press,
            RovingFocus* roving);

// True while a mouse button is held down: controls refuse the focus then, so a click leaves no ring.
bool clickInProgress();

}  // namespace ChromeKeys
}  // namespace quova

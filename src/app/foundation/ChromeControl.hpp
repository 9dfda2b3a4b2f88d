#pragma once
// The keyboard and click behaviour shared by the self-drawn chrome controls (flat buttons, swatches):
// no focus from a mouse click, one tab stop per roving group, Return/Enter/Space press, arrows move
// within the group, and a pressed look while the mouse is down on the control.
#include <glibmm/extraclassinit.h>
#include <gtkmm.h>

#include <memory>

#include "app/foundation/RovingFocus.hpp"

namespace quova {

class ChromeControl : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  ~ChromeControl() override;

  // The keyboard group whose single tab stop this control shares; absent for a lone control.
  std::shared_ptr<RovingFocus> roving;

  // Whether Tab (or the window's own arrow navigation) may bring the focus here.
  bool canBecomeKeyView() const;
  // Pressed: the mouse went down on the control and is still held.
  bool isHighlighted() const { return highlighted_; }
  // Whether the focus ring shows: the control has the keyboard focus in the active window, and the
  // keyboard is in use there.
  bool showsFocusRing() const;

  // A press by the keyboard or by code; does nothing on a disabled control.
  void performClick(Gdk::ModifierType modifiers = Gdk::ModifierType(0));
  // Emitted for each click with the modifier keys held.
  sigc::signal<void(Gdk::ModifierType)>& signalClicked() { return clicked_; }

 protected:
  // `role` is the accessible role of the control's class.
  explicit ChromeControl(GtkAccessibleRole role = GTK_ACCESSIBLE_ROLE_BUTTON);
  // Runs on each click before the signal; a latching button advances its state here.
  virtual void willClick() {}
  virtual void focusChanged() { queue_draw(); }

  bool grab_focus_vfunc() override;
  void root_vfunc() override;
  void unroot_vfunc() override;

 private:
  static void classInit(void* klass, void* data);
  static gboolean focusImpl(GtkWidget* widget, GtkDirectionType direction);

  bool highlighted_ = false;
  sigc::signal<void(Gdk::ModifierType)> clicked_;
  sigc::connection activeWatch_;
  sigc::connection visibleWatch_;
};

}  // namespace quova

/*
 * Turns GTK key presses into the KeyPress form the tool choice reads and offers each one to a
 * handler before the focused widget gets it. install puts a capture-phase controller on a window;
 * its callback builds the press with keyPress, which takes the held keys from modifiers.
 * catalogueTools expresses the tools' keys in the same KeyModifier bits, so that the two sides can
 * be compared.
 */
#include "app/shell/ToolKeyMonitor.hpp"

#include "core/foundation/Tool.hpp"
#include "core/shell/MenuKey.hpp"

namespace quova::ToolKeyMonitor {

unsigned modifiers(Gdk::ModifierType state) {
  auto has = [state](Gdk::ModifierType m) { return (state & m) == m; };
  unsigned out = KeyModifier::None;
  if (has(Gdk::ModifierType::CONTROL_MASK)) out |= KeyModifier::Ctrl;
  if (has(Gdk::ModifierType::SHIFT_MASK)) out |= KeyModifier::Shift;
  if (has(Gdk::ModifierType::ALT_MASK)) out |= KeyModifier::Alt;
  // Super and Meta both become Super, so a tool key cannot tell them apart.
  if (has(Gdk::ModifierType::SUPER_MASK) || has(Gdk::ModifierType::META_MASK)) out |= KeyModifier::Super;
  if (has(Gdk::ModifierType::LOCK_MASK)) out |= KeyModifier::CapsLock;
  if (has(Gdk::ModifierType::HYPER_MASK)) out |= KeyModifier::Other;
  return out;
}

KeyPress keyPress(Gtk::Window& window, guint keyval, guint keycode, Gdk::ModifierType state, int group) {
  // The character of the key as if no modifier but Shift were held, in the same layout: Alt and
  // Caps Lock do not change which tool a key names.
  guint plain = keyval;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.gobj()));
  guint unmodified = 0;
  // Only Shift survives into the translation: Alt+Shift+A is looked up as Shift+A, while Alt still
  // appears in the press's modifiers.
  auto shift = static_cast<GdkModifierType>(static_cast<unsigned>(state) & GDK_SHIFT_MASK);
  if (display && gdk_display_translate_key(display, keycode, shift, group, &unmodified, nullptr, nullptr, nullptr))
    plain = unmodified;
  KeyPress press;
  gunichar c = gdk_keyval_to_unicode(plain);
  if (c != 0 && g_unichar_isprint(c)) {
    char text[8] = {};
    // The function writes no terminating zero, so the returned length bounds the copy. Keys
    // without a printable character leave the text empty.
    int n = g_unichar_to_utf8(c, text);
    press.characters.assign(text, static_cast<size_t>(n));
  }
  press.modifiers = modifiers(state);
  return press;
}

void install(Gtk::Window& window, Handler handler) {
  auto controller = Gtk::EventControllerKey::create();
  controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  // Plain pointers avoid a cycle: the window owns the controller, and the controller owns this
  // callback.
  Gtk::Window* w = &window;
  Gtk::EventControllerKey* c = controller.get();
  controller->signal_key_pressed().connect(
      [w, c, handler](guint keyval, guint keycode, Gdk::ModifierType state) {
        return handler && handler(keyPress(*w, keyval, keycode, state, static_cast<int>(c->get_group())), *w);
      },
      false);
  window.add_controller(controller);
}

std::vector<KeyedTool> catalogueTools() {
  std::vector<KeyedTool> out;
  for (const auto& t : Tool::all()) {
    KeyModifiers m = t.modifiers();
    unsigned bits = KeyModifier::None;
    if (has(m, KeyModifiers::Shift)) bits |= KeyModifier::Shift;
    if (has(m, KeyModifiers::Alt)) bits |= KeyModifier::Alt;
    if (has(m, KeyModifiers::Ctrl)) bits |= KeyModifier::Ctrl;
    if (has(m, KeyModifiers::Super)) bits |= KeyModifier::Super;
    out.push_back({t.id, t.title, t.key(), bits});
  }
  return out;
}

}  // namespace quova::ToolKeyMonitor

/*
 * Drives a small focusable box that shows a command's key and turns one press into a new key, a
 * cleared key or nothing. Presses reach handle() by two routes, from the recorder's own controller
 * while it is idle and from its caller while it records, and ShortcutRecorderKeys::decide picks
 * the action in both cases. start() and stop() switch recording_ and reset held_, which
 * shownText() and draw() read to choose text and colours. A recorded key leaves through onRecord
 * only: key_ changes in setKey(), so the owner has to hand the accepted key back.
 */
#include "app/keyboard/KeyRecorder.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/FormStyle.hpp"
#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Theme.hpp"
#include "core/keyboard/ShortcutEditor.hpp"
#include "platform/keys/KeyEvents.hpp"

namespace quova {

namespace {

// The orange of a key that waits for Reassign and of warnings.
constexpr Colour recorderOrange{0.87, 0.47, 0.0, 1.0};

// The names cross over: Ctrl becomes KeySpec::command and Super becomes KeySpec::control, so
// Ctrl+Shift gives command | shift. Other bits, such as Caps Lock or the mouse buttons, are
// dropped and cannot make two equal presses differ.
unsigned recorderMods(GdkModifierType state) {
  unsigned out = 0;
  if (state & GDK_SHIFT_MASK) out |= KeySpec::shift;
  if (state & GDK_ALT_MASK) out |= KeySpec::option;
  if (state & GDK_CONTROL_MASK) out |= KeySpec::command;
  if (state & GDK_SUPER_MASK) out |= KeySpec::control;
  return out;
}

ShortcutRecorderKeys::Key recorderKeyOf(guint keyval) {
  using K = ShortcutRecorderKeys::Key;
  switch (keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab: return K::tab;
    // Shift+Tab usually arrives as this key value rather than as Tab with Shift.
    case GDK_KEY_ISO_Left_Tab: return K::backTab;
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return K::clear;
    case GDK_KEY_Escape: return K::escape;
    case GDK_KEY_Return:
    case GDK_KEY_space:
    case GDK_KEY_KP_Enter: return K::start;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_Super_L:
    case GDK_KEY_Super_R:
    case GDK_KEY_Hyper_L:
    case GDK_KEY_Hyper_R:
    case GDK_KEY_Caps_Lock:
    case GDK_KEY_ISO_Level3_Shift: return K::modifier;
    default: return K::other;
  }
}

void recorderSource(const Cairo::RefPtr<Cairo::Context>& cr, const Colour& c) {
  cr->set_source_rgba(c.red, c.green, c.blue, c.alpha);
}

}  // namespace

KeyRecorder::KeyInput KeyRecorder::KeyInput::of(guint keyval, GdkModifierType state, std::optional<guint> unshifted) {
  return {keyval, state, KeyEvents::spec(keyval, state, unshifted)};
}

KeyRecorder::KeyInput KeyRecorder::KeyInput::of(GdkEvent* event) {
  return {gdk_key_event_get_keyval(event), gdk_event_get_modifier_state(event), KeyEvents::spec(event)};
}

KeyRecorder::KeyRecorder(const ShortcutCommand& command) : command_(command) {
  set_name("quova-key-recorder");
  const FormStyle style = FormStyle::sheet();
  set_content_width(132);
  set_content_height(static_cast<int>(style.tableRowHeight - 2));
  set_focusable(!command_.fixed);
  set_can_focus(!command_.fixed);
  set_focus_on_click(!command_.fixed);
  axRole(*this, Gtk::Accessible::Role::BUTTON);
  set_draw_func(sigc::mem_fun(*this, &KeyRecorder::draw));

  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  // The raw pointer avoids a reference cycle, as the gesture owns this handler; it is valid
  // whenever the handler runs.
  click->signal_pressed().connect([this, c = click.get()](int, double, double) {
    if (command_.fixed) return;
    // Taken here, so that the table's row does not take the focus back from the recorder.
    c->set_state(Gtk::EventSequenceState::CLAIMED);
    // Focus comes before start(): taking it makes another recorder in the window lose the focus
    // and stop, and this one then records with the focus it needs to keep recording.
    grab_focus();
    start();
  });
  add_controller(click);

  // While not recording: Return, Space and keypad Enter start it; other keys go on.
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        // While recording, handle() is called from outside, so this controller stands back and a
        // press is not handled a second time here.
        if (recording_) return false;
        return handle(KeyInput::of(keyval, static_cast<GdkModifierType>(state), keyval));
      },
      false);
  add_controller(keys);

  // Losing the focus ends a recording without a key and without a word.
  property_has_focus().signal_changed().connect([this] {
    if (!has_focus() && recording_) stop();
    // Redraws on gaining the focus as well as on losing it, because draw() picks the border from
    // has_focus().
    queue_draw();
  });
  refreshAccessibility();
}

// The spoken value is built from the key, so it is refreshed here; the pending and changed marks
// alter only the drawing.
void KeyRecorder::setKey(const std::optional<KeySpec>& key) {
  key_ = key;
  refreshAccessibility();
  queue_draw();
}

void KeyRecorder::setPending(bool pending) {
  pending_ = pending;
  queue_draw();
}

void KeyRecorder::setChanged(bool changed) {
  changed_ = changed;
  queue_draw();
}

// The state is set before onStart runs, so the callback already sees recording() as true. A
// repeated call returns early, without a second callback or announcement.
void KeyRecorder::start() {
  if (command_.fixed || recording_) return;
  recording_ = true;
  held_ = 0;
  queue_draw();
  if (onStart) onStart(*this);
  axAnnounce("Recording. Press the new shortcut, Escape to cancel.", AxPriority::high);
}

// Clearing held_ as well makes the next recording open with "Type shortcut" instead of old
// modifiers. Calling it while idle changes nothing but asks for a redraw.
void KeyRecorder::stop() {
  recording_ = false;
  held_ = 0;
  queue_draw();
}

// Replaces the whole set instead of adding to it, so a released modifier disappears: after
// Ctrl+Shift, a state with only Ctrl shows "Ctrl+…".
void KeyRecorder::setHeld(GdkModifierType state) {
  if (!recording_) return;
  held_ = recorderMods(state);
  queue_draw();
}

// The return value says whether the press is used up. Each ending calls stop() before its
// callback, so the callback finds the recorder idle and a later loss of focus has no recording
// left to end.
bool KeyRecorder::handle(const KeyInput& input) {
  using A = ShortcutRecorderKeys::Action;
  const auto kind = recorderKeyOf(input.keyval);
  const unsigned mods = recorderMods(input.state);
  switch (ShortcutRecorderKeys::decide(kind, mods, input.spec.has_value(), recording_, command_.fixed)) {
    case A::pass:
      return false;
    case A::start:
      start();
      return true;
    case A::held: {
      // A modifier pressed: the state does not hold it yet.
      unsigned own = 0;
      // With Ctrl down and Shift just pressed, the state holds only Ctrl; adding shift here gives
      // "Shift+Ctrl+…". Meta, Hyper and Caps Lock add nothing of their own.
      if (input.keyval == GDK_KEY_Shift_L || input.keyval == GDK_KEY_Shift_R) own = KeySpec::shift;
      if (input.keyval == GDK_KEY_Control_L || input.keyval == GDK_KEY_Control_R) own = KeySpec::command;
      if (input.keyval == GDK_KEY_Alt_L || input.keyval == GDK_KEY_Alt_R) own = KeySpec::option;
      if (input.keyval == GDK_KEY_Super_L || input.keyval == GDK_KEY_Super_R) own = KeySpec::control;
      held_ = mods | own;
      queue_draw();
      return true;
    }
    case A::cancelMove:
      stop();
      if (onCancel) onCancel();
      // Reported as not taken, so the key goes on and can still move the focus.
      return false;
    case A::cancel:
      stop();
      if (onCancel) onCancel();
      return true;
    case A::clear:
      stop();
      // An empty value means that the key is cleared, unlike onCancel, which leaves it as it was.
      if (onRecord) onRecord(std::nullopt);
      return true;
    case A::record:
      stop();
      if (onRecord) onRecord(input.spec);
      return true;
    case A::refuse:
      // Recording goes on after the beep, so the user can try another key at once.
      if (auto display = get_display()) display->beep();
      return true;
  }
  return false;
}

std::string KeyRecorder::shownText() const {
  if (recording_) {
    if (!held_) return "Type shortcut";
    // The held modifiers as a label, without a key.
    std::string text;
    if (held_ & KeySpec::shift) text += "Shift+";
    if (held_ & KeySpec::command) text += "Ctrl+";
    if (held_ & KeySpec::option) text += "Alt+";
    if (held_ & KeySpec::control) text += "Super+";
    return text + "\u2026";
  }
  return key_ ? Shortcuts::label(*key_) : std::string("None");
}

// Only the value depends on key_; the label and both help texts follow from the constant command_.
// That is why the constructor and setKey() are the only callers.
void KeyRecorder::refreshAccessibility() {
  axLabel(*this, command_.displayTitle() + " shortcut");
  axValue(*this, AxValue(key_ ? KeyGlyphs::spoken(Shortcuts::label(*key_)) : std::string("none")));
  const std::string help = command_.fixed ? "Can't be changed" : "Press to record a new shortcut. Escape cancels, Delete clears.";
  axHelp(*this, help);
  setTooltipText(*this, command_.fixed ? "Can't be changed" : "Click and press the new keys (Esc cancels, Delete clears)");
}

void KeyRecorder::draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) {
  // The path lies one pixel inside the widget, so a two-pixel stroke is not cut off: at width 132
  // it runs from 1 to 131 and the stroke covers 0 to 132.
  const double x = 1, y = 1, w = width - 2.0, h = height - 2.0;
  const double r = Theme::Radius::md - 1;
  const bool focused = has_focus();
  if (!command_.fixed) {
    cr->begin_new_sub_path();
    cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
    cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
    cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
    cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    recorderSource(cr, recording_ ? Theme::accentTint() : Theme::surface());
    // Keeps the path, which the stroke below needs for the border.
    cr->fill_preserve();
    const bool strong = recording_ || focused;
    cr->set_line_width(strong ? 2 : 1);
    recorderSource(cr, strong ? Theme::accent() : pending_ ? recorderOrange : Theme::borderStrong());
    cr->stroke();
  }

  // The first match wins: recording, no key, fixed, pending, changed. A key both pending and
  // changed is therefore orange, though still semibold.
  Colour colour = Theme::text();
  if (recording_) colour = held_ ? Theme::text() : Theme::textMuted();
  else if (!key_) colour = Theme::textFaint();
  else if (command_.fixed) colour = Theme::textMuted();
  else if (pending_) colour = recorderOrange;
  else if (changed_) colour = Theme::accent();

  auto layout = create_pango_layout(shownText());
  layout->set_font_description(
      FormKit::font(FormStyle::sheet(), changed_ && !recording_ ? Pango::Weight::SEMIBOLD : Pango::Weight::NORMAL));
  // At width 132 the text gets 118 pixels, from 9 to 127, leaving 4 before the box's right edge.
  // Pango wants this in its own units, hence the scale.
  layout->set_width(static_cast<int>((w - 12) * PANGO_SCALE));
  layout->set_ellipsize(Pango::EllipsizeMode::END);
  int tw = 0, th = 0;
  layout->get_pixel_size(tw, th);
  recorderSource(cr, colour);
  cr->move_to(x + 8, y + (h - th) / 2);
  layout->show_in_cairo_context(cr);
}

}  // namespace quova

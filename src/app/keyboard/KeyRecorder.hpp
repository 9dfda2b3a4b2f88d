#pragma once
// The control in the shortcut editor's keys column: shows a command's key and, once clicked (or Return,
// Space or keypad Enter pressed on it), records the next key pressed. While it records, the editor's
// window hands it every key press before anything else sees it (see ShortcutsSheet); Escape and Tab
// end the recording without a key, Delete clears the key, and a press that makes no shortcut beeps.
// Drawn with cairo.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova {

class KeyRecorder : public Gtk::DrawingArea {
 public:
  // One key press as the recorder reads it: the key value typed, the modifiers held, and the key spec
  // it reads as (none when it makes none).
  struct KeyInput {
    guint keyval = 0;
    GdkModifierType state = GdkModifierType(0);
    std::optional<KeySpec> spec;
    // With the key value the same key types without modifiers (none when unknown).
    static KeyInput of(guint keyval, GdkModifierType state, std::optional<guint> unshifted);
    // A key event, read on its display and layout.
    static KeyInput of(GdkEvent* event);
  };

  explicit KeyRecorder(const ShortcutCommand& command);

  const ShortcutCommand& command() const { return command_; }

  void setKey(const std::optional<KeySpec>& key);
  const std::optional<KeySpec>& key() const { return key_; }
  void setPending(bool pending);
  void setChanged(bool changed);
  bool recording() const { return recording_; }

  // Starts recording (nothing for a fixed command or while recording already).
  void start();
  // Stops recording without a key and without telling anyone.
  void stop();
  // A key press; true when the recorder took it. The editor's window calls it first while the recorder
  // records; the developer aids call it directly.
  bool handle(const KeyInput& input);
  // The modifiers held while recording changed.
  void setHeld(GdkModifierType state);

  std::function<void(std::optional<KeySpec>)> onRecord;
  std::function<void()> onCancel;
  // Recording started (the editor then routes key presses here).
  std::function<void(KeyRecorder&)> onStart;

  // What the recorder shows now ("Type shortcut", "Ctrl+…", a key, "None").
  std::string shownText() const;

 private:
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  void refreshAccessibility();

  const ShortcutCommand command_;
  std::optional<KeySpec> key_;
  bool pending_ = false;
  bool changed_ = false;
  bool recording_ = false;
  unsigned held_ = 0;
};

}  // namespace quova

#pragma once
// The shortcut editor's working state: a working copy of the user's overrides, keys that wait for
// Reassign because another command holds them, and a one-line note per command. Rows are the catalogue's
// commands grouped by their menu (the tool keys in a group of their own, after "Tools") and filtered by
// the search text; every change the editor makes goes into the working copy, which reaches the settings
// only when the user presses OK. The key recorder's answer to a key press is decided here too. Pure:
// the label of a key (as GTK writes accelerators) is handed in.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova {

struct ShortcutEditorNote {
  std::string text;
  bool warning = false;  // shown in orange, else muted
  bool operator==(const ShortcutEditorNote&) const = default;
};

struct ShortcutPendingKey {
  KeySpec key;
  std::string other;  // the command that holds the key
};

// A row of the table: a group heading (no command) or one command.
struct ShortcutEditorRow {
  std::string group;
  const ShortcutCommand* command = nullptr;
};

// What the note column of a command row shows.
struct ShortcutNoteCell {
  std::string text;
  bool warning = false;
  bool reassign = false;    // a Reassign button follows the text
  std::string reassignTip;  // its tool tip
  bool operator==(const ShortcutNoteCell&) const = default;
};

// What a recorded key did, for the view to say and sound.
struct ShortcutRecordOutcome {
  bool beep = false;
  std::string announcement;  // empty: nothing to speak
};

class ShortcutEditor {
 public:
  using KeyLabel = std::function<std::string(const KeySpec&)>;

  static constexpr std::string_view toolKeysGroup = "Tool keys";

  ShortcutEditor(const ShortcutCatalog& catalog, ShortcutTable overrides, std::vector<ShortcutMenuItem> menu,
                 KeyLabel label);

  // The rows for a search text: trimmed and compared without case; an empty text or one found in a
  // group's name keeps the whole group; otherwise the commands whose path, menu or key in effect (its
  // label, spoken words or key-spec text) hold it. Groups left without commands are dropped.
  std::vector<ShortcutEditorRow> rows(std::string_view search) const;

  // The path a row shows: the menu path after its first title, then the title without its "…".
  static std::string pathText(const ShortcutCommand& command);

  // The key the command's recorder shows: the waiting one, else the one in effect under the working copy.
  std::optional<KeySpec> shownKey(const ShortcutCommand& command) const;
  std::optional<KeySpec> keyInEffect(const ShortcutCommand& command) const;
  // The key in effect differs from the default (a key against no key differs).
  bool changed(const ShortcutCommand& command) const;
  bool isPending(const ShortcutCommand& command) const { return pending_.contains(command.id); }
  // A reset button shows for a changeable command that is changed or waits for Reassign.
  bool showsReset(const ShortcutCommand& command) const;
  std::optional<ShortcutNoteCell> noteCell(const ShortcutCommand& command) const;

  // A key recorded for the command (none: the user cleared it with Delete).
  ShortcutRecordOutcome recorded(const std::optional<KeySpec>& key, const ShortcutCommand& command);
  // Escape on the command's recorder: drops its waiting key, else its note. True when something changed.
  bool cancelled(const ShortcutCommand& command);
  // Moves the waiting key to the command, taking it from the other command. False when nothing waits.
  bool reassign(std::string_view id);
  // The command back on its default key.
  void resetRow(std::string_view id);
  // Every command back on its default key.
  void restoreAll();

  const ShortcutTable& draft() const { return draft_; }
  const std::map<std::string, ShortcutPendingKey, std::less<>>& pending() const { return pending_; }
  const std::map<std::string, ShortcutEditorNote, std::less<>>& notes() const { return notes_; }
  const ShortcutCatalog& catalog() const { return catalog_; }

  std::string label(const std::optional<KeySpec>& key) const { return key ? label_(*key) : std::string(); }

  // The text above the table: how to record, what tool keys may be, and the keys that cannot be changed
  // (the fixed commands' keys, the first keys the desktop keeps, and Ctrl+Tab for the panes).
  static std::string introduction(const ShortcutCatalog& catalog, const KeyLabel& label);
  // The tool tip of a command's reset button and its accessible label.
  std::string resetTip(const ShortcutCommand& command) const;
  std::string resetAccessibleLabel(const ShortcutCommand& command) const;

 private:
  std::string titleOf(std::string_view id) const;

  const ShortcutCatalog& catalog_;
  ShortcutTable draft_;
  std::vector<ShortcutMenuItem> menu_;
  KeyLabel label_;
  std::map<std::string, ShortcutPendingKey, std::less<>> pending_;
  std::map<std::string, ShortcutEditorNote, std::less<>> notes_;
};

// The key recorder's answer to one key press.
namespace ShortcutRecorderKeys {

enum class Key { tab, backTab, clear, escape, start, modifier, other };

enum class Action {
  pass,         // not for the recorder: the key goes on
  start,        // begin recording
  held,         // a modifier went down or up while recording: show the modifiers held
  cancelMove,   // stop recording without a key and let the key move the focus
  cancel,       // stop recording without a key
  clear,        // stop recording and take the key away
  record,       // stop recording with the key
  refuse,       // a key that makes no shortcut: beep and go on recording
};

// `key` is the press as the recorder sorts it; `mods` the key-spec modifiers held; `spec` the key-spec
// the press reads as (none when it makes none).
Action decide(Key key, unsigned mods, bool hasSpec, bool recording, bool fixed);

}  // namespace ShortcutRecorderKeys

}  // namespace quova

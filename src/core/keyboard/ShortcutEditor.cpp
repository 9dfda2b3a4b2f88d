/*
 * Keeps edits to a shortcut table in memory and turns them into the rows, notes and texts a view
 * shows. A recorded key goes through the catalogue's assign: a refusal becomes a note, and a
 * conflict becomes a pending key that reassign later forces through. The draft, pending keys and
 * notes are kept apart, and what a row shows is worked out from them on each call, so a view must
 * ask again after a change. The catalogue is held by reference and must outlive the editor and its
 * rows. A separate stateless function sorts key presses for the recorder.
 */
#include "core/keyboard/ShortcutEditor.hpp"

#include <algorithm>

#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {

constexpr std::string_view editorPathSep = " \u25B8 ";

std::string editorQuery(std::string_view text) { return unicode::loweredCanonical(unicode::trimmed(text, true)); }

// Folds only the text, so the query must already have gone through editorQuery or differences of
// case would hide matches.
bool editorHolds(std::string_view text, const std::string& query) {
  return unicode::loweredCanonical(text).find(query) != std::string::npos;
}

}  // namespace

ShortcutEditor::ShortcutEditor(const ShortcutCatalog& catalog, ShortcutTable overrides,
                               std::vector<ShortcutMenuItem> menu, KeyLabel label)
    : catalog_(catalog), draft_(std::move(overrides)), menu_(std::move(menu)), label_(std::move(label)) {}

// Drops the menu up to its first separator: "View ▸ Panes" with the title "Show List" gives "Panes
// ▸ Show List", and a menu without a separator gives the title alone.
std::string ShortcutEditor::pathText(const ShortcutCommand& command) {
  std::string out;
  const size_t first = command.menu.find(editorPathSep);
  if (first != std::string::npos) out = command.menu.substr(first + editorPathSep.size()) + std::string(editorPathSep);
  return out + command.displayTitle();
}

std::vector<ShortcutEditorRow> ShortcutEditor::rows(std::string_view search) const {
  const std::string query = editorQuery(search);
  // Groups in the order of their first commands; the tool keys after "Tools", else last.
  std::vector<std::pair<std::string, std::vector<const ShortcutCommand*>>> groups;
  // Commands of one group that lie apart in the catalogue still land under one heading. The
  // pointers refer to the catalogue's own commands, which must stay in place while the rows are
  // used.
  for (const auto& c : catalog_.commands()) {
    const std::string group = c.isTool() ? std::string(toolKeysGroup) : c.group();
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == group; });
    if (it == groups.end()) {
      groups.push_back({group, {}});
      it = std::prev(groups.end());
    }
    it->second.push_back(&c);
  }
  auto tools = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.first == toolKeysGroup; });
  if (tools != groups.end()) {
    // Moved out first because the erase destroys the element; "Tools" is looked up only afterwards
    // because the erase invalidates iterators.
    auto moved = std::move(*tools);
    groups.erase(tools);
    auto after = std::find_if(groups.begin(), groups.end(), [](const auto& g) { return g.first == "Tools"; });
    groups.insert(after == groups.end() ? groups.end() : std::next(after), std::move(moved));
  }

  std::vector<ShortcutEditorRow> out;
  for (const auto& [group, commands] : groups) {
    std::vector<const ShortcutCommand*> chosen;
    if (query.empty() || editorHolds(group, query)) {
      chosen = commands;
    } else {
      for (const ShortcutCommand* c : commands) {
        bool hit = editorHolds(pathText(*c), query) || editorHolds(c->menu, query);
        if (!hit) {
          // Searches the key in effect, so a key still waiting for Reassign does not find its row.
          if (auto key = keyInEffect(*c)) {
            const std::string shown = label_(*key);
            hit = editorHolds(shown, query) || editorHolds(KeyGlyphs::spoken(shown), query) ||
                  key->spec().find(query) != std::string::npos;
          }
        }
        if (hit) chosen.push_back(c);
      }
    }
    if (chosen.empty()) continue;
    out.push_back({group, nullptr});
    for (const ShortcutCommand* c : chosen) out.push_back({group, c});
  }
  return out;
}

std::optional<KeySpec> ShortcutEditor::keyInEffect(const ShortcutCommand& command) const {
  return catalog_.effective(command, draft_);
}

std::optional<KeySpec> ShortcutEditor::shownKey(const ShortcutCommand& command) const {
  if (auto it = pending_.find(command.id); it != pending_.end()) return it->second.key;
  return keyInEffect(command);
}

bool ShortcutEditor::changed(const ShortcutCommand& command) const {
  const auto now = keyInEffect(command);
  const auto byDefault = command.defaultKey();
  // With two keys their values decide. Otherwise the command has changed only if exactly one side
  // has a key, so clearing a default counts and having no key on either side does not.
  if (now && byDefault) return !(*now == *byDefault);
  return now.has_value() != byDefault.has_value();
}

bool ShortcutEditor::showsReset(const ShortcutCommand& command) const {
  return !command.fixed && (changed(command) || isPending(command));
}

std::string ShortcutEditor::titleOf(std::string_view id) const {
  const ShortcutCommand* c = catalog_.command(id);
  return c ? c->displayTitle() : std::string(id);
}

// The first match wins: waiting key, stored note, live conflict, then the text for fixed commands.
// The conflict is worked out from the draft on each call, so it needs no clean-up once the other
// command gives up the key.
std::optional<ShortcutNoteCell> ShortcutEditor::noteCell(const ShortcutCommand& command) const {
  if (auto it = pending_.find(command.id); it != pending_.end()) {
    if (const ShortcutCommand* other = catalog_.command(it->second.other))
      return ShortcutNoteCell{label_(it->second.key) + " is " + other->displayTitle(), true, true,
                              "Take the key from " + other->displayTitle()};
  }
  if (auto it = notes_.find(command.id); it != notes_.end())
    return ShortcutNoteCell{it->second.text, it->second.warning, false, {}};
  if (!command.fixed) {
    if (auto key = keyInEffect(command))
      if (const ShortcutCommand* other = catalog_.conflict(*key, command, draft_))
        return ShortcutNoteCell{"Also " + other->displayTitle(), true, false, {}};
  }
  if (command.fixed) return ShortcutNoteCell{"Can't be changed", false, false, {}};
  return std::nullopt;
}

ShortcutRecordOutcome ShortcutEditor::recorded(const std::optional<KeySpec>& key, const ShortcutCommand& command) {
  // A new recording outdates the row's waiting key and note even if the new key is then refused,
  // so both go first.
  pending_.erase(command.id);
  notes_.erase(command.id);
  // The false makes assign report a conflict instead of taking the key from its holder; reassign
  // passes true to take it.
  const auto outcome = catalog_.assign(key, command, draft_, false, menu_);
  ShortcutRecordOutcome out;
  switch (outcome.kind) {
    case ShortcutAssignment::Kind::refused:
      notes_[command.id] = {label(key) + ": " + (outcome.refusal ? outcome.refusal->message() : std::string()), true};
      out.beep = true;
      break;
    case ShortcutAssignment::Kind::conflict:
      // The key is dereferenced here, so this branch relies on a conflict being reported only for
      // an actual key, not for a cleared one.
      pending_.insert_or_assign(command.id, ShortcutPendingKey{*key, outcome.other});
      out.announcement = KeyGlyphs::spoken(label(key)) + " is " + titleOf(outcome.other) +
                         ". Choose Reassign to move it.";
      break;
    case ShortcutAssignment::Kind::unchanged:
    case ShortcutAssignment::Kind::done:
      break;
  }
  return out;
}

// Drops one thing per call, the waiting key before the note. A row can have both, because reassign
// writes its note on the other command's row, which may have a waiting key of its own.
bool ShortcutEditor::cancelled(const ShortcutCommand& command) {
  if (pending_.erase(command.id)) return true;
  return notes_.erase(command.id) > 0;
}

bool ShortcutEditor::reassign(std::string_view id) {
  const ShortcutCommand* command = catalog_.command(id);
  if (!command) return false;
  auto it = pending_.find(id);
  if (it == pending_.end()) return false;
  // Copied because the erase destroys the entry, while its key and holder are still needed below.
  const ShortcutPendingKey waiting = it->second;
  pending_.erase(it);
  catalog_.assign(waiting.key, *command, draft_, true, menu_);
  // The note goes on the row that lost the key, replacing any earlier note there.
  notes_[waiting.other] = {label_(waiting.key) + " moved to " + command->displayTitle(), false};
  return true;
}

// Removing the override is enough to restore the default, as keyInEffect then finds no entry for
// the id in the draft. An id without entries changes nothing.
void ShortcutEditor::resetRow(std::string_view id) {
  if (auto it = draft_.find(id); it != draft_.end()) draft_.erase(it);
  if (auto it = pending_.find(id); it != pending_.end()) pending_.erase(it);
  if (auto it = notes_.find(id); it != notes_.end()) notes_.erase(it);
}

void ShortcutEditor::restoreAll() {
  draft_.clear();
  pending_.clear();
  notes_.clear();
}

std::string ShortcutEditor::resetTip(const ShortcutCommand& command) const {
  const auto key = command.defaultKey();
  return "Restore the default (" + (key ? label_(*key) : std::string("none")) + ")";
}

std::string ShortcutEditor::resetAccessibleLabel(const ShortcutCommand& command) const {
  const auto key = command.defaultKey();
  return "Restore the default for " + command.displayTitle() + ", " +
         (key ? KeyGlyphs::spoken(label_(*key)) : std::string("none"));
}

std::string ShortcutEditor::introduction(const ShortcutCatalog& catalog, const KeyLabel& label) {
  std::vector<std::string> fixed;
  for (const auto& c : catalog.commands())
    if (c.fixed)
      if (auto key = c.defaultKey()) fixed.push_back(label(*key));
  // A key that ends in a comma reads best last ("Ctrl+Q and Ctrl+,", not "Ctrl+,, Ctrl+Q").
  std::stable_partition(fixed.begin(), fixed.end(), [](const std::string& k) { return !k.ends_with(","); });
  std::string kept;
  for (size_t i = 0; i < fixed.size(); ++i) {
    // Three keys read "A, B and C", two read "A and B", and a single key stands alone.
    if (i > 0) kept += i + 1 == fixed.size() ? " and " : ", ";
    kept += fixed[i];
  }
  std::vector<std::string> desktop;
  for (const auto& r : catalog.reserved()) {
    if (desktop.size() == 3) break;
    desktop.push_back(label(r.key));
  }
  std::string desktopKeys;
  for (const auto& k : desktop) desktopKeys += (desktopKeys.empty() ? "" : ", ") + k;
  std::string out =
      "Click a shortcut and press the new keys: Esc cancels, Delete clears. Tool keys are a letter or digit, "
      "with Shift or Alt, and work while the drawing has the keyboard.";
  const std::string desktopPart =
      "the keys the desktop keeps for itself" + (desktopKeys.empty() ? std::string() : " (" + desktopKeys + "\u2026)");
  const std::string paneKey = label(KeySpec("tab", KeySpec::command));
  // The first wording starts with the fixed keys, so it would lack its subject when no fixed
  // command has a default key.
  if (!kept.empty())
    out += " " + kept + " can't be changed, nor can " + desktopPart + " or " + paneKey + ", which moves between panes.";
  else
    out += " Neither " + desktopPart + " nor " + paneKey + ", which moves between panes, can be used.";
  return out;
}

namespace ShortcutRecorderKeys {

// The order of the tests matters: fixed counts only before recording starts, and hasSpec only when
// no earlier test has answered.
Action decide(Key key, unsigned mods, bool hasSpec, bool recording, bool fixed) {
  if (!recording) {
    if (key == Key::start && !fixed && mods == 0) return Action::start;
    return Action::pass;
  }
  if (key == Key::modifier) return Action::held;
  // These keys have their special meaning only when pressed bare. Ctrl+Tab, for one, falls through
  // to the last line and is recorded if it makes a key-spec.
  if (mods == 0) {
    switch (key) {
      case Key::tab: return Action::cancelMove;
      case Key::clear: return Action::clear;
      case Key::escape: return Action::cancel;
      default: break;
    }
  }
  // Shift+Tab is accepted under either key value, but only with Shift alone.
  if ((key == Key::tab || key == Key::backTab) && mods == KeySpec::shift) return Action::cancelMove;
  return hasSpec ? Action::record : Action::refuse;
}

}  // namespace ShortcutRecorderKeys

}  // namespace quova

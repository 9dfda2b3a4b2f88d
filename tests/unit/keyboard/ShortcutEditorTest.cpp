// The shortcut editor's working state: rows grouped and filtered, the note column, and recording,
// reassigning, clearing and restoring keys in the working copy only; and the recorder's answer to keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/keyboard/ShortcutEditor.hpp"

namespace quova {
namespace {

// The last path part sets the nesting: "File ▸ Set" lies inside the File menu. Print Set and
// Calibrate have an empty "mac" text, so they start without a key, and Quit is the one fixed
// command. The reserved table has a "linux" list alone, which the refusal of alt+tab below depends
// on.
constexpr std::string_view kEditorCatalog = R"({
  "commands": [
    {"id": "app.quit", "menu": "Quova PDF", "title": "Quit Quova PDF", "mac": "cmd+q", "macAction": "quit:", "fixed": true},
    {"id": "file.save", "menu": "File", "title": "Save", "mac": "cmd+s", "macAction": "save:"},
    {"id": "file.exportCsv", "menu": "File", "title": "Export Markups as CSV…", "mac": "shift+cmd+e", "macAction": "exportCSV:"},
    {"id": "file.print", "menu": "File", "title": "Print…", "mac": "cmd+p", "macAction": "print:"},
    {"id": "file.setPrint", "menu": "File ▸ Set", "title": "Print Set…", "mac": "", "macAction": "printSet:"},
    {"id": "tool.rect", "menu": "Tools", "title": "Rectangle", "mac": "r", "tool": "rect"},
    {"id": "tool.line", "menu": "Tools", "title": "Line", "mac": "l", "tool": "line"},
    {"id": "tools.calibrate", "menu": "Tools", "title": "Calibrate…", "mac": "", "macAction": "calibrate:"},
    {"id": "view.fitWidth", "menu": "View", "title": "Fit Width", "mac": "cmd+1", "macAction": "fitWidth:"}
  ],
  "reserved": {"linux": [{"key": "alt+tab", "owner": "the desktop"}]}
})";

// Parsed on first use and kept until the process ends, so the references editorCommand hands out
// stay valid across tests.
const ShortcutCatalog& editorCatalog() {
  static const ShortcutCatalog catalog = *ShortcutCatalog::parse(kEditorCatalog);
  return catalog;
}

// Labels as key-spec texts keep the expectations readable.
std::string editorLabel(const KeySpec& key) { return key.spec(); }

// Each call builds a fresh editor whose draft starts as the given overrides, so pending keys and
// notes from one test or case cannot leak into the next.
ShortcutEditor editorOver(ShortcutTable overrides = {}) {
  return ShortcutEditor(editorCatalog(), std::move(overrides), {}, editorLabel);
}

// The id must be one listed in kEditorCatalog, because the pointer from the lookup is dereferenced
// directly.
const ShortcutCommand& editorCommand(std::string_view id) { return *editorCatalog().command(id); }

// Rows as "#Group" headings and command ids.
std::vector<std::string> editorRowNames(const std::vector<ShortcutEditorRow>& rows) {
  std::vector<std::string> out;
  // A row without a command is a group heading. The "#" keeps a heading apart from a command id in
  // the expected lists.
  for (const auto& r : rows) out.push_back(r.command ? r.command->id : "#" + r.group);
  return out;
}

// Groups come from the first title of the menu path, so Print Set from "File ▸ Set" sits under
// "#File". Commands with a tool leave the Tools group for "Tool keys", which follows it directly.
TEST(ShortcutEditorRows, GroupsAndSearch) {
  struct Case {
    std::string search;
    std::vector<std::string> rows;
  };
  // The expected lists also fix the order within a group, which is catalogue order. With an empty
  // search each group shows, while a search drops the headings of groups that have no match.
  const std::vector<Case> cases = {
      {"", {"#Quova PDF", "app.quit", "#File", "file.save", "file.exportCsv", "file.print", "file.setPrint", "#Tools",
            "tools.calibrate", "#Tool keys", "tool.rect", "tool.line", "#View", "view.fitWidth"}},
      // A group's name, in any case and with blanks around it, keeps the whole group.
      {"  tOOL KEYS ", {"#Tool keys", "tool.rect", "tool.line"}},
      // A key's spec text finds the commands holding it, under their groups.
      {"cmd+s", {"#File", "file.save"}},
      {"shift+cmd+e", {"#File", "file.exportCsv"}},
      // The path after the menu's first title, and the menu.
      {"set \u25B8 print", {"#File", "file.setPrint"}},
      {"print", {"#File", "file.print", "file.setPrint"}},
      {"nothing like this", {}},
  };
  // One const editor serves every case, so a search must not depend on the one before it.
  const auto editor = editorOver();
  for (const auto& c : cases) EXPECT_EQ(editorRowNames(editor.rows(c.search)), c.rows) << c.search;
}

TEST(ShortcutEditorRows, ToolKeysGoLastWithoutAToolsMenu) {
  // The tool command comes first here and its menu is called "Drawing". It still ends up last
  // under "#Tool keys", and "Drawing" gets no heading of its own.
  const auto catalog = *ShortcutCatalog::parse(R"({"commands": [
    {"id": "tool.rect", "menu": "Drawing", "title": "Rectangle", "mac": "r", "tool": "rect"},
    {"id": "file.save", "menu": "File", "title": "Save", "mac": "cmd+s", "macAction": "save:"},
    {"id": "view.fitWidth", "menu": "View", "title": "Fit Width", "mac": "cmd+1", "macAction": "fitWidth:"}]})");
  const ShortcutEditor editor(catalog, {}, {}, editorLabel);
  EXPECT_EQ(editorRowNames(editor.rows("")),
            (std::vector<std::string>{"#File", "file.save", "#View", "view.fitWidth", "#Tool keys", "tool.rect"}));
}

TEST(ShortcutEditorRows, KeySearchReadsTheWorkingCopy) {
  auto editor = editorOver();
  // Nothing holds cmd+k, so it goes straight into the draft. Print Set has no default key, so the
  // search below can find it through the draft alone.
  editor.recorded(KeySpec::parse("cmd+k"), editorCommand("file.setPrint"));
  EXPECT_EQ(editorRowNames(editor.rows("cmd+k")), (std::vector<std::string>{"#File", "file.setPrint"}));
  // The path leaves out the group title "File", which the heading already shows, and the ellipsis
  // that ends the title.
  EXPECT_EQ(ShortcutEditor::pathText(editorCommand("file.setPrint")), "Set \u25B8 Print Set");
}

TEST(ShortcutEditorSteps, AKeyAnotherCommandHoldsWaitsForReassign) {
  auto editor = editorOver();
  const auto& print = editorCommand("file.print");
  const auto& csv = editorCommand("file.exportCsv");
  // Export Markups as CSV holds this key by default. The editor therefore parks it as pending for
  // Print and leaves the draft alone until reassign is called.
  const auto outcome = editor.recorded(KeySpec::parse("shift+cmd+e"), print);
  EXPECT_FALSE(outcome.beep);
  EXPECT_NE(outcome.announcement.find(" is Export Markups as CSV. Choose Reassign to move it."), std::string::npos);
  EXPECT_TRUE(editor.draft().empty());
  EXPECT_TRUE(editor.isPending(print));
  // The two keys differ while one waits: the row shows the wanted shift+cmd+e, but cmd+p stays in
  // effect.
  EXPECT_EQ(editor.shownKey(print)->spec(), "shift+cmd+e");
  EXPECT_EQ(editor.keyInEffect(print)->spec(), "cmd+p");
  // Print has no override yet, but the waiting key is enough to offer a reset, since resetRow
  // drops a pending key too.
  EXPECT_TRUE(editor.showsReset(print));
  // The second flag and the tip go together. They are set here because a key is waiting that
  // Reassign could move.
  EXPECT_EQ(editor.noteCell(print),
            (ShortcutNoteCell{"shift+cmd+e is Export Markups as CSV", true, true, "Take the key from Export Markups as CSV"}));

  // Everything below reads the state after the move, so the test stops here if the move fails.
  ASSERT_TRUE(editor.reassign("file.print"));
  // Moving a key takes two entries. The old holder needs an explicit empty text, because without
  // an entry its default shift+cmd+e would come back and clash with Print.
  EXPECT_EQ(editor.draft(), (ShortcutTable{{"file.exportCsv", ""}, {"file.print", "shift+cmd+e"}}));
  EXPECT_FALSE(editor.isPending(print));
  // The note goes to the command that lost its key, as plain information without the warning flag.
  // The row that gained the key has no note.
  EXPECT_EQ(editor.noteCell(csv), (ShortcutNoteCell{"shift+cmd+e moved to Print", false, false, {}}));
  EXPECT_FALSE(editor.noteCell(print));
  EXPECT_FALSE(editor.shownKey(csv));
  EXPECT_TRUE(editor.changed(csv));
  // Nothing waits any more: a second Reassign, or one for an unknown command, does nothing.
  EXPECT_FALSE(editor.reassign("file.print"));
  EXPECT_FALSE(editor.reassign("no.such"));
}

TEST(ShortcutEditorSteps, EscapeDropsTheWaitingKeyThenTheNote) {
  auto editor = editorOver();
  const auto& print = editorCommand("file.print");
  editor.recorded(KeySpec::parse("cmd+q"), print);  // refused: a note
  ASSERT_TRUE(editor.notes().contains("file.print"));
  // Save holds cmd+s, so this key waits instead of being refused.
  editor.recorded(KeySpec::parse("cmd+s"), print);  // a conflict replaces the note
  EXPECT_FALSE(editor.notes().contains("file.print"));
  // The result tells whether there was something to drop. The first call removes the waiting key
  // and returns true, and the second finds neither key nor note and returns false.
  EXPECT_TRUE(editor.cancelled(print));
  EXPECT_FALSE(editor.isPending(print));
  EXPECT_FALSE(editor.cancelled(print));
  editor.recorded(KeySpec::parse("cmd+q"), print);
  // With no key waiting, the same call removes the refusal note instead, and it again counts as
  // something dropped.
  EXPECT_TRUE(editor.cancelled(print));
  EXPECT_TRUE(editor.notes().empty());
  EXPECT_TRUE(editor.draft().empty());
}

// Covers the outcomes that settle at once: taken, cleared, refused or unchanged. A refusal beeps
// and leaves a note but does not touch the draft.
TEST(ShortcutEditorSteps, OutcomesOfARecordedKey) {
  struct Case {
    std::string what;
    std::string id;
    std::optional<std::string> key;  // none: Delete
    ShortcutTable draft;
    std::optional<std::string> note;
    bool beep;
  };
  // A refusal note is the key's label, a colon and the reason, as in "cmd+q: Kept for Quit Quova
  // PDF". Recording cmd+p on Print gives an empty draft, because a key equal to the one in effect
  // is not stored as an override.
  const std::vector<Case> cases = {
      {"a free key is taken", "file.print", "cmd+k", {{"file.print", "cmd+k"}}, std::nullopt, false},
      {"Delete leaves an explicit empty key", "file.save", std::nullopt, {{"file.save", ""}}, std::nullopt, false},
      {"Delete on a command without a key changes nothing", "file.setPrint", std::nullopt, {}, std::nullopt, false},
      {"a fixed command's key is refused", "file.print", "cmd+q", {}, "cmd+q: Kept for Quit Quova PDF", true},
      {"a key the desktop keeps is refused", "file.print", "alt+tab", {}, "alt+tab: Reserved by the desktop", true},
      {"a menu key needs Ctrl or Super", "file.print", "k", {}, "k: Menu commands need Ctrl or Super (or a function key)", true},
      {"a tool key must be a letter or digit", "tool.rect", "cmd+r", {}, "cmd+r: Tool keys are a letter or digit, with Shift or Alt", true},
      {"the key it has already", "file.print", "cmd+p", {}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto editor = editorOver();
    const auto& command = editorCommand(c.id);
    // A text that fails to parse also gives no key, so a misspelled key in the table would be run
    // as Delete.
    const auto outcome = editor.recorded(c.key ? KeySpec::parse(*c.key) : std::nullopt, command);
    EXPECT_EQ(editor.draft(), c.draft) << c.what;
    EXPECT_EQ(outcome.beep, c.beep) << c.what;
    auto it = editor.notes().find(c.id);
    // Comparing optionals checks both ways: a note that is missing and a note that was not
    // expected each fail the case.
    EXPECT_EQ(it != editor.notes().end() ? std::optional(it->second.text) : std::nullopt, c.note) << c.what;
    if (it != editor.notes().end()) {
      EXPECT_TRUE(it->second.warning) << c.what;
    }
    // A key waits after a conflict, and no case in this table uses a key that another changeable
    // command holds.
    EXPECT_TRUE(editor.pending().empty()) << c.what;
  }
}

TEST(ShortcutEditorSteps, NotesForSharedAndFixedKeys) {
  // Overrides that give two menu commands one key: each says which other command has it too.
  auto editor = editorOver({{"file.print", "cmd+s"}});
  // The override puts Print on Save's default cmd+s. Both rows warn, but no key is waiting, so
  // neither offers Reassign.
  EXPECT_EQ(editor.noteCell(editorCommand("file.print")), (ShortcutNoteCell{"Also Save", true, false, {}}));
  EXPECT_EQ(editor.noteCell(editorCommand("file.save")), (ShortcutNoteCell{"Also Print", true, false, {}}));
  const auto& quit = editorCommand("app.quit");
  EXPECT_EQ(editor.noteCell(quit), (ShortcutNoteCell{"Can't be changed", false, false, {}}));
  // A fixed command cannot be given another key, so it has nothing to reset.
  EXPECT_FALSE(editor.showsReset(quit));
  EXPECT_FALSE(editor.noteCell(editorCommand("view.fitWidth")));
  // The tip names the default cmd+p, not the overriding cmd+s that is in effect.
  EXPECT_EQ(editor.resetTip(editorCommand("file.print")), "Restore the default (cmd+p)");
  EXPECT_EQ(editor.resetTip(editorCommand("file.setPrint")), "Restore the default (none)");
}

TEST(ShortcutEditorSteps, ResetAndRestoreAllTouchOnlyTheWorkingCopy) {
  auto editor = editorOver({{"file.print", "cmd+k"}, {"file.save", ""}});
  // Fit Width holds cmd+1, so this key waits and is not in the draft. That gives resetRow below a
  // pending key to drop.
  editor.recorded(KeySpec::parse("cmd+1"), editorCommand("file.exportCsv"));
  ASSERT_TRUE(editor.isPending(editorCommand("file.exportCsv")));
  // Resetting erases the row's entry, which brings the default back. The override of Save stays.
  editor.resetRow("file.print");
  EXPECT_EQ(editor.draft(), (ShortcutTable{{"file.save", ""}}));
  EXPECT_FALSE(editor.changed(editorCommand("file.print")));
  editor.resetRow("file.exportCsv");
  EXPECT_TRUE(editor.pending().empty());
  // The refused key leaves a note, so restoreAll has both a note and the remaining override of
  // Save to remove.
  editor.recorded(KeySpec::parse("cmd+q"), editorCommand("file.print"));
  editor.restoreAll();
  EXPECT_TRUE(editor.draft().empty());
  EXPECT_TRUE(editor.pending().empty());
  EXPECT_TRUE(editor.notes().empty());
}

TEST(ShortcutRecorder, KeysWhileIdleAndWhileRecording) {
  using K = ShortcutRecorderKeys::Key;
  using A = ShortcutRecorderKeys::Action;
  // The recorder knows Ctrl as KeySpec::command, which is why the "Ctrl+…" cases below pass cmd.
  constexpr unsigned shift = KeySpec::shift, cmd = KeySpec::command;
  struct Case {
    const char* what;
    K key;
    unsigned mods;
    // hasSpec says whether the key press makes a shortcut at all; a modifier held on its own does
    // not.
    bool hasSpec, recording, fixed;
    A action;
  };
  // Tab, Delete and Escape have their special meaning while recording without a command modifier.
  // With cmd held, Tab and Delete are recorded like other keys. Shift does not count for backTab,
  // since Shift is part of that key.
  const std::vector<Case> cases = {
      {"Return starts", K::start, 0, true, false, false, A::start},
      {"a fixed command never starts", K::start, 0, true, false, true, A::pass},
      {"other keys pass while idle", K::other, cmd, true, false, false, A::pass},
      {"Escape passes while idle (the sheet's Cancel)", K::escape, 0, true, false, false, A::pass},
      {"a modifier shows while recording", K::modifier, cmd, false, true, false, A::held},
      {"Tab cancels and moves on", K::tab, 0, true, true, false, A::cancelMove},
      {"Shift+Tab cancels and moves back", K::backTab, shift, true, true, false, A::cancelMove},
      {"Delete clears", K::clear, 0, true, true, false, A::clear},
      {"Escape cancels only the recording", K::escape, 0, true, true, false, A::cancel},
      {"Ctrl+Q is recorded", K::other, cmd, true, true, false, A::record},
      {"Ctrl+Delete is recorded", K::clear, cmd, true, true, false, A::record},
      {"Ctrl+Tab is recorded", K::tab, cmd, true, true, false, A::record},
      {"a key that makes no shortcut beeps", K::other, 0, false, true, false, A::refuse},
      {"Return while recording is recorded", K::start, 0, true, true, false, A::record},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShortcutRecorderKeys::decide(c.key, c.mods, c.hasSpec, c.recording, c.fixed), c.action) << c.what;
}

TEST(ShortcutEditorText, TheIntroductionNamesTheKeysOfTheShippedCatalogue) {
  // Reads the real resource file from the source tree, so a change to the shipped catalogue is
  // checked against the introduction text.
  std::ifstream in(std::filesystem::path(QUOVA_SOURCE_DIR) / "resources" / "shortcuts.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto catalog = ShortcutCatalog::parse(text.str());
  ASSERT_TRUE(catalog);
  const std::string intro = ShortcutEditor::introduction(*catalog, editorLabel);
  // The fixed keys are collected from the catalogue and not listed here, so a newly fixed command
  // is covered without changing the test. Each one must have a default key.
  std::vector<std::string> fixed;
  for (const auto& c : catalog->commands())
    if (c.fixed) fixed.push_back(c.defaultKey()->spec());
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(fixed.empty());
  for (const auto& key : fixed) EXPECT_NE(intro.find(key), std::string::npos) << key << " in " << intro;
  // The introduction must name at least the first reserved key of this build, so the order of the
  // reserved list matters here.
  EXPECT_NE(intro.find(catalog->reserved().front().key.spec()), std::string::npos) << intro;
  EXPECT_NE(intro.find("cmd+tab, which moves between panes"), std::string::npos) << intro;
}

}  // namespace
}  // namespace quova

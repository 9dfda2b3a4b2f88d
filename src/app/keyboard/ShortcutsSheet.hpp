#pragma once
// The shortcut editor: one per process, a sheet of 720×600 on a window (or a window of its own,
// centred) listing every command of the shortcut catalogue with a key recorder, a reset button and a
// note. Changes go into a working copy; OK stores it as the user's overrides and binds the keys, Cancel
// drops it.
//
// Recording Ctrl+Q or Ctrl+W must record the key, not quit or close: the editor's window is kept out of
// the Gtk::Application, so the application's accelerators never run in it, and its own key controller
// hands every key press to a recording recorder before the window's shortcuts (Escape, Return) see it.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/Sheet.hpp"
#include "app/keyboard/KeyRecorder.hpp"
#include "core/keyboard/ShortcutEditor.hpp"

namespace quova {

class MainMenuBar;
class Doc;

class ShortcutsSheet {
 public:
  ~ShortcutsSheet();
  ShortcutsSheet(const ShortcutsSheet&) = delete;
  ShortcutsSheet& operator=(const ShortcutsSheet&) = delete;

  // The open editor, if any.
  static ShortcutsSheet* current();
  // Opens the editor on `parent` (none: centred on its own); an open editor only comes to the front.
  static ShortcutsSheet& show(Gtk::Window* parent);
  // The menu bar that OK binds the keys to (the application's).
  using BarSource = std::function<MainMenuBar*()>;
  static BarSource& menuBar();

  Gtk::Window& window() { return *window_; }
  Gtk::SearchEntry& search() { return *search_; }
  const ShortcutEditor& editor() const { return *editor_; }

  // Rebuilds the rows from the search text; `keepScroll` keeps the table where it was.
  void reload(bool keepScroll);
  // A key recorded for a command, exactly as its recorder reports it (none: Delete).
  void recorded(const std::optional<KeySpec>& key, const ShortcutCommand& command);
  void reassign(const std::string& id);
  void resetRow(const std::string& id);
  void restoreAll();
  void cancel();
  // OK: the working copy becomes the user's overrides and the keys are bound.
  void done();

  // Scrolls the command's row into view and answers its recorder once the table shows it.
  KeyRecorder* recorder(const std::string& id);
  // The recorder recording now, if any.
  KeyRecorder* recording() const { return recording_; }

  // Records three keys through the editor's recording path and scrolls below Print.
  void demo();
  // Opens the editor on `window` and plays QUOVA_SHORTCUTS_DEMO, QUOVA_SHORTCUTS_SEARCH and
  // QUOVA_SHORTCUTS_KEYS; with keys, the result is stored and reported on standard error. Returns
  // whether the editor was left open.
  static bool screenshotAid(Gtk::Window& window, const std::function<void()>& beforeCommit = {});
  // The capture id "shortcuts": the aid on the document's window, then a picture of the editor.
  static bool captureAid(const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out);

 private:
  explicit ShortcutsSheet(Gtk::Window* parent);
  void build();
  void close();
  void cancelled(const ShortcutCommand& command);
  bool keyPressed(guint keyval, Gdk::ModifierType state, GdkEvent* event);
  void bindCell(const std::string& column, Gtk::Box& cell, size_t row);
  void scrollToRow(size_t row);
  double rowTop(size_t row) const;

  std::unique_ptr<ShortcutEditor> editor_;
  std::vector<ShortcutEditorRow> rows_;
  Gtk::Window* parent_ = nullptr;
  std::unique_ptr<Sheet> window_;
  Gtk::SearchEntry* search_ = nullptr;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Glib::RefPtr<Gtk::StringList> model_;
  Glib::RefPtr<Gtk::CssProvider> css_;
  std::map<std::string, KeyRecorder*, std::less<>> recorders_;
  KeyRecorder* recording_ = nullptr;
  std::optional<double> keptScroll_;  // where a reload keeps the table until its rows are measured
};

}  // namespace quova

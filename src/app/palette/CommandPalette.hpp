#pragma once
// The command palette: a card over the window's drawing with a search field and a list of everything
// the user can run (menu commands, tools, presets, stamps, sheets, markups), filtered on every
// keystroke. Up and Down move by one row, Page Up and Page Down by eight, Return or a click runs the
// selected entry, Escape or a click outside the card closes it and gives the keyboard back to the
// drawing; the focus leaving the field closes it where the focus went. One per document window at a
// time; main thread only.
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/palette/PaletteCatalog.hpp"
#include "core/palette/PaletteRanking.hpp"

namespace quova {

class Doc;

class CommandPalette : public Gtk::Box {
 public:
  static constexpr int cardWidth = 560;
  static constexpr int maxListHeight = 380;
  static constexpr int emptyListHeight = 44;

  // Opens the palette over the document's drawing, or closes the one it shows.
  static void toggle(Doc& doc);
  // The palette the document shows, none while it has none (or it is fading out).
  static CommandPalette* shown(Doc& doc);
  // The card's top for a stage of this height: 14 % of it, kept within 56 and 140.
  static int cardTop(int height);

  CommandPalette(Doc& doc, std::vector<PaletteEntry> catalog);
  ~CommandPalette() override;

  // The query as if typed.
  void setQuery(const std::string& text);
  Gtk::Entry& field() { return field_; }
  // The keyboard focus is in the search field.
  bool fieldFocused();
  const std::vector<PaletteEntry>& catalog() const { return catalog_; }
  const PaletteResult& result() const { return result_; }
  // The row index selected, none without one.
  std::optional<size_t> selected() const { return selected_; }
  const PaletteEntry* selectedEntry() const;
  // "1 result", "12 results".
  std::string countText() const { return count_.get_text(); }
  // The list's height: the rows' heights added up, at most 380; 44 for "No matches".
  int listHeight() const { return listHeight_; }
  // How long the last refilter took to rank the catalogue, without building the rows (ms).
  double rankingTime() const { return rankingMs_; }
  // Moves the selection by `delta` entry rows, clamped at both ends.
  void move(int delta);
  // Runs the selected entry: a disabled one beeps and the palette stays.
  void runSelected();
  // Closes; `focusDrawing` gives the keyboard back to the drawing.
  void close(bool focusDrawing);
  // One line for developer runs: the entries, the query and the first 14 rows.
  std::string report() const;

 private:
  void refilter();
  void select(std::optional<size_t> row, bool scroll);
  Gtk::Widget* makeRow(const PaletteRow& row);
  void newList();
  // Makes the rows up to (not including) `end`.
  void buildRows(size_t end);
  void perform(const PaletteEntry& entry);
  void checkFocusLater();

  Doc& doc_;
  std::weak_ptr<bool> docAlive_;
  std::vector<PaletteEntry> catalog_;
  PaletteResult result_;
  std::optional<size_t> selected_;
  int listHeight_ = 0;
  double rankingMs_ = 0;
  bool closing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  Gtk::Box card_{Gtk::Orientation::VERTICAL};
  Gtk::Box searchRow_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label magnifier_;
  Gtk::Entry field_;
  Gtk::Label scope_;
  Gtk::DrawingArea glow_;
  Gtk::ScrolledWindow scroller_;
  // The list of the current rows; a list replaced by a newer query is let go on a later turn, so
  // that a keystroke does not wait for its rows to be taken down.
  std::unique_ptr<Gtk::ListBox> list_;
  std::vector<std::unique_ptr<Gtk::ListBox>> retired_;
  size_t built_ = 0;        // the rows made so far; the rest are made on idle turns
  unsigned generation_ = 0;
  Gtk::Label empty_;
  Gtk::Box footer_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label hints_;
  Gtk::Label count_;
  std::vector<Gtk::ListBoxRow*> rowWidgets_;
  Glib::RefPtr<Gtk::CssProvider> css_;
};

// The catalogue of a document's palette: the menu bar with the keys in effect, the tools, the tool
// chest, the document's project tools, the stamps, the sheets and the markups.
std::vector<PaletteEntry> paletteCatalogFor(Doc& doc);

}  // namespace quova

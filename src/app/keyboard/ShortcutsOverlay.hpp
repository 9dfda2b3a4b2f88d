#pragma once
// The shortcut card: a card over a document's drawing that lists every keyboard shortcut in effect when
// it opened, in two balanced columns of groups, with a filter field. Escape clears the filter, then
// closes; a click outside the card or its close button closes it too, and the drawing gets the keyboard
// back. One card per document at a time; main thread only.
#include <gtkmm.h>

#include <memory>
#include <string>
#include <vector>

#include "core/keyboard/ShortcutCard.hpp"

namespace quova {

class Doc;

class ShortcutsOverlay : public Gtk::Widget {
 public:
  static constexpr int cardWidth = 760;
  static constexpr int cardHeight = 600;
  static constexpr int margin = 24;

  // Opens a card over the document's drawing, or closes the one it shows.
  static void toggle(Doc& doc);
  // The card the document shows; none while it has none or the card is closing.
  static ShortcutsOverlay* shown(Doc& doc);

  ShortcutsOverlay(Doc& doc, std::vector<ShortcutGroup> catalog);
  ~ShortcutsOverlay() override;

  // Fades out and leaves; the drawing takes the keyboard. A second call does nothing.
  void close();
  // Clears the filter when it holds text, else closes.
  void escape();
  void setFilter(const std::string& text);
  std::string filter() const;
  Gtk::SearchEntry& filterField() { return filter_; }
  Gtk::Widget& card() { return card_; }
  // The groups each column lists now.
  const ShortcutCard::Columns& columns() const { return columns_; }
  bool showsEmpty() const { return empty_.get_visible(); }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void build();
  void rebuild();
  Gtk::Widget* makeColumn(const std::vector<ShortcutGroup>& groups);

  Doc& doc_;
  std::vector<ShortcutGroup> catalog_;
  ShortcutCard::Columns columns_;
  Gtk::Box card_{Gtk::Orientation::VERTICAL};
  Gtk::SearchEntry filter_;
  Gtk::Box columnsBox_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label empty_;
  Glib::RefPtr<Gtk::CssProvider> css_;
  bool closing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quova

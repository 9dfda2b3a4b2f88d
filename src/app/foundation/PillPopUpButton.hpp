#pragma once
// A pill-shaped pop-up button: its title before an up-down chevron, cut with an ellipsis 4 pt before
// the chevron when it is too long; a click (or Space, Return, Down) opens the list of its items.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/ui/Paint.hpp"

namespace quova {

class PillPopUpButton : public Gtk::Widget {
 public:
  static constexpr int minimumWidth = 46;
  explicit PillPopUpButton(bool pullsDown = false);
  ~PillPopUpButton() override;

  void setItems(std::vector<std::string> items);
  const std::vector<std::string>& items() const { return items_; }
  // How an item shows in the list: a plain item, an item indented one level, a header that cannot be
  // chosen, or a separator line (its text is not shown).
  enum class RowKind { item, indented, header, separator };
  void setRowKind(int index, RowKind kind);
  RowKind rowKind(int index) const;
  // The title shown while no item is selected (a value that none of the items lists); empty by default.
  void setUnlistedTitle(std::string title);
  // The selected item; -1 for none.
  int selectedIndex() const { return selected_; }
  void selectIndex(int index);
  // The title shown: the selected item (a pull-down always shows its first item).
  std::string title() const;
  sigc::signal<void(int)>& signalChanged() { return changed_; }

  void setFont(const Pango::FontDescription& font);
  bool isHighlighted() const { return highlighted_; }

  // Where the title is drawn and whether it is cut short, at the current size.
  Rect titleRect() const;
  Rect chevronRect() const;
  bool titleIsTruncated() const;

  void open();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Glib::RefPtr<Pango::Layout> titleLayout() const;
  void detach();

  bool pullsDown_;
  std::vector<std::string> items_;
  std::vector<RowKind> kinds_;
  std::string unlistedTitle_;
  int selected_ = -1;
  bool highlighted_ = false;
  Pango::FontDescription font_;
  Glib::RefPtr<Gdk::Paintable> chevron_;
  Gtk::Popover* popover_ = nullptr;
  Gtk::ListBox* list_ = nullptr;
  sigc::signal<void(int)> changed_;
};

}  // namespace quova

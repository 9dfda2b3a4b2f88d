#pragma once
// A pill-shaped combo box: an editable text with a down chevron that opens its list of items. While the
// text is being edited the pill has the accent outline and the editor shows the text, clear of the
// chevron.
#include <gtkmm.h>

#include <string>
#include <vector>

#include "core/ui/Paint.hpp"

namespace quova {

class PillComboBox : public Gtk::Widget {
 public:
  PillComboBox();
  ~PillComboBox() override;

  void setItems(std::vector<std::string> items);
  std::string text() const;
  void setText(const std::string& text);
  void setFont(const Pango::FontDescription& font);
  bool isEditing() const { return editing_; }
  Gtk::Text& editor() { return *text_; }
  // Where the editor sits within the combo box.
  Rect editorRect() const;
  sigc::signal<void()>& signalChanged() { return changed_; }
  // The user settled on a value: chose an item of the list, or pressed Return in the editor.
  sigc::signal<void()>& signalChosen() { return chosen_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  double lineHeight() const;
  void detach();

  Gtk::Text* text_ = nullptr;
  Gtk::Popover* popover_ = nullptr;
  Gtk::ListBox* list_ = nullptr;
  std::vector<std::string> items_;
  Pango::FontDescription font_;
  Glib::RefPtr<Gdk::Paintable> chevron_;
  bool editing_ = false;
  sigc::signal<void()> changed_;
  sigc::signal<void()> chosen_;
};

}  // namespace quova

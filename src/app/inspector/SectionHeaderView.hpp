#pragma once
// The header row of one section of the Properties form: a disclosure chevron, the section's title as a
// caption, a thin rule taking the free width, and for sections that leave out empty rows a small
// button that shows them ("3 empty") or leaves them out again ("Hide empty"). The buttons change only the
// settings and call `changed`; the header shows the new state when the form is shown again.
#include <gtkmm.h>

#include <functional>

#include "core/inspector/InspectorSections.hpp"

namespace quova {

class CaptionField;

class SectionHeaderView : public Gtk::Box {
 public:
  SectionHeaderView(inspector::Section section, std::function<void()> changed);

  const inspector::Section& section() const { return section_; }
  void show(const inspector::HeaderState& state);
  bool isOpen() const { return open_; }
  Gtk::Button& disclosure() { return *disclosure_; }
  Gtk::Button& emptyButton() { return *empty_; }

  void toggle();
  void toggleEmpty();

 private:
  inspector::Section section_;
  std::function<void()> changed_;
  Gtk::Button* disclosure_ = nullptr;
  CaptionField* title_ = nullptr;
  Gtk::Button* empty_ = nullptr;
  bool open_ = true;
};

}  // namespace quova

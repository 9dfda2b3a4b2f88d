#pragma once
// The rows of the Markups List table: one widget that shows either a markup (colour chip, title,
// detail, file and trailing texts) or a group header (chevron, title, count, totals), filled from the
// texts the row model composes; and the colour chip with a collaborator's presence dot.
#include <gtkmm.h>

#include <optional>
#include <string>
#include <utility>

#include "app/foundation/CaptionField.hpp"
#include "core/foundation/Colour.hpp"
#include "core/markups/ListTexts.hpp"

namespace quova {

// The 14 x 14 colour chip of a markup row: its fill at alpha 0.6 and a 1.5-pt outline (the strong
// border colour when the markup has none), and a collaborator's dot on its upper right corner.
class SwatchView : public Gtk::Widget {
 public:
  static constexpr int size = 14;
  SwatchView();
  void set(std::optional<Colour> stroke, std::optional<Colour> fill);
  // A collaborator who has this markup selected: their colour and name; none hides the dot.
  void setPresence(std::optional<std::pair<Colour, std::string>> presence);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  std::optional<Colour> stroke_;
  std::optional<Colour> fill_;
  std::optional<Colour> dot_;
};

class MarkupsRow : public Gtk::Box {
 public:
  // The height of group headers, and of markup rows at the comfortable row pitch.
  static constexpr int height = 24;
  MarkupsRow();
  void setHeight(int rowHeight);

  void showMarkup(const ListTexts::MarkupCell& cell, std::optional<std::pair<Colour, std::string>> presence);
  void showHeader(const ListTexts::HeaderCell& cell, bool hairline);
  // A row whose content is unknown draws nothing.
  void showNothing();
  bool isHeader() const { return header_.get_visible(); }
  // Called with the row's selected state: on the selection's tint the texts take the theme's
  // selected-text colour, and their own colours again when the row is not selected.
  void setSelected(bool selected);
  bool selectedLook() const { return selected_; }
  // Whether a point of the row lies on a header's count, grown by 4 points on every side.
  bool countHit(double x, double y);

  // The table row this widget shows now, and what watches that row's selected state.
  guint position = 0;
  sigc::connection selectedWatch;
  // What fills the row again when its markup changes in place or its position moves.
  sigc::connection changeWatch;
  sigc::connection positionWatch;

  // For tests and the screen reader.
  std::string titleText() const { return title_.get_text(); }
  std::string detailText() const { return detail_.get_text(); }
  std::string headerTitle() { return headerTitle_.label().get_text(); }
  std::string headerCount() { return count_.label().get_text(); }
  Gtk::Widget& headerCountView() { return count_; }


 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  Gtk::Box markup_{Gtk::Orientation::HORIZONTAL, 6};
  SwatchView swatch_;
  Gtk::Box texts_{Gtk::Orientation::HORIZONTAL, 5};
  Gtk::Label title_;
  Gtk::Label detail_;
  Gtk::Label file_;
  Gtk::Label trailing_;

  Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 4};
  Gtk::Image chevron_;
  CaptionField headerTitle_;
  CaptionField count_;
  Gtk::Label totals_;
  bool hairline_ = false;
  bool selected_ = false;
};

}  // namespace quova

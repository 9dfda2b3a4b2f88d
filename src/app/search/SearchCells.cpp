/*
 * Draws the result rows of a search, with cells meant to be filled again and again. Each show()
 * first compares what it is given with what the cell holds and leaves the widgets alone when
 * nothing has changed. Colours are written into Pango attributes, so they don't follow a change of
 * theme by themselves: each cell remembers the appearance it was drawn in and draws again when
 * that differs. In a hit cell, show() sets the parts that don't depend on the selection and
 * setSelected() draws the rest.
 */
#include "app/search/SearchCells.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {
constexpr int kSearchCellInset = 8;  // the panel rows' horizontal inset

// Turns a channel from 0 to 1 into Pango's 16 bits, rounded: 0.25 gives 16384. Values outside that
// range aren't clamped.
guint16 searchCell16(double v) { return static_cast<guint16>(v * 65535 + 0.5); }

// Pango keeps colour and opacity as separate attributes, so both are set over the same range. The
// range is in bytes, with the end left out, and by default covers the whole text. The alpha given
// multiplies the colour's own: 0.8 on an opaque colour gives 52428.
void searchCellColour(Pango::AttrList& list, const Colour& c, double alpha = 1.0, guint start = 0,
                      guint end = G_MAXUINT) {
  auto fg = Pango::Attribute::create_attr_foreground(searchCell16(c.red), searchCell16(c.green), searchCell16(c.blue));
  fg.set_start_index(start);
  fg.set_end_index(end);
  list.insert(fg);
  auto a = Pango::Attribute::create_attr_foreground_alpha(searchCell16(c.alpha * alpha));
  a.set_start_index(start);
  a.set_end_index(end);
  list.insert(a);
}

Pango::AttrList searchCellText(double points, Pango::Weight weight, Theme::Token colour, double alpha = 1.0) {
  Pango::AttrList list;
  // Pango sizes are in 1024ths of a point, so 11.5 points become 11776.
  auto size = Pango::Attribute::create_attr_size(static_cast<int>(points * PANGO_SCALE));
  list.insert(size);
  auto bold = Pango::Attribute::create_attr_weight(weight);
  list.insert(bold);
  searchCellColour(list, Theme::colour(colour), alpha);
  return list;
}
}  // namespace

SearchHeaderCell::SearchHeaderCell() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6) {
  set_valign(Gtk::Align::END);
  set_margin_bottom(3);
  set_margin_end(kSearchCellInset);
  title_.set_xalign(0);
  // The title takes all spare width and is shortened in its middle, which keeps the count whole at
  // the right edge.
  title_.set_hexpand(true);
  title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  count_.set_xalign(1);
  auto counts = searchCellText(10, Pango::Weight::MEDIUM, Theme::Token::textFaint);
  auto tabular = Pango::Attribute::create_attr_font_features("tnum");
  counts.insert(tabular);
  count_.set_attributes(counts);
  append(title_);
  append(count_);
}

void SearchHeaderCell::show(const SearchHits::Row& row) {
  // The kind of header is part of the comparison below, since a file and a sheet with the same
  // title look different.
  const bool file = row.type == SearchHits::Row::Type::file;
  const std::string title = SearchHits::headerTitle(row);
  const std::string count = std::to_string(row.count);
  // A cell shown again with the same header (the same search made again) is left as it is.
  if (shown_ && shown_->first == file && shown_->second == title && count_.get_text().raw() == count &&
      appearance_ == Theme::appearance())
    return;
  shown_ = std::make_pair(file, title);
  appearance_ = Theme::appearance();
  title_.set_text(title);
  auto look = file ? searchCellText(11.5, Pango::Weight::SEMIBOLD, Theme::Token::text)
                   : searchCellText(9.5, Pango::Weight::SEMIBOLD, Theme::Token::textMuted);
  title_.set_attributes(look);
  // Sheet headers are indented by 12 and file headers by 8, so sheets read as lying under their
  // file; hit cells use 12 too.
  set_margin_start(file ? kSearchCellInset : kSearchCellInset + 4);
  count_.set_text(count);
  axLabel(*this, SearchHits::headerSpoken(title, row.count));
}

SearchHitCell::SearchHitCell() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 5) {
  set_margin_start(kSearchCellInset + 4);
  set_margin_end(kSearchCellInset);
  badge_.set_pixel_size(12);
  badge_.set_valign(Gtk::Align::CENTER);
  label_.set_xalign(0);
  label_.set_ellipsize(Pango::EllipsizeMode::END);
  label_.set_single_line_mode(true);
  detail_.set_xalign(0);
  detail_.set_ellipsize(Pango::EllipsizeMode::END);
  lines_.set_valign(Gtk::Align::CENTER);
  lines_.set_hexpand(true);
  lines_.append(label_);
  lines_.append(detail_);
  append(badge_);
  append(lines_);
}

void SearchHitCell::show(const Json& hit) {
  // The face is worked out first and compared field by field. The test of selected_ keeps a cell
  // that has never been drawn from matching an empty face.
  auto face = SearchHits::hitFace(hit);
  // A cell shown again with the same hit (the same search made again) keeps what it shows.
  if (selected_ && face.snippet == face_.snippet && face.bold == face_.bold && face.badge == face_.badge &&
      face.detail == face_.detail && face.spoken == face_.spoken) {
    // Even with the same hit the cell may still be drawn as selected or in the old theme's
    // colours; this call puts both right and returns early when neither applies.
    setSelected(false);
    return;
  }
  face_ = std::move(face);
  using Badge = SearchHits::HitFace::Badge;
  // A hit without a badge gets the markup image too, made invisible below. The image is set again
  // only when it changes between the two.
  const Badge look = face_.badge == Badge::symbol ? Badge::symbol : Badge::markup;
  if (badgeShown_ != look) {
    if (look == Badge::symbol) badge_.set(Symbols::image("viewfinder", "\u2316", 12));
    else badge_.set(Symbols::image("text.bubble", "\u2026", 12));
    badgeShown_ = look;
  }
  // A hit without a badge keeps its place, so that the texts line up.
  badge_.set_opacity(face_.badge == Badge::none ? 0 : 1);
  axElement(badge_, false);
  detail_.set_text(face_.detail);
  detail_.set_visible(!face_.detail.empty());
  setTooltipText(label_, face_.snippet);
  axLabel(*this, face_.spoken);
  // Forgetting the state makes the next call draw. Without it a cell that was already unselected
  // would return early and go on showing the previous hit's text.
  selected_.reset();
  setSelected(false);
}

// Also the place where the snippet and its attributes are set, so a new face isn't visible until
// this has run. An empty selected_ equals neither true nor false and so always draws.
void SearchHitCell::setSelected(bool selected) {
  if (selected_ == selected && appearance_ == Theme::appearance()) return;
  selected_ = selected;
  appearance_ = Theme::appearance();
  label_.set_text(face_.snippet);
  auto list = searchCellText(11.5, Pango::Weight::NORMAL, selected ? Theme::Token::accent : Theme::Token::textMuted);
  if (face_.bold) {
    // The range is used as byte offsets into the snippet, with the end left out: for "type" in
    // "wall type" it is 5 to 9.
    const auto [from, to] = *face_.bold;
    auto bold = Pango::Attribute::create_attr_weight(Pango::Weight::BOLD);
    bold.set_start_index(static_cast<guint>(from));
    bold.set_end_index(static_cast<guint>(to));
    list.insert(bold);
    // Inserted after the attributes for the whole text, so that in the matched range this colour
    // wins over the muted one, even for a match at the very start.
    searchCellColour(list, Theme::colour(selected ? Theme::Token::accent : Theme::Token::text), 1.0,
                     static_cast<guint>(from), static_cast<guint>(to));
  }
  label_.set_attributes(list);
  auto detailLook = searchCellText(10, Pango::Weight::NORMAL, selected ? Theme::Token::accent : Theme::Token::textFaint,
                                   selected ? 0.8 : 1.0);
  detail_.set_attributes(detailLook);
}

}  // namespace quova

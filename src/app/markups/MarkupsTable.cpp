/*
 * Fills one table line that can turn from a markup into a group header or an empty row and back.
 * The row builds both layouts once and afterwards only switches which of its two boxes is visible;
 * that visibility also tells a header from a markup in hit testing. Filling it again replaces or
 * clears what the layout would otherwise keep from its previous content, tooltips included. The
 * selected look is held apart from the content and works by swapping CSS colour classes, while the
 * chip paints itself from the colours last handed to it.
 */
#include "app/markups/MarkupsTable.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ThemeText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {
// The horizontal inset of panel table rows.
constexpr int kContentInset = 8;

// Ellipsizing lets a label shrink below the width of its text, so a long text is cut rather than
// widening the row. The xalign of 0 set here means a caller that wants right-aligned text must set
// it again afterwards.
void plainLabel(Gtk::Label& label, double size, int weight, Theme::Token colour, Pango::EllipsizeMode ellipsize) {
  label.set_single_line_mode(true);
  label.set_ellipsize(ellipsize);
  label.set_xalign(0);
  AppCss::addFont(label, size, weight);
  AppCss::addColour(label, colour);
}

// The colours a markup row's texts have when the row is not selected.
constexpr Theme::Token kTitleColour = Theme::Token::text;
constexpr Theme::Token kDetailColour = Theme::Token::textMuted;
constexpr Theme::Token kFaintColour = Theme::Token::textFaint;
}  // namespace

// --- SwatchView ---------------------------------------------------------------------------------

SwatchView::SwatchView() : Glib::ObjectBase("QuovaMarkupSwatch") { set_overflow(Gtk::Overflow::VISIBLE); }

void SwatchView::set(std::optional<Colour> stroke, std::optional<Colour> fill) {
  stroke_ = stroke;
  fill_ = fill;
  queue_draw();
}

void SwatchView::setPresence(std::optional<std::pair<Colour, std::string>> presence) {
  // Only the colour is kept for painting; the name goes into the tooltip alone, so the two are set
  // and cleared together.
  dot_ = presence ? std::optional<Colour>(presence->first) : std::nullopt;
  if (presence) setTooltipText(*this, "Selected by " + presence->second);
  else set_has_tooltip(false);
  queue_draw();
}

void SwatchView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const Rect chip = Rect{0, 0, size, size}.inset(1, 1);
  // Without a fill the chip stays hollow. The inset of 1 leaves a 12 x 12 chip inside the 14 x 14
  // widget, and the outline goes over the fill's edge.
  if (fill_) Painter::fill(snapshot, chip, 4, fill_->withAlpha(0.6));
  Painter::stroke(snapshot, chip, 4, stroke_.value_or(Theme::borderStrong()), 1.5);
  if (dot_) {
    // On the chip's upper right corner: 8 pt wide, its centre 5 pt above the row's centre.
    const Rect dot{11, size / 2.0 - 5 - 4, 8, 8};
    // With a size of 14 the dot spans x 11 to 19 and y -2 to 6, beyond the widget's own bounds, so
    // it relies on the visible overflow set in the constructor. A radius of 4 makes the 8 x 8
    // square round.
    Painter::fill(snapshot, dot, 4, *dot_);
    Painter::stroke(snapshot, dot, 4, Theme::surface(), 1.5);
  }
}

void SwatchView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  // Both orientations get the same fixed size, and -1 reports that there is no baseline to align
  // to.
  minimum = natural = size;
  minimumBaseline = naturalBaseline = -1;
}

// --- MarkupsRow ---------------------------------------------------------------------------------

MarkupsRow::MarkupsRow() : Glib::ObjectBase("QuovaMarkupsRow"), Gtk::Box(Gtk::Orientation::HORIZONTAL) {
  set_size_request(-1, height);
  add_css_class("markups-row");

  // Markup: chip, title and detail side by side (the detail takes the free width), file, trailing.
  plainLabel(title_, 11, 500, kTitleColour, Pango::EllipsizeMode::END);
  plainLabel(detail_, 11, 400, kDetailColour, Pango::EllipsizeMode::END);
  // The cut falls in the middle so that both the start and the end of a long file name stay
  // readable.
  plainLabel(file_, 10, 400, kFaintColour, Pango::EllipsizeMode::MIDDLE);
  plainLabel(trailing_, 10, 400, kFaintColour, Pango::EllipsizeMode::END);
  // Must follow plainLabel, which aligns to the left.
  trailing_.set_xalign(1);
  file_.set_xalign(1);
  detail_.set_hexpand(true);
  texts_.set_hexpand(true);
  texts_.append(title_);
  texts_.append(detail_);
  swatch_.set_valign(Gtk::Align::CENTER);
  markup_.append(swatch_);
  markup_.append(texts_);
  markup_.append(file_);
  markup_.append(trailing_);
  markup_.set_hexpand(true);
  markup_.set_valign(Gtk::Align::CENTER);
  markup_.set_margin_start(kContentInset);
  markup_.set_margin_end(kContentInset);
  append(markup_);

  // Header: chevron, caption-style title, count, then the totals at the trailing edge.
  chevron_.set_pixel_size(10);
  chevron_.set_size_request(10, 10);
  AppCss::addColour(chevron_, Theme::Token::textFaint);
  headerTitle_.setShowsTick(false);
  count_.setShowsTick(false);
  plainLabel(totals_, 10, 400, Theme::Token::textMuted, Pango::EllipsizeMode::END);
  totals_.set_xalign(1);
  totals_.set_hexpand(true);
  header_.append(chevron_);
  header_.append(headerTitle_);
  header_.append(count_);
  header_.append(totals_);
  // These margins add to the box's spacing of 4, giving 8 after the chevron and 10 between the
  // count and the totals.
  chevron_.set_margin_end(4);
  count_.set_margin_end(6);
  header_.set_hexpand(true);
  header_.set_valign(Gtk::Align::CENTER);
  header_.set_margin_start(kContentInset + 2);
  header_.set_margin_end(kContentInset);
  header_.set_margin_top(2);
  append(header_);
  // A new row starts in the markup layout; isHeader() reads this visibility, so the two boxes must
  // not be shown together.
  header_.set_visible(false);
}

void MarkupsRow::showMarkup(const ListTexts::MarkupCell& cell, std::optional<std::pair<Colour, std::string>> presence) {
  header_.set_visible(false);
  markup_.set_visible(true);
  hairline_ = false;
  swatch_.set(cell.stroke, cell.fill);
  swatch_.setPresence(std::move(presence));
  title_.set_text(cell.title);
  detail_.set_text(cell.detail);
  // A hidden child takes no spacing in the box, so an empty text leaves no gap.
  detail_.set_visible(!cell.detail.empty());
  trailing_.set_text(cell.trailing);
  trailing_.set_visible(!cell.trailing.empty());
  if (cell.trailingTip) setTooltipText(trailing_, *cell.trailingTip);
  else trailing_.set_has_tooltip(false);
  file_.set_text(cell.file);
  file_.set_visible(!cell.file.empty());
  if (cell.file.empty()) file_.set_has_tooltip(false);
  else setTooltipText(file_, cell.fileTip);
  // Joins the non-empty parts for the screen reader: title "Area", detail "12 m", no file and
  // trailing "3" give "Area, 12 m, 3".
  std::string spoken = cell.title;
  for (const std::string* part : {&cell.detail, &cell.file, &cell.trailing})
    if (!part->empty()) spoken += ", " + *part;
  axLabel(*this, spoken);
  queue_draw();
}

// Leaves the markup labels with their old texts, which stay hidden until showMarkup() overwrites
// them.
void MarkupsRow::showHeader(const ListTexts::HeaderCell& cell, bool hairline) {
  markup_.set_visible(false);
  header_.set_visible(true);
  hairline_ = hairline;
  chevron_.set(cell.open ? Glyphs::chevronDown(8) : Glyphs::chevronRight(8));
  axLabel(chevron_, std::string(cell.open ? "Collapse" : "Expand"));
  ThemeText::setCaption(headerTitle_.label(), cell.title, Theme::Token::textMuted);
  // The caption was set on the inner label directly, so the field around it is asked to measure
  // itself again.
  headerTitle_.queue_resize();
  setTooltipText(headerTitle_, cell.titleTip);
  count_.setCaption(cell.count);
  setTooltipText(count_, cell.countTip);
  totals_.set_text(cell.totals);
  if (cell.totalsTip) setTooltipText(totals_, *cell.totalsTip);
  else totals_.set_has_tooltip(false);
  axLabel(*this, cell.spoken);
  queue_draw();
}

// Clears the spoken label as well, so a screen reader does not announce the previous content;
// countHit() is false in this state.
void MarkupsRow::showNothing() {
  markup_.set_visible(false);
  header_.set_visible(false);
  hairline_ = false;
  axLabel(*this, std::nullopt);
  queue_draw();
}

void MarkupsRow::setHeight(int rowHeight) { set_size_request(-1, rowHeight); }

void MarkupsRow::setSelected(bool selected) {
  // The constructor gave the labels their own colours, which matches the initial false, so an
  // unchanged state needs no work.
  if (selected == selected_) return;
  selected_ = selected;
  // Selected, the texts take the colour the theme gives the selected row's text (they inherit it);
  // otherwise their own.
  const std::pair<Gtk::Label*, Theme::Token> texts[] = {
      {&title_, kTitleColour}, {&detail_, kDetailColour}, {&file_, kFaintColour}, {&trailing_, kFaintColour}};
  for (auto [label, colour] : texts) {
    // Taking the class away lets the inherited colour through. The tokens must be the ones the
    // constructor applied, or the label would keep its old class.
    if (selected) label->remove_css_class(AppCss::colourClass(colour));
    else AppCss::addColour(*label, colour);
  }
}

// The point is in the row's own coordinates, as the count's bounds are computed relative to the
// row. A count at x 40 with width 20 is hit from 36 to 64.
bool MarkupsRow::countHit(double x, double y) {
  if (!header_.get_visible()) return false;
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(GTK_WIDGET(count_.gobj()), GTK_WIDGET(gobj()), &bounds)) return false;
  const double grow = 4;
  return x >= bounds.origin.x - grow && x <= bounds.origin.x + bounds.size.width + grow &&
         y >= bounds.origin.y - grow && y <= bounds.origin.y + bounds.size.height + grow;
}

void MarkupsRow::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Every header but the first has a 1-pt line along its top, inset like the rows' content.
  if (hairline_) Painter::fill(snapshot, Rect{kContentInset, 0, get_width() - 2.0 * kContentInset, 1}, 0, Theme::border());
  // The children are drawn by the base class, after the line and so over it.
  Gtk::Box::snapshot_vfunc(snapshot);
}

}  // namespace quova

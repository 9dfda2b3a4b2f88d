/*
 * Lays form controls out on a Gtk::Grid and wraps views for use as table cells. Row methods attach
 * their cells through add(), store the wanted gap as top padding, and let Row::apply() write it as
 * widget margins. section() and caption() only leave a flag behind, which the next row placed
 * consumes. Inline lines queue the widths they want to share in pending_, and the next row() call
 * moves these into size groups. The table half stands apart: FormTable::cell puts a view into a
 * FormTableCellView, which measures, places and draws that single child itself.
 */
#include "app/foundation/FormGrid.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"

namespace quova {

// The first row has no gap whatever its padding, so the form starts flush with the top of the
// grid. Further down, a negative padding pulls a row closer: spacing 8 with padding -4 leaves 4.
double FormGrid::Row::gapAbove() const { return index_ == 0 ? 0 : rowSpacing_ + topPadding_; }

// Sets margins and alignment from the stored fields instead of adding to them, so it can run any
// number of times. It has to run again after a change to topPadding_, placement_ or extraTop_, or
// the widgets keep the old values. A negative gap becomes 0, since GTK margins cannot be negative.
void FormGrid::Row::apply() {
  int gap = static_cast<int>(std::lround(std::max(0.0, gapAbove())));
  for (size_t i = 0; i < cells_.size(); ++i) {
    // extraTop_ is filled only for labelled tall rows, so it is usually shorter than cells_.
    int extra = i < extraTop_.size() ? extraTop_[i] : 0;
    cells_[i]->set_margin_top(gap + extra);
    cells_[i]->set_valign(placement_);
  }
}

// columns_ is the reach of spanning rows; labelled rows use columns 0 and 1 whatever its value.
// The body reads style_ because the parameter has already been moved from.
FormGrid::FormGrid(FormStyle style, int columns) : style_(std::move(style)), columns_(columns) {
  AppCss::install();
  grid_ = Gtk::make_managed<Gtk::Grid>();
  grid_->add_css_class("quova-form-grid");
  grid_->set_row_spacing(0);  // each row carries its own gap, so a row may stand closer than the rest
  grid_->set_column_spacing(static_cast<int>(style_.gutter));
  grid_->set_halign(Gtk::Align::START);
  // A horizontal size group makes its members request the width of the widest one.
  popupGroup_ = Gtk::SizeGroup::create(Gtk::SizeGroup::Mode::HORIZONTAL);
}

// Holds the label column open at labelWidth, so that a control without a label starts where the
// labelled ones do, even in a form that has no labels.
Gtk::Widget* FormGrid::emptyLabelCell() {
  auto* empty = Gtk::make_managed<Gtk::Box>();
  empty->set_size_request(static_cast<int>(style_.labelWidth), -1);
  return empty;
}

// With a span above 0 only the first cell is attached, across that many columns, so cells must not
// be empty. The returned reference stays valid while more rows are added, because growing a deque
// at its end does not move its elements; a vector would break the Row pointers handed to callers.
FormGrid::Row& FormGrid::add(std::vector<Gtk::Widget*> cells, int span) {
  int index = static_cast<int>(rows_.size());
  rows_.emplace_back();
  Row& r = rows_.back();
  r.index_ = index;
  r.rowSpacing_ = style_.rowSpacing;
  r.cells_ = cells;
  if (span > 0) {
    grid_->attach(*cells.front(), 0, index, span, 1);
  } else {
    for (size_t c = 0; c < cells.size(); ++c) grid_->attach(*cells[c], static_cast<int>(c), index, 1, 1);
  }
  r.apply();
  return r;
}

// Padding is kept as the difference from the row spacing, which gapAbove() adds back: section
// spacing 20 with row spacing 8 stores 12 and yields a gap of 20. The row is already in rows_
// here, so a size of 1 means it is the first and a section break before it is dropped.
void FormGrid::place(Row& row) {
  if (sectionNext_ && rows_.size() > 1) row.topPadding_ = style_.sectionSpacing - style_.rowSpacing;
  // Tested second so that a caption directly above wins over a section break; both flags are then
  // spent.
  if (captionNext_) row.topPadding_ = style_.captionSpacing - style_.rowSpacing;
  sectionNext_ = false;
  captionNext_ = false;
  row.apply();
}

// The order matters: fit() may set the control's vertical alignment, and add() then overwrites it
// with the row's placement, BASELINE by default. An empty text gives a blank label cell and a null
// label in the result.
std::pair<Gtk::Label*, FormGrid::Row*> FormGrid::row(const std::string& text, Gtk::Widget& control, FormWidth width) {
  FormKit::fit(style_, control, width);
  Gtk::Label* label = text.empty() ? nullptr : FormKit::label(style_, text);
  Gtk::Widget* first = label ? static_cast<Gtk::Widget*>(label) : emptyLabelCell();
  if (label) label->set_size_request(static_cast<int>(style_.labelWidth), -1);
  Row& r = add({first, &control}, 0);
  // An inline line passed in as the control has queued its ties by now. Ties from lines that are
  // not in the grid yet are activated as well.
  activatePending();
  place(r);
  if (width.kind == FormWidth::Kind::full) {
    control.set_halign(Gtk::Align::FILL);
    control.set_hexpand(true);
  } else if (width.kind == FormWidth::Kind::natural && dynamic_cast<PillPopUpButton*>(&control)) {
    // Every natural-width pop-up of one form is as wide as the first.
    popupGroup_->add_widget(control);
    popups_.push_back(&control);
    control.set_halign(Gtk::Align::START);
  } else if (width.kind == FormWidth::Kind::natural) {
    control.set_halign(Gtk::Align::START);
  }
  // add() has already applied BASELINE, so a centred control needs a second apply().
  if (centres(control)) {
    r.placement_ = Gtk::Align::CENTER;
    r.apply();
  }
  if (label) {
    if (auto* target = accessibilityTarget(control)) axTitleElement(*target, *label);
  }
  return {label, &r};
}

// Only the label half of the pair is null for an empty text; the row pointer is always set.
FormGrid::Row& FormGrid::value(Gtk::Widget& control, FormWidth width) { return *row("", control, width).second; }

std::pair<Gtk::Label*, FormGrid::Row*> FormGrid::tallRow(const std::string& text, Gtk::Widget& control,
                                                         double firstLine) {
  // row() may have chosen CENTER for this control, so the placement is replaced and applied again
  // below.
  auto [label, r] = row(text, control, FormWidth::full());
  r->placement_ = Gtk::Align::START;
  if (label) {
    int min = 0, nat = 0, mb = -1, nb = -1;
    label->measure(Gtk::Orientation::VERTICAL, static_cast<int>(style_.labelWidth), min, nat, mb, nb);
    // Without a reported baseline the label's whole natural height stands in for it. The extra
    // margin never goes below 0: a first line at 18 and a measured baseline of 13 give 5, a first
    // line at 10 gives 0.
    int baseline = nb >= 0 ? nb : nat;
    r->extraTop_ = {std::max(0, static_cast<int>(std::lround(firstLine)) - baseline), 0};
  }
  r->apply();
  return {label, r};
}

// Lines that pass the same group share slots by position, so the second sub-label of one line is
// tied to the second of the others. Without a group the key is new for each line, and nothing is
// tied. The caller must still put the returned line into a parent.
Gtk::Box* FormGrid::inlineLine(const std::vector<FormPair>& pairs, const std::optional<std::string>& group,
                               bool columns) {
  std::string key = group ? *group : "line " + std::to_string(slots_.size());
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style_.pairGap));
  line->set_halign(Gtk::Align::START);
  line->set_valign(Gtk::Align::CENTER);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const FormPair& pair = pairs[i];
    FormKit::fit(style_, *pair.control, pair.width);
    if (pair.sub) {
      auto* sub = dynamic_cast<Gtk::Label*>(pair.sub);
      // A selectable label is handled like a control and goes through fit() rather than taking the
      // sub-label style.
      if (sub && !sub->get_selectable()) {
        FormKit::styleSublabel(style_, *sub);
      } else {
        FormKit::fit(style_, *pair.sub);
      }
    }
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style_.subGap));
    cell->set_valign(Gtk::Align::CENTER);
    if (pair.sub) {
      pair.sub->set_valign(Gtk::Align::CENTER);
      cell->append(*pair.sub);
    }
    pair.control->set_valign(Gtk::Align::CENTER);
    cell->append(*pair.control);

    auto& groupSlots = slots_[key];
    Slot& slot = groupSlots[static_cast<int>(i)];
    if (pair.sub) {
      if (!slot.subGroup) slot.subGroup = Gtk::SizeGroup::create(Gtk::SizeGroup::Mode::HORIZONTAL);
      // The first member of a slot has nothing to match, so ties are queued from the second on,
      // each paired with the first.
      if (!slot.subs.empty()) pending_.push_back({slot.subGroup, slot.subs.front(), pair.sub});
      slot.subs.push_back(pair.sub);
    }
    // Cells are aligned across lines only when columns are asked for; a full-width cell stays out
    // of the group and expands instead, as its width must be free to grow.
    if (columns && pair.width.kind != FormWidth::Kind::full) {
      if (!slot.boxGroup) slot.boxGroup = Gtk::SizeGroup::create(Gtk::SizeGroup::Mode::HORIZONTAL);
      if (!slot.boxes.empty()) pending_.push_back({slot.boxGroup, slot.boxes.front(), cell});
      slot.boxes.push_back(cell);
    } else {
      cell->set_hexpand(true);
    }
    line->append(*cell);
  }
  if (pairs.empty()) {
    // An empty line stores no slot, so the next ungrouped line gets the same key.
    auto it = slots_.find(key);
    if (it != slots_.end() && it->second.empty()) slots_.erase(it);
  }
  return line;
}

// The line has to exist before row() runs, because row() activates the ties it queued. Being a
// horizontal box, it is centred in its row.
FormGrid::InlineRow FormGrid::inlineRow(const std::string& text, const std::vector<FormPair>& pairs,
                                        const std::optional<std::string>& group, bool columns) {
  auto* line = inlineLine(pairs, group, columns);
  auto [label, r] = row(text, *line, FormWidth::natural());
  if (label && !pairs.empty()) {
    if (auto* target = accessibilityTarget(*pairs.front().control)) axTitleElement(*target, *label);
  }
  return {label, r, line};
}

// Does not go through place(), because a caption opens a section by itself and absorbs a section()
// call made just before it. With row spacing 8, section spacing 20 and caption spacing 4, the
// caption stands 20 below the previous row and the next row 4 below the caption.
FormGrid::Row& FormGrid::caption(const std::string& text, bool span) {
  auto* cap = FormKit::caption(style_, text);
  Row* r;
  if (span) {
    cap->set_halign(Gtk::Align::START);
    r = &add({cap}, columns_);
  } else {
    r = &add({emptyLabelCell(), cap}, 0);
  }
  if (rows_.size() > 1) r->topPadding_ = style_.sectionSpacing - style_.rowSpacing;
  r->apply();
  sectionNext_ = false;
  captionNext_ = true;
  return *r;
}

// Consumes a waiting section or caption break like a labelled row, but neither fits the view nor
// activates queued ties; those wait for the next row() or a direct activatePending().
FormGrid::Row& FormGrid::span(Gtk::Widget& view, bool fill) {
  Row& r = add({&view}, columns_);
  place(r);
  if (fill) {
    view.set_halign(Gtk::Align::FILL);
    view.set_hexpand(true);
  }
  return r;
}

// Takes the natural width first and then the height for that width, since wrapped text grows
// taller as it gets narrower. Call it after the rows are in: a size request is a minimum, so a
// later call can enlarge the grid but not shrink it.
Gtk::Grid& FormGrid::sized() {
  int min = 0, nat = 0, mb = -1, nb = -1;
  grid_->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
  int w = nat;
  grid_->measure(Gtk::Orientation::VERTICAL, w, min, nat, mb, nb);
  grid_->set_size_request(w, nat);
  return *grid_;
}

// The first widget of a slot may come up in several entries; adding a widget to a size group it
// already belongs to changes nothing.
void FormGrid::activatePending() {
  for (auto& p : pending_) {
    p.group->add_widget(*p.first);
    p.group->add_widget(*p.widget);
  }
  pending_.clear();
}

bool FormGrid::centres(const Gtk::Widget& view) {
  if (dynamic_cast<const PillField*>(&view) || dynamic_cast<const ColourPill*>(&view) ||
      dynamic_cast<const PillComboBox*>(&view) || dynamic_cast<const Gtk::ComboBox*>(&view) ||
      dynamic_cast<const Gtk::Scale*>(&view) || dynamic_cast<const PillPopUpButton*>(&view) ||
      dynamic_cast<const Gtk::DropDown*>(&view) || dynamic_cast<const Gtk::ColorButton*>(&view)) {
    return true;
  }
  // Covers inline lines and the lines made by FormKit::line; a vertical box stays on the baseline.
  auto* box = dynamic_cast<const Gtk::Box*>(&view);
  return box && box->get_orientation() == Gtk::Orientation::HORIZONTAL;
}

// Searches boxes for the control that a label should name. In an inline line the first child is a
// cell box, whose last child is the control, after any sub-label. The result is null for an empty
// box or when the search ends at a label, so callers must check it.
Gtk::Widget* FormGrid::accessibilityTarget(Gtk::Widget& view) {
  if (auto* box = dynamic_cast<Gtk::Box*>(&view)) {
    auto* first = box->get_first_child();
    if (!first) return nullptr;
    if (auto* inner = dynamic_cast<Gtk::Box*>(first)) {
      auto* last = inner->get_last_child();
      return last ? accessibilityTarget(*last) : nullptr;
    }
    return accessibilityTarget(*first);
  }
  if (auto* scroll = dynamic_cast<Gtk::ScrolledWindow*>(&view)) return scroll->get_child();
  if (dynamic_cast<Gtk::Label*>(&view)) return nullptr;
  return &view;
}

// The child was attached with set_parent(), so it must be unparented before this widget goes away.
// Clearing view_ on destroy keeps the destructor from unparenting it a second time.
FormTableCellView::FormTableCellView() : Glib::ObjectBase("QuovaFormTableCellView") {
  signal_destroy().connect([this] {
    if (view_) view_->unparent();
    view_ = nullptr;
    textField_ = nullptr;
  });
}

FormTableCellView::~FormTableCellView() {
  if (view_) view_->unparent();
}

// The new view must not have a parent yet. A null view leaves the cell empty, and a null textField
// marks content that is not text, which affects both its width and its selection colour.
void FormTableCellView::setView(Gtk::Widget* view, Gtk::Label* textField) {
  if (view_) view_->unparent();
  view_ = view;
  textField_ = textField;
  if (view_) view_->set_parent(*this);
}

void FormTableCellView::setBackgroundStyle(bool emphasized) {
  if (!textField_ || textField_->get_selectable()) return;
  if (emphasized) {
    // Saved only on the first emphasis; a repeated call would otherwise record the selected look
    // as the resting one.
    if (!rest_) rest_ = textField_->get_css_classes();
    textField_->add_css_class("quova-selected-text");
    AppCss::addColour(*textField_, Theme::Token::accentForeground);
  } else if (rest_) {
    // Replaces the whole class list, so a class added to the label while it was emphasized is lost
    // here.
    textField_->set_css_classes(*rest_);
    rest_.reset();
  }
}

void FormTableCellView::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  min = nat = 0;
  mb = nb = -1;
  if (view_) view_->measure(o, forSize, min, nat, mb, nb);
  // Centred content asks for no inset. Otherwise both sides count: a child 50 wide with inset 4
  // requests 58.
  if (o == Gtk::Orientation::HORIZONTAL && !centred_) {
    min += static_cast<int>(2 * inset_);
    nat += static_cast<int>(2 * inset_);
  }
  // The child's baselines are discarded, so the cell reports none.
  mb = nb = -1;
}

// In a column 100 wide with inset 4, a centred child 30 wide goes to x 35, a text field gets 92
// from x 4, and any other view keeps its 30 from x 4.
void FormTableCellView::size_allocate_vfunc(int width, int height, int) {
  if (!view_) return;
  int min = 0, nat = 0, mb = -1, nb = -1;
  view_->measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
  int inset = static_cast<int>(inset_);
  int w;
  int x;
  if (centred_) {
    w = std::min(nat, width);
    x = (width - w) / 2;
  } else if (textField_) {
    w = std::max(0, width - 2 * inset);  // a text field fills the column
    x = inset;
  } else {
    w = std::min(nat, std::max(0, width - 2 * inset));
    x = inset;
  }
  // Height is measured for the width just chosen, then limited to the cell and centred in it.
  view_->measure(Gtk::Orientation::VERTICAL, w, min, nat, mb, nb);
  int h = std::min(nat, height);
  view_->size_allocate(Gtk::Allocation(x, (height - h) / 2, w, h), -1);
}

void FormTableCellView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (view_) snapshot_child(*view_, snapshot);
}

void FormTable::style(Gtk::ColumnView& table, const FormStyle& style) {
  table.set_show_row_separators(false);
  table.set_show_column_separators(false);
  table.add_css_class("quova-form-table");
  table.add_css_class("quova-table-row-" + std::to_string(static_cast<int>(style.tableRowHeight)));
  // One style sheet per row height, installed once.
  static std::set<int> installed;
  int height = static_cast<int>(style.tableRowHeight);
  // A provider applies to the whole display, so without this check each further table of the same
  // height would add another identical one.
  if (!installed.insert(height).second) return;
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("columnview.quova-table-row-" + std::to_string(height) + " row { min-height: " +
                           std::to_string(height) + "px; padding: 0; } columnview.quova-form-table row cell { padding: 0; }");
  Gtk::StyleContext::add_provider_for_display(table.get_display(), provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

Gtk::Label* FormTable::text(const std::string& text, const FormStyle& style, bool muted) {
  auto* l = Gtk::make_managed<Gtk::Label>();
  l->set_use_markup(false);
  l->set_text(text);
  l->set_xalign(0);
  l->set_ellipsize(Pango::EllipsizeMode::END);
  AppCss::addFont(*l, style.fontSize);
  if (muted) AppCss::addColour(*l, Theme::Token::textMuted);
  return l;
}

// A label is also registered as the cell's text field, so it fills the column and follows the
// selection colour; other views do neither.
FormTableCellView* FormTable::cell(Gtk::Widget& view, const FormStyle& style, bool centred) {
  auto* cell = Gtk::make_managed<FormTableCellView>();
  auto* label = dynamic_cast<Gtk::Label*>(&view);
  if (label) {
    bool hasFont = false;
    for (const auto& cls : label->get_css_classes()) hasFont = hasFont || cls.raw().starts_with("quova-font-");
    // A label that already carries a font class, such as one from FormTable::text, keeps its size.
    if (!hasFont) AppCss::addFont(*label, style.fontSize);
    label->set_single_line_mode(true);
    label->set_ellipsize(Pango::EllipsizeMode::END);
  }
  cell->centred_ = centred;
  cell->inset_ = style.cellInset;
  cell->setView(&view, label);
  return cell;
}

}  // namespace quova

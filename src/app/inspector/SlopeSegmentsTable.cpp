/*
 * Builds one grid row per segment and sends each slope edit out as a full list of texts, one per
 * segment, never as a single change. `show` makes all rows anew and fills `rows_` and `fields_` in
 * the same order, so one index names a segment in both. `commitRow` and `applyAll` work from that
 * state and hand their list to `onCommit`.
 */
#include "app/inspector/SlopeSegmentsTable.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {

Gtk::Label* cellLabel(const std::string& text, bool muted) {
  auto* l = Gtk::make_managed<Gtk::Label>(text);
  l->set_xalign(0);
  l->set_ellipsize(Pango::EllipsizeMode::END);
  AppCss::addFont(*l, 11);
  AppCss::addColour(*l, muted ? Theme::Token::textMuted : Theme::Token::text);
  return l;
}

}  // namespace

SlopeSegmentsTable::SlopeSegmentsTable() {
  view_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
  table_ = Gtk::make_managed<Gtk::Grid>();
  table_->set_column_spacing(4);
  table_->set_row_spacing(0);
  axLabel(*table_, "Segments");
  auto* frame = Gtk::make_managed<Gtk::Frame>();
  frame->set_child(*table_);
  all_ = Gtk::make_managed<PillField>();
  // The member is declared as a plain entry, so the cast is needed to reach `pill`.
  static_cast<PillField*>(all_)->pill();
  all_->set_placeholder_text("1:12, 8 %, 4.5\u00B0 or a rise");
  setTooltipText(*all_, "Give every segment the slope or rise typed here (blank makes the whole run flat)");
  all_->set_hexpand(true);
  AppCss::addFont(*all_, 11);
  axLabel(*all_, "Apply to all");
  // Only Return applies the field; leaving it by Tab or a click does not.
  all_->signal_activate().connect([this] { applyAll(); });
  apply_ = Gtk::make_managed<Gtk::Button>("Apply to all");
  AppCss::addFont(*apply_, 11);
  apply_->signal_clicked().connect([this] { applyAll(); });
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  line->append(*all_);
  line->append(*apply_);
  total_ = cellLabel("", true);
  view_->append(*frame);
  view_->append(*line);
  view_->append(*total_);
}

void SlopeSegmentsTable::show(const Json* markup, bool enabled) {
  rows_ = inspector::slopeSegments(markup);
  stored_ = inspector::storedSlopes(markup);
  enabled_ = enabled;
  all_->set_sensitive(enabled);
  apply_->set_sensitive(enabled);
  total_->set_text(inspector::slopeTotal(markup));
  // The old fields go first, so that one losing the keyboard as it goes commits nothing.
  fields_.clear();
  while (auto* child = table_->get_first_child()) table_->remove(*child);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& row = rows_[i];
    const int y = static_cast<int>(i);
    // The pane is narrow: each segment's true length stands under its plan length, beside the slope.
    auto* plan = cellLabel(std::to_string(i + 1) + ".  " + row.plan, false);
    plan->set_margin_start(4);
    auto* length = cellLabel(row.slope.empty() ? "" : "3D " + row.true3d, true);
    length->set_margin_start(4);
    // A flat segment has no slope text, and its 3D line is hidden so that it takes no height.
    length->set_visible(!row.slope.empty());
    auto* lengths = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    lengths->set_hexpand(true);
    lengths->set_valign(Gtk::Align::CENTER);
    lengths->append(*plan);
    lengths->append(*length);
    table_->attach(*lengths, 0, y);
    auto* field = Gtk::make_managed<PillField>();
    field->pill();
    field->set_width_chars(6);
    field->set_max_width_chars(6);
    field->set_margin_top(1);
    field->set_margin_bottom(1);
    field->set_text(row.slope);
    field->set_placeholder_text("flat");
    // In a locked markup the row fields are read-only but still sensitive, so their text can be
    // selected. Leaving one still calls `commitRow`, which stops at `enabled_`.
    field->set_editable(enabled);
    setTooltipText(*field, "This segment's slope (1:12, 8 %, 4.5\u00B0) or rise (3'-6\"); blank is flat");
    AppCss::addFont(*field, 11);
    axLabel(*field, "Segment " + std::to_string(i + 1) + " slope");
    field->signal_activate().connect([this, i] { commitRow(i); });
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this, i] { commitRow(i); });
    field->add_controller(focus);
    field->set_margin_end(2);
    field->set_valign(Gtk::Align::CENTER);
    table_->attach(*field, 1, y);
    fields_.push_back(field);
  }
}

std::vector<std::string> SlopeSegmentsTable::texts() const {
  std::vector<std::string> shown;
  for (const auto& r : rows_) shown.push_back(r.slope);
  return inspector::segmentTexts(stored_, shown, rows_.size());
}

void SlopeSegmentsTable::commitRow(std::size_t row) {
  // The check against `fields_` is what silences a field that loses the keyboard while `show`
  // removes it: `rows_` is already filled by then, but `fields_` is empty.
  if (row >= rows_.size() || row >= fields_.size() || !enabled_) return;
  const std::string text(unicode::trimmed(std::string(fields_[row]->get_text()), true));
  // The comparison uses trimmed text, so " 1:12 " in a row showing "1:12" sends nothing.
  if (text == rows_[row].slope) return;
  // The other rows keep their texts. With nothing stored and rows "1:12", "" and "2 %", typing "8
  // %" in the second sends "1:12", "8 %", "2 %".
  auto t = texts();
  t[row] = text;
  // What is committed is what the row shows from now on, so that leaving the field after Return sends
  // nothing more.
  rows_[row].slope = text;
  // With no stored slopes `texts` reads the shown ones, which already hold the new text, so there
  // is nothing to update.
  if (stored_) stored_ = t;
  // Called last and with a local list, because the receiver may show the table again and so
  // replace `rows_` and `stored_`.
  if (onCommit) onCommit(t);
}

void SlopeSegmentsTable::applyAll() {
  if (!enabled_ || rows_.empty() || !onCommit) return;
  const std::string text(unicode::trimmed(std::string(all_->get_text()), true));
  // The text is repeated once per row: three segments and "1:12" give three times "1:12", and a
  // blank field three empty texts. The rows themselves change only with the next showing.
  onCommit(std::vector<std::string>(rows_.size(), text));
}

}  // namespace quova

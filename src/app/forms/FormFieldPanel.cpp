/*
 * Builds a fixed column of caption, title, grid and note once, and refills it for each field it is
 * asked to show. The labels are managed, so their parents own them and the members are plain
 * pointers for later updates. The grid's rows are the changing part: show removes the old ones and
 * row adds the new ones, with rows_ as the record both work from.
 */
#include "app/forms/FormFieldPanel.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/CaptionField.hpp"

namespace quova {

FormFieldPanel::FormFieldPanel() : PaneView(std::nullopt) {
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  stack->set_valign(Gtk::Align::START);
  stack->set_margin_top(7);
  stack->set_margin_start(10);
  stack->set_margin_end(10);
  stack->set_margin_bottom(10);

  caption_ = Gtk::make_managed<CaptionField>("Properties");
  caption_->set_halign(Gtk::Align::START);
  stack->append(*caption_);

  title_ = Gtk::make_managed<Gtk::Label>();
  title_->set_halign(Gtk::Align::START);
  title_->set_margin_top(2);  // 2 after the caption, 6 between the others
  title_->set_xalign(0);
  title_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  title_->set_single_line_mode(true);
  AppCss::addFont(*title_, 12, 600);
  AppCss::addColour(*title_, Theme::Token::text);
  stack->append(*title_);

  grid_ = Gtk::make_managed<Gtk::Grid>();
  grid_->set_row_spacing(4);
  grid_->set_column_spacing(8);
  grid_->set_margin_end(20);
  grid_->set_margin_top(6);
  grid_->set_halign(Gtk::Align::FILL);
  stack->append(*grid_);

  note_ = Gtk::make_managed<Gtk::Label>();
  note_->set_halign(Gtk::Align::START);
  note_->set_xalign(0);
  note_->set_wrap(true);
  note_->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  note_->set_margin_end(20);
  note_->set_margin_top(6);
  AppCss::addFont(*note_, 10);
  AppCss::addColour(*note_, Theme::Token::textMuted);
  stack->append(*note_);

  setChild(stack);
  axRole(*this, Gtk::Accessible::Role::GROUP);
  axLabel(*this, "Form field properties");
}

FormFieldPanel::~FormFieldPanel() = default;

// Adds one name and value pair at the bottom of the grid. The row number is the count of pairs
// already in rows_, so the first goes to row 0 and the third to row 2; the pair must be recorded
// after attaching, or the numbering shifts.
void FormFieldPanel::row(const std::string& label, const std::string& value, bool strong) {
  auto* name = Gtk::make_managed<Gtk::Label>(label);
  name->set_size_request(64, -1);
  name->set_halign(Gtk::Align::END);
  name->set_valign(Gtk::Align::START);
  name->set_xalign(1);
  AppCss::addFont(*name, 11);
  AppCss::addColour(*name, Theme::Token::textMuted);
  auto* text = Gtk::make_managed<Gtk::Label>(value);
  text->set_halign(Gtk::Align::FILL);
  text->set_hexpand(true);
  text->set_xalign(0);
  text->set_wrap(true);
  // Lets a long value without spaces break inside a word instead of widening the pane. After six
  // lines the rest is cut with an ellipsis.
  text->set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  text->set_lines(6);
  text->set_ellipsize(Pango::EllipsizeMode::END);
  text->set_selectable(true);
  AppCss::addFont(*text, 11, strong ? 600 : 400);
  AppCss::addColour(*text, Theme::Token::text);
  int at = static_cast<int>(rows_.size());
  grid_->attach(*name, 0, at);
  grid_->attach(*text, 1, at);
  // Ties the value to its name for assistive technologies, since the two are separate labels in
  // the grid.
  axTitleElement(*text, *name);
  rows_.emplace_back(name, text);
}

// Replaces the whole content, so nothing of the previous field stays behind.
void FormFieldPanel::show(const Json& field, const forms::SheetLabel& sheetLabel) {
  auto summary = forms::summarize(field, sheetLabel);
  title_->set_text(summary.title);
  for (auto& [name, text] : rows_) {
    // Removing a managed label from the grid destroys it, so the pointers in rows_ must not be
    // used after this loop. They are cleared before the new rows are added, which also starts the
    // numbering at 0 again.
    grid_->remove(*name);
    grid_->remove(*text);
  }
  rows_.clear();
  for (const auto& r : summary.rows) row(r.label, r.value, r.strong);
  note_->set_text(summary.note);
}

std::string FormFieldPanel::titleText() const { return title_->get_text(); }

// Gives the full texts, including any part of a value the six-line limit hides on screen.
std::vector<std::pair<std::string, std::string>> FormFieldPanel::rowTexts() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, text] : rows_) out.emplace_back(name->get_text(), text->get_text());
  return out;
}

std::string FormFieldPanel::noteText() const { return note_->get_text(); }

}  // namespace quova

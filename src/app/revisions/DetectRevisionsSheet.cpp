/*
 * Shows proposed revisions in a table, lets the user tick and edit them, and hands the result to
 * the host. start() asks the host to read, take() turns the answer into proposal_, and refresh()
 * brings the widgets in line with it. The list model holds nothing but row numbers as text: the
 * cells draw their content from proposal_, and ticks and edits are written back there first and
 * shown by a later refresh. closed_ marks the end, after which late answers and refreshes do
 * nothing. The object must be owned by a shared_ptr, since its callbacks hold it weakly.
 */
#include "app/revisions/DetectRevisionsSheet.hpp"

#include <glibmm/main.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/revisions/EditableLabelHold.hpp"

namespace quova {

namespace {

using DetectColumn = DetectRevisionsSheet::Column;

struct DetectColumnSpec {
  DetectColumn column;
  const char* id;
  const char* title;
  int width;
};

// The table's columns in their order on screen. The widths add up to 26 + 50 + 200 + 88 + 100 +
// 240 = 704, which fits the scroller's 760 - 40 = 720.
const std::vector<DetectColumnSpec>& detectColumns() {
  static const std::vector<DetectColumnSpec> all{
      {DetectColumn::use, "use", "", 26},           {DetectColumn::number, "number", "No.", 50},
      {DetectColumn::description, "description", "Description", 200}, {DetectColumn::date, "date", "Date", 88},
      {DetectColumn::sheets, "sheets", "Sheets", 100}, {DetectColumn::note, "note", "Note", 240},
  };
  return all;
}

// The id doubles as the field name that editingChanged() passes to the proposal, so renaming one
// here changes which field an edit reaches.
const char* detectColumnId(DetectColumn column) {
  for (const auto& spec : detectColumns())
    if (spec.column == column) return spec.id;
  return "";
}

constexpr int kDetectApplied = 1001;
constexpr int kDetectCancelled = 1002;
constexpr int kDetectWidth = 760;
constexpr int kDetectTableHeight = 220;
constexpr int kDetectWrapChars = 110;

}  // namespace

DetectRevisionsSheet::DetectRevisionsSheet(Gtk::Window& parent, Host host, bool set, std::size_t files)
    : host_(std::move(host)), set_(set), files_(files) {
  build(parent);
}

// onEnd is cleared first, so that destroying the sheet cannot call back into an object being torn
// down. The edit labels are handed to holdEditableLabelAWhile while the cells still point to them;
// cells of the other columns pass null.
DetectRevisionsSheet::~DetectRevisionsSheet() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    for (const auto& cell : cells_) holdEditableLabelAWhile(cell->edit);
    sheet_->destroy();
  }
}

void DetectRevisionsSheet::build(Gtk::Window& parent) {
  const FormStyle style = FormStyle::sheet();
  rows_ = Gtk::StringList::create({});
  table_ = DataTable::table(DataTable::selection(rows_), "data-table", true, "Proposed revisions");
  for (const auto& spec : detectColumns())
    DataTable::addColumn(*table_, cellFactory(spec.column),
                         {spec.title, spec.width, spec.column != DetectColumn::use, spec.column == DetectColumn::note});
  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
  scroll->set_size_request(kDetectWidth - 40, kDetectTableHeight);

  auto* title = FormKit::title(style, "Detect Revisions");
  summary_ = FormKit::note(style, "");
  sheetsLine_ = FormKit::note(style, "");
  for (Gtk::Label* l : {summary_, sheetsLine_}) {
    l->set_wrap(true);
    l->set_max_width_chars(kDetectWrapChars);
    l->set_xalign(0);
  }
  cancel_ = FormKit::button(style, "Cancel", [this] { cancelAction(); });
  apply_ = FormKit::button(style, "Apply", [this] { applyAction(); });
  // There is nothing to apply until take() has an answer; refresh() decides from then on.
  apply_->set_sensitive(false);
  // A click on Apply leaves the keyboard where it is: a cell being edited would otherwise take the
  // focus leaving it as the end of its edit before Apply could store it.
  apply_->set_focus_on_click(false);
  auto* row = FormKit::buttonRow(style, {}, {cancel_, apply_}, cancel_, apply_);
  auto* stack = FormKit::sheetStack(style, {title, summary_, scroll, sheetsLine_, row}, {summary_, scroll, sheetsLine_, row});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(kDetectWidth, -1);
  sheet_ = std::make_unique<Sheet>(&parent, "Detect Revisions", *stack);
  // closed_ is set before onEnded runs, so whatever the owner does there already finds the sheet
  // closed. The response code is not used: Apply and Cancel differ in what they do around close().
  sheet_->onEnd = [this](int) {
    closed_ = true;
    if (onEnded) onEnded();
  };
}

Glib::RefPtr<Gtk::ListItemFactory> DetectRevisionsSheet::cellFactory(DetectColumn column) {
  return DataTable::cellFactory<Cell>("quova-detect-cell", column, cells_, {
      .build = [this, column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        const FormStyle style = FormStyle::sheet();
        std::weak_ptr<Cell> weakCell = cell;
        // Taken when a cell is built, not when the factory is made: the factory is made inside the
        // constructor, where weak_from_this() is still empty.
        std::weak_ptr<DetectRevisionsSheet> weakSheet = weak_from_this();
        Gtk::Widget* child = nullptr;
        if (column == DetectColumn::use) {
          cell->check = DataTable::checkCell();
          cell->check->signal_toggled().connect([weakSheet, weakCell] {
            auto self = weakSheet.lock();
            auto c = weakCell.lock();
            // set_active() in fill() also emits toggled; the filling flag keeps that from being
            // stored as the user's click.
            if (!self || !c || c->filling || !c->row) return;
            if (self->proposal_.toggle(*c->row, c->check->get_active())) {
              // Refreshed on a later turn: the box is still handling its own click.
              DataTable::later(std::weak_ptr<DetectRevisionsSheet>(self), &DetectRevisionsSheet::refresh);
            }
          });
          child = cell->check;
        } else if (column == DetectColumn::number || column == DetectColumn::description ||
                   column == DetectColumn::date) {
          cell->edit = DataTable::editCell(style.fontSize, column == DetectColumn::number ? 600 : 400,
                                           column == DetectColumn::number        ? "Revision number"
                                           : column == DetectColumn::description ? "Description"
                                                                                 : "Date",
                                           weakSheet, weakCell, &DetectRevisionsSheet::editingChanged);
          child = cell->edit;
        } else {
          cell->label = DataTable::textCell(style.fontSize);
          child = cell->label;
        }
        return *child;
      },
      .fill = [this](Cell& cell) { fill(cell); },
      .dropped = [](Cell& cell) { holdEditableLabelAWhile(cell.edit); },
  });
}

// Writes one row of the proposal into one cell. It runs when the table binds a cell and again for
// each known cell on refresh, so it must undo what an earlier row left behind, such as a colour
// class or a tooltip.
void DetectRevisionsSheet::fill(Cell& cell) {
  // After the proposal has shrunk, a cell can still hold a row number past its end.
  if (!cell.row || *cell.row >= proposal_.rows().size()) return;
  const auto& row = proposal_.rows()[*cell.row];
  const std::string faint = AppCss::colourClass(Theme::Token::textFaint);
  const std::string muted = AppCss::colourClass(Theme::Token::textMuted);
  cell.filling = true;
  switch (cell.column) {
    case DetectColumn::use:
      cell.check->set_active(row.use);
      axLabel(*cell.check, "Use revision " + row.number);
      break;
    case DetectColumn::number:
    case DetectColumn::description:
    case DetectColumn::date:
      // A cell being edited keeps what is typed in it.
      if (!cell.edit->get_editing())
        cell.edit->set_text(cell.column == DetectColumn::number        ? row.number
                            : cell.column == DetectColumn::description ? row.description
                                                                       : row.date);
      // Rows that are not ticked are shown faint, and ticking one takes the class off again.
      if (row.use) cell.edit->remove_css_class(faint);
      else AppCss::addColour(*cell.edit, Theme::Token::textFaint);
      break;
    case DetectColumn::sheets: {
      std::string names;
      // Names are joined with a comma: two pages named A1 and A2 give "A1, A2".
      for (auto page : row.sheets) names += (names.empty() ? "" : ", ") + proposal_.name(page);
      cell.label->set_text(names);
      AppCss::addColour(*cell.label, Theme::Token::textMuted);
      break;
    }
    case DetectColumn::note: {
      const std::string note = proposal_.note(row);
      cell.label->set_text(note);
      const std::string tip = proposal_.noteTip(row);
      if (tip.empty()) cell.label->set_has_tooltip(false);
      else setTooltipText(*cell.label, tip);
      // The error and muted classes exclude each other, so each branch removes the other's before
      // adding its own.
      if (row.conflict.empty()) {
        cell.label->remove_css_class("error");
        AppCss::addColour(*cell.label, Theme::Token::textMuted);
      } else {
        cell.label->remove_css_class(muted);
        cell.label->add_css_class("error");
      }
      break;
    }
  }
  cell.filling = false;
}

// Acts on the end of an edit only; the call that comes when editing begins returns at the first
// test. When the proposal answers that nothing needs showing, no refresh is queued.
void DetectRevisionsSheet::editingChanged(Cell& cell) {
  if (!cell.edit || cell.edit->get_editing() || !cell.row) return;
  // The text is stored at once, so that Apply right after sees it; the table shows it on a later turn.
  if (!proposal_.edit(*cell.row, detectColumnId(cell.column), cell.edit->get_text().raw())) return;
  std::weak_ptr<DetectRevisionsSheet> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

// Searches the cells that exist now, not the rows of the proposal. An unbound cell has an empty
// row, which equals no number, so it is never returned.
Gtk::CheckButton* DetectRevisionsSheet::useBox(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->check) return cell->check;
  return nullptr;
}

Gtk::EditableLabel* DetectRevisionsSheet::cellLabel(std::size_t row, Column column) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->column == column && cell->edit) return cell->edit;
  return nullptr;
}

Gtk::Label* DetectRevisionsSheet::textCell(std::size_t row, Column column) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->column == column && cell->label) return cell->label;
  return nullptr;
}

Gtk::EditableLabel* DetectRevisionsSheet::openEdit() {
  for (const auto& cell : cells_)
    if (cell->edit && cell->row && cell->edit->get_editing()) return cell->edit;
  return nullptr;
}

void DetectRevisionsSheet::start() {
  sheet_->begin();
  if (running_ || !host_.read) return;
  // Set before the host is called, so that an answer given at once still finds the reading under
  // way and take() can end it.
  running_ = true;
  summary_->set_text(DetectRevisions::readingText(set_, files_));
  std::weak_ptr<DetectRevisionsSheet> weak = weak_from_this();
  host_.read([weak](std::optional<Json> value, std::optional<std::string> error) {
    if (auto self = weak.lock()) self->take(std::move(value), std::move(error));
  });
}

// Ends the reading. An error gives an empty proposal, with error_ kept for the summary; an answer
// without a value is parsed as an empty object. An answer that comes after the sheet has closed is
// dropped before it touches any widget.
void DetectRevisionsSheet::take(std::optional<Json> value, std::optional<std::string> error) {
  running_ = false;
  if (closed_) return;
  error_ = error;
  proposal_ = DetectRevisions::Proposal(
      error ? DetectRevisions::Reading{} : DetectRevisions::parse(value ? *value : Json::object()), set_);
  if (host_.log) host_.log("[detectrevisions] " + DetectRevisions::proposalsLine(proposal_.rows(), error));
  refresh();
}

void DetectRevisionsSheet::refresh() {
  if (closed_) return;
  summary_->set_text(running_ ? DetectRevisions::readingText(set_, files_) : proposal_.summary(error_));
  sheetsLine_->set_text(proposal_.sheetsLine());
  sheetsLine_->set_visible(!proposal_.sheetsLine().empty());
  apply_->set_label(proposal_.applyTitle());
  apply_->set_sensitive(proposal_.applyEnabled(running_));
  // Only the tail of the model is changed, so the cells of the rows that stay, and an edit open in
  // one of them, are not rebuilt. Going from 3 rows to 5 appends "3" and "4"; going from 3 to 2
  // removes one item at position 2.
  const guint had = rows_->get_n_items();
  const auto now = static_cast<guint>(proposal_.rows().size());
  if (now > had) {
    std::vector<Glib::ustring> ids;
    for (guint i = had; i < now; ++i) ids.push_back(std::to_string(i));
    rows_->splice(had, 0, ids);
  } else if (now < had) {
    rows_->splice(now, had - now, {});
  }
  // Rows that were already in the model get no new binding from the splice, so their cells are
  // filled by hand.
  for (const auto& cell : cells_) fill(*cell);
  if (onRefreshed) onRefreshed();
}

// The order matters: the open edit is stored, then the proposal is asked again whether it can be
// applied, as that edit may have changed the answer. The arguments are taken before closing, and
// the host applies them after it.
void DetectRevisionsSheet::applyAction() {
  if (closed_ || running_) return;
  // An edit still open is stored first.
  if (auto* open = openEdit()) open->stop_editing(true);
  if (!proposal_.applyEnabled(false)) return;
  const Json args = proposal_.applyArgs();
  close(kDetectApplied);
  // This still uses host_ after onEnded has run, so the owner must not release the object from
  // within that callback.
  if (host_.apply) host_.apply(args);
}

void DetectRevisionsSheet::cancelAction() { close(kDetectCancelled); }

void DetectRevisionsSheet::close(int response) {
  if (closed_) return;
  // Throws away an edit still open. On the way from applyAction() none is left, because it was
  // committed there.
  if (auto* open = openEdit()) open->stop_editing(false);
  sheet_->end(response);
}

}  // namespace quova

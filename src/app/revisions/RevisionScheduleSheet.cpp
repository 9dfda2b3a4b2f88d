/*
 * Shows the schedule as a table whose cells can be edited, and sends each change to the engine as
 * a script. The table's model holds only placeholder rows; the cells read their text from
 * `schedule_` by row index, so the two must be brought to the same length together. An edit, a
 * removal, an added revision or a new current one goes through run and then reload, which reads
 * the schedule afresh instead of patching it here. Answers arrive later and reach the sheet
 * through weak pointers, so it must be owned by a shared_ptr.
 */
#include "app/revisions/RevisionScheduleSheet.hpp"

#include <glibmm/main.h>

#include "app/commands/AlertStack.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/revisions/EditableLabelHold.hpp"
#include "app/revisions/RevisionDialog.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {

namespace {

using RevisionColumn = RevisionSchedule::Column;

constexpr int kRevisionScheduleDone = 1000;
constexpr int kRevisionTableWidth = 470;
constexpr int kRevisionTableHeight = 190;

}  // namespace

RevisionScheduleSheet::RevisionScheduleSheet(Gtk::Window& parent, Host host) : host_(std::move(host)) { build(parent); }

RevisionScheduleSheet::~RevisionScheduleSheet() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    // Done before destroy, while the cells' label pointers are still valid. It also nulls them, so
    // a cell dropped later finds nothing left to hold.
    for (const auto& cell : cells_) holdEditableLabelAWhile(cell->edit);
    sheet_->destroy();
  }
}

void RevisionScheduleSheet::build(Gtk::Window& parent) {
  const FormStyle style = FormStyle::sheet();
  // Starts empty: cells are built only once a reload has added rows.
  rows_ = Gtk::StringList::create({});
  selection_ = DataTable::selection(rows_);
  selection_->property_selected().signal_changed().connect([this] { updateButtons(); });

  table_ = DataTable::table(selection_, "data-table", false, "Revisions");
  table_->set_show_column_separators(false);
  for (const auto& spec : RevisionSchedule::columns()) {
    // The description takes what the others leave of the table's width, so that the counts stay in view.
    const bool rest = spec.column == RevisionColumn::description;
    DataTable::addColumn(*table_, cellFactory(spec.column), {spec.title, rest ? -1 : spec.width, true, rest});
  }
  // A double click on a row makes it the current revision, unless it started editing a cell.
  table_->signal_activate().connect([this](guint) {
    if (!editing_) setCurrentAction();
  });

  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_size_request(kRevisionTableWidth, kRevisionTableHeight);

  add_ = FormKit::button(style, "Add\u2026", [this] { addAction(); });
  remove_ = FormKit::button(style, "Remove", [this] { removeAction(); });
  setCurrent_ = FormKit::button(style, "Set Current", [this] { setCurrentAction(); });
  insert_ = FormKit::button(style, "Insert Table", [this] { insertAction(); });
  setTooltipText(*insert_, "Markups \u25B8 Insert Revision Schedule: a live table of these revisions on the sheet");
  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_hexpand(true);
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.buttonSpacing / 2));
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{add_, remove_, gap, setCurrent_, insert_}) buttons->append(*w);
  auto* accessory = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  accessory->append(*scroll);
  accessory->append(*buttons);
  accessory->set_size_request(kRevisionTableWidth, -1);

  done_ = FormKit::button(style, "Done", [this] { doneAction(); });
  // Return and Escape belong to the cell being edited, so Done answers neither.
  auto* row = FormKit::buttonRow(style, {}, {done_}, nullptr, nullptr);
  auto* stack = alertStack(style, "Revision Schedule",
                           "Each revision with the clouds tagged with it across the document. Revision clouds are tagged "
                           "with the current revision (\u25CF). Edit a number, date or description in place.",
                           *accessory, *row);
  sheet_ = std::make_unique<Sheet>(&parent, "Revision Schedule", *stack);
  sheet_->onEnd = [this](int) {
    if (onEnded) onEnded();
  };
  updateButtons();
}

// The four hooks follow a cell's life: built once, filled for a row, unbound from it, and dropped.
// A cell may serve several rows in turn, so whatever depends on the row is set in fill and not in
// build.
Glib::RefPtr<Gtk::ListItemFactory> RevisionScheduleSheet::cellFactory(RevisionColumn column) {
  return DataTable::cellFactory<Cell>("quova-revision-cell", column, cells_, {
      .build = [this, column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        const FormStyle style = FormStyle::sheet();
        auto* holder = Gtk::make_managed<Gtk::Box>();
        holder->set_margin_start(2);
        holder->set_margin_end(2);
        cell->label = Gtk::make_managed<Gtk::Label>();
        cell->label->set_ellipsize(Pango::EllipsizeMode::END);
        cell->label->set_hexpand(true);
        AppCss::addFont(*cell->label, style.fontSize);
        cell->label->set_xalign(column == RevisionColumn::clouds    ? 1.0f
                                : column == RevisionColumn::current ? 0.5f
                                                                    : 0.0f);
        if (column == RevisionColumn::clouds) cell->label->add_css_class("numeric");
        if (column == RevisionColumn::current) AppCss::addColour(*cell->label, Theme::Token::accent);
        holder->append(*cell->label);
        if (column == RevisionColumn::number || column == RevisionColumn::date ||
            column == RevisionColumn::description) {
          // Runs when the list needs a cell, after construction; inside the constructor
          // weak_from_this would still be empty. The cell is held weakly too, as the label may
          // outlive it.
          cell->edit = DataTable::editCell(style.fontSize, 400, std::string(RevisionSchedule::idOf(column)),
                                           weak_from_this(), std::weak_ptr<Cell>(cell),
                                           &RevisionScheduleSheet::editingChanged);
          holder->append(*cell->edit);
        }
        return *holder;
      },
      .fill = [this](Cell& cell) { fill(cell); },
      .unbound = [this](Cell& cell) {
        // A cell that leaves its row can no longer be the one being edited; a stale pointer here
        // would block the double click and be used by Done.
        if (cell.edit && editing_ == cell.edit) editing_ = nullptr;
      },
      .dropped = [this](Cell& cell) {
        if (cell.edit && editing_ == cell.edit) editing_ = nullptr;
        holdEditableLabelAWhile(cell.edit);
      },
  });
}

void RevisionScheduleSheet::fill(Cell& cell) {
  // A cell may have no row, or an index past the end while a shorter schedule is being taken in.
  if (!cell.row || *cell.row >= schedule_.size()) return;
  // A cell being edited keeps what is typed in it.
  if (cell.edit && cell.edit->get_editing()) return;
  const std::size_t row = *cell.row;
  const std::string text = schedule_.text(row, cell.column);
  // Kept as the identity of the row shown: a finished edit carries it along, and cellEdited
  // compares it with the schedule of that moment.
  cell.number = schedule_.number(row).value_or("");
  const bool editable = schedule_.editable(row, cell.column);
  if (cell.edit) {
    // An editable column holds both widgets and shows one of them, according to whether this row
    // may be edited in this column.
    cell.edit->set_visible(editable);
    if (editable) cell.edit->set_text(text);
  }
  cell.label->set_visible(!editable);
  cell.label->set_text(text);
  if (cell.column == RevisionColumn::current) {
    // The mark is a symbol, so a screen reader is given a word for it; a row without the mark gets
    // none.
    axLabel(*cell.label, text.empty() ? std::optional<std::string>() : std::optional<std::string>("Current"));
  } else {
    const std::string muted = AppCss::colourClass(Theme::Token::textMuted);
    // The class is taken off again as well, because the cell may have shown a muted row before.
    if (schedule_.muted(row, cell.column)) AppCss::addColour(*cell.label, Theme::Token::textMuted);
    else cell.label->remove_css_class(muted);
  }
}

// Called both when editing starts and when it ends. `editing_` is cleared before the row is
// checked, so a cell without a row does not leave it set.
void RevisionScheduleSheet::editingChanged(Cell& cell) {
  if (!cell.edit) return;
  if (cell.edit->get_editing()) {
    editing_ = cell.edit;
    return;
  }
  if (editing_ == cell.edit) editing_ = nullptr;
  if (!cell.row) return;
  // Taken on a later turn, not while the label is still handling its own end.
  std::weak_ptr<RevisionScheduleSheet> weak = weak_from_this();
  // Row, column, number and text are copied now, since the cell may show another row by the time
  // the idle call runs.
  Glib::signal_idle().connect_once([weak, row = *cell.row, column = cell.column, number = cell.number,
                                    typed = cell.edit->get_text().raw()] {
    if (auto self = weak.lock()) self->cellEdited(row, column, number, typed);
  });
}

// Gives nullptr for a row that has no cell at the moment and for a cell that shows its plain
// label.
Gtk::EditableLabel* RevisionScheduleSheet::cellLabel(std::size_t row, RevisionColumn column) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->column == column && cell->edit && cell->edit->get_visible()) return cell->edit;
  return nullptr;
}

void RevisionScheduleSheet::show() {
  sheet_->begin();
  reload();
}

std::optional<std::size_t> RevisionScheduleSheet::selectedRow() const {
  const guint at = selection_->get_selected();
  // The bound is that of `schedule_`, not of the model: during a reload from 5 rows to 3 the
  // selection may still be at 4, which counts as no selection.
  if (at == GTK_INVALID_LIST_POSITION || at >= schedule_.size()) return std::nullopt;
  return at;
}

std::optional<std::string> RevisionScheduleSheet::selectedNumber() const {
  const auto row = selectedRow();
  return row ? schedule_.number(*row) : std::nullopt;
}

void RevisionScheduleSheet::select(std::size_t row) {
  if (row < schedule_.size()) selection_->set_selected(static_cast<guint>(row));
}

void RevisionScheduleSheet::reload(std::optional<std::string> number) {
  if (!host_.load) return;
  // The selection is remembered by number, as indexes shift: with "2" selected at row 1, removing
  // the row above moves it to row 0, where rowOf finds it. A number no longer listed leaves the
  // selection to the model.
  const auto wanted = number ? number : selectedNumber();
  std::weak_ptr<RevisionScheduleSheet> weak = weak_from_this();
  host_.load([weak, wanted](Json object) {
    auto self = weak.lock();
    if (!self) return;
    // Loaded before the rows change, because the splice may fill new cells and signal a selection
    // change, and both read `schedule_`.
    self->schedule_.load(object);
    // Rows are added or taken away at the end only; the rows that stay are filled again in place.
    const guint had = self->rows_->get_n_items();
    // From 3 rows to 5 this appends "3" and "4"; from 5 to 3 it removes two rows starting at index
    // 3.
    const auto now = static_cast<guint>(self->schedule_.size());
    if (now > had) {
      std::vector<Glib::ustring> ids;
      for (guint i = had; i < now; ++i) ids.push_back(std::to_string(i));
      self->rows_->splice(had, 0, ids);
    } else if (now < had) {
      self->rows_->splice(now, had - now, {});
    }
    // The rows that stayed raise no change of their own, so their cells are filled by hand; fill
    // passes over a cell still being edited.
    for (const auto& cell : self->cells_) self->fill(*cell);
    if (wanted)
      if (auto row = self->schedule_.rowOf(*wanted)) self->selection_->set_selected(static_cast<guint>(*row));
    // Needed even when the selected index is unchanged, since another revision may now stand
    // there.
    self->updateButtons();
    if (self->onReloaded) self->onReloaded();
  });
}

void RevisionScheduleSheet::updateButtons() {
  const auto b = schedule_.buttons(selectedRow());
  remove_->set_sensitive(b.remove);
  setCurrent_->set_sensitive(b.setCurrent);
}

// `then` gets the sheet as an argument rather than capturing it, and does not run once the sheet
// has gone. An error reaches it as no value, the same as an empty answer.
void RevisionScheduleSheet::run(const std::string& body, const Json& arguments,
                                std::function<void(RevisionScheduleSheet&, std::optional<Json>)> then) {
  if (!host_.pageAsync) return;
  std::weak_ptr<RevisionScheduleSheet> weak = weak_from_this();
  host_.pageAsync(body, arguments, [weak, then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
    auto self = weak.lock();
    if (!self) return;
    then(*self, error ? std::nullopt : value);
  });
}

void RevisionScheduleSheet::cellEdited(std::size_t row, RevisionColumn column, const std::string& number,
                                       const std::string& typed) {
  // The table changed under the edit: the edit belongs to a row no longer shown.
  if (row >= schedule_.size() || schedule_.number(row).value_or("") != number) return;
  const auto commit = schedule_.commit(row, column, typed);
  using Kind = RevisionSchedule::Commit::Kind;
  switch (commit.kind) {
    case Kind::nothing:
      return;
    case Kind::restore:
      // Nothing is sent; the reload fills the cell again, so the stored text replaces what was
      // typed.
      return reload();
    case Kind::renumber:
      return run(Revisions::renumberBody, {{"from", commit.number}, {"to", commit.value}},
                 [from = commit.number, to = commit.value](RevisionScheduleSheet& self, std::optional<Json> answer) {
                   // Only a plain true counts as done. Renumbering "1" to "3" then selects "3";
                   // any other answer sounds the bell and goes back to "1" with its old text.
                   if (answer && answer->is_boolean() && answer->get<bool>()) return self.reload(to);
                   if (self.host_.beep) self.host_.beep();
                   self.reload(from);
                 });
    case Kind::update:
      // The answer is not looked at: the reload shows whatever the engine kept.
      return run(Revisions::updateBody, {{"n", commit.number}, {"patch", commit.patch}},
                 [n = commit.number](RevisionScheduleSheet& self, std::optional<Json>) { self.reload(n); });
  }
}

void RevisionScheduleSheet::addAction() {
  // `adding_` stays set until the delayed release, so a second Add is ignored while the dialog
  // shows and for a moment after it ends.
  if (adding_) return;
  std::weak_ptr<RevisionScheduleSheet> weak = weak_from_this();
  Gtk::Window* parent = sheet_->get_visible() ? sheet_.get() : nullptr;
  adding_ = std::make_unique<RevisionDialog>(parent, "Add Revision", "", schedule_.suggestion(), [weak](const Json& entry) {
    auto self = weak.lock();
    if (!self) return;
    self->run(Revisions::addBody, {{"entry", entry}}, [](RevisionScheduleSheet& again, std::optional<Json> answer) {
      // Without a number in the answer nothing was added: the bell sounds and the reload keeps the
      // present selection.
      if (auto number = Revisions::addedNumber(answer)) return again.reload(*number);
      if (again.host_.beep) again.host_.beep();
      again.reload();
    });
  });
  adding_->onEnded = [weak] {
    // Resetting `adding_` right here would destroy the dialog inside its own end handler.
    RevisionDialog::releaseLater([weak] {
      if (auto self = weak.lock()) self->adding_.reset();
    });
  };
  adding_->begin();
}

void RevisionScheduleSheet::removeAction() {
  const auto row = selectedRow();
  const auto number = selectedNumber();
  if (!row || !number || schedule_.isOrphan(*row)) return;
  run(Revisions::removeBody, {{"n", *number}}, [](RevisionScheduleSheet& self, std::optional<Json>) { self.reload(); });
}

void RevisionScheduleSheet::setCurrentAction() {
  const auto row = selectedRow();
  const auto number = selectedNumber();
  // Checked here as well as in the button's state, because a double click on a row calls this
  // without passing through the button.
  if (!row || !number || schedule_.isOrphan(*row)) return;
  run(Revisions::setCurrentBody, {{"n", *number}},
      [n = *number](RevisionScheduleSheet& self, std::optional<Json>) { self.reload(n); });
}

void RevisionScheduleSheet::insertAction() {
  // No reload follows, unlike the other actions: the script's result is not awaited here.
  if (host_.call) host_.call(Revisions::insertScheduleScript);
}

void RevisionScheduleSheet::doneAction() {
  // An edit still open is taken first: ending it sends it to the engine.
  if (editing_) editing_->stop_editing(true);
  // The edit ended above is only queued and is taken on a later turn, through a weak pointer. It
  // reaches the engine if the owner keeps this object until then, so `onEnded` should not release
  // it at once.
  sheet_->end(kRevisionScheduleDone);
}

}  // namespace quova

/*
 * Lists the rooms found by a search as proposed spaces and hands the ticked ones back through the
 * host. find empties the table and starts the search, progress updates the summary, take turns the
 * answer into rows_, and refresh brings the summary, Create button, list model and cells into line
 * with rows_. Cells write ticks and names back into rows_ by index; the list items are mere
 * placeholders. running_ blocks a second search and Create, and closed_ makes late answers and
 * actions do nothing. The object must be owned by a shared_ptr before start is called.
 */
#include "app/spaces/SpacesFromRoomsSheet.hpp"

#include <glibmm/main.h>

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/revisions/EditableLabelHold.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {

using RoomsColumn = SpacesFromRoomsSheet::Column;

struct RoomsColumnSpec {
  RoomsColumn column;
  const char* title;
  int width;
};

// The order of the entries is the order of the columns in the table.
const std::vector<RoomsColumnSpec>& roomsColumns() {
  static const std::vector<RoomsColumnSpec> all{
      {RoomsColumn::use, "", 26},       {RoomsColumn::name, "Name", 250}, {RoomsColumn::area, "Area", 110},
      {RoomsColumn::sheet, "Sheet", 90}, {RoomsColumn::note, "", 130},
  };
  return all;
}

// Both codes end the sheet in the same way: the onEnd handler set in build ignores its argument,
// and createAction itself sends the list.
constexpr int kRoomsCreated = 1001;
constexpr int kRoomsCancelled = 1002;
constexpr int kRoomsWidth = 640;
constexpr int kRoomsTableHeight = 260;
constexpr int kRoomsWrapChars = 96;

}  // namespace

SpacesFromRoomsSheet::SpacesFromRoomsSheet(Gtk::Window& parent, Host host) : host_(std::move(host)) { build(parent); }

SpacesFromRoomsSheet::~SpacesFromRoomsSheet() {
  // onEnd is cleared before the window is destroyed, so a sheet dropped while open does not report
  // an end to its owner.
  if (sheet_) {
    sheet_->onEnd = nullptr;
    for (const auto& cell : cells_) holdEditableLabelAWhile(cell->edit);
    sheet_->destroy();
  }
}

void SpacesFromRoomsSheet::build(Gtk::Window& parent) {
  const FormStyle style = FormStyle::sheet();
  // build runs inside the constructor, where weak_from_this is still empty. The list starts
  // without items, so no cell needs building yet, and cellFactory takes its weak pointer only when
  // a cell is built.
  items_ = Gtk::StringList::create({});
  table_ = DataTable::table(DataTable::selection(items_), "data-table", true, "Proposed spaces");
  for (const auto& spec : roomsColumns())
    DataTable::addColumn(*table_, cellFactory(spec.column),
                         {spec.title, spec.width, spec.column == RoomsColumn::note, spec.column == RoomsColumn::note});
  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_size_request(kRoomsWidth - 40, kRoomsTableHeight);

  auto* title = FormKit::title(style, "Create Spaces from Rooms");
  summary_ = FormKit::note(style, "");
  summary_->set_wrap(true);
  summary_->set_max_width_chars(kRoomsWrapChars);
  summary_->set_xalign(0);

  auto* scopeLabel = Gtk::make_managed<Gtk::Label>("Find rooms on:");
  scope_ = Gtk::make_managed<Gtk::DropDown>(std::vector<Glib::ustring>{"This Sheet", "All Sheets"});
  scope_->set_selected(0);
  axLabel(*scope_, "Find rooms on");
  FormKit::fit(style, *scope_);
  // Connected after the first choice is set, so that only a later change starts a search; the
  // first one comes from start.
  scope_->property_selected().signal_changed().connect([this] { find(); });
  auto* scopeLine = FormKit::line(style, {scopeLabel, scope_}, -1, false);
  enableScope();

  cancel_ = FormKit::button(style, "Cancel", [this] { cancelAction(); });
  create_ = FormKit::button(style, "Create Spaces", [this] { createAction(); });
  // Create stays disabled until refresh finds that the rows allow it.
  create_->set_sensitive(false);
  setTooltipText(*create_, "Tick at least one room to make Spaces");
  // A click on Create leaves the keyboard where it is, so that a name being typed is taken first.
  create_->set_focus_on_click(false);
  auto* row = FormKit::buttonRow(style, {}, {cancel_, create_}, cancel_, create_);
  auto* stack = FormKit::sheetStack(style, {title, summary_, scopeLine, scroll, row}, {summary_, scroll, row});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(kRoomsWidth, -1);
  sheet_ = std::make_unique<Sheet>(&parent, "Create Spaces from Rooms", *stack);
  // closed_ is set before the owner is told, so whatever onEnded sets off already finds the sheet
  // closed.
  sheet_->onEnd = [this](int) {
    closed_ = true;
    if (onEnded) onEnded();
  };
  // With fewer than two sheets enableScope has disabled the scope list, so it is not given the
  // focus.
  if (host_.pageCount && host_.pageCount() >= 2) scope_->grab_focus();
  else create_->grab_focus();
}

// Makes the widgets for one column's cells and ties them to rows_. A cell can be given another row
// later, so its handlers read c->row when they run and never capture an index. The build step sets
// only the widget pointers its column needs; the others stay null.
Glib::RefPtr<Gtk::ListItemFactory> SpacesFromRoomsSheet::cellFactory(RoomsColumn column) {
  return DataTable::cellFactory<Cell>("quova-rooms-cell", column, cells_, {
      .build = [this, column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        const FormStyle style = FormStyle::sheet();
        std::weak_ptr<Cell> weakCell = cell;
        std::weak_ptr<SpacesFromRoomsSheet> weakSheet = weak_from_this();
        Gtk::Widget* child = nullptr;
        if (column == RoomsColumn::use) {
          cell->check = DataTable::checkCell();
          cell->check->signal_toggled().connect([weakSheet, weakCell] {
            auto self = weakSheet.lock();
            auto c = weakCell.lock();
            // filling is true while fill sets the box, which keeps that change from being taken
            // for a click. The range check covers a cell whose row has since gone from rows_.
            if (!self || !c || c->filling || !c->row || *c->row >= self->rows_.size()) return;
            self->rows_[*c->row].use = c->check->get_active();
            // Refreshed on a later turn: the box is still handling its own click.
            DataTable::later(std::weak_ptr<SpacesFromRoomsSheet>(self), &SpacesFromRoomsSheet::refresh);
          });
          child = cell->check;
        } else if (column == RoomsColumn::name) {
          auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
          box->set_margin_start(6);
          box->set_margin_end(6);
          box->set_valign(Gtk::Align::CENTER);
          cell->swatch = Gtk::make_managed<Gtk::DrawingArea>();
          cell->swatch->set_content_width(10);
          cell->swatch->set_content_height(10);
          cell->swatch->set_valign(Gtk::Align::CENTER);
          cell->swatch->set_draw_func([weakSheet, weakCell](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
            auto self = weakSheet.lock();
            auto c = weakCell.lock();
            if (!self || !c || !c->row || *c->row >= self->rows_.size()) return;
            const auto& p = self->rows_[*c->row];
            // A colour that cannot be read falls back to the accent colour.
            const Colour colour = Colour::fromHex(p.colour).value_or(Theme::accent());
            const double r = 4;
            // The corner arcs are centred 4 from each edge: in a 10 × 10 area at (6, 4), (6, 6),
            // (4, 6) and (4, 4), which leaves straight sides of length 2.
            cr->begin_new_sub_path();
            cr->arc(w - r, r, r, -M_PI / 2, 0);
            cr->arc(w - r, h - r, r, 0, M_PI / 2);
            cr->arc(r, h - r, r, M_PI / 2, M_PI);
            cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
            cr->close_path();
            // An unticked room keeps its colour but is drawn at 0.3 opacity.
            Painter::source(cr->cobj(), colour, p.use ? 1.0 : 0.3);
            cr->fill();
          });
          cell->edit = DataTable::editCell(style.fontSize, 400, "Space name", weakSheet, weakCell,
                                           &SpacesFromRoomsSheet::editingChanged);
          box->append(*cell->swatch);
          box->append(*cell->edit);
          child = box;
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

void SpacesFromRoomsSheet::fill(Cell& cell) {
  // rows_ is changed before items_, both in find and after an answer, so for a moment a cell can
  // hold an index past the end.
  if (!cell.row || *cell.row >= rows_.size()) return;
  const auto& p = rows_[*cell.row];
  const std::string faint = AppCss::colourClass(Theme::Token::textFaint);
  const std::string muted = AppCss::colourClass(Theme::Token::textMuted);
  cell.filling = true;
  switch (cell.column) {
    case RoomsColumn::use:
      cell.check->set_active(p.use);
      axLabel(*cell.check, "Create " + p.name);
      break;
    case RoomsColumn::name:
      // A name being edited keeps what is typed in it.
      if (!cell.edit->get_editing()) cell.edit->set_text(p.name);
      // Cells are reused, so the class has to be taken off for a ticked room as well as put on for
      // an unticked one.
      if (p.use) cell.edit->remove_css_class(faint);
      else AppCss::addColour(*cell.edit, Theme::Token::textFaint);
      cell.swatch->queue_draw();
      break;
    case RoomsColumn::area:
      cell.label->set_text(p.areaText);
      if (p.use) cell.label->remove_css_class(muted);
      else AppCss::addColour(*cell.label, Theme::Token::textMuted);
      break;
    case RoomsColumn::sheet:
      cell.label->set_text(p.label);
      AppCss::addColour(*cell.label, Theme::Token::textMuted);
      break;
    case RoomsColumn::note:
      cell.label->set_text(RoomProposals::note(p));
      AppCss::addColour(*cell.label, Theme::Token::textMuted);
      // The tooltip is switched off for other rows, or a reused cell would keep the one of a
      // skipped room.
      if (p.skip) setTooltipText(*cell.label, RoomProposals::skipTooltip);
      else cell.label->set_has_tooltip(false);
      break;
  }
  cell.filling = false;
}

void SpacesFromRoomsSheet::editingChanged(Cell& cell) {
  // Acts only once editing has ended. If editedName gives nothing, the stored name stays and the
  // refresh below puts it back in the label.
  if (!cell.edit || cell.edit->get_editing() || !cell.row || *cell.row >= rows_.size()) return;
  // The name is stored at once, so that Create right after sees it; the table shows it on a later turn.
  if (auto name = RoomProposals::editedName(cell.edit->get_text().raw())) rows_[*cell.row].name = *name;
  std::weak_ptr<SpacesFromRoomsSheet> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

// A cell without a row has an empty optional, which equals no index, so it is passed over here and
// in the two lookups below.
Gtk::CheckButton* SpacesFromRoomsSheet::useBox(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->check) return cell->check;
  return nullptr;
}

Gtk::EditableLabel* SpacesFromRoomsSheet::nameLabel(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->edit) return cell->edit;
  return nullptr;
}

Gtk::Label* SpacesFromRoomsSheet::textCell(std::size_t row, Column column) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->column == column && cell->label) return cell->label;
  return nullptr;
}

Gtk::EditableLabel* SpacesFromRoomsSheet::openEdit() {
  for (const auto& cell : cells_)
    if (cell->edit && cell->row && cell->edit->get_editing()) return cell->edit;
  return nullptr;
}

// Index 1 is "All Sheets" in the list made by build.
bool SpacesFromRoomsSheet::allSheets() const { return scope_->get_selected() == 1; }

void SpacesFromRoomsSheet::enableScope() {
  // Without a pageCount function the document counts as one sheet, which disables the choice.
  const long long pages = host_.pageCount ? host_.pageCount() : 1;
  scope_->set_sensitive(pages >= 2 && !running_);
  setTooltipText(*scope_, running_ ? RoomProposals::lookingTooltip : RoomProposals::scopeTooltip(pages));
}

void SpacesFromRoomsSheet::start() {
  sheet_->begin();
  find();
}

// Starts a new search and discards the present rows, with their ticks and edited names. All state
// is reset before host_.search is called, so even an answer given within that call finds running_
// set and an empty table.
void SpacesFromRoomsSheet::find() {
  if (closed_ || running_ || !host_.search) return;
  running_ = true;
  error_.reset();
  create_->set_sensitive(false);
  setTooltipText(*create_, RoomProposals::lookingTooltip);
  enableScope();
  // Cleared before the items, so a cell touched by the splice finds no row and is left alone.
  rows_.clear();
  found_ = 0;
  items_->splice(0, items_->get_n_items(), {});
  summary_->set_text(RoomProposals::searching(allSheets()));
  std::weak_ptr<SpacesFromRoomsSheet> weak = weak_from_this();
  host_.search(RoomProposals::pagesArgument(allSheets(), host_.pageIndex ? host_.pageIndex() : 0),
               [weak](std::optional<Json> value, std::optional<std::string> error) {
                 if (auto self = weak.lock()) self->take(std::move(value), std::move(error));
               });
}

void SpacesFromRoomsSheet::progress(const Json& message) {
  if (closed_ || !running_) return;
  const auto p = RoomProposals::progressOf(message);
  // Each message carries only its own share: after messages with n of 4 and then 3, found_ is 7.
  // find sets it back to 0.
  found_ += p.n;
  if (auto text = RoomProposals::progress(p.done, p.total, found_)) summary_->set_text(*text);
}

// running_ is cleared even when the sheet has closed; the answer itself is then dropped.
void SpacesFromRoomsSheet::take(std::optional<Json> value, std::optional<std::string> error) {
  running_ = false;
  if (closed_) return;
  enableScope();
  std::optional<Json> answer;
  // The answer may be JSON text or a ready object. Any other kind leaves it empty, and an error
  // discards a value that came with it.
  if (value && value->is_string()) answer = json::parse(value->get<std::string>());
  else if (value && value->is_object()) answer = value;
  if (error) answer.reset();
  error_ = error;
  rows_ = RoomProposals::fromAnswer(answer, host_.spacesOnSheet ? host_.spacesOnSheet() : 0);
  if (host_.log) host_.log(RoomProposals::logLine(rows_, error));
  refresh();
}

// Call this after every change to rows_. During a search the summary is left to find and progress.
void SpacesFromRoomsSheet::refresh() {
  if (closed_) return;
  if (!running_) summary_->set_text(RoomProposals::summary(rows_, error_));
  create_->set_label(RoomProposals::createTitle(RoomProposals::ticked(rows_)));
  const auto state = RoomProposals::createState(rows_, running_);
  create_->set_sensitive(state.enabled);
  setTooltipText(*create_, state.tooltip);
  const guint had = items_->get_n_items();
  const auto now = static_cast<guint>(rows_.size());
  // Items are added or removed at the end only. Going from 5 rows to 8 adds "5", "6" and "7";
  // going from 8 to 3 removes five items from position 3.
  if (now > had) {
    std::vector<Glib::ustring> ids;
    for (guint i = had; i < now; ++i) ids.push_back(std::to_string(i));
    items_->splice(had, 0, ids);
  } else if (now < had) {
    items_->splice(now, had - now, {});
  }
  // Items that stayed are not bound again by the list, so their cells are filled here from the new
  // rows.
  for (const auto& cell : cells_) fill(*cell);
  if (onRefreshed) onRefreshed();
}

void SpacesFromRoomsSheet::createAction() {
  if (closed_ || running_) return;
  // A name still being typed is taken first.
  if (auto* open = openEdit()) open->stop_editing(true);
  const Json list = RoomProposals::createList(rows_);
  // The list is built before closing, and host_ is used after it, so the owner must keep this
  // object alive past onEnded. With nothing ticked the sheet just closes.
  close(kRoomsCreated);
  if (!list.empty() && host_.create) host_.create(list);
}

// Works during a search too; take ignores the answer that comes later.
void SpacesFromRoomsSheet::cancelAction() { close(kRoomsCancelled); }

void SpacesFromRoomsSheet::close(int response) {
  if (closed_) return;
  // Drops an edit still open; createAction has already taken its own by this point. closed_ is set
  // by the onEnd handler, not here.
  if (auto* open = openEdit()) open->stop_editing(false);
  sheet_->end(response);
}

}  // namespace quova

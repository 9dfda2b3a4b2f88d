/*
 * Shows the rows read from a drawing index in an editable table and hands them, once confirmed, to
 * the flow that applies them. A static map keyed by document owns each sheet from begin() until
 * its end callback takes it out. The vector of rows is the truth and the cells are views of it: a
 * tick or an edit changes the rows through SheetIndexUI, and refresh() then rewrites the notes,
 * the Apply button and the cells. Apply and Read Revisions close the sheet first and do their work
 * from an idle callback that holds the document weakly.
 */
#include "app/sheetindex/SheetIndexSheet.hpp"

#include <cstdio>
#include <map>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/revisions/EditableLabelHold.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sheetindex/SheetIndexFlow.hpp"

namespace quova {

namespace {

using IndexColumn = SheetIndexSheet::Column;

// `id` does more than name the column: editingChanged() passes it to SheetIndexUI::edit to say
// which field of the row changed, so the two must stay in step.
struct IndexColumnShape {
  IndexColumn column;
  const char* id;
  const char* title;
  int width;
};

// The order here is the order in which build() adds the columns. Static, so the references handed
// out stay valid.
const std::vector<IndexColumnShape>& indexColumns() {
  static const std::vector<IndexColumnShape> all{
      {IndexColumn::use, "use", "", 26},          {IndexColumn::number, "number", "Sheet No.", 90},
      {IndexColumn::title, "title", "Title", 300}, {IndexColumn::rev, "rev", "Rev", 44},
      {IndexColumn::match, "match", "Matches", 250},
  };
  return all;
}

const char* indexColumnId(IndexColumn column) {
  for (const auto& shape : indexColumns())
    if (shape.column == column) return shape.id;
  return "";
}

constexpr int kIndexWidth = 780;
// The table gets a fixed size, 740 by 300 (the sheet's width less 40), so a long index scrolls
// instead of making the sheet taller.
constexpr int kIndexTableHeight = 300;
constexpr int kIndexWrapChars = 120;
constexpr unsigned kIndexAidStartMs = 1800;
// Both delays count from the same call, so the sheet has 3600 - 1800 = 1800 ms to read the index
// and appear before it is captured.
constexpr unsigned kIndexAidCaptureMs = 3600;

// The sheet each window shows, and sheets that have ended until GTK is done with their buttons.
std::map<const Doc*, std::shared_ptr<SheetIndexSheet>>& indexShown() {
  static std::map<const Doc*, std::shared_ptr<SheetIndexSheet>> shown;
  return shown;
}

// Removes the entry only while it still holds this very sheet. When begin() has already put a new
// sheet under the same document, a late end of the old one must not take the new one away.
void indexLetGo(const Doc* doc, SheetIndexSheet* sheet) {
  auto& shown = indexShown();
  auto it = shown.find(doc);
  if (it == shown.end() || it->second.get() != sheet) return;
  auto ending = std::move(it->second);
  shown.erase(it);
  // The empty callback owns the last reference taken from the table. The sheet is therefore
  // destroyed on a later turn, after the button handler that ended it has returned; erasing it at
  // once could destroy the button inside its own click.
  Glib::signal_idle().connect_once([ending] {});
}

// The result alert: a line on standard error when the launch asked for a screenshot.
void indexReport(Doc& doc, const SheetIndexUI::Outcome& outcome, bool set, bool titles, bool reorder) {
  std::string text = SheetIndexUI::reportText(outcome, set, titles, reorder);
  if (doc.app().args().has("--screenshot")) {
    // The report can have several lines; they are joined so that each run gives one line to search
    // for.
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "[sheetindex] %s\n", text.c_str());
    std::fflush(stderr);
    return;
  }
  doc.alert(SheetIndexUI::reportTitle(outcome), text);
}

}  // namespace

void SheetIndexSheet::begin(Doc& doc, SheetIndexUI::Detected detected, std::vector<Json> sheets) {
  auto sheet = std::make_shared<SheetIndexSheet>(doc, std::move(detected), std::move(sheets));
  auto& shown = indexShown();
  // A sheet of a window that has closed since is only let go; another window at the same address is not its.
  std::erase_if(shown, [](const auto& entry) { return entry.second->doc_.expired(); });
  // Ending the old sheet can erase its entry through indexLetGo(), so `it` is not used after this
  // and the new sheet is stored by key.
  if (auto it = shown.find(&doc); it != shown.end()) it->second->close();
  shown[&doc] = sheet;
  // The constructor leaves the list and the notes empty. They are filled before the sheet is
  // shown, and after make_shared has returned, because the cells need weak_from_this().
  sheet->refresh();
  sheet->sheet_->begin();
}

// The key is only an address, which a later document can get again; an entry whose own document
// has expired therefore counts as none.
SheetIndexSheet* SheetIndexSheet::shownFor(const Doc& doc) {
  auto it = indexShown().find(&doc);
  return it == indexShown().end() || it->second->doc_.expired() ? nullptr : it->second.get();
}

SheetIndexSheet::SheetIndexSheet(Doc& doc, SheetIndexUI::Detected detected, std::vector<Json> sheets)
    : doc_(doc.weak_from_this()), rows_(std::move(detected.rows)), sheets_(std::move(sheets)), page_(detected.page) {
  build(doc.window());
}

SheetIndexSheet::~SheetIndexSheet() {
  if (sheet_) {
    // Cleared first, so that destroying the window cannot call back into a sheet that is being
    // destructed. It is also what makes the plain `this` in the end callback valid.
    sheet_->onEnd = nullptr;
    for (const auto& cell : cells_) holdEditableLabelAWhile(cell->edit);
    sheet_->destroy();
  }
}

bool SheetIndexSheet::isSet() const {
  auto doc = doc_.lock();
  return doc && SheetIndexFlow::isSet(*doc);
}

void SheetIndexSheet::build(Gtk::Window& parent) {
  const FormStyle style = FormStyle::sheet();
  const bool set = isSet();
  // The list holds only placeholder strings, one per row. A cell uses its position as the index
  // into rows_, so the two must have the same length, which refresh() sees to.
  list_ = Gtk::StringList::create({});
  table_ = DataTable::table(DataTable::selection(list_), "data-table", true, "Drawing index rows");
  for (const auto& shape : indexColumns())
    DataTable::addColumn(*table_, cellFactory(shape.column),
                         {shape.title, shape.width, shape.column != IndexColumn::use,
                          shape.column == IndexColumn::match});
  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_size_request(kIndexWidth - 40, kIndexTableHeight);

  auto* title = FormKit::title(style, "Sheet Index");
  summary_ = FormKit::note(style, "");
  missing_ = FormKit::note(style, "");
  for (Gtk::Label* l : {summary_, missing_}) {
    l->set_wrap(true);
    l->set_max_width_chars(kIndexWrapChars);
    l->set_xalign(0);
  }
  titlesBox_ = Gtk::make_managed<Gtk::CheckButton>("Store the sheet titles");
  // Titles are stored unless the user unticks this; the reorder box keeps GTK's default and starts
  // unticked, so moving sheets has to be chosen.
  titlesBox_->set_active(true);
  setTooltipText(*titlesBox_, 
      "Each matched sheet keeps the index's title; the Sheets list, the strip and the status band show it under the number");
  reorderBox_ = Gtk::make_managed<Gtk::CheckButton>(set ? "Order the Set list as the index (stored in .quova/set.json)"
                                                        : "Move the sheets into index order (sheets not in the index go last)");
  auto* options = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  options->set_halign(Gtk::Align::START);
  options->append(*titlesBox_);
  options->append(*reorderBox_);

  revisions_ = FormKit::button(style, "Read Revisions\u2026", [this] { readRevisionsAction(); });
  setTooltipText(*revisions_, set ? "Document \u25B8 Detect Revisions\u2026: read each sheet's revision from its title block, in every "
                                    "file of the set, for the Rev column"
                                  : "Document \u25B8 Detect Revisions\u2026: read each sheet's revision from its title block for the "
                                    "Rev column");
  auto* cancel = FormKit::button(style, "Cancel", [this] { cancelAction(); });
  apply_ = FormKit::button(style, "Apply", [this] { applyAction(); });
  // A click on Apply leaves the keyboard where it is, so that an edit still open is taken by Apply.
  apply_->set_focus_on_click(false);
  auto* row = FormKit::buttonRow(style, {revisions_}, {cancel, apply_}, cancel, apply_);
  auto* stack = FormKit::sheetStack(style, {title, summary_, scroll, missing_, options, row}, {summary_, scroll, missing_, row});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(kIndexWidth, -1);
  sheet_ = std::make_unique<Sheet>(&parent, "Sheet Index", *stack);
  sheet_->onEnd = [this](int) {
    // Set before letting go, so that a refresh() still waiting in an idle callback returns at
    // once.
    closed_ = true;
    auto doc = doc_.lock();
    // If the document has gone this looks up a null key and finds nothing; the entry then stays
    // until the next begin() sweeps out the expired ones.
    indexLetGo(doc.get(), this);
  };
}

// Each cell gets exactly one of `check`, `edit` and `label`, by its column; the other two stay
// null, and the lookups further down tell cells apart by that. Cells are reused for other rows as
// the table scrolls, so handlers read the row from the cell when they run and never capture it.
Glib::RefPtr<Gtk::ListItemFactory> SheetIndexSheet::cellFactory(IndexColumn column) {
  return DataTable::cellFactory<Cell>("quova-index-cell", column, cells_, {
      .build = [this, column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        const FormStyle style = FormStyle::sheet();
        std::weak_ptr<Cell> weakCell = cell;
        // Taken when a cell is built, not in the constructor, where weak_from_this() would still
        // be empty.
        std::weak_ptr<SheetIndexSheet> weakSheet = weak_from_this();
        Gtk::Widget* child = nullptr;
        if (column == IndexColumn::use) {
          cell->check = DataTable::checkCell();
          cell->check->signal_toggled().connect([weakSheet, weakCell] {
            auto self = weakSheet.lock();
            auto c = weakCell.lock();
            // fill() sets the box too, which emits the same signal; without the `filling` test
            // each fill would be taken for a click by the user. A cell with no row belongs to
            // nothing in rows_ and is left alone.
            if (!self || !c || c->filling || !c->row) return;
            if (SheetIndexUI::toggle(self->rows_, self->sheets_, *c->row, c->check->get_active())) {
              // Refreshed on a later turn: the box is still handling its own click.
              DataTable::later(std::weak_ptr<SheetIndexSheet>(self), &SheetIndexSheet::refresh);
            }
          });
          child = cell->check;
        } else if (column != IndexColumn::match) {
          cell->edit = DataTable::editCell(style.fontSize, column == IndexColumn::number ? 600 : 400,
                                           column == IndexColumn::number  ? "Sheet number"
                                           : column == IndexColumn::title ? "Sheet title"
                                                                          : "Revision",
                                           weakSheet, weakCell, &SheetIndexSheet::editingChanged);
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

void SheetIndexSheet::fill(Cell& cell) {
  // After the index has shrunk, a cell can still carry a row past the end of rows_ until the table
  // drops it.
  if (!cell.row || *cell.row >= rows_.size()) return;
  const auto& row = rows_[*cell.row];
  const std::string faint = AppCss::colourClass(Theme::Token::textFaint);
  cell.filling = true;
  switch (cell.column) {
    case IndexColumn::use:
      cell.check->set_active(row.use);
      axLabel(*cell.check, "Use row " + row.number);
      break;
    case IndexColumn::number:
    case IndexColumn::title:
    case IndexColumn::rev:
      // A cell being edited keeps what is typed in it.
      if (!cell.edit->get_editing())
        cell.edit->set_text(cell.column == IndexColumn::number ? row.number
                            : cell.column == IndexColumn::title ? row.title
                                                                : row.rev);
      // Rows that are not used are shown faint. The class has to be taken off again as well,
      // because the same cell may have shown an unused row before.
      if (row.use)
        cell.edit->remove_css_class(faint);
      else
        AppCss::addColour(*cell.edit, Theme::Token::textFaint);
      break;
    case IndexColumn::match: {
      const auto shown = SheetIndexUI::matchCell(row, sheets_, isSet());
      cell.label->set_text(shown.text);
      // All three possible looks are removed before one is added. Otherwise a row that was missing
      // and now has a match would keep its "error" class next to the new colour.
      cell.label->remove_css_class("error");
      cell.label->remove_css_class(faint);
      cell.label->remove_css_class(AppCss::colourClass(Theme::Token::text));
      if (shown.missingRow)
        cell.label->add_css_class("error");
      else
        AppCss::addColour(*cell.label, shown.left ? Theme::Token::textFaint : Theme::Token::text);
      break;
    }
  }
  cell.filling = false;
}

void SheetIndexSheet::editingChanged(Cell& cell) {
  // Does its work only once the label has left editing mode; while the user is typing nothing is
  // stored.
  if (!cell.edit || cell.edit->get_editing() || !cell.row) return;
  // The text is stored at once, so that Apply right after sees it; the table shows it on a later turn.
  if (!SheetIndexUI::edit(rows_, sheets_, *cell.row, indexColumnId(cell.column), cell.edit->get_text().raw())) return;
  std::weak_ptr<SheetIndexSheet> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak] {
    if (auto self = weak.lock()) self->refresh();
  });
}

// Searches the cells, not the rows: a row scrolled out of view may have no box. An empty `row`
// equals no number, so unbound cells never match.
Gtk::CheckButton* SheetIndexSheet::useBox(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->check) return cell->check;
  return nullptr;
}

// The column is compared too, since the number, title and revision of one row each have an
// editable label.
Gtk::EditableLabel* SheetIndexSheet::cellLabel(std::size_t row, Column column) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->column == column && cell->edit) return cell->edit;
  return nullptr;
}

// Only the match column sets `label`, so the row alone is enough to find it.
Gtk::Label* SheetIndexSheet::matchLabel(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->row == row && cell->label) return cell->label;
  return nullptr;
}

Gtk::EditableLabel* SheetIndexSheet::openEdit() {
  for (const auto& cell : cells_)
    if (cell->edit && cell->row && cell->edit->get_editing()) return cell->edit;
  return nullptr;
}

void SheetIndexSheet::refresh() {
  if (closed_) return;
  const bool set = isSet();
  std::string placeLabel;
  // `page_` counts from zero. A missing, negative or too large value leaves the label empty
  // instead of reading outside the pages.
  if (auto doc = doc_.lock(); doc && page_ && *page_ >= 0 && static_cast<std::size_t>(*page_) < doc->pages().size())
    placeLabel = json::str(doc->pages()[static_cast<std::size_t>(*page_)], "label").value_or("");
  summary_->set_text(SheetIndexUI::summaryText(rows_, page_, placeLabel, set));
  missing_->set_text(SheetIndexUI::missingText(rows_, sheets_, set));
  apply_->set_sensitive(SheetIndexUI::applyEnabled(rows_));
  // Only the tail of the list changes, so the rows that stay keep their cells, and an open edit
  // with them. From 3 rows to 5, "3" and "4" are inserted at position 3; from 5 to 3, two items
  // are removed at position 3.
  const guint had = list_->get_n_items();
  const auto now = static_cast<guint>(rows_.size());
  if (now > had) {
    std::vector<Glib::ustring> ids;
    for (guint i = had; i < now; ++i) ids.push_back(std::to_string(i));
    list_->splice(had, 0, ids);
  } else if (now < had) {
    list_->splice(now, had - now, {});
  }
  // Items that stayed in the list are not bound again by GTK, so their cells are filled by hand.
  for (const auto& cell : cells_) fill(*cell);
  if (onRefreshed) onRefreshed();
}

void SheetIndexSheet::applyAction() {
  auto doc = doc_.lock();
  if (closed_ || !doc) return;
  // An edit still open is stored first.
  if (auto* open = openEdit()) open->stop_editing(true);
  // Asked again after the edit was stored, because that edit may have changed whether there is
  // anything to apply.
  if (!SheetIndexUI::applyEnabled(rows_)) return;
  const bool titles = titlesBox_->get_active();
  const bool reorder = reorderBox_->get_active();
  const bool set = isSet();
  // Copied before close(), since the sheet and its rows may be gone when the idle callback runs.
  auto rows = rows_;
  auto sheets = sheets_;
  close();
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_idle().connect_once([weak, rows, sheets, titles, reorder, set] {
    auto doc = weak.lock();
    if (!doc) return;
    // Applying to a set can take many turns of the main loop, so the report checks once more that
    // the window is still there.
    SheetIndexFlow::apply(*doc, rows, sheets, titles, reorder, [weak, titles, reorder, set](SheetIndexUI::Outcome outcome) {
      if (auto doc = weak.lock()) indexReport(*doc, outcome, set, titles, reorder);
    });
  });
}

void SheetIndexSheet::cancelAction() { close(); }

void SheetIndexSheet::readRevisionsAction() {
  auto doc = doc_.lock();
  if (closed_ || !doc) return;
  // Ticks and edits made in the table are not applied; they go with the sheet.
  close();
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_idle().connect_once([weak] {
    if (auto doc = weak.lock()) doc->revisions().detectRevisions();
  });
}

// Drops the text of an open edit; applyAction() has stored it before coming here. `closed_` is set
// by the end callback, not here, so closing by any other way that ends the sheet marks it too.
void SheetIndexSheet::close() {
  if (closed_) return;
  if (auto* open = openEdit()) open->stop_editing(false);
  sheet_->end(0);
}

void SheetIndexSheet::screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (!g_getenv("QUOVA_SCREENSHOT_INDEX")) return;
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once(
      [weak] {
        if (auto d = weak.lock()) SheetIndexFlow::start(*d);
      },
      kIndexAidStartMs);
  Glib::signal_timeout().connect_once(
      [weak, out] {
        auto d = weak.lock();
        if (!d) return;
        Gtk::Window* shown = Sheet::shownBy(d->window());
        if (!shown) return;
        auto texture = WidgetCapture::texture(*shown);
        if (!texture) return;
        std::string path = out;
        // "plan.png" becomes "plan-sheet.png"; a path without ".png" is used unchanged.
        if (auto at = path.rfind(".png"); at != std::string::npos) path.replace(at, 4, "-sheet.png");
        texture->save_to_png(path);
        std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
        // Closes the index sheet only; an alert shown in its place stays open.
        if (auto* sheet = shownFor(*d)) sheet->cancelAction();
      },
      kIndexAidCaptureMs);
}

}  // namespace quova

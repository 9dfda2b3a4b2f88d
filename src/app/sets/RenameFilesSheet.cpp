/*
 * Shows the sheet that previews and starts the renaming of a set's files from a name pattern.
 * refresh computes the plan with RenameFiles and keeps it in rows_; the table's cells, the summary
 * and the Rename button are all drawn from that. Each edit of the pattern runs refresh again.
 * Nothing is renamed here: applyAction closes the sheet and then hands the rows and the pattern to
 * the host's callback. A static pointer keeps the sheet alive while it is on screen, and closed_
 * stops further work once it has ended.
 */
#include "app/sets/RenameFilesSheet.hpp"

#include <glibmm/main.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/KeptWith.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

using RenameColumn = RenameFilesSheet::Column;

struct RenameColumnSpec {
  RenameColumn column;
  const char* title;
  int width;
};

constexpr RenameColumnSpec kRenameColumns[] = {
    {RenameColumn::from, "Current name", 200},
    {RenameColumn::to, "New name", 270},
    {RenameColumn::status, "Status", 250},
};
constexpr int kRenameSheetWidth = 760;
constexpr int kRenameSheetHeight = 520;
constexpr int kRenameTableHeight = 280;
constexpr int kRenameNoteChars = 110;
constexpr const char* kRenameExplanation =
    "Each PDF of the set is named from its first sheet's number and title (Tools \u25b8 Sheet Index\u2026, Detect "
    "Sheet Numbers, or the sheet names). Nothing moves until you click Rename; File \u25b8 Set \u25b8 Undo Rename "
    "puts the names back.";

// Owns the sheet while it is shown, so begin's caller need not keep it. It is empty when no sheet
// is up, and holds one at most.
std::shared_ptr<RenameFilesSheet>& renameSheetOnScreen() {
  static std::shared_ptr<RenameFilesSheet> open;
  return open;
}

}  // namespace

RenameFilesSheet::RenameFilesSheet(Gtk::Window& parent, std::optional<fs::path> folder, std::vector<RenameSource> sources,
                                   Apply apply)
    : folder_(std::move(folder)), sources_(std::move(sources)), applyHost_(std::move(apply)) {
  build(parent);
  refresh();
}

// The handler captures this, so it is removed first; otherwise destroying the sheet could call it
// on an object already being torn down.
RenameFilesSheet::~RenameFilesSheet() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void RenameFilesSheet::begin(std::shared_ptr<RenameFilesSheet> sheet) {
  if (!sheet) return;
  auto& open = renameSheetOnScreen();
  // A different sheet still on screen is closed before this one takes its place; calling begin
  // again with the same sheet does not close it.
  if (open && open != sheet) open->close();
  open = sheet;
  sheet->sheet_->begin();
  sheet->pattern_->grab_focus();
}

std::shared_ptr<RenameFilesSheet> RenameFilesSheet::shown() { return renameSheetOnScreen(); }

void RenameFilesSheet::build(Gtk::Window& parent) {
  const FormStyle style = FormStyle::sheet();
  list_ = Gtk::StringList::create({});
  table_ = DataTable::table(DataTable::selection(list_), "data-table", true, "Files and their new names");
  // Only the last column grows with the table.
  for (const auto& spec : kRenameColumns)
    DataTable::addColumn(*table_, cellFactory(spec.column),
                         {spec.title, spec.width, true, spec.column == RenameColumn::status});
  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::ALWAYS);
  scroll->set_size_request(-1, kRenameTableHeight);

  auto* title = FormKit::title(style, "Rename Files from Sheets");
  auto* explanation = FormKit::note(style, kRenameExplanation);
  auto* hint = FormKit::note(style, std::string(RenameFiles::hint));
  summary_ = FormKit::note(style, "");
  for (Gtk::Label* l : {explanation, hint, summary_}) {
    l->set_wrap(true);
    l->set_max_width_chars(kRenameNoteChars);
    l->set_xalign(0);
  }

  pattern_ = Gtk::make_managed<Gtk::Entry>();
  // The text is set before signal_changed is connected. refresh uses apply_, which does not exist
  // yet at this point; the first refresh comes from the constructor, once build is done.
  pattern_->set_text(std::string(RenameFiles::defaultPattern));
  pattern_->set_placeholder_text(std::string(RenameFiles::defaultPattern));
  setTooltipText(*pattern_, std::string(RenameFiles::hint));
  axLabel(*pattern_, "Name pattern");
  pattern_->signal_changed().connect([this] { refresh(); });
  auto grid = std::make_shared<FormGrid>(style, 2);
  grid->row("Pattern:", *pattern_, FormWidth::full());
  Gtk::Grid& gridView = grid->sized();
  keepWith(gridView, "quova-rename-grid", grid);

  cancel_ = FormKit::button(style, "Cancel", [this] { cancelAction(); });
  apply_ = FormKit::button(style, "Rename", [this] { applyAction(); });
  setTooltipText(*apply_, "Rename the files in black; the ones in red stay as they are");
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, apply_}, cancel_, apply_);
  auto* stack = FormKit::sheetStack(style, {title, explanation, &gridView, hint, scroll, summary_, buttons},
                                    {explanation, &gridView, hint, scroll, summary_, buttons});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(kRenameSheetWidth, -1);
  sheet_ = std::make_unique<Sheet>(&parent, "Rename Files from Sheets", *stack);
  sheet_->set_default_size(kRenameSheetWidth, kRenameSheetHeight);
  sheet_->onEnd = [this](int) {
    closed_ = true;
    // Released on a later turn: the sheet's own signal is still running.
    auto& open = renameSheetOnScreen();
    // Compares first, because a newer sheet may already hold the slot and must stay there. The
    // pointer is moved into the idle callback, whose destruction then lets go of this object.
    if (open.get() == this) {
      auto keep = std::move(open);
      Glib::signal_idle().connect_once([keep] {});
    }
  };
}

Glib::RefPtr<Gtk::ListItemFactory> RenameFilesSheet::cellFactory(RenameColumn column) {
  return DataTable::cellFactory<Cell>("quova-rename-cell", column, cells_, {
      .build = [column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        cell->label = Gtk::make_managed<Gtk::Label>();
        cell->label->set_ellipsize(column == RenameColumn::status ? Pango::EllipsizeMode::END
                                                                  : Pango::EllipsizeMode::MIDDLE);
        cell->label->set_hexpand(true);
        cell->label->set_xalign(0);
        cell->label->set_margin_start(1);
        cell->label->set_margin_end(1);
        return *cell->label;
      },
      .fill = [this](Cell& cell) { fill(cell); },
  });
}

// Paths are shown relative to the set's folder. A row without a sheet number has no new name to
// show and gets a dash instead.
std::string RenameFilesSheet::cellText(const RenameRow& row, Column column) const {
  auto shown = [this](const fs::path& file) { return SetOps::relativeName(file, folder_); };
  switch (column) {
    case Column::from: return shown(row.from);
    case Column::to: return row.status == RenameStatus::nonumber ? "\u2014" : shown(row.to);
    case Column::status: return RenameFiles::statusText(row);
  }
  return "";
}

void RenameFilesSheet::fill(Cell& cell) {
  // Cells are reused by the table, so one may have no row, or a row number left over from a longer
  // plan.
  if (!cell.row || *cell.row >= rows_.size()) return;
  const RenameRow& row = rows_[*cell.row];
  const FormStyle style = FormStyle::sheet();
  const std::string text = cellText(row, cell.column);
  cell.label->set_text(text);
  setTooltipText(*cell.label, text);
  // Semibold marks the new name of a file that will really be renamed; the other cells stay at
  // normal weight.
  AppCss::addFont(*cell.label, style.fontSize,
                  cell.column == Column::to && row.status == RenameStatus::rename ? 600 : 400);
  if (row.status == RenameStatus::conflict) {
    // The colour classes left by an earlier fill are taken off, so that they do not compete with
    // "error". get_css_classes returns a copy, so removing classes does not disturb the loop.
    for (const auto& cls : cell.label->get_css_classes())
      if (cls.raw().starts_with("quova-fg-")) cell.label->remove_css_class(cls);
    cell.label->add_css_class("error");
  } else {
    cell.label->remove_css_class("error");
    AppCss::addColour(*cell.label,
                      row.status == RenameStatus::rename ? Theme::Token::text : Theme::Token::textMuted);
  }
}

// Finds a label among the cells that exist at the moment, and returns null when none shows that
// row and column.
Gtk::Label* RenameFilesSheet::cell(std::size_t row, Column column) {
  for (const auto& c : cells_)
    if (c->row == row && c->column == column) return c->label;
  return nullptr;
}

std::string RenameFilesSheet::patternText() const {
  // A blank pattern falls back to the default one. Otherwise the text is returned as typed, with
  // any spaces around it, since the trimming serves the test alone.
  const std::string text = pattern_->get_text().raw();
  if (unicode::trimmed(text, false).empty()) return std::string(RenameFiles::defaultPattern);
  return text;
}

void RenameFilesSheet::refresh() {
  if (closed_) return;
  // Replaced before the list changes below, because filling new cells reads rows_.
  rows_ = RenameFiles::plan(sources_, patternText());
  summary_->set_text(RenameFiles::summary(rows_));
  // One file to rename is enough to enable the button; applyAction checks the same state again.
  apply_->set_sensitive(std::any_of(rows_.begin(), rows_.end(),
                                    [](const RenameRow& r) { return r.status == RenameStatus::rename; }));
  const guint had = list_->get_n_items();
  const auto now = static_cast<guint>(rows_.size());
  // The list only tells the table how many rows there are. Going from 5 rows to 8 appends "5", "6"
  // and "7"; going from 5 to 3 removes 2 from position 3 on.
  if (now > had) {
    std::vector<Glib::ustring> ids;
    for (guint i = had; i < now; ++i) ids.push_back(std::to_string(i));
    list_->splice(had, 0, ids);
  } else if (now < had) {
    list_->splice(now, had - now, {});
  }
  // Rows that were there before keep their list items, so the table does not fill them again by
  // itself.
  for (const auto& c : cells_) fill(*c);
}

void RenameFilesSheet::applyAction() {
  if (closed_ || !apply_->get_sensitive()) return;
  // Copied before closing, as the sheet may be gone when the idle callback runs; that callback
  // must not touch this.
  auto rows = rows_;
  auto pattern = patternText();
  auto host = applyHost_;
  close();
  // Handed over on a later turn, once the sheet has fully closed.
  Glib::signal_idle().connect_once([host, rows = std::move(rows), pattern = std::move(pattern)]() mutable {
    if (host) host(std::move(rows), std::move(pattern));
  });
}

void RenameFilesSheet::cancelAction() { close(); }

// Does nothing after the first time. closed_ is set by the onEnd handler, not here, so every way
// of ending the sheet leads through the same cleanup.
void RenameFilesSheet::close() {
  if (closed_) return;
  sheet_->end(0);
}

}  // namespace quova

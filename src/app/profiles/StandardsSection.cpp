/*
 * Shows the standards of one profile file as a table of values and locks, and changes them. show()
 * reads the file into profile_, and the rows are derived from its "standards" part. Lock boxes,
 * the item editor, Capture and Remove change that part and call save(), which writes the whole
 * profile and rebuilds the rows. Cells hold no data: they fill themselves from rows_ and profile_
 * by position. Callbacks that may come late hold a weak pointer to alive_ and do nothing once the
 * section is gone.
 */
#include "app/profiles/StandardsSection.hpp"

#include <glibmm/main.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/KeptWith.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/StandardItemEditor.hpp"
#include "app/shell/AppServices.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsCapture.hpp"
#include "core/standards/StandardsInstall.hpp"

namespace quova {

namespace fs = std::filesystem;
namespace SE = StandardsEditor;

namespace {

constexpr const char* kStdSectionKey = "quova-standards-section";
constexpr const char* kStdSectionCellKey = "quova-standards-section-cell";
constexpr int kStdSectionItemWidth = 190;
constexpr int kStdSectionValueWidth = 360;
constexpr int kStdSectionLockedWidth = 62;
constexpr int kStdSectionMinHeight = 220;

struct StdSectionButtonShape {
  const char* title;
  const char* tooltip;
};

// The order is shared with actions[] and the button row in the constructor, and with the Button
// values that reloadRows() casts from the index. A new button needs the same place in all of them.
constexpr StdSectionButtonShape kStdSectionButtons[] = {
    {"Edit\u2026", "Change the selected item's value"},
    {"Capture Current Defaults",
     "Take this computer's tool defaults, colours, lists, scale and presets into the standard (its locks stay)"},
    {"Remove Standards", "Take the standards out of this profile"},
    {"Apply to Document",
     "Add the profile's custom columns to the open document and give its sheets without a scale the default scale"},
    {"Apply to This Computer",
     "Use these standards on this computer now (your current setup is kept as Previous Settings)"},
};

// Cell labels are reused for other rows, so a muted label has to be able to go back: that is done
// by taking off its "quova-fg-" classes. The loop runs over a copy of the class list, so removing
// while looping is fine.
void stdSectionMuted(Gtk::Label& label, bool muted) {
  if (muted) return AppCss::addColour(label, Theme::Token::textMuted);
  for (const auto& cls : label.get_css_classes())
    if (cls.raw().starts_with("quova-fg-")) label.remove_css_class(cls);
}

}  // namespace

// What one table cell keeps between the factory's signals: a label for the item and value columns,
// or a box and the view around it for the lock column. `row` is set while the cell shows a row; an
// unset one makes fill() and the lock handler pass it by.
struct StandardsSection::Cell {
  Column column = Column::item;
  Gtk::Label* label = nullptr;
  Gtk::CheckButton* box = nullptr;
  Gtk::Widget* lockView = nullptr;
  std::optional<std::size_t> row;
};

// Null if the window keeps no section. The pointer isn't owning; the section lives as long as it
// is kept.
StandardsSection* StandardsSection::in(Gtk::Window& window) {
  auto kept = keptWith<StandardsSection>(window, kStdSectionKey);
  return kept ? kept.get() : nullptr;
}

void StandardsSection::keepIn(Gtk::Window& window, std::shared_ptr<StandardsSection> section) {
  keepWith(window, kStdSectionKey, std::move(section));
}

StandardsSection::StandardsSection() {
  frontDocument = [] { return AppServices::process().focusedDoc(); };
  const FormStyle style = FormStyle::sheet();
  view_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));

  // The caption line.
  auto* caption = FormKit::caption(style, "Standards");
  detail_ = Gtk::make_managed<Gtk::Label>();
  detail_->set_xalign(0);
  detail_->set_ellipsize(Pango::EllipsizeMode::END);
  detail_->set_hexpand(true);
  AppCss::addFont(*detail_, style.fontSize - 2);
  AppCss::addColour(*detail_, Theme::Token::textMuted);
  auto* captionLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.subGap));
  captionLine->set_valign(Gtk::Align::BASELINE);
  caption->set_valign(Gtk::Align::BASELINE);
  detail_->set_valign(Gtk::Align::BASELINE);
  captionLine->append(*caption);
  captionLine->append(*detail_);
  captionLine->set_margin_bottom(static_cast<int>(style.captionSpacing));

  // The table.
  model_ = Gtk::StringList::create({});
  // model_ holds one empty string for each row and serves for the count: the cells read their
  // contents from rows_ at the same position. Without autoselect, a rebuilt table starts with
  // nothing selected.
  selection_ = Gtk::SingleSelection::create(model_);
  selection_->set_autoselect(false);
  selection_->set_can_unselect(true);
  table_ = Gtk::make_managed<Gtk::ColumnView>(selection_);
  FormTable::style(*table_, style);
  table_->add_css_class("rich-list");
  axLabel(*table_, "Standards");
  const struct {
    Column column;
    const char* title;
    int width;
  } columns[] = {{Column::item, "Standard", kStdSectionItemWidth},
                 {Column::value, "Value", kStdSectionValueWidth},
                 {Column::locked, "Locked", kStdSectionLockedWidth}};
  for (const auto& c : columns) {
    auto column = Gtk::ColumnViewColumn::create(c.title, factory(c.column));
    column->set_fixed_width(c.width);
    column->set_resizable(c.column == Column::value);
    column->set_expand(c.column == Column::value);
    table_->append_column(column);
  }
  // A click on a group header leaves the selection where it was: headers cannot be selected.
  selection_->signal_selection_changed().connect([this](guint, guint) {
    const guint at = selection_->get_selected();
    // lastSelected_ may also hold "nothing". Putting the selection back emits the signal again,
    // but with a row that passes this test, so it stops there: with row 3 selected, a click on a
    // header at 5 sets 3 again, and the second run just stores 3.
    if (at == GTK_INVALID_LIST_POSITION || at >= rows_.size() || SE::selectable(rows_[at])) {
      lastSelected_ = at;
      return;
    }
    selection_->set_selected(lastSelected_ < rows_.size() ? lastSelected_ : GTK_INVALID_LIST_POSITION);
  });
  // A double click or Return on a row. It is selected first because edit() takes its target from
  // the selection.
  table_->signal_activate().connect([this](guint position) {
    if (position >= rows_.size() || !SE::selectable(rows_[position])) return;
    select(position);
    edit();
  });
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_has_frame(true);
  scroll->set_child(*table_);
  scroll->set_size_request(-1, kStdSectionMinHeight);
  scroll->set_vexpand(true);
  scroll->set_hexpand(true);

  // The buttons.
  using Action = void (StandardsSection::*)();
  const Action actions[] = {&StandardsSection::edit, &StandardsSection::capture, &StandardsSection::removeAll,
                            &StandardsSection::applyToDocument, &StandardsSection::applyToComputer};
  for (std::size_t i = 0; i < std::size(kStdSectionButtons); ++i) {
    // The action is copied into the handler, as actions[] is gone once the constructor returns.
    auto* b = FormKit::button(style, kStdSectionButtons[i].title, [this, action = actions[i]] { (this->*action)(); });
    setTooltipText(*b, kStdSectionButtons[i].tooltip);
    buttons_.push_back(b);
  }
  auto* row =
      FormKit::buttonRow(style, {buttons_[0], buttons_[1], buttons_[2]}, {buttons_[3], buttons_[4]}, nullptr, nullptr);
  row->set_hexpand(true);

  view_->append(*captionLine);
  view_->append(*scroll);
  view_->append(*row);
  // Comes last because it sets the detail line, the table and the buttons' states. No file has
  // been shown yet, so this gives the empty state.
  reloadRows();
}

StandardsSection::~StandardsSection() {
  *alive_ = false;
  alert_.reset();
  // The editor's destructor runs none of its callbacks, so an open sheet goes away without saving
  // anything.
  editor_.reset();
}

// Setup makes a cell's widgets, bind gives it a row, unbind takes the row away and teardown drops
// it. The table reuses cells for other rows as it scrolls. cells_ lists the existing ones, so that
// reloadRows() can refill them and lockBox() and titleLabel() can find them.
Glib::RefPtr<Gtk::ListItemFactory> StandardsSection::factory(Column column) {
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([this, column](const Glib::RefPtr<Gtk::ListItem>& item) {
    const FormStyle style = FormStyle::sheet();
    auto cell = std::make_shared<Cell>();
    cell->column = column;
    if (column == Column::locked) {
      cell->box = Gtk::make_managed<Gtk::CheckButton>();
      axLabel(*cell->box, "Locked");
      cell->box->signal_toggled().connect([this, cell = std::weak_ptr<Cell>(cell)] {
        auto c = cell.lock();
        // fill() sets the box too, and such a toggle must not be saved as the user's. A cell
        // without a row has nothing to lock.
        if (!c || filling_ || !c->row) return;
        lockToggled(*c->row, c->box->get_active());
      });
      cell->lockView = FormTable::cell(*cell->box, style, true);
      item->set_child(*cell->lockView);
    } else {
      cell->label = FormTable::text("", style);
      item->set_child(*FormTable::cell(*cell->label, style));
    }
    keepWith(*item, kStdSectionCellKey, cell);
    cells_.push_back(std::move(cell));
  });
  auto cellOf = [](const Glib::RefPtr<Gtk::ListItem>& item) { return keptWith<Cell>(*item, kStdSectionCellKey); };
  factory->signal_bind().connect([this, cellOf](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto cell = cellOf(item);
    if (!cell) return;
    cell->row = static_cast<std::size_t>(item->get_position());
    const bool header = *cell->row < rows_.size() && rows_[*cell->row].kind == Row::Kind::group;
    item->set_selectable(!header);
    item->set_activatable(!header);
    fill(*cell);
  });
  // Without this, a cell waiting for reuse would still claim its old row, and lockBox() or
  // titleLabel() could return it.
  factory->signal_unbind().connect([cellOf](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto cell = cellOf(item)) cell->row.reset();
  });
  // The cell's pointers to its widgets aren't owning, so it must leave cells_ when the list item
  // is taken down.
  factory->signal_teardown().connect([this, cellOf](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto cell = cellOf(item)) std::erase(cells_, cell);
  });
  return factory;
}

// Sets what the cell's row needs, under filling_, so that set_active() doesn't reach
// lockToggled(). Each case also resets what an earlier row may have left: the weight is 600 for a
// header and 400 for an item, and the top margin goes back to 0 for a plain row.
void StandardsSection::fill(Cell& cell) {
  if (!cell.row || *cell.row >= rows_.size()) return;
  const Row& row = rows_[*cell.row];
  const Json standard = SE::standardOf(profile_);
  filling_ = true;
  switch (cell.column) {
    case Column::item: {
      const bool header = row.kind == Row::Kind::group;
      cell.label->set_text(SE::titleText(row));
      AppCss::addFont(*cell.label, header ? FormStyle::sheet().fontSize - 1 : FormStyle::sheet().fontSize,
                      header ? 600 : 400);
      stdSectionMuted(*cell.label, header);
      // A header below the first row stands apart from the rows above it.
      cell.label->set_margin_top(header && *cell.row > 0 ? static_cast<int>(FormStyle::sheet().captionSpacing) : 0);
      break;
    }
    case Column::value: {
      const std::string text = SE::valueText(row, standard);
      cell.label->set_text(text);
      setTooltipText(*cell.label, text);
      stdSectionMuted(*cell.label, SE::valueMuted(row, standard));
      break;
    }
    case Column::locked: {
      const auto lock = SE::lock(row, standard);
      // The same condition that save() checks: a box is not offered for a profile that couldn't be
      // written.
      const bool writable = url_ && !readError_;
      cell.box->set_visible(lock.shown);
      cell.box->set_active(lock.on);
      cell.box->set_sensitive(lock.settable && writable);
      setTooltipText(*cell.box, lock.tooltip);
      break;
    }
  }
  filling_ = false;
}

// Everything is reset first, so a file that can't be read leaves an empty profile_ and a message
// in readError_, which blocks editing and saving. A file that reads well but holds, say, a list
// gives "The file isn't a profile." No file at all gives an empty section without an error.
void StandardsSection::show(const std::optional<fs::path>& file) {
  url_ = file;
  readError_.reset();
  profile_ = Json::object();
  if (file) {
    auto read = ProfileFile::read(*file);
    if (read && read->is_object())
      profile_ = *read;
    else
      readError_ = read ? std::string("The file isn't a profile.") : read.error().message;
  }
  reloadRows();
}

SE::Shown StandardsSection::shown() const {
  return {url_.has_value(), readError_, SE::profileName(profile_), SE::standardOf(profile_)};
}

void StandardsSection::reloadRows() {
  // rows_ is replaced before the model, because the splice makes the table bind cells, and these
  // read rows_. The selection is cleared since positions may now mean other rows; callers that
  // want to keep it, like save(), restore it. Cells that have a row are then filled again with the
  // new values.
  const auto current = shown();
  rows_ = SE::rows(current.standard);
  std::vector<Glib::ustring> items(rows_.size());
  selection_->set_selected(GTK_INVALID_LIST_POSITION);
  model_->splice(0, model_->get_n_items(), items);
  for (const auto& cell : cells_) fill(*cell);
  const bool inUse =
      !readError_ && url_ && SE::inUseHere(current.name, Standards::installed(), Standards::sourceName());
  detail_->set_text(SE::detailLine(current, inUse));
  setTooltipText(*detail_, detail_->get_text());
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->set_sensitive(SE::enabled(static_cast<Button>(i), current));
}

std::optional<std::size_t> StandardsSection::selected() const {
  const guint position = selection_->get_selected();
  if (position == GTK_INVALID_LIST_POSITION || position >= rows_.size()) return std::nullopt;
  return position;
}

// A header, a row past the end or no row clears the selection, so the result is a selectable row
// or nothing.
void StandardsSection::select(std::optional<std::size_t> row) {
  if (row && *row < rows_.size() && SE::selectable(rows_[*row]))
    selection_->set_selected(static_cast<guint>(*row));
  else
    selection_->set_selected(GTK_INVALID_LIST_POSITION);
}

// Null if the row shows no lock box, and also if no cell is bound to it, for instance because it
// is scrolled far out of view.
Gtk::CheckButton* StandardsSection::lockBox(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->column == Column::locked && cell->row == row && cell->box->get_visible()) return cell->box;
  return nullptr;
}

Gtk::Label* StandardsSection::titleLabel(std::size_t row) {
  for (const auto& cell : cells_)
    if (cell->column == Column::item && cell->row == row) return cell->label;
  return nullptr;
}

// Null while the view isn't in a window; the actions check this before they open anything.
Gtk::Window* StandardsSection::window() { return dynamic_cast<Gtk::Window*>(view_->get_root()); }

void StandardsSection::beep() {
  ++beeps_;
  view_->error_bell();
}

// A toggle that leaves the standard as it was writes nothing to the file. Otherwise profile_ is
// changed first, as save() writes it whole.
void StandardsSection::lockToggled(std::size_t row, bool on) {
  if (row >= rows_.size() || !url_ || readError_) return;
  const Json before = SE::standardOf(profile_);
  const Json after = SE::toggled(before, rows_[row], on);
  if (after == before) return;
  profile_["standards"] = after;
  save();
}

void StandardsSection::save() {
  // A profile that could not be read is never written over: it would keep only what this section holds.
  if (!url_ || readError_) return;
  auto written = Profiles::write(profile_, *url_);
  // Read before reloadRows() clears the selection; select() puts it back if the row can still be
  // selected.
  const auto keep = selected();
  // save() may be running inside the ending of the editor's sheet or of a question. alert()
  // replaces alert_, so the message waits for a later turn instead of destroying the alert whose
  // handler is still running.
  if (!written)
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_), text = written.error().message] {
      if (!alive.expired()) alert("Couldn't save the profile", text, {"OK"}, std::nullopt, nullptr);
    });
  reloadRows();
  if (keep) select(keep);
}

// One alert at a time: a new one replaces the one before. `confirmed` runs for the first button,
// so questions put the action first and Cancel second, with 1 as its position.
void StandardsSection::alert(const std::string& title, const std::string& text, std::vector<std::string> buttons,
                             std::optional<std::size_t> cancel, std::function<void()> confirmed) {
  alert_ = std::make_unique<ListAlert>(window(), title, text, nullptr, buttons, cancel);
  alert_->onEnd = [this, alive = std::weak_ptr<bool>(alive_), confirmed = std::move(confirmed)](int response) {
    if (alive.expired()) return;
    // The alert can't be released inside its own handler. This is queued before `confirmed` runs,
    // so if that leads to a failed save, the old alert goes first and the error message queued by
    // save() isn't dropped in its place.
    Glib::signal_idle().connect_once([this, alive] {
      if (!alive.expired()) alert_.reset();
    });
    if (response == ListAlert::first && confirmed) confirmed();
  };
  alert_->begin();
}

void StandardsSection::edit() {
  auto* parent = window();
  if (!url_ || readError_ || !parent) return beep();
  const auto at = selected();
  // With nothing selected, SE::editTarget() gets a null row and settles on the item itself.
  const auto target = SE::editTarget(SE::standardOf(profile_), at ? &rows_[*at] : nullptr);
  const StandardItem item = target.item;
  // Holds the item, not the row, as rows may be rebuilt while the sheet is open. The value is
  // merged into the standard as it is when Done is pressed, not as it was on opening.
  auto done = [this, alive = std::weak_ptr<bool>(alive_), item](const Json& value) {
    if (alive.expired()) return;
    profile_["standards"] = SE::withItem(SE::standardOf(profile_), item, value);
    save();
  };
  editor_ = std::make_unique<StandardItemEditor>(*parent, item, target.value, target.tool, SE::profileName(profile_),
                                                 std::move(done));
  // Remembered so that the delayed release below drops this editor alone: if another one has taken
  // its place by then, the pointers differ and it stays.
  auto* opened = editor_.get();
  editor_->onEnded = [this, alive = std::weak_ptr<bool>(alive_), opened] {
    // Released on a later turn: this runs inside the editor's own handlers.
    Glib::signal_idle().connect_once([this, alive, opened] {
      if (!alive.expired() && editor_.get() == opened) editor_.reset();
    });
  };
  editor_->begin();
}

// Selects the row of the tool if one is given, otherwise the row of the item, and opens the
// editor. If no row matches, edit() works from the current selection.
void StandardsSection::demoEdit(StandardItem item, const std::optional<std::string>& tool) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    if ((!tool && row.kind == Row::Kind::item && row.item == item) ||
        (tool && row.kind == Row::Kind::tool && row.text == *tool)) {
      select(i);
      break;
    }
  }
  edit();
}

void StandardsSection::capture() {
  if (!url_ || readError_ || !window()) return;
  const std::string name = SE::profileName(profile_);
  alert("Capture this computer's defaults into \u201C" + name + "\u201D?",
        "Your tool defaults, hot colours, status values, default scale and label format, author rule, stamps and "
        "the last-used header and legend settings replace the standard's values. Its locks stay as they are.",
        {"Capture", "Cancel"}, 1, [this] {
          // Gathered when the question is confirmed, not when it is asked, so the document in
          // front at that moment counts. No document leaves this unset, which differs from a
          // document with an empty list of markups.
          std::optional<std::vector<Json>> markups;
          if (auto doc = frontDocument ? frontDocument() : nullptr) markups = doc->markups();
          const auto source = Standards::captureSource(AppProfileHost::shared(), std::move(markups));
          profile_["standards"] = Standards::capture(SE::standardOf(profile_), source);
          save();
        });
}

void StandardsSection::applyToDocument() {
  if (!window()) return;
  auto doc = frontDocument ? frontDocument() : nullptr;
  // The document needs a file and must have finished loading; otherwise the request ends with this
  // message and nothing is written.
  if (!doc || !doc->url() || !doc->isReady())
    return alert("Open a document first",
                 "Apply to Document writes the profile's custom columns and the default scale into the document in "
                 "front.",
                 {"OK"}, std::nullopt, nullptr);
  std::vector<Json> columns;
  // Entries that aren't objects are left out: from a list of one object and one number, the object
  // alone is passed on.
  if (auto it = profile_.find("columns"); it != profile_.end() && it->is_array())
    for (const auto& column : *it)
      if (column.is_object()) columns.push_back(column);
  const auto name = doc->url()->filename();
  const std::string file = name.empty() ? std::string("the document") : name.string();
  // The result may arrive after this method has returned, so the handler carries the file's name
  // as text instead of holding on to the document.
  StandardsLaunch::applyToDocument(
      *doc, SE::standardOf(profile_), columns, [this, alive = std::weak_ptr<bool>(alive_), file](std::string sentence) {
        if (alive.expired()) return;
        alert("Applied to \u201C" + file + "\u201D",
              sentence +
                  " Subject and Status lists stay in the profile: a PDF has no place for them. Save the document to "
                  "keep the changes.",
              {"OK"}, std::nullopt, nullptr);
      });
}

void StandardsSection::removeAll() {
  if (!url_ || readError_ || !window()) return;
  const std::string name = SE::profileName(profile_);
  alert("Remove the standards from \u201C" + name + "\u201D?",
        "The profile keeps its tool sets, columns and settings. A standard already in use on this computer stays "
        "until another profile with standards is applied.",
        {"Remove", "Cancel"}, 1, [this] {
          // Takes the key out instead of leaving an empty value, so the saved profile has no
          // "standards" part.
          profile_.erase("standards");
          save();
        });
}

void StandardsSection::applyToComputer() {
  const Json standard = SE::standardOf(profile_);
  if (!url_ || readError_ || standard.empty() || !window()) return;
  auto& host = AppProfileHost::shared();
  // Must come before install(), or Previous Settings would hold the new standards instead of the
  // setup they replace.
  Profiles::backUpCurrent(host, Profiles::directory());
  const std::string name = SE::profileName(profile_);
  const auto report = Standards::install(standard, name, profile_);
  // The detail line tells whether these standards are in use here, which the installation may have
  // changed.
  reloadRows();
  // Asked from what is installed now, not taken from the report, and it decides which title the
  // message gets.
  const bool inUse = SE::inUseHere(name, Standards::installed(), Standards::sourceName());
  std::string text;
  // One line for each entry, then an empty line before the closing sentence; an empty report adds
  // neither.
  for (const auto& line : report) text += line + "\n";
  if (!text.empty()) text += "\n";
  text += "Locked items show disabled in Properties, the options row and the tool palette, \u201C" +
          Standards::lockTip() + "\u201D.";
  alert("\u201C" + name + (inUse ? "\u201D standards in use on this computer" : "\u201D standards weren't applied"),
        text, {"OK"}, std::nullopt, nullptr);
}

}  // namespace quova

/*
 * Lists the library folder's profiles in a window and runs commands on the selected one. The
 * table's model holds just the names; what a cell shows comes from entries_ by row position, so
 * model and entries_ must keep the same length and order. reload() renews both, then the
 * selection, the cells and the status line, and runs on show, after commands that change the
 * library and on the profiles' change notification. Commands that need an answer go through ask or
 * question, which share the one alert_ slot, return at once and continue in a callback. Deferred
 * callbacks test alive_ before they touch the window.
 */
#include "app/profiles/ManageProfilesWindow.hpp"

#include <gio/gio.h>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/DataTable.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/profiles/StandardsSection.hpp"
#include "app/welcome/ShowInFiles.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/profiles/ProfileLibrary.hpp"
#include "core/profiles/ProfileMenu.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

using ManageColumn = ManageProfilesWindow::Column;
using ManageCommand = ManageProfilesWindow::Command;

struct ManageColumnShape {
  ManageColumn column;
  const char* title;
  const char* spoken;  // the header as a cell's accessible name begins with it (the check column shows none)
  int width;
};

// The constructor adds the columns in this order, while cells look up their shape by the enum
// value, so moving an entry here moves the column without touching other code.
constexpr ManageColumnShape kManageColumns[] = {
    {ManageColumn::active, "", "Active", 22},
    {ManageColumn::name, "Profile", "Profile", 170},
    {ManageColumn::firm, "Firm", "Firm", 140},
    {ManageColumn::modified, "Modified", "Modified", 150},
};
constexpr int kManageWidth = 760;
constexpr int kManageHeight = 720;
constexpr int kManageMinWidth = 720;
constexpr int kManageMinHeight = 600;
constexpr int kManageFieldWidth = 260;

// Owns the one window. As a function's static it is destroyed at exit, so the window's destructor
// runs then and not when the user closes it.
std::unique_ptr<ManageProfilesWindow>& manageProfilesCurrent() {
  static std::unique_ptr<ManageProfilesWindow> current;
  return current;
}

// Milliseconds since the start of 1970 in UTC: a file written one and a half seconds after that
// moment gives 1500. The clock's smallest value marks a time that is not known and gives 0.
double manageModifiedMillis(fs::file_time_type modified) {
  if (modified == fs::file_time_type::min()) return 0;
  const auto system = fs::file_time_type::clock::to_sys(modified);
  return std::chrono::duration<double, std::milli>(system.time_since_epoch()).count();
}

// A cell's accessible name: its column's header and its value, "Firm: Veltrane"; the check column says
// yes or no, and an empty cell says none.
std::string manageCellName(ManageColumn column, const std::string& text) {
  std::string header;
  for (const auto& shape : kManageColumns)
    if (shape.column == column) header = shape.spoken;
  if (column == ManageColumn::active) return header + (text.empty() ? ": no" : ": yes");
  return header + ": " + (text.empty() ? std::string("none") : text);
}

// Moves the file to the desktop's trash, from where the user can restore it. It answers false
// where that fails, for example on a file system without a trash, and the reason is dropped
// because the caller only beeps. The GFile is a reference of our own and must be released on both
// outcomes.
bool manageTrash(const fs::path& file) {
  GFile* item = g_file_new_for_path(file.c_str());
  const bool trashed = g_file_trash(item, nullptr, nullptr);
  g_object_unref(item);
  return trashed;
}

}  // namespace

// One cell widget of the table, which the list uses again for other rows as it scrolls. The column
// is fixed, while row is the position shown now and is empty while the cell shows none.
struct ManageProfilesWindow::Cell {
  Column column;
  Gtk::Label* label = nullptr;
  std::optional<std::size_t> row;
};

void ManageProfilesWindow::show() {
  auto& current = manageProfilesCurrent();
  if (!current) current = std::make_unique<ManageProfilesWindow>();
  current->reload();
  current->window_.present();
}

ManageProfilesWindow* ManageProfilesWindow::current() { return manageProfilesCurrent().get(); }

ManageProfilesWindow::ManageProfilesWindow() {
  const FormStyle style = FormStyle::sheet();
  window_.set_title(std::string(ProfileLibrary::windowTitle));
  window_.set_default_size(kManageWidth, kManageHeight);
  window_.set_size_request(kManageMinWidth, kManageMinHeight);
  // Closing only hides the window, so the pointer held by manageProfilesCurrent stays valid and
  // show() presents the same window again.
  window_.set_hide_on_close(true);

  rows_ = Gtk::StringList::create({});
  selection_ = DataTable::selection(rows_);
  table_ = DataTable::table(selection_, "rich-list", false, "Profiles");
  FormTable::style(*table_, style);
  for (const auto& shape : kManageColumns)
    DataTable::addColumn(*table_, cellFactory(shape.column),
                         {shape.title, shape.width, false, shape.column == ManageColumn::modified});
  // setActive works on the selected row, so the activated row has to be selected first.
  table_->signal_activate().connect([this](guint position) {
    select(position);
    setActive();
  });
  auto* scroll = DataTable::scroller(*table_, Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  // The smallest height is six rows and 26 pixels: a row height of 24 would give 24 * 6 + 26 =
  // 170. Beyond that the list takes the spare height.
  scroll->set_size_request(-1, static_cast<int>(style.tableRowHeight * 6 + 26));
  scroll->set_vexpand(true);

  // The click handler copies `this` and the member pointer, because it outlives this lambda and
  // the constructor's locals.
  auto make = [&](std::string_view title, std::string_view tip, void (ManageProfilesWindow::*action)()) {
    auto* b = FormKit::button(style, std::string(title), [this, action] { (this->*action)(); });
    if (!tip.empty()) setTooltipText(*b, std::string(tip));
    buttons_.push_back(b);
    return b;
  };
  // button() uses a Command's value as an index into buttons_, so these calls must follow the
  // order of that enum: remove has the value 3 and is made fourth. The places on screen are set
  // apart from this by buttonRow below, where reveal stands before active.
  auto* add = make(ProfileLibrary::newTitle, ProfileLibrary::newTip, &ManageProfilesWindow::newFromCurrent);
  auto* copy = make(ProfileLibrary::duplicateTitle, "", &ManageProfilesWindow::duplicate);
  auto* rename = make(ProfileLibrary::renameTitle, "", &ManageProfilesWindow::rename);
  auto* remove = make(ProfileLibrary::deleteTitle, "", &ManageProfilesWindow::remove);
  auto* active = make(ProfileLibrary::setActiveTitle, ProfileLibrary::setActiveTip, &ManageProfilesWindow::setActive);
  auto* reveal = make(ProfileLibrary::revealTitle, "", &ManageProfilesWindow::reveal);
  auto* row = FormKit::buttonRow(style, {add, copy, rename, remove}, {reveal, active}, nullptr, nullptr);

  status_ = Gtk::make_managed<Gtk::Label>();
  status_->set_xalign(0);
  status_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  AppCss::addFont(*status_, style.fontSize - 2);
  AppCss::addColour(*status_, Theme::Token::textMuted);

  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  stack->set_margin_top(static_cast<int>(style.margins.top));
  stack->set_margin_bottom(static_cast<int>(style.margins.bottom));
  stack->set_margin_start(static_cast<int>(style.margins.left));
  stack->set_margin_end(static_cast<int>(style.margins.right));
  for (Gtk::Widget* view : std::initializer_list<Gtk::Widget*>{scroll, row, status_}) {
    view->set_hexpand(true);
    stack->append(*view);
  }
  // The firm standards' section takes the place below the status line.
  status_->set_margin_bottom(static_cast<int>(style.sectionSpacing - style.rowSpacing));
  // The firm standard of the selected profile, read again whenever the selection or the list changes.
  auto standards = std::make_shared<StandardsSection>();
  standards->view().set_hexpand(true);
  standards->view().set_vexpand(true);
  stack->append(standards->view());
  StandardsSection::keepIn(window_, standards);
  // The signal handlers hold the section weakly, so they do not prolong its life, and do nothing
  // once it has gone. Without a selected entry the section is told to show none.
  auto showStandards = [this, section = std::weak_ptr<StandardsSection>(standards)] {
    auto shown = section.lock();
    if (!shown) return;
    auto entry = selectedEntry();
    shown->show(entry ? std::optional<fs::path>(entry->url) : std::nullopt);
  };
  selection_->signal_selection_changed().connect([showStandards](guint, guint) { showStandards(); });
  // reload's splice emits this signal before the active row has been selected, so the section is
  // updated from an idle callback, when reload has finished. The selection signal alone is not
  // enough: the selected position can stay the same while another entry has moved into it. The
  // window may be gone by then, hence the test of alive_.
  rows_->signal_items_changed().connect([this, showStandards](guint, guint, guint) {
    Glib::signal_idle().connect_once([showStandards, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired()) showStandards();
    });
  });
  window_.set_child(*stack);

  changed_ = NotificationCenter::defaultCenter().observe(std::string(Profiles::didChange),
                                                         [this](const Notification&) { reload(); });
}

// alive_ is the last member declared and so the first destroyed: expired() turns true for
// callbacks still waiting before the window's other members go.
ManageProfilesWindow::~ManageProfilesWindow() {
  *alive_ = false;
  alert_.reset();
}

// The cells are kept in cells_, through which refreshCells and cellLabel reach the widgets.
// Building a cell needs just the column; its text is written by fill once it has a row.
Glib::RefPtr<Gtk::ListItemFactory> ManageProfilesWindow::cellFactory(Column column) {
  return DataTable::cellFactory<Cell>("quova-manage-profiles-cell", column, cells_, {
      .build = [column](const std::shared_ptr<Cell>& cell) -> Gtk::Widget& {
        const FormStyle style = FormStyle::sheet();
        cell->label = FormTable::text("", style);
        if (column == Column::active) {
          cell->label->set_xalign(0.5);
          AppCss::addFont(*cell->label, style.fontSize, 600);
        }
        return *FormTable::cell(*cell->label, style, column == Column::active);
      },
      .fill = [this](Cell& cell) { fill(cell); },
      // The window, kept for the process, is destroyed at exit after its list of cells has gone.
      .owner = std::weak_ptr<bool>(alive_),
  });
}

std::string ManageProfilesWindow::cellText(std::size_t row, Column column) const {
  // reload replaces entries_ before the model, so a cell may for a moment hold a row that no
  // longer exists. With three entries left, row 3 gives an empty text instead of a read past the
  // end.
  if (row >= entries_.size()) return "";
  const auto& entry = entries_[row];
  switch (column) {
    case Column::active:
      // The active name is read from the store at each call and is not part of the entry, so the
      // mark can change while the entries stay the same.
      return ProfileLibrary::activeMark(entry, Profiles::activeName(AppProfileHost::shared().store()));
    case Column::name: return entry.name;
    case Column::firm: return entry.firm;
    case Column::modified:
      // An unknown time is caught here because the conversion would turn it into 0, which would
      // show as a date around the start of 1970.
      if (entry.modified == fs::file_time_type::min()) return "";
      return unicode::dateText(manageModifiedMillis(entry.modified), unicode::DateStyle::shortDate);
  }
  return "";
}

Gtk::Label* ManageProfilesWindow::cellLabel(std::size_t row, Column column) {
  for (const auto& cell : cells_)
    if (cell->column == column && cell->row == row) return cell->label;
  return nullptr;
}

void ManageProfilesWindow::fill(Cell& cell) const {
  if (!cell.row) return;
  const std::string text = cellText(*cell.row, cell.column);
  cell.label->set_text(text);
  axLabel(*cell.label, manageCellName(cell.column, text));
}

void ManageProfilesWindow::refreshCells() {
  for (const auto& cell : cells_) fill(*cell);
}

// The order matters. entries_ comes first, because changing the model makes the table fill cells
// from it; the selection comes after the model, because its position refers to the new rows. The
// row selected before is not kept: the active profile's row takes its place.
void ManageProfilesWindow::reload() {
  entries_ = Profiles::library();
  std::vector<Glib::ustring> names;
  for (const auto& entry : entries_) names.push_back(entry.name);
  // One splice replaces the whole list, so the table sees a single change: going from five
  // profiles to six removes 5 rows at position 0 and adds 6.
  rows_->splice(0, rows_->get_n_items(), names);
  auto& store = AppProfileHost::shared().store();
  select(ProfileLibrary::activeRow(entries_, Profiles::activeName(store)));
  // Mark, firm and time are not in the model's strings, so cells that already have a row are
  // written again from entries_.
  refreshCells();
  status_->set_text(ProfileLibrary::statusLine(store, Profiles::directory()));
}

std::optional<std::size_t> ManageProfilesWindow::selected() const {
  const guint position = selection_->get_selected();
  // Besides the marker for no selection, this turns away a position past the end, which can occur
  // while reload has renewed entries_ but not yet the model.
  if (position == GTK_INVALID_LIST_POSITION || position >= entries_.size()) return std::nullopt;
  return position;
}

void ManageProfilesWindow::select(std::optional<std::size_t> row) {
  if (row && *row < entries_.size()) selection_->set_selected(static_cast<guint>(*row));
  else selection_->set_selected(GTK_INVALID_LIST_POSITION);
}

// Gives a copy, so a command can keep its entry while a prompt is open, even if reload replaces
// entries_ meanwhile.
std::optional<Profiles::Entry> ManageProfilesWindow::selectedEntry() const {
  if (auto row = selected()) return entries_[*row];
  return std::nullopt;
}

void ManageProfilesWindow::beep() {
  ++beeps_;
  window_.error_bell();
}

// Shows a prompt with a name field and returns at once. `done` gets the name later, and only after
// OK with a text that typedName accepts; otherwise nothing happens. A new prompt replaces the one
// in alert_.
void ManageProfilesWindow::ask(const std::string& title, const std::string& initial,
                               std::function<void(const std::string&)> done) {
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(initial);
  field->set_size_request(kManageFieldWidth, 24);
  field->set_activates_default(true);
  axLabel(*field, "Profile name");
  alert_ = std::make_unique<ListAlert>(&window_, title, "", field, std::vector<std::string>{"OK", "Cancel"}, 1);
  std::weak_ptr<bool> alive = alive_;
  alert_->onEnd = [this, alive, field, done = std::move(done)](int response) {
    if (alive.expired()) return;
    const std::string text = field->get_text();
    // This callback is stored in the alert, so destroying the alert here would destroy the running
    // function; it is released from an idle callback instead. The text is read before that, while
    // the field still exists.
    Glib::signal_idle().connect_once([this, alive] {
      if (!alive.expired()) alert_.reset();
    });
    if (response != ListAlert::first) return;
    if (auto name = ProfileLibrary::typedName(text)) done(*name);
  };
  alert_->begin();
  field->grab_focus();
}

// Works as ask does but without a field: `done` runs only when the first button, the one named by
// `confirm`, was chosen.
void ManageProfilesWindow::question(const std::string& title, const std::string& text, const std::string& confirm,
                                    std::function<void()> done) {
  alert_ = std::make_unique<ListAlert>(&window_, title, text, nullptr, std::vector<std::string>{confirm, "Cancel"}, 1);
  std::weak_ptr<bool> alive = alive_;
  alert_->onEnd = [this, alive, done = std::move(done)](int response) {
    if (alive.expired()) return;
    Glib::signal_idle().connect_once([this, alive] {
      if (!alive.expired()) alert_.reset();
    });
    if (response == ListAlert::first) done();
  };
  alert_->begin();
}

void ManageProfilesWindow::newFromCurrent() {
  const fs::path folder = Profiles::directory();
  auto& host = AppProfileHost::shared();
  const std::string proposed = ProfileLibrary::proposedName(folder, Profiles::activeName(host.store()));
  ask(std::string(ProfileLibrary::saveQuestion), proposed, [this](const std::string& name) {
    // Kept as a function because it runs either straight from the name prompt or after the replace
    // question. The folder is looked up again when it runs, as the prompts may have been open for
    // a while.
    auto save = [this, name] {
      const fs::path library = Profiles::directory();
      if (!ProfileLibrary::saveCurrent(AppProfileHost::shared(), library, name, ProfilesMenu::focusedColumns())) beep();
      reload();
    };
    // Saving over a library profile asks first: its file would be lost.
    if (!ProfileLibrary::taken(Profiles::directory(), name)) return save();
    // ask has already queued the release of its alert, and idle callbacks of equal priority run in
    // the order they were added. Queued after it, the question gets an empty slot; asked directly,
    // its new alert would be destroyed by that waiting release.
    Glib::signal_idle().connect_once([this, name, save, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired()) return;
      question(ProfileLibrary::replaceQuestion(name), ProfileLibrary::replaceDetail(), "Replace", save);
    });
  });
}

void ManageProfilesWindow::duplicate() {
  auto entry = selectedEntry();
  if (!entry) return beep();
  if (!ProfileLibrary::duplicate(Profiles::directory(), *entry)) beep();
  // The list is read again after a failure too, so that it shows what the folder really holds.
  reload();
}

void ManageProfilesWindow::rename() {
  auto entry = selectedEntry();
  if (!entry) return beep();
  // The entry is captured by value: the prompt may outlast a reload, after which a row number
  // could mean another profile.
  ask(ProfileLibrary::renameQuestion(entry->name), entry->name, [this, entry = *entry](const std::string& name) {
    const auto outcome = ProfileLibrary::rename(AppProfileHost::shared(), Profiles::directory(), entry, name);
    if (ProfileLibrary::beeps(outcome)) beep();
    reload();
  });
}

void ManageProfilesWindow::remove() {
  auto entry = selectedEntry();
  if (!entry) return beep();
  question(ProfileLibrary::deleteQuestion(entry->name), std::string(ProfileLibrary::deleteDetail), "Delete",
           [this, entry = *entry] {
             // The library gets the deletion as a function, so the file goes to the trash instead
             // of being erased.
             if (!ProfileLibrary::remove(AppProfileHost::shared(), entry, manageTrash)) beep();
             reload();
           });
}

void ManageProfilesWindow::setActive() {
  auto entry = selectedEntry();
  if (!entry) return beep();
  // No reload is made here, unlike in the commands that change the library: the list is renewed by
  // the change observer or the next show().
  ProfilesMenu::setActive(entry->url, &window_);
}

void ManageProfilesWindow::reveal() {
  // Without a selection this opens the library folder itself instead of beeping.
  if (auto entry = selectedEntry()) return ShowInFiles::show(entry->url);
  gchar* uri = g_filename_to_uri(Profiles::directory().c_str(), nullptr, nullptr);
  // The conversion gives null for a path that is not absolute; nothing is opened then.
  if (!uri) return;
  g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, nullptr, nullptr);
  g_free(uri);
}

}  // namespace quova

/*
 * Runs the one window in which shortcuts are changed, showing a ShortcutEditor's draft as a table
 * and passing the user's actions back to it. An edit goes from a recorder or button to the editor
 * and then to reload(), which replaces every row. As that destroys the widget that raised the
 * event, handlers inside cells put the work off to an idle turn. The stored overrides stay as they
 * are until done() writes the draft and applies it to the menu bar. The remaining code drives the
 * sheet from environment variables, for pictures and scripted key steps.
 */
#include "app/keyboard/ShortcutsSheet.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <iostream>

#include "app/devtools/QAShots.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/ThemeText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"
#include "platform/keys/KeyEvents.hpp"

namespace quova {

namespace {

// Owns the open sheet; empty means there is none. When a sheet ends, the pointer is released at
// once while the object lives on until an idle turn, so delayed work compares current() with its
// own sheet before doing anything.
std::unique_ptr<ShortcutsSheet>& sheetCurrent() {
  static std::unique_ptr<ShortcutsSheet> current;
  return current;
}

constexpr int sheetNameWidth = 250;
constexpr int sheetResetWidth = 26;
constexpr int sheetNoteWidth = 240;
constexpr const char* sheetTitle = "Keyboard Shortcuts";

std::string sheetLabel(const KeySpec& key) { return Shortcuts::label(key); }

// Grows with the style's spacing so the recorder keeps its room: a gutter of 8 and an inset of 4
// would give 132 + 16 + 8 = 156.
int sheetKeysWidth(const FormStyle& style) { return static_cast<int>(132 + 2 * style.gutter + 2 * style.cellInset); }

// The orange of warnings, as CSS.
constexpr const char* sheetCss =
    "columnview.quova-shortcuts-table > listview > row { padding: 0; min-height: 0; }\n"
    "columnview.quova-shortcuts-table > listview > row > cell { padding: 0; min-height: 0; }\n"
    "columnview.quova-shortcuts-table > listview > row:hover { background: none; }\n"
    "label.quova-shortcut-warning { color: #DE7800; }\n"
    "button.quova-shortcut-reassign { min-height: 18px; padding: 0 8px; font-size: 11px; }\n"
    "button.quova-shortcut-reset { min-height: 18px; min-width: 18px; padding: 0; }\n";

}  // namespace

ShortcutsSheet* ShortcutsSheet::current() { return sheetCurrent().get(); }

// Hands out the source itself by reference, so it can be replaced, even by an empty function. For
// that reason each use tests the function before calling it and then tests the bar it returns.
ShortcutsSheet::BarSource& ShortcutsSheet::menuBar() {
  static BarSource source = [] { return AppDelegate::shared().menus().bar(); };
  return source;
}

ShortcutsSheet& ShortcutsSheet::show(Gtk::Window* parent) {
  (void)Shortcuts::catalog();
  // A sheet that is already open is only brought forward: its draft stays and the parent passed
  // now is ignored.
  if (auto* open = current()) {
    open->window_->present();
    return *open;
  }
  sheetCurrent().reset(new ShortcutsSheet(parent));
  ShortcutsSheet& sheet = *sheetCurrent();
  // Without a parent there is no window to hold back, so the sheet is made non-modal before it
  // begins.
  if (!parent) {
    sheet.window_->set_modal(false);
  }
  sheet.window_->begin();
  sheet.search_->grab_focus();
  return sheet;
}

// The editor starts from the stored overrides and the menu's present items, or from no items when
// there is no bar. build() has to come before reload(), which uses the search field, the model and
// the scroller.
ShortcutsSheet::ShortcutsSheet(Gtk::Window* parent) : parent_(parent) {
  std::vector<ShortcutMenuItem> menu;
  if (MainMenuBar* bar = menuBar() ? menuBar()() : nullptr) menu = Shortcuts::menuItems(bar->tree());
  editor_ = std::make_unique<ShortcutEditor>(Shortcuts::catalog(), Shortcuts::overrides().table(), std::move(menu),
                                             sheetLabel);
  build();
  reload(false);
}

ShortcutsSheet::~ShortcutsSheet() {
  // The window goes first: taking its table down unbinds the cells, which reach for the recorders' map.
  window_.reset();
  recorders_.clear();
  recording_ = nullptr;
}

void ShortcutsSheet::build() {
  const FormStyle style = FormStyle::sheet();
  // The table's rows and cells are the list's own widgets: the style reaches them through the display.
  static const Glib::RefPtr<Gtk::CssProvider> provider = [] {
    // Runs for the first sheet only. Later sheets share the provider, so the display does not
    // collect one copy for each opening.
    auto p = Gtk::CssProvider::create();
    p->load_from_data(sheetCss);
    if (auto display = Gdk::Display::get_default())
      Gtk::StyleContext::add_provider_for_display(display, p, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    return p;
  }();
  css_ = provider;

  auto* title = FormKit::title(style, sheetTitle);
  auto* note = FormKit::note(style, ShortcutEditor::introduction(Shortcuts::catalog(), sheetLabel));
  search_ = Gtk::make_managed<Gtk::SearchEntry>();
  g_object_set(G_OBJECT(search_->gobj()), "placeholder-text", "Search commands or keys", nullptr);
  axLabel(*search_, std::string("Search shortcuts"));
  search_->signal_search_changed().connect([this] { reload(false); });

  // The strings in the model are row numbers, not texts: a cell holding "12" shows rows_[12] when
  // it is bound. rows_ must therefore be up to date before the model changes, which is the order
  // reload() keeps.
  model_ = Gtk::StringList::create({});
  table_ = Gtk::make_managed<Gtk::ColumnView>(Gtk::NoSelection::create(model_));
  table_->add_css_class("quova-shortcuts-table");
  table_->set_reorderable(false);
  table_->set_show_row_separators(false);
  table_->set_show_column_separators(false);
  axLabel(*table_, std::string("Commands and their shortcuts"));
  struct Shape {
    const char* id;
    int width;
    bool expand;
  };
  // The four columns are made alike, and the id tells bindCell() which one it is filling. Only the
  // note column expands, so it takes the width the others leave.
  for (const Shape& shape : {Shape{"name", sheetNameWidth, false}, Shape{"keys", sheetKeysWidth(style), false},
                             Shape{"reset", sheetResetWidth, false}, Shape{"note", sheetNoteWidth, true}}) {
    auto factory = Gtk::SignalListItemFactory::create();
    // A cell begins as an empty box that outlives the rows shown in it: binding fills the box and
    // unbinding empties it again.
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
      item->set_child(*cell);
      item->set_activatable(false);
      item->set_selectable(false);
    });
    // The handler runs long after this loop has ended, so it keeps a copy of its own.
    const std::string column = shape.id;
    factory->signal_bind().connect([this, column](const Glib::RefPtr<Gtk::ListItem>& item) {
      auto* cell = dynamic_cast<Gtk::Box*>(item->get_child());
      auto text = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
      if (!cell || !text) return;
      bindCell(column, *cell, static_cast<size_t>(std::stoul(text->get_string())));
    });
    factory->signal_unbind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
      auto* cell = dynamic_cast<Gtk::Box*>(item->get_child());
      if (!cell) return;
      // The cell is used again for another row: a heading's name goes with it.
      axLabel(*cell, std::nullopt);
      while (auto* child = cell->get_first_child()) {
        // The entry is erased only if it still points at this recorder, since another cell may
        // already have registered a new one for the same command. recording_ is cleared as well,
        // because keyPressed() would otherwise follow it to a widget that has gone.
        if (auto* recorder = dynamic_cast<KeyRecorder*>(child)) {
          if (auto it = recorders_.find(recorder->command().id); it != recorders_.end() && it->second == recorder)
            recorders_.erase(it);
          if (recording_ == recorder) recording_ = nullptr;
        }
        cell->remove(*child);
      }
    });
    auto c = Gtk::ColumnViewColumn::create("", factory);
    c->set_fixed_width(shape.width);
    c->set_resizable(false);
    c->set_expand(shape.expand);
    table_->append_column(c);
  }
  // No header row.
  if (auto* header = table_->get_first_child()) header->set_visible(false);

  scroller_ = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller_->set_child(*table_);
  scroller_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_->set_has_frame(true);
  scroller_->set_size_request(-1, 400);

  auto* restore = FormKit::button(style, "Restore All Defaults", [this] { restoreAll(); });
  setTooltipText(*restore, "Every command back to its default keys (applies on OK)");
  auto* cancelButton = FormKit::button(style, "Cancel", [this] { cancel(); });
  auto* ok = FormKit::button(style, "OK", [this] { done(); });
  ok->add_css_class("suggested-action");
  // Escape and Return are the window's own keys (see keyPressed), so that a recorder takes them first.
  auto* buttons = FormKit::buttonRow(style, {restore}, {cancelButton, ok}, nullptr, nullptr);

  auto* stack = FormKit::sheetStack(style, {title, note, search_, scroller_, buttons}, {note, search_, scroller_, buttons});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(720, -1);

  window_ = std::make_unique<Sheet>(parent_, sheetTitle, *stack);
  window_->set_name("quova-shortcuts-sheet");
  window_->set_default_size(720, 600);
  // Between release() and the idle call nothing but that call's raw pointer owns the sheet, so it
  // must run for the sheet to be freed.
  window_->onEnd = [](int) {
    // The editor goes once the sheet has ended; it may be ending inside one of its own handlers.
    if (auto* open = sheetCurrent().release()) {
      open->window_->hide();
      Glib::signal_idle().connect_once([open] { delete open; });
    }
  };

  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase the window sees a key before the focused widget does. A recorder at work
  // therefore gets keys that the search field or a button would otherwise use.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this, k = keys.get()](guint keyval, guint, Gdk::ModifierType state) {
        auto event = k->get_current_event();
        return keyPressed(keyval, state, event ? const_cast<GdkEvent*>(event->gobj()) : nullptr);
      },
      false);
  // A release event's state still includes the modifier being let go, so its bit is cleared by
  // hand. If Ctrl and Shift are held and Shift is released, the state reads Ctrl+Shift and
  // setHeld() gets Ctrl alone.
  keys->signal_key_released().connect([this](guint keyval, guint, Gdk::ModifierType state) {
    if (!recording_ || !recording_->recording()) return;
    auto s = static_cast<GdkModifierType>(state);
    if (keyval == GDK_KEY_Shift_L || keyval == GDK_KEY_Shift_R) s = GdkModifierType(s & ~GDK_SHIFT_MASK);
    if (keyval == GDK_KEY_Control_L || keyval == GDK_KEY_Control_R) s = GdkModifierType(s & ~GDK_CONTROL_MASK);
    if (keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R) s = GdkModifierType(s & ~GDK_ALT_MASK);
    if (keyval == GDK_KEY_Super_L || keyval == GDK_KEY_Super_R) s = GdkModifierType(s & ~GDK_SUPER_MASK);
    recording_->setHeld(s);
  });
  window_->add_controller(keys);
}

// While a recorder is recording it gets every key, Escape and Return included, and its result
// decides whether the key goes further. At other times only unmodified Escape, Return and keypad
// Enter are acted on; the rest pass through.
bool ShortcutsSheet::keyPressed(guint keyval, Gdk::ModifierType state, GdkEvent* event) {
  if (recording_ && recording_->recording()) {
    const auto input = event ? KeyRecorder::KeyInput::of(event)
                             : KeyRecorder::KeyInput::of(keyval, static_cast<GdkModifierType>(state), std::nullopt);
    return recording_->handle(input);
  }
  // Lock keys and mouse buttons also set bits in the state. Masking them out lets Escape and
  // Return work with Caps Lock on.
  const auto mods = static_cast<GdkModifierType>(state) & (GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK);
  if (keyval == GDK_KEY_Escape && !mods) {
    cancel();
    return true;
  }
  if ((keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) && !mods) {
    // On a focused recorder that is not recording, Return is left to the recorder instead of
    // confirming the sheet.
    if (dynamic_cast<KeyRecorder*>(window_->get_focus())) return false;
    done();
    return true;
  }
  return false;
}

// Adds up the heights of the rows above, by the same rule bindCell() uses: a heading is taller by
// the row spacing, except at the very top. With a row height of 24 and a spacing of 10, the row
// after heading, command, command, heading starts at 24 + 24 + 24 + 34 = 106. A row past the end
// gives the height of the whole table.
double ShortcutsSheet::rowTop(size_t row) const {
  const FormStyle style = FormStyle::sheet();
  double y = 0;
  for (size_t i = 0; i < row && i < rows_.size(); ++i)
    y += rows_[i].command || i == 0 ? style.tableRowHeight : style.tableRowHeight + style.rowSpacing;
  return y;
}

// Fills an emptied cell for one row, where a null command means a group heading. It runs each time
// the list binds the row, so everything shown is read from the editor again and nothing needs to
// survive in the widgets. A number beyond rows_ leaves the cell empty.
void ShortcutsSheet::bindCell(const std::string& column, Gtk::Box& cell, size_t row) {
  if (row >= rows_.size()) return;
  const FormStyle style = FormStyle::sheet();
  const ShortcutEditorRow& r = rows_[row];
  const int height = static_cast<int>(r.command || row == 0 ? style.tableRowHeight : style.tableRowHeight + style.rowSpacing);
  cell.set_size_request(-1, height);
  if (!r.command) {
    // The other columns of a heading keep only the height set above, so the row is equally tall
    // right across.
    if (column != "name") return;
    auto* heading = Gtk::make_managed<Gtk::Label>();
    ThemeText::setCaption(*heading, r.group);
    heading->set_xalign(0);
    heading->set_valign(Gtk::Align::END);
    heading->set_margin_bottom(4);
    heading->set_margin_start(static_cast<int>(style.cellInset + 8));
    cell.append(*heading);
    axLabel(cell, r.group);
    return;
  }
  const ShortcutCommand& command = *r.command;
  if (column == "name") {
    auto* label = Gtk::make_managed<Gtk::Label>(ShortcutEditor::pathText(command));
    // Set against the keys column and cut at its start when too long, so the end of the path stays
    // readable. The tooltip names the menu and the full title.
    label->set_xalign(1);
    label->set_hexpand(true);
    label->set_ellipsize(Pango::EllipsizeMode::START);
    label->set_single_line_mode(true);
    label->set_margin_start(static_cast<int>(style.cellInset));
    label->set_margin_end(static_cast<int>(style.cellInset + style.gutter));
    AppCss::addFont(*label, style.fontSize);
    if (command.fixed) AppCss::addColour(*label, Theme::Token::textMuted);
    setTooltipText(*label, command.menu + " \u25B8 " + command.title);
    axElement(*label, false);
    cell.append(*label);
    return;
  }
  if (column == "keys") {
    auto* recorder = Gtk::make_managed<KeyRecorder>(command);
    recorder->set_margin_start(static_cast<int>(style.gutter));
    recorder->set_valign(Gtk::Align::CENTER);
    recorder->setKey(editor_->shownKey(command));
    recorder->setPending(editor_->isPending(command));
    recorder->setChanged(editor_->changed(command));
    // The handlers keep the id and look the command up again when they run; an id the catalogue
    // does not know is passed over.
    const std::string id = command.id;
    // From now on keyPressed() sends the window's keys to this recorder, until it records,
    // cancels, is unbound or the rows are reloaded.
    recorder->onStart = [this](KeyRecorder& r) { recording_ = &r; };
    recorder->onRecord = [this, id](std::optional<KeySpec> key) {
      recording_ = nullptr;
      // The recorder goes with the reload: finish on the next turn, once its handler has returned.
      Glib::signal_idle().connect_once([this, id, key] {
        // The sheet may have ended since the key was pressed. The comparison uses only the address
        // of this, so it holds even after the object has been deleted.
        if (current() != this) return;
        if (const ShortcutCommand* c = editor_->catalog().command(id)) recorded(key, *c);
      });
    };
    recorder->onCancel = [this, id] {
      recording_ = nullptr;
      Glib::signal_idle().connect_once([this, id] {
        if (current() != this) return;
        if (const ShortcutCommand* c = editor_->catalog().command(id)) cancelled(*c);
      });
    };
    // Registered under the command's id so that recorder() and cancelled() can find it. A later
    // binding of the same command replaces the entry.
    recorders_[command.id] = recorder;
    cell.append(*recorder);
    return;
  }
  if (column == "reset") {
    if (!editor_->showsReset(command)) return;
    auto* reset = Gtk::make_managed<Gtk::Button>();
    reset->set_icon_name("edit-undo-symbolic");
    reset->set_has_frame(false);
    reset->add_css_class("quova-shortcut-reset");
    reset->set_name("quova-shortcut-reset-" + command.id);
    setTooltipText(*reset, editor_->resetTip(command));
    axLabel(*reset, editor_->resetAccessibleLabel(command));
    reset->set_halign(Gtk::Align::CENTER);
    reset->set_valign(Gtk::Align::CENTER);
    reset->set_hexpand(true);
    reset->set_focus_on_click(false);
    const std::string id = command.id;
    // resetRow() reloads the table, which would take this button away in the middle of its own
    // click, so the work waits for an idle turn.
    reset->signal_clicked().connect([this, id] { Glib::signal_idle().connect_once([this, id] {
                                      if (current() == this) resetRow(id);
                                    }); });
    cell.append(*reset);
    return;
  }
  // The note.
  const auto noteCell = editor_->noteCell(command);
  if (!noteCell) return;
  auto* label = Gtk::make_managed<Gtk::Label>(noteCell->text);
  label->set_xalign(0);
  label->set_ellipsize(Pango::EllipsizeMode::END);
  label->set_single_line_mode(true);
  setTooltipText(*label, noteCell->text);
  AppCss::addFont(*label, style.fontSize - 1);
  if (noteCell->warning) {
    label->add_css_class("quova-shortcut-warning");
  } else {
    AppCss::addColour(*label, Theme::Token::textMuted);
  }
  label->set_margin_start(static_cast<int>(style.cellInset + 4));
  cell.set_spacing(6);
  // With no reassignment on offer the note takes all the width; otherwise it keeps to its own size
  // and the button follows it.
  if (!noteCell->reassign) {
    label->set_hexpand(true);
    cell.append(*label);
    return;
  }
  auto* button = Gtk::make_managed<Gtk::Button>("Reassign");
  button->add_css_class("quova-shortcut-reassign");
  button->set_name("quova-shortcut-reassign-" + command.id);
  setTooltipText(*button, noteCell->reassignTip);
  button->set_valign(Gtk::Align::CENTER);
  const std::string id = command.id;
  button->signal_clicked().connect([this, id] { Glib::signal_idle().connect_once([this, id] {
                                     if (current() == this) reassign(id);
                                   }); });
  cell.append(*label);
  cell.append(*button);
}

// Brings rows_ and the table in line with the editor and the search text. Searches go back to the
// top, while edits pass true so that the user stays at the row just changed.
void ShortcutsSheet::reload(bool keepScroll) {
  // Read before the splice, since replacing the rows can move the scroll position.
  const double at = scroller_->get_vadjustment()->get_value();
  rows_ = editor_->rows(search_->get_text().raw());
  // Emptied before the splice, which binds new cells that register their own recorders here.
  // Pointers to the old ones must not linger among them.
  recorders_.clear();
  recording_ = nullptr;
  std::vector<Glib::ustring> ids;
  ids.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) ids.push_back(std::to_string(i));
  // A new list makes new cells for every row.
  model_->splice(0, model_->get_n_items(), ids);
  // Also disarms an idle call left by an earlier reload. If two reloads in a row keep their place,
  // two calls are queued: the first restores the newer position and clears it, and the second then
  // finds nothing to do.
  keptScroll_.reset();
  if (keepScroll) {
    // The new rows may not be measured yet: the place is set again once they are, unless the table
    // has been scrolled meanwhile.
    keptScroll_ = at;
    scroller_->get_vadjustment()->set_value(at);
    Glib::signal_idle().connect_once([this] {
      if (current() != this || !keptScroll_) return;
      scroller_->get_vadjustment()->set_value(*keptScroll_);
      keptScroll_.reset();
    });
  } else {
    scroller_->get_vadjustment()->set_value(0);
  }
}

// What the key leads to is the editor's decision; the sheet only beeps, announces and redraws as
// the outcome says. An absent key is handed on like any other, and the rows are reloaded in each
// case so that they match the draft.
void ShortcutsSheet::recorded(const std::optional<KeySpec>& key, const ShortcutCommand& command) {
  const auto outcome = editor_->recorded(key, command);
  if (outcome.beep)
    if (auto display = Gdk::Display::get_default()) display->beep();
  if (!outcome.announcement.empty()) axAnnounce(outcome.announcement, AxPriority::high);
  reload(true);
}

// If the editor reports no change, the rows stay and only this recorder is painted again. It may
// be missing from the map when its row has scrolled out of the table, and then there is nothing to
// paint.
void ShortcutsSheet::cancelled(const ShortcutCommand& command) {
  if (editor_->cancelled(command)) reload(true);
  else if (auto it = recorders_.find(command.id); it != recorders_.end()) it->second->queue_draw();
}

void ShortcutsSheet::reassign(const std::string& id) {
  if (editor_->reassign(id)) reload(true);
}

void ShortcutsSheet::resetRow(const std::string& id) {
  editor_->resetRow(id);
  reload(true);
}

void ShortcutsSheet::restoreAll() {
  editor_->restoreAll();
  reload(true);
}

void ShortcutsSheet::cancel() { close(); }

void ShortcutsSheet::done() {
  // The draft is stored first because apply() is given only the bar. With no bar the overrides are
  // still kept, and just the menus are left alone.
  Shortcuts::overrides().setTable(editor_->draft());
  if (MainMenuBar* bar = menuBar() ? menuBar()() : nullptr) Shortcuts::apply(*bar);
  close();
}

// OK and Cancel both leave this way and differ only in whether done() has stored the draft. The
// sheet's onEnd handler does not look at the 0.
void ShortcutsSheet::close() { window_->end(0); }

// Moves the table no further than needed, and not at all when the row is in view. With a page of
// 400 at position 0, a row of height 24 at 480 scrolls to 480 + 24 - 400 = 104. Clearing
// keptScroll_ first keeps a waiting reload from undoing the move.
void ShortcutsSheet::scrollToRow(size_t row) {
  keptScroll_.reset();
  auto adjustment = scroller_->get_vadjustment();
  const double top = rowTop(row);
  // Before the first layout the page has no size yet: the table's own height stands for it.
  const double page = adjustment->get_page_size() > 0 ? adjustment->get_page_size() : 400;
  const double value = adjustment->get_value();
  const double height = FormStyle::sheet().tableRowHeight;
  if (top < value) adjustment->set_value(top);
  else if (top + height > value + page) adjustment->set_value(top + height - page);
}

// Scrolls to a command's row and turns the main loop until its recorder is mapped and wholly in
// view. A command that the search has filtered out gives null at once. After five seconds it
// returns whatever the map holds, which may also be null. Other handlers can run meanwhile, so the
// recorder is looked up afresh on each turn and no pointer is carried over.
KeyRecorder* ShortcutsSheet::recorder(const std::string& id) {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].command || rows_[i].command->id != id) continue;
    scrollToRow(i);
    // The table binds and lays out the rows it shows on its next frames; the estimate of the rows'
    // places is mended from the recorder's own place once it has one.
    const gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < until) {
      // The loop is turned without blocking, with a two-millisecond sleep when idle, so the
      // deadline is looked at even if no event arrives.
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
      auto it = recorders_.find(id);
      if (it == recorders_.end() || it->second->get_width() <= 0 || !it->second->get_mapped()) {
        scrollToRow(i);
        continue;
      }
      KeyRecorder* found = it->second;
      graphene_point_t top = GRAPHENE_POINT_INIT(0, 0), at;
      if (!gtk_widget_compute_point(GTK_WIDGET(found->gobj()), GTK_WIDGET(scroller_->gobj()), &top, &at)) continue;
      keptScroll_.reset();
      // at.y is the recorder's top as seen from the scroller, negative when it lies above the
      // view. At 390, with a height of 24 and a page of 400, the table moves on by 390 + 24 - 400
      // + 2 = 16. The next turn then measures again before the recorder is returned.
      auto adjustment = scroller_->get_vadjustment();
      const double page = scroller_->get_height();
      if (at.y < 0) adjustment->set_value(adjustment->get_value() + at.y - 2);
      else if (at.y + found->get_height() > page) adjustment->set_value(adjustment->get_value() + at.y + found->get_height() - page + 2);
      else return found;
    }
    auto it = recorders_.find(id);
    return it == recorders_.end() ? nullptr : it->second;
  }
  return nullptr;
}

// Feeds three keys through recorded() as if they had been typed, then scrolls a little past
// file.print so that its surroundings show. Ids the catalogue does not know are skipped. The
// search ends at the first match because recorder() turns the main loop, during which rows_ may
// change.
void ShortcutsSheet::demo() {
  struct Step {
    const char* key;
    const char* id;
  };
  for (const Step& s : {Step{"cmd+e", "file.exportCsv"}, Step{"cmd+o", "file.print"}, Step{"cmd+q", "file.exportSummary"}})
    if (const ShortcutCommand* c = editor_->catalog().command(s.id)) recorded(KeySpec::parse(s.key), *c);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].command && rows_[i].command->id == "file.print") {
      // The row four below, shown once the table has laid it out (a heading shows with its first row).
      size_t target = std::min(i + 4, rows_.size() - 1);
      if (!rows_[target].command && target + 1 < rows_.size()) ++target;
      if (rows_[target].command) recorder(rows_[target].command->id);
      break;
    }
}

namespace {

// Turns the main loop until nothing is left to do now.
void sheetSettle() {
  // The limit of 400 turns keeps a source that is always ready, such as a running animation, from
  // holding the caller here for good.
  for (int turn = 0; turn < 400 && g_main_context_iteration(nullptr, FALSE); ++turn) {
  }
}

// A step's keys ("cmd+shift+x", "escape") as the key press a keyboard would make.
KeyRecorder::KeyInput sheetStepInput(const std::string& keys) {
  std::vector<std::string> pieces;
  for (size_t start = 0; start <= keys.size();) {
    const size_t plus = keys.find('+', start);
    const std::string piece = keys.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  unsigned state = 0;
  // Every piece but the last is a modifier, and unknown names are ignored. "cmd" becomes Control
  // and "ctrl" becomes Super, so "cmd+shift+x" gives Control and Shift with the key x.
  for (size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (pieces[i] == "cmd") state |= GDK_CONTROL_MASK;
    else if (pieces[i] == "shift") state |= GDK_SHIFT_MASK;
    else if (pieces[i] == "alt") state |= GDK_ALT_MASK;
    else if (pieces[i] == "ctrl") state |= GDK_SUPER_MASK;
  }
  const std::string key = pieces.empty() ? std::string() : pieces.back();
  // Stays in force when no branch below finds a key, so a name that cannot be resolved is sent as
  // BackSpace.
  guint keyval = GDK_KEY_BackSpace;
  if (g_utf8_strlen(key.c_str(), -1) == 1) keyval = gdk_unicode_to_keyval(g_utf8_get_char(key.c_str()));
  else if (key == "escape") keyval = GDK_KEY_Escape;
  else if (auto named = KeySpec::parse(key); named && named->mods == 0)
    if (guint k = KeyEvents::keyval(*named)) keyval = k;
  return KeyRecorder::KeyInput::of(keyval, GdkModifierType(state), keyval);
}

// Waits for the editor's window to show, then writes its picture.
void sheetCapture(const std::string& path) {
  const gint64 until = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (g_get_monotonic_time() < until) {
    // Asked for again on each turn, because events handled by the loop may end the sheet.
    auto* sheet = ShortcutsSheet::current();
    if (sheet && sheet->window().get_mapped() && sheet->window().get_width() > 0) break;
    g_main_context_iteration(nullptr, TRUE);
  }
  // One more frame, so that the rows are drawn; a loaded machine may need a few more before the sheet
  // has a picture to give.
  const gint64 last = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  for (;;) {
    // Each try is preceded by a third of a second of main loop, in which frames can be drawn. The
    // tries stop when a capture succeeds, the sheet has gone or the five seconds are over.
    const gint64 frame = g_get_monotonic_time() + G_USEC_PER_SEC / 3;
    while (g_get_monotonic_time() < frame) g_main_context_iteration(nullptr, FALSE);
    auto* sheet = ShortcutsSheet::current();
    if (!sheet || g_get_monotonic_time() >= last || ScreenshotRun::capture(sheet->window(), path)) break;
  }
  auto* sheet = ShortcutsSheet::current();
  QAShots::capture(sheet ? &sheet->window() : nullptr, path);
}

}  // namespace

// Opens the sheet and prepares it from the environment: the demo first, then the search text, then
// the key steps. True means the sheet is open and still to be pictured. A script makes it false,
// because the run ends by committing the draft; beforeCommit is then the last chance to see the
// sheet.
bool ShortcutsSheet::screenshotAid(Gtk::Window& window, const std::function<void()>& beforeCommit) {
  show(&window);
  if (g_getenv("QUOVA_SHORTCUTS_DEMO"))
    if (auto* sheet = current()) sheet->demo();
  if (const char* search = g_getenv("QUOVA_SHORTCUTS_SEARCH"))
    if (auto* sheet = current()) {
      sheet->search_->set_text(search);
      // The entry's own signal comes late, so the rows are filtered now; the steps below look for
      // their commands in rows_.
      sheet->reload(false);
    }
  const char* script = g_getenv("QUOVA_SHORTCUTS_KEYS");
  auto* sheet = current();
  if (!script || !sheet) return sheet != nullptr;
  sheetSettle();
  std::vector<std::string> touched;
  const std::string text = script;
  for (size_t start = 0; start <= text.size();) {
    const size_t comma = text.find(',', start);
    const std::string step = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // After the last step start is put past the end, which stops the loop. Empty steps, as between
    // two commas, are skipped.
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    if (step.empty()) continue;
    if (step.starts_with("reassign:")) {
      sheet->reassign(step.substr(9));
      sheetSettle();
      continue;
    }
    std::vector<std::string> pieces;
    // Splits at the first equals sign, so "file.print=cmd+p" gives an id and its keys. A step
    // without the sign, or with one side empty, does not reach two pieces and is reported as
    // having no row. So is a command that the search text hides.
    if (const size_t eq = step.find('='); eq == std::string::npos) {
      pieces.push_back(step);
    } else {
      for (const auto& p : {step.substr(0, eq), step.substr(eq + 1)})
        if (!p.empty()) pieces.push_back(p);
    }
    const bool hasRow = pieces.size() == 2 && std::any_of(sheet->rows_.begin(), sheet->rows_.end(), [&](const auto& r) {
                          return r.command && r.command->id == pieces[0];
                        });
    if (!hasRow) {
      std::cerr << "[shortcuts] sheet: no row " << step << std::endl;
      continue;
    }
    if (std::find(touched.begin(), touched.end(), pieces[0]) == touched.end()) touched.push_back(pieces[0]);
    KeyRecorder* recorder = sheet->recorder(pieces[0]);
    if (!recorder) {
      std::cerr << "[shortcuts] sheet: no recorder " << step << std::endl;
      continue;
    }
    // The key goes straight to the recorder and not through the window. Its result reaches the
    // editor only on an idle turn, which is why each step settles the main loop before the next
    // one begins.
    recorder->grab_focus();
    recorder->start();
    if (!recorder->handle(sheetStepInput(pieces[1]))) std::cerr << "[shortcuts] sheet: " << step << " passed through" << std::endl;
    sheetSettle();
  }
  // Reported before the commit, while the editor still holds its pending keys and notes; done()
  // closes the sheet and the editor goes with it.
  const ShortcutEditor& editor = *sheet->editor_;
  for (const auto& id : touched) {
    const ShortcutCommand* c = editor.catalog().command(id);
    if (!c) continue;
    const auto key = editor.keyInEffect(*c);
    std::cerr << "[shortcuts] sheet " << id << ": " << (key ? sheetLabel(*key) : std::string("-"));
    if (auto it = editor.pending().find(id); it != editor.pending().end())
      std::cerr << " pending " << sheetLabel(it->second.key) << " (" << it->second.other << ")";
    if (auto it = editor.notes().find(id); it != editor.notes().end()) std::cerr << " note " << it->second.text;
    std::cerr << std::endl;
  }
  if (beforeCommit) beforeCommit();
  sheet->done();
  // From here on the report reads the stored overrides and the live menu, not the sheet, which
  // shows whether the commit took effect.
  const auto& overrides = Shortcuts::overrides().table();
  // Joins the touched commands with all that have an override. A command put back to its default
  // has no override but still appears, and sorting before unique() leaves each id once.
  std::vector<std::string> ids = touched;
  for (const auto& [id, key] : overrides) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  MainMenuBar* bar = menuBar() ? menuBar()() : nullptr;
  const auto items = bar ? Shortcuts::menuItems(bar->tree()) : std::vector<ShortcutMenuItem>{};
  const auto matched = Shortcuts::catalog().matched(items);
  std::string shown;
  for (const auto& id : ids) {
    // A "?" stays for an id with no command, no tool binding or no matching menu item, while "-"
    // means it was found but has no key. Tools are looked up in the catalogue and other commands
    // in the menu as it now stands.
    std::string key = "?";
    if (const ShortcutCommand* c = Shortcuts::catalog().command(id)) {
      if (c->tool) {
        auto binding = Shortcuts::catalog().toolBinding(*c->tool, overrides);
        auto spec = Shortcuts::catalog().effective(*c, overrides);
        key = !binding ? "?" : spec ? sheetLabel(*spec) : "-";
      } else if (auto it = matched.find(id); it != matched.end()) {
        key = items[it->second].key ? sheetLabel(*items[it->second].key) : "-";
      }
    }
    shown += (shown.empty() ? "" : " | ") + id + " " + key;
  }
  Json table = Json::object();
  for (const auto& [id, key] : overrides) table[id] = key;
  std::cerr << "[shortcuts] applied " << table.dump() << " menus: " << shown << std::endl;
  return false;
}

// Takes the request only for "shortcuts" and with a document, and returns true before any picture
// exists. The shared flag holds back quitting until the idle work is over, and it is cleared even
// if the document has gone by then.
bool ShortcutsSheet::captureAid(const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out) {
  if (id != "shortcuts" || !doc) return false;
  auto busy = std::make_shared<bool>(true);
  ScreenshotRun::holdQuitWhile([busy] { return *busy; });
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_idle().connect_once([weak, busy, out] {
    if (auto d = weak.lock()) {
      const std::string path = QAShots::picturePath(out, "shortcuts");
      // A scripted run takes its picture through the callback, just before the commit closes the
      // sheet, and returns false so that no second one follows. Without a script the sheet is
      // still open and is captured here.
      if (screenshotAid(d->window(), [path] { sheetCapture(path); })) sheetCapture(path);
    }
    *busy = false;
  });
  return true;
}

}  // namespace quova

/*
 * Keeps the Views submenu, the saved views and the dialogs around them in step. Each command reads
 * the stored views afresh, works out a new set through ListViews and writes it back, so no copy of
 * the views lives here between commands. The last applied name sits beside them in the settings
 * and decides what refill() offers after the list of views. Questions go through show(), which
 * holds one alert at a time and hands the answer to a callback. Work that has to follow an alert
 * is posted with later(), so that it starts on a turn of its own.
 */
#include "app/markups/ListViewsMenu.hpp"

#include "app/foundation/AppCss.hpp"
#include "app/foundation/MenuText.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/foundation/Settings.hpp"
#include "core/markups/ListViews.hpp"
#include "core/shell/ProductName.hpp"

namespace quova {

namespace {

// Sets the action together with its target when there is one: item(name, "views.apply", name)
// starts the action "apply" with that name as its parameter. An item without a target starts an
// action that takes no parameter, such as "views.save".
Glib::RefPtr<Gio::MenuItem> item(const std::string& title, const char* action,
                                 const std::optional<std::string>& target = std::nullopt) {
  auto entry = Gio::MenuItem::create(menuText(title), "");
  if (target) entry->set_action_and_target(action, Glib::Variant<Glib::ustring>::create(*target));
  else entry->set_action(action);
  return entry;
}

// A value of another type gives an empty text instead of a failed cast; the handlers below drop an
// empty name.
Glib::ustring textOf(const Glib::VariantBase& value) {
  if (!value.is_of_type(Glib::VARIANT_TYPE_STRING)) return {};
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get();
}

constexpr const char* kSaveTitle = "Save View";
constexpr const char* kSaveText =
    "Save the list's columns, grouping, sort and filters as a view. Views are for every document and travel in "
    "profiles.";
constexpr const char* kReplaceText = "A view with that name exists. Replacing it saves the list as it is now under that name.";
constexpr const char* kRenameTitle = "Rename View";
constexpr const char* kRefused = "That name is taken, or belongs to a built-in view.";
constexpr const char* kDeleteText = "The list stays as it is; only the saved view goes.";
constexpr const char* kManageTitle = "Markups List Views";
constexpr const char* kManageText =
    "Built-in views can be changed (save over them) and reset; your own can be renamed and deleted.";

// The values follow the order of the button titles in showManage(), counted from ListAlert::first:
// Done is first, Apply first + 1, Reset first + 4. Change both together, or a button does another
// one's work.
enum ManageButton { done = ListAlert::first, applyButton, renameButton, deleteButton, resetButton };

}  // namespace

ListViewsMenu::ListViewsMenu(MarkupsListController& list) : list_(list) {
  submenu_ = Gio::Menu::create();
  actions_ = Gio::SimpleActionGroup::create();
  // Wraps a command that takes a view's name. The lifetime guard stops it once the menu has ended,
  // and `work` is not run without a name.
  auto guarded = [this](std::function<void(const std::string&)> work) {
    return lifetime_.guard([work = std::move(work)](const Glib::VariantBase& value) {
      auto name = textOf(value);
      if (!name.empty()) work(name);
    });
  };
  // A radio action ticks the menu item whose target equals its state. Because a handler is
  // connected to activate, GIO does not change the state by itself; refill() sets it from what the
  // list really shows.
  applyAction_ = Gio::SimpleAction::create_radio_string("apply", "");
  applyAction_->signal_activate().connect(guarded([this](const std::string& name) { applyNamed(name); }));
  updateAction_ = Gio::SimpleAction::create("update", Glib::VARIANT_TYPE_STRING);
  updateAction_->signal_activate().connect(guarded([this](const std::string& name) { save(name); }));
  auto reset = Gio::SimpleAction::create("reset", Glib::VARIANT_TYPE_STRING);
  reset->signal_activate().connect(guarded([this](const std::string& name) { this->reset(name); }));
  auto rename = Gio::SimpleAction::create("rename", Glib::VARIANT_TYPE_STRING);
  rename->signal_activate().connect(guarded([this](const std::string& name) { this->rename(name); }));
  auto remove = Gio::SimpleAction::create("delete", Glib::VARIANT_TYPE_STRING);
  remove->signal_activate().connect(guarded([this](const std::string& name) { deleteView(name); }));
  auto saveAs = Gio::SimpleAction::create("save");
  saveAs->signal_activate().connect(lifetime_.guard([this](const Glib::VariantBase&) { this->saveAs(); }));
  auto manage = Gio::SimpleAction::create("manage");
  manage->signal_activate().connect(lifetime_.guard([this](const Glib::VariantBase&) { this->manage(); }));
  for (const auto& action : {applyAction_, updateAction_, reset, rename, remove, saveAs, manage})
    actions_->add_action(action);
}

// The action group is shared by reference with the widget it was inserted on and may outlast this
// object, so the guarded handlers are ended first.
ListViewsMenu::~ListViewsMenu() { lifetime_.end(); }

// Worked out on each call by comparing the stored views with the list's arrangement. The last
// applied name goes in too, but it is not the answer by itself: the list may have been changed
// since that view was applied.
std::optional<std::string> ListViewsMenu::currentName() const {
  auto& store = Settings::store();
  return ListViews::current(ListViews::stored(store), list_.arrangement(), ListViews::lastName(store), list_.setOpen());
}

void ListViewsMenu::refill() {
  auto& store = Settings::store();
  const auto stored = ListViews::stored(store);
  const auto last = ListViews::lastName(store);
  const auto current = ListViews::current(stored, list_.arrangement(), last, list_.setOpen());

  // The same menu object is emptied and filled again, since the actions menu links to it; a new
  // object would not show there.
  submenu_->remove_all();
  auto views = Gio::Menu::create();
  for (const Json& view : ListViews::effective(stored)) {
    const std::string name = ListViews::name(view);
    views->append_item(item(name, "views.apply", name));
  }
  applyAction_->set_state(Glib::Variant<Glib::ustring>::create(current.value_or("")));
  submenu_->append_section(views);

  auto commands = Gio::Menu::create();
  commands->append_item(item("Save View\u2026", "views.save"));
  if (last)
    if (auto found = ListViews::find(stored, *last)) {
      const std::string name = ListViews::name(*found);
      commands->append_item(item("Update \u201C" + name + "\u201D", "views.update", name));
      // Update makes sense only while the list differs from the last applied view. With "Doors"
      // applied last it is off while the list still matches "Doors", and on once the list matches
      // another view or none.
      updateAction_->set_enabled(!current || *current != name);
      if (ListViews::isBuiltin(name)) {
        // A built-in view gets Reset, and only when its stored form differs; the user's own views
        // get Rename and Delete instead.
        if (ListViews::isChanged(stored, name))
          commands->append_item(item("Reset \u201C" + name + "\u201D", "views.reset", name));
      } else {
        commands->append_item(item("Rename View\u2026", "views.rename", name));
        commands->append_item(item("Delete View", "views.delete", name));
      }
    }
  submenu_->append_section(commands);
  auto manage = Gio::Menu::create();
  manage->append_item(item("Manage Views\u2026", "views.manage"));
  submenu_->append_section(manage);
}

// --- Applying and saving -----------------------------------------------------------------------

void ListViewsMenu::apply(const Json& view) {
  // The name is stored before the list applies the view: the list's apply() rebuilds its actions
  // menu, and the refill() within that reads the last applied name.
  ListViews::setLastName(Settings::store(), ListViews::name(view));
  list_.apply(view);
}

void ListViewsMenu::applyNamed(const std::string& name) {
  if (auto view = ListViews::find(ListViews::stored(Settings::store()), name)) apply(*view);
}

// Writes the views first and then looks the saved one up again, so that the last applied name is
// spelt as the store holds it. The given name stands in when the lookup finds nothing.
void ListViewsMenu::save(const std::string& name) {
  auto& store = Settings::store();
  auto views = ListViews::save(ListViews::stored(store), name, list_.arrangement());
  ListViews::setStored(store, views);
  auto found = ListViews::find(ListViews::stored(store), name);
  ListViews::setLastName(store, found ? ListViews::name(*found) : name);
}

void ListViewsMenu::saveAs() {
  const auto last = ListViews::lastName(Settings::store());
  ask(kSaveTitle, kSaveText, last.value_or(""), "Save", [this, last](std::string typed) {
    auto name = ListViews::cleanName(typed);
    if (!name) return;
    auto found = ListViews::find(ListViews::stored(Settings::store()), *name);
    // Saving over the last applied view needs no question; any other existing view does. With
    // "Doors" applied last, typing "Doors" saves at once, while typing an existing "Walls" asks
    // first.
    if (found && (!last || ListViews::name(*found) != *last)) {
      const std::string title = "Replace the view \u201C" + ListViews::name(*found) + "\u201D?";
      // This runs inside the ending of the name dialog, so the question is posted. It captures the
      // cleaned name, and save() reads the list's arrangement only when Replace is pressed.
      later([this, title, name = *name] { confirm(title, kReplaceText, "Replace", [this, name] { save(name); }); });
      return;
    }
    save(*name);
  });
}

// `then` runs only after a successful rename. Cancel and a refused name both end without it, so a
// caller that wants to go on must not count on being called.
void ListViewsMenu::rename(const std::string& name, std::function<void()> then) {
  ask(kRenameTitle, "A new name for \u201C" + name + "\u201D:", name, "Rename",
      [this, name, then = std::move(then)](std::string typed) {
        auto& store = Settings::store();
        auto views = ListViews::rename(ListViews::stored(store), name, typed);
        if (!views) {
          later([this] { tell(kRenameTitle, kRefused); });
          return;
        }
        ListViews::setStored(store, *views);
        // The last applied name follows the rename. Otherwise refill() would look for the old name
        // and no longer offer Update, Rename and Delete for this view.
        if (auto last = ListViews::lastName(store); last && ListViews::same(*last, name))
          ListViews::setLastName(store, ListViews::cleanName(typed));
        if (then) then();
      });
}

// Deletes only after the question is answered with Delete, and calls `then` after that. The last
// applied name is forgotten if it was this view; the list's arrangement is left as it is.
void ListViewsMenu::deleteView(const std::string& name, std::function<void()> then) {
  confirm("Delete the view \u201C" + name + "\u201D?", kDeleteText, "Delete", [this, name, then = std::move(then)] {
    auto& store = Settings::store();
    ListViews::setStored(store, ListViews::deleteView(ListViews::stored(store), name));
    if (auto last = ListViews::lastName(store); last && ListViews::same(*last, name))
      ListViews::setLastName(store, std::nullopt);
    if (then) then();
  });
}

// Resetting changes the list only if this view was the last applied one. Then the built-in form is
// applied, so that the list does not go on showing the changed form under that name.
void ListViewsMenu::reset(const std::string& name) {
  auto& store = Settings::store();
  ListViews::setStored(store, ListViews::reset(ListViews::stored(store), name));
  auto last = ListViews::lastName(store);
  if (!last || !ListViews::same(*last, name)) return;
  if (const Json* builtIn = ListViews::builtin(name)) apply(*builtIn);
}

// --- Manage Views ----------------------------------------------------------------------------------

void ListViewsMenu::manage() {
  auto select = currentName();
  if (!select) select = ListViews::lastName(Settings::store());
  showManage(select);
}

void ListViewsMenu::showManage(const std::optional<std::string>& select) {
  const auto stored = ListViews::stored(Settings::store());
  auto strings = Gtk::StringList::create({});
  // `manageNames_` runs parallel to the rows of the pull-down: row 2 is manageNames_[2]. The plain
  // names are needed because the shown titles may carry " (built-in)" or " (built-in, changed)".
  manageNames_.clear();
  guint chosen = 0;
  bool matched = false;
  for (const Json& view : ListViews::effective(stored)) {
    const std::string name = ListViews::name(view);
    std::string title = name;
    if (ListViews::isChanged(stored, name)) title += " (built-in, changed)";
    else if (ListViews::isBuiltin(name)) title += " (built-in)";
    // The first match wins. Without a match `chosen` stays 0, and the first row is selected.
    if (!matched && select && ListViews::same(*select, name)) {
      chosen = static_cast<guint>(manageNames_.size());
      matched = true;
    }
    strings->append(title);
    manageNames_.push_back(name);
  }
  auto* accessory = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
  accessory->set_size_request(320, 58);
  auto* popup = Gtk::make_managed<Gtk::DropDown>(strings);
  popup->set_size_request(320, 26);
  popup->set_selected(chosen);
  auto* detail = Gtk::make_managed<Gtk::Label>();
  detail->set_wrap(true);
  detail->set_xalign(0);
  detail->set_yalign(0);
  detail->set_size_request(320, 28);
  detail->set_max_width_chars(48);
  AppCss::addFont(*detail, 11);
  AppCss::addColour(*detail, Theme::Token::textMuted);
  accessory->append(*popup);
  accessory->append(*detail);
  managePopup_ = popup;
  manageDetail_ = detail;
  // Connected after set_selected(), so the first choice does not reach manageChose() through the
  // signal; the direct call below fills the detail text for it.
  popup->property_selected().signal_changed().connect(lifetime_.guard([this] { manageChose(); }));
  manageChose();

  auto alert = std::make_unique<ListAlert>(window(), kManageTitle, kManageText, accessory,
                                           std::vector<std::string>{"Done", "Apply", "Rename\u2026", "Delete", "Reset"},
                                           0);
  show(std::move(alert), [this](int response) {
    // The selection is read before the pointers are cleared. The alert still holds the widgets
    // here, because show() keeps it until a later turn.
    const guint at = managePopup_ ? managePopup_->get_selected() : GTK_INVALID_LIST_POSITION;
    managePopup_ = nullptr;
    manageDetail_ = nullptr;
    // The bound also catches GTK_INVALID_LIST_POSITION, the largest guint, which stands for no
    // selection.
    if (at >= manageNames_.size()) return;
    const std::string name = manageNames_[at];
    auto view = ListViews::find(ListViews::stored(Settings::store()), name);
    if (!view) return;
    // Posted, since this code runs inside the ending of the present sheet. Rename and Delete pass
    // it on as `then`, so the sheet comes back only once they have succeeded.
    auto reopen = [this, name] { later([this, name] { showManage(name); }); };
    const bool own = !ListViews::isBuiltin(name);
    switch (response) {
      case applyButton:
        apply(*view);
        break;
      case renameButton:
        // A built-in view cannot be renamed or deleted: the sheet just opens again on the same
        // view.
        if (own) later([this, name, reopen] { rename(name, reopen); });
        else reopen();
        break;
      case deleteButton:
        if (own) later([this, name, reopen] { deleteView(name, reopen); });
        else reopen();
        break;
      case resetButton:
        reset(name);
        reopen();
        break;
      default:
        break;
    }
  });
}

// Does nothing while no sheet is open or no valid row is selected. The description comes from the
// stored views, not from the text of the row.
void ListViewsMenu::manageChose() {
  if (!managePopup_ || !manageDetail_) return;
  const guint at = managePopup_->get_selected();
  if (at >= manageNames_.size()) return;
  if (auto view = ListViews::find(ListViews::stored(Settings::store()), manageNames_[at]))
    manageDetail_->set_text(ListViews::describe(*view));
}

// --- Dialogs -------------------------------------------------------------------------------------

Gtk::Window* ListViewsMenu::window() const { return dynamic_cast<Gtk::Window*>(list_.view().get_root()); }

void ListViewsMenu::later(std::function<void()> work) { Glib::signal_idle().connect_once(lifetime_.guard(std::move(work))); }

// Shows an alert and calls `ended` with the button pressed. An alert that is still open is
// withdrawn first, and its own `ended` is not run.
void ListViewsMenu::show(std::unique_ptr<ListAlert> alert, std::function<void(int)> ended) {
  if (alert_) {
    // One alert at a time: a command started while one is open waits for it to close.
    alert_->onEnd = nullptr;
    alert_->window().hide();
    auto old = std::move(alert_);
    // The empty function only carries the old alert, which is freed when the function is. A shared
    // pointer is used because the slot must be copyable, which a unique pointer is not.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(old))] {});
  }
  alert_ = std::move(alert);
  // `alert_` is handed over before `ended` runs, so that a callback that shows another alert finds
  // the place empty. `nameField_` is cleared as well; ask() reads its text through its own
  // captured pointer.
  alert_->onEnd = [this, alive = lifetime_.witness(), ended = std::move(ended)](int response) {
    if (!alive) return;
    // The alert goes on a later turn: it is inside its own signal now.
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(alert_))] {});
    nameField_ = nullptr;
    ended(response);
  };
  alert_->begin();
}

// `done` gets the text as typed, untrimmed and unchecked, and only when the first button is
// pressed. Callers clean the name themselves.
void ListViewsMenu::ask(const std::string& title, const std::string& message, const std::string& initial,
                        const std::string& ok, std::function<void(std::string)> done) {
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(initial);
  field->set_placeholder_text("View name");
  field->set_size_request(260, 22);
  field->set_halign(Gtk::Align::START);
  field->set_activates_default(true);
  auto alert = std::make_unique<ListAlert>(window(), title, message, field, std::vector<std::string>{ok, "Cancel"}, 1);
  // Together with set_activates_default() above, this lets Return in the field press the
  // confirming button.
  alert->window().set_default_widget(alert->button(0));
  nameField_ = field;
  show(std::move(alert), [field, done = std::move(done)](int response) {
    if (response == ListAlert::first) done(field->get_text());
  });
  field->grab_focus();
}

// `done` runs only for the first button; any other ending of the alert drops it.
void ListViewsMenu::confirm(const std::string& title, const std::string& message, const std::string& ok,
                            std::function<void()> done) {
  auto alert = std::make_unique<ListAlert>(window(), title, message, nullptr, std::vector<std::string>{ok, "Cancel"}, 1);
  show(std::move(alert), [done = std::move(done)](int response) {
    if (response == ListAlert::first) done();
  });
}

void ListViewsMenu::tell(const std::string& title, const std::string& message) {
  auto alert = std::make_unique<ListAlert>(window(), title, message, nullptr, std::vector<std::string>{"OK"}, 0);
  show(std::move(alert), [](int) {});
}

}  // namespace quova

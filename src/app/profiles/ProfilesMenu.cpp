/*
 * Fills the profiles submenu and runs the dialogs behind it for switching, importing, exporting
 * and adding columns. A single static state ties it together: the bar's fill callback, the file
 * list behind the numbered menu actions, and the one alert and one file chooser currently open.
 * Changes to the library folder or the active profile schedule a refresh on idle, which rebuilds
 * the nodes and hands them to the bar. Dialogs don't block: each step continues in a response
 * callback, and the next dialog opens from an idle turn when the previous one must be gone first.
 * install has to run before the menu can fill or any focused document is known.
 */
#include "app/profiles/ProfilesMenu.hpp"

#include <memory>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/profiles/ProfileColumnsCommand.hpp"
#include "core/profiles/ProfileMenu.hpp"
#include "core/profiles/RevuProfiles.hpp"
#include "core/standards/Standards.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ProfilesMenu {

namespace fs = std::filesystem;

namespace {

// The index in state.files is appended, so the third profile listed is chosen by
// "profileChoose-2".
constexpr const char* kProfilesChoosePrefix = "profileChoose-";
constexpr const char* kProfilesImportAction = "profileImport";
constexpr const char* kProfilesExportAction = "profileExport";
constexpr const char* kProfilesManageAction = "profileManage";

struct ProfilesMenuState {
  std::function<void(const std::vector<MenuNode>&)> fill;
  // Held here because a GIO file monitor stops reporting once its last reference is dropped.
  Glib::RefPtr<Gio::FileMonitor> monitor;
  NotificationCenter::Observation changed;
  Gtk::Application* app = nullptr;
  // Grows but never shrinks: actions are reused by index across refills, even when the library
  // gets smaller.
  std::vector<Glib::RefPtr<Gio::SimpleAction>> chooseActions;
  // Parallel to the profile items of the last fill: files[n] is what action n switches to. It is
  // rebuilt together with the nodes, so neither may be changed alone.
  std::vector<fs::path> files;
  // The one alert the menu holds. Starting another replaces it, so code that follows up on an
  // answer has to wait until this one has been released.
  std::unique_ptr<ListAlert> alert;
  // Keeps the native file dialog alive while it is open; the response handler moves it out, which
  // ends this hold.
  Glib::RefPtr<Gtk::FileChooserNative> chooser;
  std::function<std::shared_ptr<Doc>()> focused;
  // True from the moment a refresh is queued until it starts.
  bool pending = false;
};

// Built on first use and kept until the process ends, so callbacks can look the state up again
// instead of capturing pointers into it. It has no locking and belongs to the main thread.
ProfilesMenuState& profilesMenuState() {
  static ProfilesMenuState state;
  return state;
}

// Null both before install has supplied the callback and when no document has the focus, so
// callers need just one check.
std::shared_ptr<Doc> profilesMenuFocused() {
  auto& state = profilesMenuState();
  return state.focused ? state.focused() : nullptr;
}

// Merges bursts of changes: if five profile files change before the loop goes idle, the first call
// queues a refresh and the other four return at once.
void profilesMenuSchedule() {
  auto& state = profilesMenuState();
  if (state.pending) return;
  state.pending = true;
  Glib::signal_idle().connect_once([] { refresh(); });
}

// The focused document's window wins over the application's active window. The result can be null,
// before install or with no active window, so callers must handle a missing parent.
Gtk::Window* profilesMenuParent() {
  if (auto doc = profilesMenuFocused()) return &doc->window();
  auto& state = profilesMenuState();
  return state.app ? state.app->get_active_window() : nullptr;
}

// Shows an alert by the menu's presentation rule; `done` runs with the answer once it has ended.
void profilesMenuAlert(Gtk::Window* parent, const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons, std::function<void(int)> done,
                       Gtk::Widget* accessory = nullptr) {
  auto& state = profilesMenuState();
  // With two or more buttons the last one is passed as the optional index, so {"Import", "Cancel"}
  // gives 1; a lone "OK" gives none. Callers must therefore put Cancel last.
  state.alert = std::make_unique<ListAlert>(parent ? parent : profilesMenuParent(), title, text, accessory, buttons,
                                            buttons.size() > 1 ? std::optional<std::size_t>(buttons.size() - 1)
                                                               : std::nullopt);
  // The release is queued before `done` runs. Idle callbacks of equal priority run in the order
  // they were added, so an alert that `done` queues on idle opens after the release. One opened
  // directly inside `done` would be stored in state.alert and then destroyed by the pending
  // release.
  state.alert->onEnd = [done = std::move(done)](int response) {
    // The alert is released on a later turn, after its window has finished ending.
    Glib::signal_idle().connect_once([] { profilesMenuState().alert.reset(); });
    if (done) done(response);
  };
  state.alert->begin();
}

// The bounds check matters because old actions stay registered: after the library shrinks from
// five profiles to three, actions 3 and 4 still exist but find no file and do nothing.
void profilesMenuChoose(std::size_t index) {
  auto& state = profilesMenuState();
  if (index < state.files.size()) setActive(state.files[index]);
}

// Creates every action up to `index` that doesn't exist yet, so the vector position and the number
// in the name always agree. With two actions present, asking for index 4 adds 2, 3 and 4.
Glib::RefPtr<Gio::SimpleAction> profilesMenuAction(std::size_t index) {
  auto& state = profilesMenuState();
  while (state.chooseActions.size() <= index) {
    const std::size_t n = state.chooseActions.size();
    auto action = Gio::SimpleAction::create_bool(kProfilesChoosePrefix + std::to_string(n), false);
    // Connecting a handler also turns off GIO's default of toggling a boolean action when it is
    // activated. The check mark therefore doesn't move on a click; it moves when a refill sets the
    // state, so a cancelled switch leaves it alone.
    action->signal_activate().connect([n](const Glib::VariantBase&) { profilesMenuChoose(n); });
    state.chooseActions.push_back(action);
    // Actions made before install have no application yet; install adds those itself.
    if (state.app) state.app->add_action(action);
  }
  return state.chooseActions[index];
}

// Turns the core's item list into menu nodes and, as a side effect, rewrites state.files and the
// check state of the choose actions. The nodes are only valid together with that state, so they
// should go to the bar straight away.
std::vector<MenuNode> profilesMenuNodes() {
  auto& state = profilesMenuState();
  auto& host = AppProfileHost::shared();
  // The columns item is a command of the table, enabled per the focused document when the menus refresh.
  auto items = ProfileMenu::items(Profiles::library(), Profiles::activeName(host.store()), true);
  std::vector<MenuNode> nodes;
  state.files.clear();
  for (const auto& item : items) {
    switch (item.kind) {
      case ProfileMenu::ItemKind::separator: nodes.push_back(MenuNode::separator()); break;
      case ProfileMenu::ItemKind::profile: {
        // Counts profiles only, not separators or commands: for a separator followed by two
        // profiles, the profiles get 0 and 1.
        const std::size_t n = state.files.size();
        state.files.push_back(item.file);
        // The check is set on the action as well as on the node below, since a stateful action's
        // own state decides how GTK draws its item. Setting false matters too, because a reused
        // action may still be checked from the last fill.
        profilesMenuAction(n)->set_state(Glib::Variant<bool>::create(item.checked));
        MenuNode node = MenuNode::item(item.title, kProfilesChoosePrefix + std::to_string(n));
        node.checked = item.checked;
        nodes.push_back(std::move(node));
        break;
      }
      case ProfileMenu::ItemKind::exportProfile: nodes.push_back(MenuNode::item(item.title, kProfilesExportAction)); break;
      case ProfileMenu::ItemKind::importProfile: nodes.push_back(MenuNode::item(item.title, kProfilesImportAction)); break;
      case ProfileMenu::ItemKind::addColumns:
        nodes.push_back(MenuNode::item(item.title, ProfileColumnsCommand::addProfileColumns.id));
        break;
      case ProfileMenu::ItemKind::manage: nodes.push_back(MenuNode::item(item.title, kProfilesManageAction)); break;
      default: nodes.push_back(MenuNode::item(item.title, "")); break;
    }
  }
  return nodes;
}

// With no parent given, the alert lands on the focused document's window or else the active one.
// It has a single button and nothing follows it.
void profilesMenuFail(const std::string& title, const std::string& detail) {
  profilesMenuAlert(nullptr, title, detail, {"OK"}, nullptr);
}

// One row of the import dialog: the group's box and, for four groups, its Replace/Merge switch.
struct ProfilesImportRow {
  // The widget pointers below are not owned; the widgets are managed by the dialog's grid. They
  // are read inside the answer callback, which runs before the alert is released.
  ProfileGroup group;
  Gtk::CheckButton* box = nullptr;
  Gtk::ToggleButton* merge = nullptr;
};

// Carries out a confirmed import in a fixed order: read the switches, back up, apply, then store
// the copy in the library.
void profilesMenuImport(const Json& profile, const std::vector<ProfilesImportRow>& rows) {
  std::set<ProfileGroup> ticked;
  std::set<ProfileGroup> merged;
  for (const auto& row : rows) {
    // A group the profile lacks has an insensitive box and is never applied.
    if (row.box->get_active() && row.box->get_sensitive()) ticked.insert(row.group);
    // Collected independently of the tick, so a group can be in `merged` without being in
    // `ticked`, for example when its hidden switch starts on Merge.
    if (row.merge && row.merge->get_active()) merged.insert(row.group);
  }
  auto& host = AppProfileHost::shared();
  const auto folder = Profiles::directory();
  // Has to come before apply, which changes the very settings being saved.
  Profiles::backUpCurrent(host, folder);
  auto report = Profiles::apply(host, profile, ProfileMenu::importOptions(ticked, merged));
  const std::string name = ProfileMenu::profileName(profile);
  // A copy that cannot be stored is not reported: the settings are applied already.
  (void)Profiles::write(profile, folder / ProfileFile::fileName(name));
  // The result follows once the dialog has gone.
  Glib::signal_idle().connect_once([name, report] {
    profilesMenuAlert(nullptr, ProfileMenu::importedTitle(name), ProfileMenu::importedDetail(report), {"OK"}, nullptr);
  });
}

// Reads a Revu profile through the engine of `doc`, the document focused when the import began.
void profilesMenuRevu(const fs::path& file, std::shared_ptr<Doc> doc) {
  // The page does the reading of a Revu file, so a ready document is required; this is checked
  // before the file is loaded at all.
  if (!doc || !doc->isReady()) {
    profilesMenuFail("Couldn't import the profile", RevuProfiles::needsDocument());
    return;
  }
  const std::string name = file.filename().string();
  gchar* bytes = nullptr;
  gsize length = 0;
  // No GError is requested, so every read failure gives the same message. On failure GLib leaves
  // no buffer to free.
  if (!g_file_get_contents(file.c_str(), &bytes, &length, nullptr)) {
    profilesMenuFail("Couldn't import the profile", RevuProfiles::unreadable(name));
    return;
  }
  // Base64 lets arbitrary bytes travel inside a JSON string, at four characters for every three
  // bytes: a 10-byte file becomes 16 characters. Both GLib buffers are freed here, the encoded one
  // only after it has been copied into the arguments.
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes), length);
  g_free(bytes);
  Json arguments = {{"data", std::string(encoded)}, {"name", name}};
  g_free(encoded);
  // Returns before the answer arrives. The callback captures only the file name, and a successful
  // answer goes through the same confirmation as a profile read from a file.
  doc->pageAsync(std::string(RevuProfiles::engineBody), arguments,
                 [name](std::optional<Json> value, std::optional<std::string> error) {
                   auto profile = RevuProfiles::answer(value, error, name);
                   if (!profile) profilesMenuFail("Couldn't import the profile", profile.error().message);
                   else confirmImport(*profile);
                 });
}

}  // namespace

// Builds one grid line per group, then asks. Nothing is changed until the answer is Import; the
// callback holds its own copies of the profile and the rows, so the caller's profile may go away
// meanwhile.
void confirmImport(const Json& profile) {
  const std::string name = ProfileMenu::profileName(profile);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_row_spacing(6);
  grid->set_column_spacing(12);
  std::vector<ProfilesImportRow> rows;
  int line = 0;
  for (const auto& content : Profiles::contents(profile)) {
    ProfilesImportRow row{content.group};
    row.box = Gtk::make_managed<Gtk::CheckButton>(std::string(ProfileGroups::title(content.group)));
    // Availability sets both the tick and the sensitivity, so a missing group can't be ticked by
    // hand.
    row.box->set_active(content.available);
    row.box->set_sensitive(content.available);
    grid->attach(*row.box, 0, line);
    auto* detail = Gtk::make_managed<Gtk::Label>();
    // The detail is plain text, so characters such as & and < show as they are.
    detail->set_use_markup(false);
    detail->set_text(content.detail);
    detail->set_halign(Gtk::Align::START);
    // Together with the width limit below, this cuts a long detail with an ellipsis instead of
    // letting it widen the dialog.
    detail->set_ellipsize(Pango::EllipsizeMode::END);
    detail->set_max_width_chars(40);
    detail->add_css_class("dim-label");
    grid->attach(*detail, 1, line);
    // Null for a group without a choice of mode; row.merge then stays null, which the import
    // checks before reading it.
    if (const auto* choice = ProfileMenu::modeChoice(content.group)) {
      auto* modes = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
      modes->add_css_class("linked");
      auto* replace = Gtk::make_managed<Gtk::ToggleButton>("Replace");
      row.merge = Gtk::make_managed<Gtk::ToggleButton>("Merge");
      // Grouping makes the two buttons exclusive, so reading Merge alone is enough to know the
      // mode.
      row.merge->set_group(*replace);
      (choice->mergeFirst ? row.merge : replace)->set_active(true);
      modes->append(*replace);
      modes->append(*row.merge);
      setTooltipText(*modes, std::string(choice->tooltip));
      axLabel(*modes, std::string(choice->accessibleLabel));
      // The switch is shown only for a group the profile holds.
      modes->set_visible(content.available);
      grid->attach(*modes, 2, line);
    }
    rows.push_back(row);
    ++line;
  }
  const std::string text = ProfileMenu::importDetail(profile, RevuProfiles::summary(profile), [](double millis) {
    return unicode::dateText(millis, unicode::DateStyle::mediumDate);
  });
  profilesMenuAlert(nullptr, ProfileMenu::importQuestion(name), text, {"Import", "Cancel"},
                    [profile, rows](int response) {
                      if (response == ListAlert::first) profilesMenuImport(profile, rows);
                    },
                    grid);
}

// Runs in three stages: the form, the capture when Export is pressed, and the save dialog.
// Cancelling at either dialog writes nothing.
void exportProfile() {
  auto& host = AppProfileHost::shared();
  auto form = std::make_shared<FormGrid>(FormStyle::sheet());
  auto* name = Gtk::make_managed<Gtk::Entry>();
  name->set_text(ProfileMenu::initialExportName(Profiles::activeName(host.store())));
  auto* firm = Gtk::make_managed<Gtk::Entry>();
  firm->set_text(Profiles::firmName(host.store()).value_or(""));
  firm->set_placeholder_text("Your firm's name");
  auto* signatures = Gtk::make_managed<Gtk::CheckButton>("Include signatures (their pictures)");
  auto* standards = Gtk::make_managed<Gtk::CheckButton>(ProfileMenu::standardsTitle(Standards::sourceName()));
  // Ticked by default, and this default also counts when the box isn't put in the form, because
  // the answer reads it either way.
  standards->set_active(true);
  form->row("Name:", *name, FormWidth::wide());
  form->row("Firm:", *firm, FormWidth::wide());
  form->value(*signatures);
  form->value(*FormKit::note(form->style(), ProfileMenu::exportNote()), FormWidth::wide());
  // Without an installed standard the box is not shown; the standard then goes in, as the box reads.
  if (Standards::installed()) form->value(*standards);
  profilesMenuAlert(nullptr, std::string(ProfileMenu::exportMessage), ProfileMenu::exportDetail(),
                    {"Export…", "Cancel"},
                    [form, name, firm, signatures, standards](int response) {
                      if (response != ListAlert::first) return;
                      auto& host = AppProfileHost::shared();
                      Profiles::CaptureOptions options;
                      options.name = ProfileMenu::exportName(name->get_text().raw());
                      options.firm = ProfileMenu::exportFirm(firm->get_text().raw());
                      options.includeSignatures = signatures->get_active();
                      options.includeStandards = standards->get_active();
                      // The setup is captured now, before a file is picked, so changes made while
                      // the save dialog is open don't reach the exported file. The shared pointer
                      // hands that one capture to the response handler.
                      auto profile = std::make_shared<Json>(Profiles::capture(host, options));
                      auto& state = profilesMenuState();
                      Gtk::Window* parent = profilesMenuParent();
                      auto chooser =
                          parent ? Gtk::FileChooserNative::create("Export Profile", *parent,
                                                                  Gtk::FileChooser::Action::SAVE, "Save", "Cancel")
                                 : Gtk::FileChooserNative::create("Export Profile", Gtk::FileChooser::Action::SAVE,
                                                                  "Save", "Cancel");
                      auto filter = Gtk::FileFilter::create();
                      filter->set_name("Profiles (.quova-profile.json)");
                      filter->add_suffix("json");
                      chooser->add_filter(filter);
                      chooser->set_current_name(ProfileFile::fileName(options.name));
                      state.chooser = chooser;
                      chooser->signal_response().connect([profile](int answer) {
                        // Moving the reference out empties state.chooser, and the dialog can go
                        // once this handler returns. It stays in a local until then because the
                        // file is still to be read from it.
                        auto chosen = std::move(profilesMenuState().chooser);
                        auto file =
                            answer == GTK_RESPONSE_ACCEPT && chosen ? chosen->get_file() : Glib::RefPtr<Gio::File>();
                        if (chosen) chosen->hide();
                        if (!file) return;
                        if (auto written = Profiles::write(*profile, file->get_path()); !written)
                          profilesMenuFail("Couldn't export the profile", written.error().message);
                      });
                      // The save dialog follows once the alert has gone.
                      Glib::signal_idle().connect_once([chooser] { chooser->show(); });
                    },
                    &form->sized());
  Glib::signal_idle().connect_once([name] { name->grab_focus(); });
}

// Picks a file and routes it by kind: a Revu file goes through a document's page, anything else is
// read directly. Both routes end in confirmImport or an error alert.
void importProfile() {
  auto& state = profilesMenuState();
  Gtk::Window* parent = profilesMenuParent();
  auto chooser = parent ? Gtk::FileChooserNative::create("Import Profile", *parent, Gtk::FileChooser::Action::OPEN,
                                                         "Import", "Cancel")
                        : Gtk::FileChooserNative::create("Import Profile", Gtk::FileChooser::Action::OPEN, "Import",
                                                         "Cancel");
  state.chooser = chooser;
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Profiles (.quova-profile.json, .bpx)");
  filter->add_suffix("json");
  filter->add_suffix("bpx");
  filter->add_suffix("BPX");
  chooser->add_filter(filter);
  // The file dialog takes the focus from the document while it is shown.
  std::weak_ptr<Doc> focused = profilesMenuFocused();
  chooser->signal_response().connect([focused](int response) {
    auto chosen = std::move(profilesMenuState().chooser);
    auto file = response == GTK_RESPONSE_ACCEPT && chosen ? chosen->get_file() : Glib::RefPtr<Gio::File>();
    if (chosen) chosen->hide();
    if (!file) return;
    const fs::path path = file->get_path();
    if (RevuProfiles::isRevuProfile(path)) {
      auto doc = focused.lock();
      profilesMenuRevu(path, doc ? doc : profilesMenuFocused());
      return;
    }
    auto profile = ProfileFile::read(path);
    if (!profile) profilesMenuFail("Couldn't import the profile", profile.error().message);
    else confirmImport(*profile);
  });
  chooser->show();
}

void addColumnsToDocument() {
  auto doc = profilesMenuFocused();
  if (!doc) return;
  // An empty result means there is nothing to add, which is told on the document's window instead
  // of sending the page an unchanged list.
  auto merged = ProfileMenu::columnsToAdd(doc->mirror().columnDefs(), Profiles::columns(AppProfileHost::shared().store()));
  if (!merged) {
    profilesMenuAlert(&doc->window(), std::string(ProfileMenu::everyColumnAlready), "", {"OK"}, nullptr);
    return;
  }
  // The list is sent as JSON text, which the script reads as a literal, so quotes inside a column
  // name arrive escaped.
  doc->call("window.quova.setColumns(" + Json(*merged).dump() + ")");
}

void add(MenuNode& file) {
  file.children.push_back(MenuNode::submenu(std::string(Profiles::menuTitle), {}, std::string(kRole)));
}

std::vector<std::pair<std::string, std::string>> unavailableReasons() {
  std::vector<std::pair<std::string, std::string>> reasons;
  reasons.emplace_back(std::string(ProfileMenu::addColumnsTitle),
                       "Apply a profile with custom columns, then focus a document saved as a file.");
  reasons.emplace_back(std::string(ProfileMenu::emptyTitle), "Import or manage profiles to fill the library.");
  return reasons;
}

void refresh() {
  auto& state = profilesMenuState();
  // Cleared before filling, so a change reported while the nodes are being built queues another
  // refresh instead of being lost.
  state.pending = false;
  // Before install there is no bar to fill, and the file list and actions are left untouched.
  if (!state.fill) return;
  state.fill(profilesMenuNodes());
}

// Stores the callbacks and the application first, because the closing refresh uses all three. The
// application is kept as a plain pointer and has to outlive the menu's use of it.
void install(Gtk::Application& app, std::function<void(const std::vector<MenuNode>&)> fill,
             std::function<std::shared_ptr<Doc>()> focused) {
  auto& state = profilesMenuState();
  state.fill = std::move(fill);
  state.focused = std::move(focused);
  state.app = &app;
  // Picks up choose actions created while no application was set; later ones are added as they are
  // made.
  for (auto& action : state.chooseActions) app.add_action(action);
  app.add_action(kProfilesImportAction, [] { importProfile(); });
  app.add_action(kProfilesExportAction, [] { exportProfile(); });
  app.add_action(kProfilesManageAction, [] { ManageProfilesWindow::show(); });
  // The first handler answers whether the stored settings hold any profile columns, the second
  // adds them to the focused document.
  ProfileColumnsCommand::setHandlers([] { return !Profiles::columns(AppProfileHost::shared().store()).empty(); },
                                     [] { addColumnsToDocument(); });
  state.changed = NotificationCenter::defaultCenter().observe(std::string(Profiles::didChange),
                                                              [](const Notification&) { profilesMenuSchedule(); });
  // Watching a directory can throw. The menu then works without a monitor and still refills when
  // the active profile changes, though not when files in the folder do.
  try {
    state.monitor = Gio::File::create_for_path(Profiles::directory().string())->monitor_directory();
    state.monitor->signal_changed().connect(
        [](const auto&, const auto&, Gio::FileMonitor::Event) { profilesMenuSchedule(); });
  } catch (const Glib::Error&) {
    state.monitor.reset();
  }
  refresh();
}

// Reads the file before asking, and the callback keeps that copy: what gets applied is the profile
// as it was when the question appeared, even if the file is rewritten or deleted before the
// answer.
void setActive(const fs::path& file, Gtk::Window* window) {
  auto profile = ProfileFile::read(file);
  if (!profile) {
    profilesMenuAlert(window, "Couldn't read the profile", file.filename().string(), {"OK"}, nullptr);
    return;
  }
  const std::string name = ProfileMenu::profileName(*profile);
  profilesMenuAlert(window, ProfileMenu::switchQuestion(name), ProfileMenu::switchDetail(), {"Switch", "Cancel"},
                    [profile = *profile, name](int response) {
                      if (response != ListAlert::first) return;
                      auto& host = AppProfileHost::shared();
                      // The name of the profile being switched to decides whether a backup is
                      // made. When it is, it must precede apply, or it would record the new
                      // settings instead of the old.
                      if (ProfileMenu::backsUpBeforeSwitch(name)) Profiles::backUpCurrent(host, Profiles::directory());
                      Profiles::apply(host, profile, ProfileMenu::switchOptions(profile));
                    });
}

// Non-null until the idle turn after the alert ends, so an alert that was just answered can still
// be returned.
ListAlert* shownAlert() { return profilesMenuState().alert.get(); }

std::vector<Json> focusedColumns() {
  auto doc = profilesMenuFocused();
  return doc ? doc->mirror().columnDefs() : std::vector<Json>{};
}

}  // namespace quova::ProfilesMenu

#include "app/profiles/ProfilesMenu.hpp"

#include <memory>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/profiles/ProfileMenu.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ProfilesMenu {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProfilesChoosePrefix = "profileChoose-";

struct ProfilesMenuState {
  std::function<void(const std::vector<MenuNode>&)> fill;
  Glib::RefPtr<Gio::FileMonitor> monitor;
  NotificationCenter::Observation changed;
  Gtk::Application* app = nullptr;
  std::vector<Glib::RefPtr<Gio::SimpleAction>> chooseActions;
  std::vector<fs::path> files;
  std::unique_ptr<ListAlert> alert;
  bool pending = false;
};

ProfilesMenuState& profilesMenuState() {
  static ProfilesMenuState state;
  return state;
}

void profilesMenuSchedule() {
  auto& state = profilesMenuState();
  if (state.pending) return;
  state.pending = true;
  Glib::signal_idle().connect_once([] { refresh(); });
}

Gtk::Window* profilesMenuParent() {
  if (auto doc = AppDelegate::shared().focusedDoc()) return &doc->window();
  auto& state = profilesMenuState();
  return state.app ? state.app->get_active_window() : nullptr;
}

// Shows an alert by the menu's presentation rule; `done` runs with the answer once it has ended.
void profilesMenuAlert(Gtk::Window* parent, const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons, std::function<void(int)> done) {
  auto& state = profilesMenuState();
  state.alert = std::make_unique<ListAlert>(parent ? parent : profilesMenuParent(), title, text, nullptr, buttons,
                                            buttons.size() > 1 ? std::optional<std::size_t>(buttons.size() - 1)
                                                               : std::nullopt);
  state.alert->onEnd = [done = std::move(done)](int response) {
    // The alert is released on a later turn, after its window has finished ending.
    Glib::signal_idle().connect_once([] { profilesMenuState().alert.reset(); });
    if (done) done(response);
  };
  state.alert->begin();
}

void profilesMenuChoose(std::size_t index) {
  auto& state = profilesMenuState();
  if (index < state.files.size()) setActive(state.files[index]);
}

Glib::RefPtr<Gio::SimpleAction> profilesMenuAction(std::size_t index) {
  auto& state = profilesMenuState();
  while (state.chooseActions.size() <= index) {
    const std::size_t n = state.chooseActions.size();
    auto action = Gio::SimpleAction::create_bool(kProfilesChoosePrefix + std::to_string(n), false);
    action->signal_activate().connect([n](const Glib::VariantBase&) { profilesMenuChoose(n); });
    state.chooseActions.push_back(action);
    if (state.app) state.app->add_action(action);
  }
  return state.chooseActions[index];
}

std::vector<MenuNode> profilesMenuNodes() {
  auto& state = profilesMenuState();
  auto& host = AppProfileHost::shared();
  // Adding the profile's columns needs the document's column definitions, which this build's documents
  // do not hand out yet: the item stays disabled.
  auto items = ProfileMenu::items(Profiles::library(), Profiles::activeName(host.store()), false);
  std::vector<MenuNode> nodes;
  state.files.clear();
  for (const auto& item : items) {
    switch (item.kind) {
      case ProfileMenu::ItemKind::separator: nodes.push_back(MenuNode::separator()); break;
      case ProfileMenu::ItemKind::profile: {
        const std::size_t n = state.files.size();
        state.files.push_back(item.file);
        profilesMenuAction(n)->set_state(Glib::Variant<bool>::create(item.checked));
        MenuNode node = MenuNode::item(item.title, kProfilesChoosePrefix + std::to_string(n));
        node.checked = item.checked;
        nodes.push_back(std::move(node));
        break;
      }
      default: nodes.push_back(MenuNode::item(item.title, "")); break;
    }
  }
  return nodes;
}

}  // namespace

void add(MenuNode& file) {
  file.children.push_back(MenuNode::submenu(std::string(Profiles::menuTitle), {}, std::string(kRole)));
}

std::vector<std::pair<std::string, std::string>> unavailableReasons() {
  std::vector<std::pair<std::string, std::string>> reasons;
  for (auto title : {ProfileMenu::exportTitle, ProfileMenu::importTitle, ProfileMenu::manageTitle})
    reasons.emplace_back(std::string(title), std::string(title) + " isn\u2019t available in this version.");
  reasons.emplace_back(std::string(ProfileMenu::addColumnsTitle),
                       "Adding a profile's columns to a document isn\u2019t available in this version.");
  reasons.emplace_back(std::string(ProfileMenu::emptyTitle), "Import or manage profiles to fill the library.");
  return reasons;
}

void refresh() {
  auto& state = profilesMenuState();
  state.pending = false;
  if (!state.fill) return;
  state.fill(profilesMenuNodes());
}

void install(Gtk::Application& app, std::function<void(const std::vector<MenuNode>&)> fill) {
  auto& state = profilesMenuState();
  state.fill = std::move(fill);
  state.app = &app;
  for (auto& action : state.chooseActions) app.add_action(action);
  state.changed = NotificationCenter::defaultCenter().observe(std::string(Profiles::didChange),
                                                              [](const Notification&) { profilesMenuSchedule(); });
  try {
    state.monitor = Gio::File::create_for_path(Profiles::directory().string())->monitor_directory();
    state.monitor->signal_changed().connect(
        [](const auto&, const auto&, Gio::FileMonitor::Event) { profilesMenuSchedule(); });
  } catch (const Glib::Error&) {
    state.monitor.reset();
  }
  refresh();
}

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
                      if (ProfileMenu::backsUpBeforeSwitch(name)) Profiles::backUpCurrent(host, Profiles::directory());
                      Profiles::apply(host, profile, ProfileMenu::switchOptions(profile));
                    });
}

ListAlert* shownAlert() { return profilesMenuState().alert.get(); }

}  // namespace quova::ProfilesMenu

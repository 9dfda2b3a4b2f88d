/*
 * Keeps the submenu in step with the reports folder. `install` stores the bar's fill function,
 * registers the action that items trigger with a path, and starts a folder monitor; from then on
 * each change leads to `refresh`, which rebuilds the whole item list. All of them share one static
 * state.
 */
#include "app/support/PreviousReportsMenu.hpp"

#include "core/support/BugReportFollowUp.hpp"
#include "core/support/PreviousReportsItems.hpp"
#include "platform/support/ReportDelivery.hpp"

namespace quova::PreviousReportsMenu {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPreviousAction = "revealReport";

struct PreviousMenuState {
  std::function<void(const std::vector<MenuNode>&)> fill;
  Glib::RefPtr<Gio::FileMonitor> monitor;
  bool pending = false;
};

PreviousMenuState& previousMenuState() {
  static PreviousMenuState state;
  return state;
}

void previousMenuReveal(const std::string& path) {
  if (path.empty()) return;
  const fs::path folder = BugReport::reportsDir();
  std::error_code ec;
  // The folder may not exist before the first report, and opening it would then fail. An error
  // here is ignored.
  fs::create_directories(folder, ec);
  if (fs::path(path) == folder) {
    // The folder itself is opened; a report's folder is shown selected in its parent.
    auto uri = Glib::filename_to_uri(folder.string());
    Gio::AppInfo::launch_default_for_uri(uri);
    return;
  }
  ReportDelivery::reveal(path);
}

}  // namespace

void add(MenuNode& help) {
  help.children.push_back(MenuNode::submenu("Previous Bug Reports", {}, std::string(kRole)));
}

void refresh() {
  auto& state = previousMenuState();
  // Cleared before the list is read, so a change that arrives afterwards can queue another
  // refresh.
  state.pending = false;
  if (!state.fill) return;
  state.fill(BugReportFollowUp::previousReportsItems(BugReportFollowUp::previousReports(), BugReport::reportsDir(),
                                                     kPreviousAction));
}

void install(Gtk::Application& app, std::function<void(const std::vector<MenuNode>&)> fill) {
  auto& state = previousMenuState();
  state.fill = std::move(fill);
  auto action = Gio::SimpleAction::create(kPreviousAction, Glib::VARIANT_TYPE_STRING);
  action->signal_activate().connect([](const Glib::VariantBase& value) {
    if (value && value.is_of_type(Glib::VARIANT_TYPE_STRING))
      previousMenuReveal(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get());
  });
  app.add_action(action);
  // A missing folder is watched too: the monitor sees it made.
  try {
    // The state keeps the monitor referenced, since releasing the last reference would end the
    // watching.
    state.monitor = Gio::File::create_for_path(BugReport::reportsDir().string())->monitor_directory();
    state.monitor->signal_changed().connect([](const auto&, const auto&, Gio::FileMonitor::Event) {
      auto& s = previousMenuState();
      // One saved report can raise several events; the first queues an idle refresh and the rest
      // are dropped until it runs.
      if (s.pending) return;
      s.pending = true;
      Glib::signal_idle().connect_once([] { refresh(); });
    });
  } catch (const Glib::Error&) {
    // Without a monitor the submenu is still filled below and by later calls to `refresh`.
    state.monitor.reset();
  }
  refresh();
}

}  // namespace quova::PreviousReportsMenu

#include "app/standards/StandardsLaunch.hpp"

#include <glibmm/main.h>
#include <gtkmm.h>

#include <cstdio>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"

namespace quova::StandardsLaunch {

namespace {

// Pushes the payload to every open document whose engine is ready, in the order of the list; with
// `inspector`, each one's Properties inspector is refreshed after its push.
void stdLaunchPushAll(AppDelegate& app, bool inspector) {
  const auto docs = app.docs();  // a copy: a push may not change the list under us
  for (const auto& doc : docs) {
    if (!doc->isReady()) continue;
    push(*doc);
    if (inspector) doc->updateInspector();
  }
}

// Tells the user where the stamps and tools a locked item replaced were kept.
void stdLaunchSayBackup(AppDelegate& owner, const std::filesystem::path& file) {
  const std::string where = file.string();
  std::fprintf(stderr, "[standards] your own stamps and tools that the firm standard replaced are kept in %s\n",
               where.c_str());
  auto app = owner.application();
  if (!app) return;
  Glib::signal_idle().connect_once([app, where] {
    auto* window = app->get_active_window();
    auto dialog = window ? std::make_shared<Gtk::MessageDialog>(*window, "The firm standard replaced some of your tools",
                                                                 false, Gtk::MessageType::INFO, Gtk::ButtonsType::OK, true)
                         : std::make_shared<Gtk::MessageDialog>("The firm standard replaced some of your tools", false,
                                                                Gtk::MessageType::INFO, Gtk::ButtonsType::OK, true);
    dialog->set_secondary_text("Its locked stamps and tool sets took the place of your own. They are kept in \u201C" +
                               where + "\u201D: import that profile to get them back.");
    dialog->signal_response().connect([dialog](int) { dialog->hide(); });
    dialog->show();
  });
}

// The script that sends the columns and the sheets' scale, each call answered on its own: a refused call
// is noted with the engine's reason and the others still go.
constexpr const char* kStdLaunchApplyScript = R"JS(
const answers = { columnsError: null, sheetErrors: [] };
const reason = (e) => String((e && e.message) || e);
if (columns !== null) {
  try { await window.quova.setColumns(columns); } catch (e) { answers.columnsError = reason(e); }
}
for (const index of sheets) {
  try { await window.quova.setScale(index, scale); } catch (e) { answers.sheetErrors.push([index, reason(e)]); }
}
return answers;
)JS";

}  // namespace

std::string pushScript() { return "window.quova.standards?.set(" + Doc::json(Standards::pagePayload()) + ")"; }

void push(Doc& doc) { doc.call(pushScript()); }

Following follow(AppDelegate& app) {
  auto& center = NotificationCenter::defaultCenter();
  Following following;
  // The application object a test makes may go before the notifications stop: each push asks first.
  const auto alive = app.alive();
  following.standards = center.observe(std::string(Standards::didChange), [&app, alive](const Notification&) {
    if (alive) stdLaunchPushAll(app, true);
  });
  std::weak_ptr<bool> pending = following.settingsPending;
  following.settings = center.observe(std::string(Settings::didChange), [&app, alive, pending](const Notification&) {
    auto flag = pending.lock();
    if (!flag || *flag || !alive) return;
    *flag = true;
    Glib::signal_idle().connect_once([&app, alive, pending] {
      auto still = pending.lock();
      if (!still) return;
      *still = false;
      if (alive) stdLaunchPushAll(app, false);
    });
  });
  return following;
}

void launch(AppDelegate& app) {
  // Set Status lists the standard's statuses: the menus are refreshed after every change of it.
  Standards::setStatusMenuRebuild([&app, alive = app.alive()] {
    if (alive) app.menus().schedule();
  });
  if (!app.devMode() && Standards::installed()) {
    const auto applied = Standards::applyAtLaunch(FileSettingsStore::folder());
    if (applied.backup) stdLaunchSayBackup(app, *applied.backup);
  }
  // Followed for the application launched last (tests launch several in one process).
  static Following following;
  following = follow(app);
}

void applyToDocument(Doc& doc, const Json& standard, const std::vector<Json>& columns,
                     std::function<void(std::string sentence)> done) {
  auto plan = std::make_shared<Standards::DocumentPlan>(
      Standards::planDocument(doc.mirror().columnDefs(), doc.pages(), standard, columns));
  if (!plan->columns && plan->sheets.empty()) {
    done(Standards::documentSentence(*plan, {}));
    return;
  }
  const Json arguments = {{"columns", plan->columns ? *plan->columns : Json(nullptr)},
                          {"sheets", plan->sheets},
                          {"scale", plan->scale}};
  doc.pageAsync(kStdLaunchApplyScript, arguments,
                [plan, done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
                  done(Standards::documentSentence(*plan, Standards::documentAnswers(*plan, value, error)));
                });
}

}  // namespace quova::StandardsLaunch

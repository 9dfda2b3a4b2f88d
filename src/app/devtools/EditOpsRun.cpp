#include "app/devtools/EditOpsRun.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gio/gio.h>
#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::EditOpsRun {

namespace {

void start(Doc& doc, const std::string& path);

// The script runs once the file's markups are in the engine's model as well as its first sheet shown.
void whenRead(std::weak_ptr<Doc> weak, std::string path) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->mirror().modelRev().has_value()) return start(*doc, path);
  Glib::signal_timeout().connect_once([weak, path] { whenRead(weak, path); }, 100);
}

}  // namespace

bool run(Doc& doc) {
  auto path = doc.app().args().after("--editops");
  if (!path) return false;
  whenRead(doc.weak_from_this(), *path);
  return true;
}

namespace {

void start(Doc& doc, const std::string& path) {
  AppServices& app = doc.app();
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr, "[editops] can't read %s\n", path.c_str());
    app.terminate(1);
    return;
  }
  const bool save = app.args().has("--out");
  // While the script runs it may choose a main-menu item as the user would, by posting
  // {type: "devMenuItem", action, parameter}: the item's action is activated on the application, and
  // does nothing while the item is disabled.
  auto menuItems = std::make_shared<Subscription>(doc.messages().add({"devMenuItem"}, [](const Json& body, const std::string&) {
    auto action = json::str(body, "action");
    GApplication* application = g_application_get_default();
    if (!action || !application || !g_action_group_has_action(G_ACTION_GROUP(application), action->c_str())) return;
    auto parameter = json::str(body, "parameter");
    g_action_group_activate_action(G_ACTION_GROUP(application), action->c_str(),
                                   parameter ? g_variant_new_string(parameter->c_str()) : nullptr);
  }));
  const std::string body = text.str() + "\nif (save && out.ok) await R.save();\nreturn out;";
  AppServices* services = &app;
  doc.pageAsync(body, Json{{"save", save}}, [services, save, menuItems](std::optional<Json> value, std::optional<std::string> error) mutable {
    menuItems.reset();
    const Json result = value ? *value : Json::object();
    std::string line = "[editops] " + Doc::json(result);
    if (error) line += " error " + *error;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    const bool ok = !error && result.is_object() && json::boolean(result, "ok") == true;
    // A run that saves ends when the engine reports the save done ("saved").
    if (ok && save) return;
    services->terminate(ok ? 0 : 1);
  });
}

}  // namespace

}  // namespace quova::EditOpsRun

#include "app/document/LaunchHooks.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"

namespace quova::LaunchHooks {

void firstPage(Doc& doc) {
  if (doc.benched) return;
  auto& app = AppDelegate::shared();
  const auto& args = app.args();
  if (args.has("--outline")) {
    doc.benched = true;
    doc.pageAsync("return await window.quova.outline()", Json::object(),
                  [](std::optional<Json> value, std::optional<std::string> error) {
                    std::string text;
                    if (value && value->is_string()) text = value->get<std::string>();
                    if (error) std::fprintf(stderr, "[outline] error %s\n", error->c_str());
                    else std::fprintf(stderr, "[outline] %s\n", text.c_str());
                    AppDelegate::shared().terminate(error ? 1 : 0);
                  });
  }
}

void openFailed(Doc&) {
  auto& app = AppDelegate::shared();
  if (app.devMode()) app.terminate(1);
}

}  // namespace quova::LaunchHooks

#include "app/document/LaunchHooks.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>

#include "app/devtools/LaunchHookChain.hpp"
#include "app/document/Doc.hpp"
#include "core/devtools/FirstPageHooks.hpp"
#include "app/shell/AppDelegate.hpp"

namespace quova::LaunchHooks {

namespace {
const LaunchArgs& args() { return AppDelegate::shared().args(); }
void end(int status = 0) { AppDelegate::shared().terminate(status); }

void labelsReport(std::optional<Json> value, std::optional<std::string> error) {
  Json result = value && value->is_object() ? *value : Json::object();
  const Json* pages = json::member(result, "pages");
  std::string pagesText = pages ? json::containerText(*pages) : "[]";
  const Json* n = json::member(result, "n");
  std::string nText = n ? (n->is_string() ? n->get<std::string>() : n->dump()) : "0";
  std::string line = "[labels] " + pagesText + " renamed " + nText;
  if (error) line += " error " + *error;
  std::fprintf(stderr, "%s\n", line.c_str());
  auto count = n ? json::asInteger(*n) : std::nullopt;
  if (count && *count != 0) return;  // the engine is saving; "saved" ends the run
  end(error ? 1 : 0);
}
}  // namespace

const std::vector<std::string>& endOfRunFlags() {
  static const std::vector<std::string> flags = {"--selftest", "--slip",    "--autolink", "--labels",    "--pageops",
                                                 "--legend",   "--revcloud", "--stamp",   "--compare",   "--fillform",
                                                 "--flattenform", "--links", "--editops", "--sequence", "--count"};
  return flags;
}


void firstPage(Doc& doc) {
  if (doc.benched) return;
  using FirstPageHooks::Hook;
  const auto pick = FirstPageHooks::pick(args());
  if (!pick || pick->hook > Hook::Outline) return LaunchHookChain::firstPage(doc);
  doc.benched = true;
  const std::string argument = pick->argument.value_or("");
  switch (pick->hook) {
    case Hook::Bench:
      doc.call("window.quova.bench()");
      break;
    case Hook::Autolink:
      doc.call("(async () => { const t0 = performance.now(); const r = JSON.parse(await window.quova.autoLink({})); "
               "window.webkit.messageHandlers.quova.postMessage({ type: 'log', text: 'autolink ' + JSON.stringify(r) + "
               "' in ' + Math.round(performance.now() - t0) + ' ms' }); await window.quova.save(); })()");
      break;
    case Hook::Slip: {
      std::error_code ec;
      std::string id = doc.schemes().registerFile(std::filesystem::absolute(argument, ec));
      doc.call("(async () => { const m = JSON.parse(await window.quova.matchSheets(" +
               Doc::json(Json::array({DocumentSchemeHandler::url(id)})) +
               "[0])); await window.quova.slipSheet(m.matches); await window.quova.save(); })()");
      break;
    }
    case Hook::Selftest:
      doc.call(FirstPageHooks::selftestCall(args()));
      break;
    case Hook::Labels: {
      auto map = FirstPageHooks::labelsMap(argument);
      if (!map) {
        std::fprintf(stderr, "[labels] refused: %s\n", map.error().c_str());
        end(1);
        break;
      }
      doc.pageAsync(
          "await window.quova.detectSheetLabels(); const pages = JSON.parse(window.quova.getModel()).pages.map(p => "
          "[p.label || null, !!p.labelFromFile]); const n = window.quova.setPageLabels(map); if (n) await "
          "window.quova.save(); return { pages, n }",
          Json{{"map", std::move(*map)}}, labelsReport);
      break;
    }
    default:  // Hook::Outline
      doc.pageAsync("return await window.quova.outline()", Json::object(),
                    [](std::optional<Json> value, std::optional<std::string> error) {
                      std::string text = value && value->is_string() ? value->get<std::string>() : "";
                      std::fprintf(stderr, "[outline] %s\n", text.c_str());
                      if (error) std::fprintf(stderr, "[outline] error %s\n", error->c_str());
                      end(error ? 1 : 0);
                    });
      break;
  }
}

void saved(Doc&) {
  const auto& a = args();
  const auto& flags = endOfRunFlags();
  if (std::any_of(flags.begin(), flags.end(), [&a](const std::string& f) { return a.has(f); }))
    Glib::signal_timeout().connect_once([] { end(0); }, 1000);
}

void exported() {
  if (args().has("--exportflat") || args().has("--pageops")) end(0);
}

void saveFailed() {
  if (args().has("--selftest")) end(1);
  else if (AppDelegate::shared().devMode() && args().has("--labels")) end(1);
}

void pageopsFailed() {
  if (args().has("--pageops")) end(1);
}

void bench() {
  if (args().has("--bench")) end(0);
}

void openFailed() {
  if (AppDelegate::shared().devMode()) end(1);
}

}  // namespace quova::LaunchHooks

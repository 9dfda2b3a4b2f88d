/*
 * Schedules one export and ends the application with its outcome. Two timers start together: a 20
 * s limit, and the caller's delay, after which the model is polled and the export script is sent
 * to the engine page. The limit and the engine's answer both go through the same closing function,
 * so the first of them sets the exit status.
 */
#include "app/devtools/ExportFlatRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/devtools/ExportFlat.hpp"

namespace quova::ExportFlatRun {

namespace {

// Runs once the model has been read (or after about 10 s without one), so that the export sees it.
void whenModelRead(std::weak_ptr<Doc> weak, std::function<void(Doc&)> work, int attempt = 0) {
  auto doc = weak.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
  const bool read = doc->isReady() && !mirror.pages().empty() && mirror.modelRev() && !mirror.modelLoading();
  // The wait counts against the 20 s limit: with a delay of 3 s, a model that is never read starts
  // the export at about 13 s, leaving it some 7 s.
  if (read || attempt >= 200) return work(*doc);
  Glib::signal_timeout().connect_once([weak, work, attempt] { whenModelRead(weak, work, attempt + 1); }, 50);
}

}  // namespace

void start(AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out, double delaySeconds) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::absolute(out, ec);
  const bool summary = app.args().has("--summary");
  AppDelegate* delegate = &app;
  // Shared by the copies of the closing function that the callbacks hold; a bool captured by value
  // would be set in one copy only.
  auto finished = std::make_shared<bool>(false);
  auto end = [delegate, finished](int status) {
    if (*finished) return;
    *finished = true;
    std::fflush(stderr);
    delegate->terminate(status);
  };
  // An export that is not written within 20 s has failed.
  Glib::signal_timeout().connect_once([end, target] {
    std::fprintf(stderr, "%s\n", ExportFlat::line(std::nullopt, "not written within 20 s", target.string()).c_str());
    end(1);
  }, 20000);
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once([weak, target, summary, end] {
    whenModelRead(weak, [target, summary, end](Doc& d) {
      d.schemes().exportTarget = target;
      d.pageAsync(ExportFlat::body(), Json{{"summary", summary}},
                  [end, target](std::optional<Json> value, std::optional<std::string> error) {
                    std::fprintf(stderr, "%s\n", ExportFlat::line(value, error, target.string()).c_str());
                    end(error ? 1 : 0);
                  });
    });
  }, static_cast<unsigned>(delaySeconds * 1000));
}

}  // namespace quova::ExportFlatRun

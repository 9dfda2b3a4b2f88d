/*
 * Takes a script from the command line to the document's page. The script and its companion files
 * are read at once, psrWhenModelRead() polls from the main loop until the model is there, then
 * pageAsync() runs the body and its callback prints the result and ends the process. The watchdog
 * is armed before the polling starts, so its time covers both the wait and the script.
 */
#include "app/devtools/PageScriptRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/PageScript.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::PageScriptRun {

namespace {

// An empty file yields an empty string; nullopt means that the file could not be opened or read.
std::optional<std::string> psrRead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

void psrWrite(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Runs once the model has been read (or after about 10 s without one), so that the script sees it.
void psrWhenModelRead(std::weak_ptr<Doc> weak, std::function<void(Doc&)> work, int attempt = 0) {
  auto doc = weak.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
  const bool read = !mirror.pages().empty() && mirror.modelRev() && !mirror.modelLoading();
  // Attempts 0 to 199 each wait 50 ms (200 x 50 ms = 10 s); attempt 200 runs the work with
  // whatever the model holds.
  if (read || attempt >= 200) return work(*doc);
  Glib::signal_timeout().connect_once([weak, work, attempt] { psrWhenModelRead(weak, work, attempt + 1); }, 50);
}

}  // namespace

bool run(Doc& doc) {
  auto options = PageScript::options(doc.app().args());
  if (!options) return false;
  AppServices* app = &doc.app();
  std::error_code ec;
  // Opening a directory can succeed on Linux, so the file type is checked first; the error-code
  // form does not throw for a missing path.
  auto script = std::filesystem::is_regular_file(options->script, ec) ? psrRead(options->script) : std::nullopt;
  if (!script) {
    psrWrite("[pagejs] can't read " + options->script.string() + "\n");
    app->terminate(1);
    return true;
  }
  if (options->exportTarget) doc.schemes().exportTarget = std::filesystem::absolute(*options->exportTarget, ec);
  armWatchdog(Watchdog::Kind::PageScript);
  Json btx = PageScript::btxRecords(options->btx, [](const std::filesystem::path& file) -> std::optional<std::string> {
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(file, fileError)) return std::nullopt;
    return psrRead(file);
  });
  psrWhenModelRead(doc.weak_from_this(), [app, body = PageScript::body(*script),
                                           arguments = PageScript::arguments(options->save, std::move(btx))](Doc& d) {
    // The callback captures the application pointer alone, so a pending answer does not keep the
    // document alive.
    d.pageAsync(body, arguments, [app](std::optional<Json> value, std::optional<std::string> error) {
      psrWrite(PageScript::line(value, error));
      const int status = error ? 1 : 0;
      Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, 300);
    });
  });
  return true;
}

}  // namespace quova::PageScriptRun

/*
 * Checks a firm profile file without blocking the main loop on a slow drive. Each check reads its
 * settings on the calling thread, probes the file on a detached thread and returns the result
 * through an idle callback, where the profile is applied. A timer races that callback, and a
 * shared flag lets just one of them report. At launch a first check starts, and later activations
 * of the application start more.
 */
#include "app/profiles/FirmProfileWatch.hpp"

#include <gio/gio.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/profiles/AppProfileHost.hpp"
#include "app/shell/AppActivation.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::FirmProfileWatch {

namespace fs = std::filesystem;

namespace {

// Shared by the worker, its answer and the timer. Whichever of the idle callback and the timer
// first turns `answered` true calls `done`; the other does nothing.
struct FirmWatchCheck {
  std::atomic<bool> answered{false};
  std::function<void(const Profiles::FirmResult&)> done;
};

// What the worker hands to the main loop.
struct FirmWatchAnswer {
  std::shared_ptr<FirmWatchCheck> check;
  Profiles::FirmProbe probe;
};

struct FirmWatchState {
  NotificationCenter::Observation activation;
  // Weak, so it expires by itself once the worker, answer and timer have let go.
  std::weak_ptr<FirmWatchCheck> running;  // the activation's check that has not answered yet
};

FirmWatchState& firmWatchState() {
  static FirmWatchState state;
  return state;
}

gboolean firmWatchAnswered(gpointer data) {
  // Takes back the answer allocated by the worker, so it is freed on each way out.
  std::unique_ptr<FirmWatchAnswer> answer(static_cast<FirmWatchAnswer*>(data));
  // A probe that comes after the limit is dropped before anything is applied: with a limit of 3000
  // ms, one arriving at 3500 ms finds the flag already set.
  if (answer->check->answered.exchange(true)) return G_SOURCE_REMOVE;
  auto result = Profiles::applyFirm(AppProfileHost::shared(), Profiles::directory(), answer->probe);
  if (answer->check->done) answer->check->done(result);
  return G_SOURCE_REMOVE;
}

void firmWatchPrint(const Profiles::FirmResult& result) {
  const std::string line = Profiles::firmAppliedLine(result);
  if (line.empty()) return;
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

std::shared_ptr<FirmWatchCheck> firmWatchStart(std::function<void(const Profiles::FirmResult&)> done,
                                               unsigned limitMs = kFirmTimeLimitMs) {
  auto& store = AppProfileHost::shared().store();
  auto file = Profiles::firmFile(store, g_get_home_dir());
  // With no firm file, `done` gets a default result before this function returns, and no thread or
  // timer starts.
  if (!file) {
    if (done) done({});
    return nullptr;
  }
  auto check = std::make_shared<FirmWatchCheck>();
  check->done = std::move(done);
  // Read here so that the worker gets copies and never touches the settings store.
  const double applied = Profiles::firmProfileApplied(store);
  std::thread([check, file = *file, applied] {
    auto* answer = new FirmWatchAnswer{check, Profiles::probeFirm(file, applied, gioAccess())};
    // Applying the profile and calling `done` belong on the main loop, so the worker only queues
    // its answer.
    g_idle_add(firmWatchAnswered, answer);
  }).detach();
  Glib::signal_timeout().connect_once(
      [check] {
        if (check->answered.exchange(true)) return;
        if (check->done) check->done({Profiles::FirmResult::Kind::missing, ""});
      },
      limitMs);
  return check;
}

}  // namespace

Profiles::FirmAccess gioAccess() {
  Profiles::FirmAccess access;
  access.modified = [](const fs::path& path) -> std::optional<double> {
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_TIME_MODIFIED "," G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    if (!info) return std::nullopt;
    std::optional<double> seconds;
    // Whole seconds plus microseconds as a fraction: 100 s and 250000 µs give 100.25. Without the
    // time attribute the result stays empty, as for a file that can't be queried.
    if (g_file_info_has_attribute(info, G_FILE_ATTRIBUTE_TIME_MODIFIED))
      seconds = static_cast<double>(g_file_info_get_attribute_uint64(info, G_FILE_ATTRIBUTE_TIME_MODIFIED)) +
                static_cast<double>(g_file_info_get_attribute_uint32(info, G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC)) / 1e6;
    g_object_unref(info);
    return seconds;
  };
  access.contents = [](const fs::path& path) -> std::expected<std::string, ProfileError> {
    GFile* file = g_file_new_for_path(path.c_str());
    char* bytes = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    const bool loaded = g_file_load_contents(file, nullptr, &bytes, &length, nullptr, &error);
    g_object_unref(file);
    if (!loaded) {
      // The message is copied into the failure before the GError that owns it is freed.
      ProfileError failure{"system", error ? error->code : 0, error ? error->message : "The file couldn't be read."};
      if (error) g_error_free(error);
      return std::unexpected(failure);
    }
    // Built from the length, so zero bytes inside the file are kept.
    std::string text(bytes, length);
    g_free(bytes);
    return text;
  };
  return access;
}

// This check is not recorded as running, so an activation can start another beside it.
void check(std::function<void(const Profiles::FirmResult&)> done, unsigned limitMs) {
  (void)firmWatchStart(std::move(done), limitMs);
}

bool launch(Gtk::Application& app, bool devMode) {
  if (devMode) return false;
  auto& state = firmWatchState();
  // Recorded before activations are observed, so one that comes while this check is unanswered
  // does not start a second.
  state.running = firmWatchStart(firmWatchPrint);
  AppActivation::install(app);
  state.activation = NotificationCenter::defaultCenter().observe(
      std::string(AppActivation::didBecomeActive), [](const Notification&) {
        auto& watch = firmWatchState();
        // A drive that has not answered the last check is not asked again meanwhile.
        if (auto running = watch.running.lock(); running && !running->answered) return;
        watch.running = firmWatchStart(firmWatchPrint);
      });
  return false;
}

}  // namespace quova::FirmProfileWatch

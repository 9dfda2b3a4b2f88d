#include "platform/web/WebEngineLoad.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/process/StartupTiming.hpp"

// The libraries the stubs bind, null-terminated; defined by the stubs' assembly, absent from a program
// linked with the libraries themselves.
extern "C" [[gnu::weak, gnu::visibility("hidden")]] const char* const quova_web_stub_libraries[];

namespace quova::WebEngineLoad {

namespace {

// One load per process, shared by the thread that performs it and every stub that waits for it. Leaked:
// a stub may be called while the process exits.
struct WebEngineLoadState {
  std::once_flag started;
  std::mutex mutex;
  std::condition_variable loaded;
  bool done = false;
  std::optional<std::string> failure;
  std::once_flag bound;
};

WebEngineLoadState& webEngineLoadState() {
  static auto& state = *new WebEngineLoadState;
  return state;
}

std::vector<std::string> webEngineLibraryList(const char* const* libraries) {
  std::vector<std::string> list;
  for (auto p = libraries; p && *p; ++p) list.emplace_back(*p);
  return list;
}

void startWebEngineLoad(const char* const* libraries) {
  auto& state = webEngineLoadState();
  std::call_once(state.started, [&state, list = webEngineLibraryList(libraries)] {
    std::thread([&state, list] {
      auto failure = load(list);
      StartupTiming::mark(failure ? "web engine not loaded" : "web engine loaded");
      std::lock_guard lock(state.mutex);
      state.failure = std::move(failure);
      state.done = true;
      state.loaded.notify_all();
    }).detach();
  });
}

}  // namespace

std::optional<std::string> load(const std::vector<std::string>& libraries) {
  for (const auto& library : libraries) {
    if (dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) continue;
    const char* error = dlerror();
    return error ? std::string(error) : library + ": cannot be opened";
  }
  return std::nullopt;
}

void startInBackground() {
  if (quova_web_stub_libraries) startWebEngineLoad(quova_web_stub_libraries);
}

std::string failureLine(std::string_view why) {
  return "quova: the web engine could not be loaded: " + std::string(why);
}

void exitForFailure(std::string_view why) {
  auto line = failureLine(why) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace quova::WebEngineLoad

extern "C" void* quova_web_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                      std::size_t count, std::size_t index) {
  using namespace quova;
  auto& state = WebEngineLoad::webEngineLoadState();
  std::call_once(state.bound, [&] {
    WebEngineLoad::startWebEngineLoad(libraries);
    std::optional<std::string> failure;
    {
      std::unique_lock lock(state.mutex);
      state.loaded.wait(lock, [&state] { return state.done; });
      failure = state.failure;
    }
    if (failure) WebEngineLoad::exitForFailure(*failure);
    if (StartupTiming::enabled()) StartupTiming::mark(std::string("web engine's first call: ") + names[index]);
    // The libraries are loaded with RTLD_GLOBAL, so the program's global scope finds their functions.
    for (std::size_t i = 0; i < count; ++i) {
      dlerror();
      void* function = dlsym(RTLD_DEFAULT, names[i]);
      if (!function) {
        const char* error = dlerror();
        WebEngineLoad::exitForFailure(error ? error : std::string(names[i]) + ": not found");
      }
      __atomic_store_n(&slots[i], function, __ATOMIC_RELEASE);
    }
  });
  return __atomic_load_n(&slots[index], __ATOMIC_ACQUIRE);
}

/*
 * Loads the web engine's libraries at the first stub call and fills the stubs' table with function
 * addresses. quova_web_stubs_bind does this once for the process, and threads that call meanwhile
 * wait for it; a library or function that is not found ends the process with a line on stderr.
 */
#include "platform/web/WebEngineLoad.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/process/StartupTiming.hpp"

namespace quova::WebEngineLoad {

std::optional<std::string> load(const std::vector<std::string>& libraries) {
  for (const auto& library : libraries) {
    // RTLD_GLOBAL is what lets the later dlsym on RTLD_DEFAULT find the functions. The handles are
    // not kept, so the libraries stay loaded.
    if (dlopen(library.c_str(), RTLD_LAZY | RTLD_GLOBAL)) continue;
    const char* error = dlerror();
    return error ? std::string(error) : library + ": cannot be opened";
  }
  return std::nullopt;
}

std::string failureLine(std::string_view why) {
  return "quova: the web engine could not be loaded: " + std::string(why);
}

void exitForFailure(std::string_view why) {
  auto line = failureLine(why) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Skips exit handlers and static destructors, and does not flush stdio, hence the fflush before
  // it.
  _exit(1);
}

}  // namespace quova::WebEngineLoad

extern "C" void* quova_web_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                      std::size_t count, std::size_t index) {
  using namespace quova;
  // Leaked: a stub may be called while the process exits.
  static auto& bound = *new std::once_flag;
  std::call_once(bound, [&] {
    std::vector<std::string> list;
    // This list ends at a null pointer, while names and slots are measured by count.
    for (auto p = libraries; *p; ++p) list.emplace_back(*p);
    if (auto failure = WebEngineLoad::load(list)) WebEngineLoad::exitForFailure(*failure);
    if (StartupTiming::enabled()) {
      StartupTiming::mark("web engine loaded");
      StartupTiming::mark(std::string("web engine's first call: ") + names[index]);
    }
    // The libraries are global, so the program's scope finds their functions; the stubs are hidden and
    // never found in their place.
    for (std::size_t i = 0; i < count; ++i) {
      // Clears any older error, so the text read after a failed lookup belongs to that lookup.
      dlerror();
      void* function = dlsym(RTLD_DEFAULT, names[i]);
      if (!function) {
        const char* error = dlerror();
        WebEngineLoad::exitForFailure(error ? error : std::string(names[i]) + ": not found");
      }
      // The release store pairs with an acquire load, so a thread that sees the address also sees
      // what was written before it.
      __atomic_store_n(&slots[i], function, __ATOMIC_RELEASE);
    }
  });
  return __atomic_load_n(&slots[index], __ATOMIC_ACQUIRE);
}

/*
 * Binds a whole group of stubs on the first call to any of them: under one process-wide lock it
 * opens the group's libraries, resolves each name into the slot array and remembers that array as
 * done. Later calls with the same array go straight to reading their slot. A failure doesn't come
 * back to the caller: it ends the process.
 */
#include "platform/process/LibraryStubs.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/process/StartupTiming.hpp"

namespace quova::LibraryStubs {

std::string failureLine(std::string_view why) {
  return "quova: a library could not be loaded: " + std::string(why);
}

namespace {

// _exit skips exit handlers and static destructors: one that called an unbound stub would wait for
// the lock this thread still holds. It doesn't flush stdio either, hence the explicit fflush.
[[noreturn]] void exitForFailure(std::string_view why) {
  auto line = failureLine(why) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  _exit(1);
}

std::string dlError(std::string fallback) {
  const char* error = dlerror();
  return error ? std::string(error) : fallback;
}

}  // namespace
}  // namespace quova::LibraryStubs

extern "C" void* quova_library_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                          std::size_t count, std::size_t index) {
  using namespace quova;
  // Leaked: a stub may be called while the process exits.
  static auto& lock = *new std::mutex;
  static auto& bound = *new std::vector<void**>;
  std::lock_guard<std::mutex> hold(lock);
  // A group is known by the address of its slot array, so each group needs an array of its own.
  if (std::find(bound.begin(), bound.end(), slots) == bound.end()) {
    std::vector<void*> handles;
    std::string loaded;
    for (auto p = libraries; *p; ++p) {
      void* handle = dlopen(*p, RTLD_LAZY | RTLD_GLOBAL);
      if (!handle) LibraryStubs::exitForFailure(LibraryStubs::dlError(std::string(*p) + ": cannot be opened"));
      handles.push_back(handle);
      loaded += (loaded.empty() ? "" : ", ") + std::string(*p);
    }
    if (StartupTiming::enabled()) StartupTiming::mark("library loaded: " + loaded + " for " + names[index]);
    // Looked up in the group's own libraries: a library loaded before them that happened to define a
    // function of the same name must not take its place.
    for (std::size_t i = 0; i < count; ++i) {
      void* function = nullptr;
      for (void* handle : handles) {
        dlerror();
        if ((function = dlsym(handle, names[i]))) break;
      }
      if (!function) LibraryStubs::exitForFailure(std::string(names[i]) + ": not found in " + loaded);
      // The release pairs with acquire loads of the slot: a thread that sees the address also sees
      // what loading the library wrote.
      __atomic_store_n(&slots[i], function, __ATOMIC_RELEASE);
    }
    bound.push_back(slots);
  }
  return __atomic_load_n(&slots[index], __ATOMIC_ACQUIRE);
}

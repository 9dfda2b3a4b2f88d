#pragma once
// WebKit and JavaScriptCore, loaded on demand. The program users start links neither library: the build
// gives it a stub for every function it calls in them (scripts/web-stubs.mjs), so the dynamic loader
// doesn't map and relocate them, and the eighty libraries they bring, before main. The launch starts
// loading them on a thread of its own before GTK starts (startInBackground), so that they are in place
// when the first window has drawn its first frame and makes its web view; the first call into them waits
// for that load, binds every stub once and goes on. A program that can't load them says so on standard
// error and ends with status 1: it has no engine to show a drawing with.
//
// Programs linked with the libraries (the tests) have no stubs; startInBackground then does nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::WebEngineLoad {

// Opens each library in order, binding all its symbols now and making them visible to the libraries
// opened after it (RTLD_NOW | RTLD_GLOBAL); the dynamic loader's text for the first that fails.
std::optional<std::string> load(const std::vector<std::string>& libraries);

// Starts loading the stubs' libraries on a thread of their own, once; with QUOVA_TIMING the moment the
// load ends is marked "web engine loaded".
void startInBackground();

// The line the program ends with when the libraries can't be loaded.
std::string failureLine(std::string_view why);

// Writes failureLine on standard error and ends the process with status 1, without running the exit
// handlers of a process whose windows are still open.
[[noreturn]] void exitForFailure(std::string_view why);

}  // namespace quova::WebEngineLoad

// Called by the stubs' common entry (web-stubs.S) for the stub `index` while its slot is unbound: waits
// for the libraries (starting their load if nothing has), fills all `count` slots with the addresses of
// `names` once, and returns the stub's function. Ends the process as exitForFailure does when a library
// or a function can't be found. Any thread.
extern "C" void* quova_web_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                      std::size_t count, std::size_t index);

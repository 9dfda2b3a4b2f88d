#pragma once
// WebKit and JavaScriptCore, loaded on demand. The program users start links neither library: the build
// gives it a stub for every function it calls in them (scripts/library-stubs.mjs), so the dynamic loader
// doesn't map and relocate them, and the eighty libraries they bring, before main. The first call into
// them (when the first window, its first frame drawn, makes its web view) loads them and binds every stub
// once. A program that can't load them says so on standard error and ends with status 1: it has no
// engine to show a drawing with.
//
// They are not loaded ahead on a thread of their own: the dynamic loader holds its lock for the whole
// load, and GTK's start and the window's build open modules of their own, which then wait for it (on a
// loaded machine the window's first frame came 120 ms later than with the libraries linked, against
// 150 ms sooner when loaded at the first call).
//
// Programs linked with the libraries (the tests) have no stubs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::WebEngineLoad {

// Opens each library in order, making its symbols visible to the libraries opened after it and to
// dlsym's global scope (RTLD_GLOBAL), its functions bound on their first call as the libraries a program
// links are (RTLD_LAZY); the dynamic loader's text for the first that fails.
std::optional<std::string> load(const std::vector<std::string>& libraries);

// The line the program ends with when the libraries can't be loaded.
std::string failureLine(std::string_view why);

// Writes failureLine on standard error and ends the process with status 1, without running the exit
// handlers of a process whose windows are still open.
[[noreturn]] void exitForFailure(std::string_view why);

}  // namespace quova::WebEngineLoad

// Called by the stubs' common entry (web-stubs.S) for the stub `index` while its slot is unbound: loads
// the null-terminated `libraries`, fills all `count` slots with the addresses of `names` once, and
// returns the stub's function; with QUOVA_TIMING marks "web engine loaded" and the function of the first
// call. Ends the process as exitForFailure does when a library or a function can't be found. Any thread;
// a second caller waits for the first.
extern "C" void* quova_web_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                      std::size_t count, std::size_t index);

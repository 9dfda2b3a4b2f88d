#pragma once
// Libraries that only some commands use, loaded at their first call: OpenSSL's crypto (signatures,
// digests of saved files), ICU's i18n part, SQLite (the text index's cache), libsoup (uploads and
// feeds; WebKit brings it as well), libsecret, libzip and poppler-glib (whose first call, the first sheet
// painted natively, is made on the thread that renders it, while GTK starts; poppler and NSS cost some
// 8 ms before main). The program users start links none of them:
// the build gives it a stub for every function it calls in each (scripts/library-stubs.mjs, one group
// per library), so the dynamic loader neither maps nor relocates them, and the twenty libraries they
// bring, before main; ICU's common part stays linked, since the menus' shortcuts use it before the first
// window shows. Programs linked with the libraries (the tests) have no stubs.
#include <cstddef>
#include <string>
#include <string_view>

namespace quova::LibraryStubs {

// The line the program ends with when a library or one of its functions can't be found.
std::string failureLine(std::string_view why);

}  // namespace quova::LibraryStubs

// Called by a group's common entry for the stub `index` while its slot is unbound: opens the group's
// null-terminated `libraries` (RTLD_LAZY | RTLD_GLOBAL, as the libraries a program links), fills all
// `count` slots with the addresses of `names` found in them, once per group, and returns the stub's
// function; with QUOVA_TIMING marks the libraries loaded. A library or function that can't be found
// ends the process with status 1 after writing failureLine on standard error: the program can't go on
// without what it was built with. Any thread; a second caller waits for the first.
extern "C" void* quova_library_stubs_bind(const char* const* libraries, const char* const* names, void** slots,
                                          std::size_t count, std::size_t index);

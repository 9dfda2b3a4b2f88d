#pragma once
// The application's own crash reports. Linux keeps no per-user crash report for an application, so the
// process writes one when it dies of SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT, or ends through
// std::terminate: "Quova-<yyyy-MM-dd-HHmmss>.crash" (local time) in the crash folder, holding the product
// and its version, the signal, the thread and the backtrace. One line on stderr then names the signal and
// the report ("[crash] Quova PDF died of SIGSEGV at 0x0; report: …/Quova-….crash"). The process then dies
// by the same signal, with the default action, as it would have without the writer.
//
// The handlers use only async-signal-safe calls: the folder is opened, the texts are prepared and the
// backtrace machinery is loaded when the writer is installed; at the crash they compute the file's name
// by arithmetic, and use openat, write, backtrace and backtrace_symbols_fd.
//
// Install once, early on the main thread; a later install replaces the folder and version.
#include <filesystem>
#include <string_view>

namespace quova::CrashWriter {

// Makes the crash folder when missing and installs the handlers. False when the folder cannot be made
// or opened: then nothing is installed.
bool install(const std::filesystem::path& folder, std::string_view version);

}  // namespace quova::CrashWriter

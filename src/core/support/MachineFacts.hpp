#pragma once
// This computer's facts for a bug report's diagnostics, read from the system: the system's name from
// os-release and the kernel's release, the machine's model, processor and memory, the user's languages
// and locale, and the space left on the home folder's volume. The displays are the application's to
// hand in (they need GDK). Every fact that cannot be read is left out or stays unknown; nothing fails.
//
// Any thread; reads only files and the process's own state.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/BugReport.hpp"

namespace quova::MachineFacts {

// Where the facts are read; tests point them at files of their own.
struct Files {
  std::vector<std::filesystem::path> osRelease{"/etc/os-release", "/usr/lib/os-release"};
  std::filesystem::path productName = "/sys/class/dmi/id/product_name";
  std::filesystem::path cpuInfo = "/proc/cpuinfo";
};

// PRETTY_NAME of an os-release text, its quotes and escapes removed; none when absent or empty.
std::optional<std::string> prettyName(std::string_view osRelease);
// The first "model name" of a /proc/cpuinfo text; none when absent or empty.
std::optional<std::string> cpuModel(std::string_view cpuInfo);

// "Linux " and the system's name, then the kernel's release: "Linux Debian GNU/Linux 12 (bookworm),
// kernel 6.1.0-18-amd64".
std::string osLine(const std::optional<std::string>& prettyName, std::string_view kernel);
// The texts that exist, joined with " · ": model, processor, memory as whole GB, architecture.
std::string hardware(const std::optional<std::string>& model, const std::optional<std::string>& processor,
                     std::optional<unsigned long long> memoryBytes, std::string_view architecture);

// The facts of this computer, with the displays the application found.
BugReport::Machine read(std::vector<BugReport::Display> displays, const Files& files = {});

// Everything the diagnostics read, gathered now on the settings' thread: this computer's facts, this run's
// error lines, the settings' lines and the home folder (HOME, else the user's home from the system).
BugReport::Sources sources(std::vector<BugReport::Display> displays, const SettingsStore* settings);

}  // namespace quova::MachineFacts

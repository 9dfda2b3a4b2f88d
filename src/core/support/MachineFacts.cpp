/*
 * Gathers what a report says about the computer and the run. The parsing and joining functions
 * work on text alone; read opens the files, makes the system calls and feeds the results to osLine
 * and hardware. A fact that could not be had travels as an empty optional or empty text, and the
 * joining step skips it. The sources function runs read first, then adds the log, the home folder,
 * the settings' lines and the time.
 */
#include "core/support/MachineFacts.hpp"

#include <glib.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/support/AppLog.hpp"

namespace fs = std::filesystem;

namespace quova::MachineFacts {

namespace {

// Reads up to `limit` bytes, 1 MiB by default, then shrinks the buffer to what arrived; the file's
// size is not asked for, since files under /proc report 0. A longer file is cut there. A file that
// opens but holds nothing gives an empty string, not nullopt.
std::optional<std::string> machineFactsRead(const fs::path& file, std::size_t limit = 1 << 20) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit, '\0');
  in.read(text.data(), static_cast<std::streamsize>(limit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// The result points into the caller's text and must not outlive it. Line feeds go only at the end,
// which takes off the one that closes a file read whole, such as productName.
std::string_view machineFactsTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Calls `each` with every line of the text, without its line feed.
template <class F>
void machineFactsLines(std::string_view text, F each) {
  // A closing line feed adds no empty line: "a\n" gives one call, with "a". Empty text gives none.
  while (!text.empty()) {
    auto lf = text.find('\n');
    each(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

std::string_view machineFactsArchitecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "arm64";
#else
  return "";
#endif
}

}  // namespace

std::optional<std::string> prettyName(std::string_view osRelease) {
  std::optional<std::string> found;
  // The walk cannot be stopped from inside the callback, so once `found` is set the remaining
  // lines return at once. An empty PRETTY_NAME leaves it unset, and a later one can still count.
  machineFactsLines(osRelease, [&](std::string_view line) {
    line = machineFactsTrim(line);
    if (found || !line.starts_with("PRETTY_NAME=")) return;
    std::string_view value = line.substr(12);
    std::string out;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
      char quote = value.front();
      for (std::size_t i = 1; i < value.size() && value[i] != quote; ++i) {
        // Inside double quotes a backslash is dropped and the character after it kept, so an
        // escaped quote does not end the value: "A \"B\"" gives A "B". Inside single quotes a
        // backslash is ordinary text.
        if (value[i] == '\\' && quote == '"' && i + 1 < value.size()) ++i;
        out += value[i];
      }
    } else {
      out = std::string(value);
    }
    if (!out.empty()) found = out;
  });
  return found;
}

std::optional<std::string> cpuModel(std::string_view cpuInfo) {
  std::optional<std::string> found;
  machineFactsLines(cpuInfo, [&](std::string_view line) {
    // The file has a block for each logical processor, so the same line can come many times; the
    // first with a value is taken.
    if (found || !line.starts_with("model name")) return;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    auto value = machineFactsTrim(line.substr(colon + 1));
    if (!value.empty()) found = std::string(value);
  });
  return found;
}

std::string osLine(const std::optional<std::string>& name, std::string_view kernel) {
  std::string line = "Linux";
  if (name) line += " " + *name;
  // The comma belongs to the name: without one the line reads "Linux kernel 6.1.0".
  if (!kernel.empty()) line += std::string(name ? "," : "") + " kernel " + std::string(kernel);
  return line;
}

std::string hardware(const std::optional<std::string>& model, const std::optional<std::string>& processor,
                     std::optional<unsigned long long> memoryBytes, std::string_view architecture) {
  std::vector<std::string> parts;
  if (model) parts.push_back(*model);
  if (processor) parts.push_back(*processor);
  // The shift divides by 2^30 and rounds down: 15.6 GiB is written as "15 GB", and less than 1 GiB
  // as "0 GB".
  if (memoryBytes) parts.push_back(std::to_string(*memoryBytes >> 30) + " GB");
  if (!architecture.empty()) parts.emplace_back(architecture);
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " · " : "") + parts[i];
  return out;
}

BugReport::Machine read(std::vector<BugReport::Display> displays, const Files& files) {
  BugReport::Machine machine;
  std::optional<std::string> name;
  // The first file that opens decides, even when it holds no PRETTY_NAME; the next is tried only
  // when one cannot be opened.
  for (const auto& file : files.osRelease)
    if (auto text = machineFactsRead(file)) {
      name = prettyName(*text);
      break;
    }
  struct utsname system{};
  machine.os = osLine(name, ::uname(&system) == 0 ? system.release : "");

  std::optional<std::string> model;
  if (auto text = machineFactsRead(files.productName, 4096)) {
    auto trimmed = machineFactsTrim(*text);
    if (!trimmed.empty()) model = std::string(trimmed);
  }
  std::optional<std::string> processor;
  if (auto text = machineFactsRead(files.cpuInfo)) processor = cpuModel(*text);
  std::optional<unsigned long long> memory;
  struct sysinfo info{};
  // totalram counts units of mem_unit bytes. It is widened before the multiplication so that the
  // product does not overflow where unsigned long has 32 bits.
  if (::sysinfo(&info) == 0) memory = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
  machine.hardware = hardware(model, processor, memory, machineFactsArchitecture());

  machine.displays = std::move(displays);
  // GLib owns this null-terminated list, so the names are copied. Its order is the user's
  // preference, and dropping repeats keeps it.
  for (const gchar* const* l = g_get_language_names(); l && *l; ++l)
    if (std::find(machine.languages.begin(), machine.languages.end(), *l) == machine.languages.end())
      machine.languages.emplace_back(*l);
  // A null second argument only asks for the current locale; nothing is changed.
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  machine.locale = locale ? locale : "C";

  const char* home = std::getenv("HOME");
  struct statvfs volume{};
  // f_bavail counts the blocks an ordinary user may fill, without those reserved for root, in
  // units of f_frsize. An empty HOME counts as unset.
  if (::statvfs(home && *home ? home : g_get_home_dir(), &volume) == 0)
    machine.freeDisk = static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
  return machine;
}

BugReport::Sources sources(std::vector<BugReport::Display> displays, const SettingsStore* settings) {
  BugReport::Sources s;
  s.machine = read(std::move(displays));
  s.appLog = AppLog::lines();
  const char* home = std::getenv("HOME");
  s.home = home && *home ? home : g_get_home_dir();
  // Needs s.home, so the home folder is settled first.
  s.settings = BugReport::settingsLines(settings, s.home);
  s.now = BugReport::Clock::now();
  return s;
}

}  // namespace quova::MachineFacts

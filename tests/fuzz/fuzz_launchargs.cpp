// The launch arguments: the input split at zero bytes into arguments, read into flags, values and
// paths, and the hooks' arguments (the labels map among them); and the `quova` command's choice to hand
// the launch to the running application, which it makes only for a launch of plain paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/devtools/FirstPageHooks.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/shell/LaunchForward.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) arguments.emplace_back();
    else arguments.back().push_back(static_cast<char>(data[i]));
  }
  const LaunchArgs args(arguments);
  const auto paths = args.paths();
  if (args.firstPath() != (paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()))) __builtin_trap();
  for (const auto& a : arguments) {
    (void)args.values(a);
    (void)args.after(a);
    (void)LaunchArgs::valueCount(a);
  }
  (void)args.devMode();
  (void)args.hasDoubleDashFlag();
  (void)args.hardTimeoutFlag();
  (void)args.syncToken();
  (void)args.setFlag();
  (void)args.overlaySpec();
  (void)args.unattendedRun();
  if (auto pick = FirstPageHooks::pick(args); pick && pick->argument) {
    if (auto map = FirstPageHooks::labelsMap(*pick->argument)) (void)json::containerText(*map);
  }
  (void)FirstPageHooks::selftestCall(args);
  const auto forward = LaunchForward::plan(arguments, "/home/fuzz", [](std::string_view) { return std::nullopt; });
  if (forward && (args.devMode() || args.hasDoubleDashFlag() || forward->uris.size() != arguments.size() ||
                  paths.size() != arguments.size()))
    __builtin_trap();
  return 0;
}

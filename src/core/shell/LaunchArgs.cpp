#include "core/shell/LaunchArgs.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace quova {

namespace {
// Flags that take values; every other "--" argument is a plain switch.
constexpr std::array<std::pair<std::string_view, int>, 12> kValueFlags{{
    {"--sync-token", 2}, {"--slip", 1}, {"--labels", 1}, {"--pageops", 1}, {"--stamp", 1},
    {"--compare", 1}, {"--csv", 1}, {"--out", 1}, {"--batchslip", 1}, {"--screenshot", 1},
    {"--corpus", 1}, {"--profile", 1},
}};
}  // namespace

LaunchArgs::LaunchArgs(std::vector<std::string> args) : args_(std::move(args)) {}

LaunchArgs LaunchArgs::fromMain(int argc, char** argv) {
  std::vector<std::string> a;
  for (int i = 1; i < argc; ++i) a.emplace_back(argv[i]);
  return LaunchArgs(std::move(a));
}

int LaunchArgs::valueCount(std::string_view flag) {
  for (auto& [name, n] : kValueFlags)
    if (name == flag) return n;
  return 0;
}

bool LaunchArgs::has(std::string_view flag) const {
  return std::find(args_.begin(), args_.end(), flag) != args_.end();
}

std::optional<std::string> LaunchArgs::after(std::string_view flag) const {
  auto it = std::find(args_.begin(), args_.end(), flag);
  if (it == args_.end() || std::next(it) == args_.end()) return std::nullopt;
  return *std::next(it);
}

std::optional<std::vector<std::string>> LaunchArgs::values(std::string_view flag) const {
  auto it = std::find(args_.begin(), args_.end(), flag);
  if (it == args_.end()) return std::nullopt;
  int n = valueCount(flag);
  if (std::distance(std::next(it), args_.end()) < n) return std::nullopt;
  return std::vector<std::string>(std::next(it), std::next(it) + n);
}

std::vector<std::string> LaunchArgs::paths() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < args_.size(); ++i) {
    const auto& a = args_[i];
    if (a.rfind("--", 0) == 0) {
      i += static_cast<size_t>(valueCount(a));
      continue;
    }
    out.push_back(a);
  }
  return out;
}

bool LaunchArgs::devMode() const {
  return std::any_of(args_.begin(), args_.end(), [](const std::string& a) { return a.rfind("--", 0) == 0; });
}

}  // namespace quova

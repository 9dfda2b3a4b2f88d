#pragma once
// The process's launch arguments: developer flags, the values that follow them, and the paths to open.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

class LaunchArgs {
 public:
  LaunchArgs() = default;
  explicit LaunchArgs(std::vector<std::string> args);  // without the program name
  static LaunchArgs fromMain(int argc, char** argv);

  // A flag is present when one argument equals it exactly.
  bool has(std::string_view flag) const;
  // The argument right after the flag's first occurrence; absent when the flag is missing or last.
  std::optional<std::string> after(std::string_view flag) const;
  // The arguments after the flag's first occurrence that it consumes, when all are there.
  std::optional<std::vector<std::string>> values(std::string_view flag) const;
  // Arguments that are neither flags nor the values a flag consumes, in order.
  std::vector<std::string> paths() const;
  // Any argument beginning with "--" marks a developer or test launch.
  bool devMode() const;

  const std::vector<std::string>& all() const { return args_; }

  // How many values a flag consumes (0 for a plain switch).
  static int valueCount(std::string_view flag);

 private:
  std::vector<std::string> args_;
};

}  // namespace quova

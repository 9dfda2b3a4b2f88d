#pragma once
// The process's launch arguments: developer flags, the values that follow them, and the paths to open.
//
// Every argument is read once into one of three roles. A flag begins with "-". A value is an argument
// that a flag takes (its count and shape come from LaunchFlags); a value never begins with "--", so a
// flag given where a value was expected stays a flag. A path is any other argument, so a flag's values
// are never opened as documents ("--sync-token <server> <token>" opens nothing).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
  // The values the flag's first occurrence takes, when all its required ones are there
  // (an empty list for a switch that is present). A set run's folder is a path, not a value.
  std::optional<std::vector<std::string>> values(std::string_view flag) const;
  // Arguments that are neither flags nor the values a flag takes, in order.
  std::vector<std::string> paths() const;
  // The path a launch opens: only the first is opened.
  std::optional<std::string> firstPath() const;
  // A developer or test launch: one of the developer flags, the flag of a harness family, or a run that
  // opens real files (LaunchFlags::realFileRunFlags).
  bool devMode() const;
  // Any argument beginning with "--": a missing first path then ends the launch with status 2.
  bool hasDoubleDashFlag() const;

  // The first hard-timeout flag present, in the list's order; one timer serves them all.
  std::optional<std::string_view> hardTimeoutFlag() const;
  // Server and token of "--sync-token <server> <token>"; absent unless both follow it.
  std::optional<std::pair<std::string, std::string>> syncToken() const;
  // The flag in force of a family: its earliest member present, wherever it stands.
  std::optional<std::string_view> setFlag() const;
  std::optional<std::string_view> exchangeFlag() const;
  std::optional<std::string_view> docToolsFlag() const;
  std::optional<std::string_view> pageToolsFlag() const;
  std::optional<std::string_view> profileFlag() const;
  std::optional<std::string_view> bugReportFlag() const;
  std::optional<std::string_view> compareSetsFlag() const;
  // The overlay spec path: the argument after "--overlay" when it ends in ".json", unless "--compare" is given.
  std::optional<std::string> overlaySpec() const;
  // A launch with a path runs its window unattended: a set flag, an unattended-run flag or the bug-report flag.
  bool unattendedRun() const;
  // The bench's full mode ("--benchfull").
  bool benchFull() const;

  const std::vector<std::string>& all() const { return args_; }

  // How many values a flag always takes (0 for a plain switch).
  static int valueCount(std::string_view flag);

 private:
  enum class Role { Path, Flag, Value };
  struct Taken {
    std::vector<std::string> values;
    int required = 0;
  };
  Taken take(size_t flagIndex, std::vector<Role>* roles) const;
  std::optional<std::string_view> firstOf(auto flags) const;

  std::vector<std::string> args_;
  std::vector<Role> roles_;
};

}  // namespace quova

#pragma once
// What "quova --help" prints, made from one table: every launch flag the application reads, with the
// values it takes and a line of what it does, under the heading of the runs it belongs to.
#include <span>
#include <string>
#include <string_view>

namespace quova::LaunchFlags {

struct FlagHelp {
  std::string_view section;  // the heading it is listed under
  std::string_view flag;
  std::string_view values;   // as the command line gives them; empty for a switch
  std::string_view does;
};

// In the order --help lists them.
std::span<const FlagHelp> help();
// The whole text: how to start the application, then every flag of the table.
std::string helpText();

}  // namespace quova::LaunchFlags

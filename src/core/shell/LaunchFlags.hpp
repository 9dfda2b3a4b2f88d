#pragma once
// The launch flags the application knows: which ones mark a developer run, which arm the hard
// timeout, which start an unattended run, and how many values each one takes from the command line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quova {

// What an optional value has to look like to be taken by its flag; anything else stays a path.
enum class ValueShape {
  Any,        // any argument that does not begin with "--"
  Json,       // text that opens a JSON object or array
  Name,       // a name: does not begin with "-" and does not end in ".pdf"
  Word,       // a key or status word: no "/" and no ".pdf" ending
  UntilFlag,  // every argument up to the next one beginning with "--"
};

struct FlagArity {
  std::string_view flag;
  int required = 0;               // values always taken (when present)
  int optional = 0;               // further values taken when they have the shape
  ValueShape shape = ValueShape::Any;
  bool leadingPath = false;       // the set runs: the argument right after the flag is the folder to open
};

namespace LaunchFlags {

// Flags that take values. Flags missing here are plain switches.
std::span<const FlagArity> arities();
const FlagArity* arity(std::string_view flag);

// The 45 flags that make a developer run.
std::span<const std::string_view> developerFlags();
// The 28 flags that arm the 120-second hard timeout, in the order they are tested.
std::span<const std::string_view> hardTimeoutFlags();
// Runs that are no developer flags of their own but open and change real files: like a developer
// run they leave no autosave copies, recent documents or remembered options behind.
std::span<const std::string_view> realFileRunFlags();
// The flags after which a launch with a path runs its window unattended.
std::span<const std::string_view> unattendedFlags();

// Flag families that harnesses own; each family's first member present is its flag in force.
std::span<const std::string_view> exchangeFlags();
std::span<const std::string_view> setFlags();
std::span<const std::string_view> docToolsFlags();
std::span<const std::string_view> pageToolsFlags();
std::span<const std::string_view> profileFlags();
inline constexpr std::string_view bugReportFlag = "--bugreport-dry";
inline constexpr std::string_view compareSetsFlag = "--comparesets";
inline constexpr std::string_view benchFullFlag = "--benchfull";

// Whether the application knows the flag (any "--" argument it reads, "--help" among them).
bool known(std::string_view flag);
// The first "--" argument of a command line (without the program name) the application does not know.
std::optional<std::string> unknownFlag(std::span<const std::string> args);
// Every flag `known` accepts, each once.
std::vector<std::string_view> knownFlags();
// What "quova --help" prints: how to start the application and every flag it reads (LaunchFlagHelp).
std::string_view usage();

}  // namespace LaunchFlags
}  // namespace quova

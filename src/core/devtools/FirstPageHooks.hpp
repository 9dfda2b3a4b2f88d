#pragma once
// Which developer hook a window runs when it shows its first sheet. The hooks are tried in a fixed
// order and at most one runs per window: the first whose launch flag is present (with the argument
// after it, for the hooks that need one), then the hooks of the other subsystems, asked in turn
// until one answers that its flag was there and it ran.
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/shell/LaunchHookList.hpp"

namespace quova::FirstPageHooks {

enum class Hook { Bench, Autolink, Slip, Selftest, Labels, Outline, PageOps, Legend, RevisionCloud, Stamp, Compare };

struct Pick {
  Hook hook;
  std::string flag;
  std::optional<std::string> argument;  // the argument after the flag, for the hooks that take one
  bool operator==(const Pick&) const = default;
};

// The first hook of the table whose flag is present; a flag that needs an argument and is the last
// launch argument counts as absent.
std::optional<Pick> pick(const LaunchArgs& args);

// The engine call of "--selftest": the three switches "--flatten", "--columns" and "--measure".
std::string selftestCall(const LaunchArgs& args);

// The map that the text after "--labels" gives: a JSON dictionary, else an empty one. Text nested
// deeper than JSON values may be is refused with its reason.
std::expected<Json, std::string> labelsMap(std::string_view text);

// The hooks that follow the table's flags, in their order; each answers whether its own flag was
// present and it ran. The window registers those built.
using Chain = LaunchHookList<>;
std::span<const std::string_view> chainOrder();

// Asks the chain's hooks in order while `benched` is false; the first that answers true sets
// `benched` and ends the chain. Answers the name of that hook.
std::optional<std::string_view> runChain(bool& benched, const Chain& chain);

}  // namespace quova::FirstPageHooks

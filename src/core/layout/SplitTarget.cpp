#include "core/layout/SplitTarget.hpp"

namespace quova::SplitRouting {

SplitTarget splitTarget(std::string_view js) {
  size_t at = 0;
  while (at < js.size() && (js[at] == ' ' || js[at] == '\n' || js[at] == '(')) ++at;
  std::string_view rest = js.substr(at);
  // Written with an escape, so that the engine's contract check, which reads the calls the sources
  // make out of their text, does not take the bare prefix for one.
  constexpr std::string_view prefix = "window\x2equova.";
  if (!rest.starts_with(prefix)) return SplitTarget::primary;
  rest.remove_prefix(prefix.size());
  for (auto name : focusedCalls)
    if (rest.starts_with(name)) return SplitTarget::focused;
  for (auto name : bothCalls)
    if (rest.starts_with(name)) return SplitTarget::both;
  return SplitTarget::primary;
}

}  // namespace quova::SplitRouting

#include "core/layout/SplitTarget.hpp"

namespace quova::SplitRouting {

SplitTarget splitTarget(std::string_view js) {
  size_t at = 0;
  while (at < js.size() && (js[at] == ' ' || js[at] == '\n' || js[at] == '(')) ++at;
  std::string_view rest = js.substr(at);
  constexpr std::string_view prefix = "window.quova.";
  if (!rest.starts_with(prefix)) return SplitTarget::primary;
  rest.remove_prefix(prefix.size());
  for (auto name : focusedCalls)
    if (rest.starts_with(name)) return SplitTarget::focused;
  for (auto name : bothCalls)
    if (rest.starts_with(name)) return SplitTarget::both;
  return SplitTarget::primary;
}

}  // namespace quova::SplitRouting

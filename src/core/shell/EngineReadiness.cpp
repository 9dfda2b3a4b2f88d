/*
 * Answers readiness questions from three lists compiled in through .inc files, each a
 * function-local static built on first use and searched from the front for an exact,
 * case-sensitive match.
 */
#include "core/shell/EngineReadiness.hpp"

#include <algorithm>

namespace quova::EngineReadiness {

// The list is static, so the returned reference stays valid after the call.
const std::vector<Waiting>& waitingCommands() {
  static const std::vector<Waiting> list = {
#include "core/shell/CommandsAwaitingEngine.inc"
  };
  return list;
}

bool waits(std::string_view command) {
  const auto& list = waitingCommands();
  return std::any_of(list.begin(), list.end(), [command](const Waiting& w) { return w.command == command; });
}

bool built(std::string_view call) {
  static const std::vector<std::string_view> calls = {
#include "core/shell/EngineCallsBuilt.inc"
  };
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

bool toolBuilt(std::string_view tool) {
  static const std::vector<std::string_view> tools = {
#include "core/shell/EngineToolsBuilt.inc"
  };
  return std::find(tools.begin(), tools.end(), tool) != tools.end();
}

}  // namespace quova::EngineReadiness

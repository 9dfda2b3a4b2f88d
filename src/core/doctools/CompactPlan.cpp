/*
 * Reads the engine's plan and "saved" messages into a verdict and display lines, with runLine()
 * building on compactable() so that both judge a plan alike.
 */
#include "core/doctools/CompactPlan.hpp"

namespace quova::CompactPlan {

Compactable compactable(const Json& plan) {
  Compactable c;
  const Json* can = json::object(plan, "compactable");
  // Without this object the result is not ok and has no reason, so runLine() falls back to its
  // standard refusal text.
  if (!can) return c;
  c.ok = json::boolean(*can, "ok").value_or(false);
  c.reason = json::str(*can, "reason");
  return c;
}

std::string runLine(const Json& plan) {
  const Compactable c = compactable(plan);
  if (!c.ok) return "refused: " + c.reason.value_or(nothingToCompact);
  return "compacting " + std::to_string(json::integer(plan, "updates").value_or(0)) + " appended saves, about " +
         std::to_string(json::integer(plan, "overhead").value_or(0)) + " bytes";
}

std::optional<std::string> savedLine(const Json& saved) {
  // Compares an optional with true, so an absent value and false both give no line.
  if (json::boolean(saved, "compacted") != true) return std::nullopt;
  return "[status] Compacted (" + std::to_string(json::integer(saved, "bytes").value_or(0)) + " bytes)";
}

std::string refusalTitle(const std::optional<std::string>& fileName) {
  return "\u201c" + fileName.value_or("This file") + "\u201d can't be compacted";
}

}  // namespace quova::CompactPlan

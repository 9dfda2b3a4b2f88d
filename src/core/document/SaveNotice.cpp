/*
 * Gives the note for a rewrite nobody asked for, built from the engine's reason; otherwise the
 * window gets none.
 */
#include "core/document/SaveNotice.hpp"

namespace quova::savenotice {

std::optional<std::string> text(const Json& saved) {
  if (json::str(saved, "mode") != "rewrite" || json::boolean(saved, "asked") == true) return std::nullopt;
  auto reason = json::str(saved, "reason");
  if (!reason || reason->empty()) return std::nullopt;
  return "Rewrote the whole file. " + *reason;
}

}  // namespace quova::savenotice

#pragma once
// What File ▸ Compact File and the "--compact" developer run read from the engine's save plan and from
// its "saved" messages: whether the file can be written whole now and why not, the run's line, and the
// status line of a save that compacted the file. Pure; the engine calls and the menu item are in
// app/doctools/Compact.
#include <cstdint>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova::CompactPlan {

inline constexpr const char* enabledTip = "Write the file whole, folding in its appended saves";
inline constexpr const char* note = "Compacted";
inline constexpr const char* nothingToCompact = "There is nothing to compact.";
// How long the note stays in the status band after a save that compacted the file.
inline constexpr unsigned noteMs = 4000;

// The plan's "compactable" ▸ "ok" (false unless it is true) and its "reason" when it is text.
struct Compactable {
  bool ok = false;
  std::optional<std::string> reason;
  bool operator==(const Compactable&) const = default;
};
Compactable compactable(const Json& plan);

// The line of a compact run for the plan: "compacting N appended saves, about M bytes" when it can be
// compacted (each 0 when absent), else "refused: " and the plan's reason or "There is nothing to compact.".
std::string runLine(const Json& plan);

// For a "saved" message whose "compacted" is true: "[status] Compacted (N bytes)" (0 when "bytes" is
// absent); none otherwise.
std::optional<std::string> savedLine(const Json& saved);

// The refusal alert's message: "“Plans.pdf” can't be compacted", "“This file” …" without a name.
std::string refusalTitle(const std::optional<std::string>& fileName);

}  // namespace quova::CompactPlan

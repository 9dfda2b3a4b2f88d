/*
 * Tracks the texts of the Position fields and builds the scripts that read and change the
 * selection's geometry, without running them. show starts a numbered request, answer takes the
 * result that carries the latest number, commit turns an edited text into a script, and sent
 * handles the reply to that script. The three share asked_ for telling old answers from new, ids_
 * for the targets and shown_ for the text against which an edit is compared.
 */
#include "core/inspector/PositionPanelState.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/foundation/Json.hpp"

namespace quova::inspector {

const std::array<PositionField, 4>& positionFields() {
  static const std::array<PositionField, 4> table{{
      {"x", "X", "Left edge, from the sheet's left"},
      {"y", "Y", "Top edge, from the sheet's top"},
      {"w", "W", "Width"},
      {"h", "H", "Height"},
  }};
  return table;
}

std::string positionTooltip(const PositionField& field) {
  return std::string(field.label) + ": points, or a length in the sheet's scale (12'-6\", 3.5 m)";
}

std::string positionNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // 2^63: the first value that no signed 64-bit whole number holds.
  constexpr double limit = 9223372036854775808.0;
  // Tested before the cast further down, because converting a double outside the 64-bit range is
  // undefined behaviour.
  if (std::fabs(value) >= limit) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : "0";
  }
  if (value == std::trunc(value)) return std::to_string(static_cast<std::int64_t>(value));
  // A double with a fraction is below 2^52 in magnitude, so sign, 16 digits, point and two
  // decimals fit easily.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  if (text.back() == '0') text.pop_back();
  return text;
}

std::optional<PositionPanelState::Ask> PositionPanelState::show(const std::vector<std::string>& ids,
                                                                bool haveDocument) {
  ids_ = ids;
  // Counted even when no request follows, so that an answer still on its way for the previous
  // selection is dropped.
  ++asked_;
  if (!haveDocument || ids_.empty()) return std::nullopt;
  return Ask{asked_, "window.quova.selectionGeometry(" + json::containerText(Json(ids_)) + ")"};
}

// Uses the current number without raising it; the caller raises asked_ first if older answers must
// be dropped.
PositionPanelState::Ask PositionPanelState::request() {
  return Ask{asked_, "window.quova.selectionGeometry(" + json::containerText(Json(ids_)) + ")"};
}

std::optional<PositionPanelState::Fill> PositionPanelState::answer(unsigned request,
                                                                   const std::optional<std::string>& result,
                                                                   const std::set<std::string>& editing) {
  if (request != asked_ || !result) return std::nullopt;
  auto geometry = json::parse(*result);
  if (!geometry || !geometry->is_object()) return std::nullopt;
  Fill fill;
  for (const auto& field : positionFields()) {
    const std::string key(field.key);
    // Skipping shown_ as well keeps the text from before the edit, which commit needs for
    // comparing and restoring.
    if (editing.contains(key)) continue;
    // A key that is missing or not a number shows as "0".
    const std::string text = positionNumber(json::num(*geometry, key).value_or(0));
    fill.texts[key] = text;
    shown_[key] = text;
  }
  // Only an explicit true disables the fields; a missing "locked" leaves them enabled.
  fill.enabled = json::boolean(*geometry, "locked") != true;
  if (const Json* scaled = json::object(*geometry, "scaled")) {
    auto part = [scaled](const char* key) { return json::str(*scaled, key).value_or(""); };
    fill.scaled = part("w") + " \u00D7 " + part("h") + " at " + part("x") + ", " + part("y");
  }
  return fill;
}

PositionPanelState::Commit PositionPanelState::commit(const std::string& key, const std::string& typed,
                                                      bool haveDocument) {
  bool known = false;
  for (const auto& field : positionFields()) known = known || field.key == key;
  if (!known || !haveDocument) return {};
  const auto first = typed.find_first_not_of(" \t");
  const std::string text =
      first == std::string::npos ? std::string() : typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  const auto before = shown(key);
  if (text.empty()) return Commit{Commit::Kind::restore, before.value_or(""), {}};
  // Leaving a field without changing it must not send an edit.
  if (before && text == *before) return {};
  // Recorded before the engine replies, so ending the edit again with the same text sends nothing;
  // after a refusal, the answer to the new request overwrites it.
  shown_[key] = text;
  return Commit{Commit::Kind::send, {},
                "window.quova.setSelectionGeometry(" + json::containerText(Json{{key, text}}) + ", " +
                    json::containerText(Json(ids_)) + ")"};
}

std::optional<PositionPanelState::Refusal> PositionPanelState::sent(const std::optional<std::string>& result,
                                                                    bool haveDocument) {
  if (!result || result->empty()) return std::nullopt;
  // Drops answers to requests made before the refusal, even when no new request follows.
  ++asked_;
  // Returned even with an empty ask, since the refusal itself still has to be signalled.
  Refusal refusal;
  if (haveDocument && !ids_.empty()) refusal.ask = request();
  return refusal;
}

std::optional<std::string> PositionPanelState::shown(const std::string& key) const {
  auto it = shown_.find(key);
  if (it == shown_.end()) return std::nullopt;
  return it->second;
}

}  // namespace quova::inspector

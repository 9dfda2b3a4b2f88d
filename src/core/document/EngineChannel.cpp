/*
 * Checks the text an engine script hands back and passes it on as JSON only when it has the shape
 * asked for.
 */
#include "core/document/EngineChannel.hpp"

namespace quova {

std::optional<Json> EngineChannel::jsonResult(const std::optional<std::string>& text, Shape shape) {
  if (!text) return std::nullopt;
  auto parsed = json::parse(*text);
  if (!parsed) return std::nullopt;
  if (shape == Shape::object) {
    if (!parsed->is_object()) return std::nullopt;
  } else {
    if (!parsed->is_array()) return std::nullopt;
    // An empty array passes, while one element that is no object rejects the whole answer.
    for (const auto& e : *parsed)
      if (!e.is_object()) return std::nullopt;
  }
  return parsed;
}

void EngineChannel::evaluateJSON(const std::string& js, Shape shape, JsonDone done) {
  evaluateText(js, [shape, done = std::move(done)](std::optional<std::string> text) {
    if (done) done(jsonResult(text, shape));
  });
}

}  // namespace quova

#pragma once
// The way core logic talks to a document's drawing engine: scripts run without waiting, and
// synchronous engine functions whose answer is JSON text.
#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class EngineChannel {
 public:
  virtual ~EngineChannel() = default;

  // Runs a script and does not wait for its result.
  virtual void call(const std::string& js) = 0;

  // Evaluates a script in the document's own web view and hands back its result when that is a
  // string; none on an error or any other result. `done` runs later, on the main loop, once.
  using TextDone = std::function<void(std::optional<std::string> text)>;
  virtual void evaluateText(const std::string& js, TextDone done) = 0;

  // The JSON-text read: the result is taken only when it is a string that parses to the expected
  // shape (an object, or an array of objects); every other outcome gives none.
  enum class Shape { object, arrayOfObjects };
  using JsonDone = std::function<void(std::optional<Json> value)>;
  void evaluateJSON(const std::string& js, Shape shape, JsonDone done);

  // The same convention applied to a text already in hand.
  static std::optional<Json> jsonResult(const std::optional<std::string>& text, Shape shape);
};

}  // namespace quova

#include "core/signatures/SignRequest.hpp"

namespace quova::signatures {

Json signAnswer(const std::expected<std::string, std::string>& answer) {
  if (!answer) return Json{{"ok", false}, {"error", answer.error()}};
  auto parsed = json::parse(*answer);
  // The engine answers JSON text; a value that is itself that text as a JSON string is read once more.
  if (parsed && parsed->is_string()) parsed = json::parse(parsed->get<std::string>());
  if (!parsed || !parsed->is_object()) return Json::object();
  return *parsed;
}

void requestSignature(SignTarget& target, SigningKey key, const std::string& name, const Json& options,
                      std::function<void(Json result)> done) {
  target.setSigner([key = std::move(key)](const ContentFeed& bytes) { return signDetachedFeed(bytes, key); });
  Json sent = options.is_object() ? options : Json::object();
  sent["name"] = name;
  target.pageAsync(kSignScript, Json{{"options", sent}},
                   [&target, done = std::move(done)](std::expected<std::string, std::string> answer) {
                     target.setSigner(nullptr);
                     done(signAnswer(answer));
                   });
}

}  // namespace quova::signatures

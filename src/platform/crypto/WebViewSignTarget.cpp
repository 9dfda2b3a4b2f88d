/*
 * Passes script calls to the web view and gives each answer to the sign request as JSON text or an
 * error.
 */
#include "platform/crypto/WebViewSignTarget.hpp"

#include "platform/web/WebViewScripts.hpp"

namespace quova {

void WebViewSignTarget::pageAsync(const std::string& body, const Json& arguments, ScriptDone done) {
  WebViewScripts::callAsync(view_, body, arguments,
                            [done = std::move(done)](std::optional<Json> value, std::optional<std::string> error) {
                              // An error wins over a value; an answer with neither becomes "null".
                              if (error) return done(std::unexpected(*error));
                              done(value ? value->dump() : std::string("null"));
                            });
}

}  // namespace quova

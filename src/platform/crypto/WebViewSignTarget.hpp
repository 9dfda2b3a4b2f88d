#pragma once
// A sign request's document window as the platform has it: the signer slot of its "quova-doc" handler
// and the engine in its web view. Main thread; it must outlive the requests it serves.
#include <webkit/webkit.h>

#include <optional>
#include <string>

#include "core/signatures/SignRequest.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace quova {

class WebViewSignTarget final : public signatures::SignTarget {
 public:
  // With `document`, the signer signs only for a request of that identifier (the document's own).
  WebViewSignTarget(WebKitWebView* view, DocumentSchemeHandler& schemes, std::optional<std::string> document = std::nullopt)
      : view_(view), schemes_(schemes), document_(std::move(document)) {}
  void setSigner(signatures::SignerSlot signer) override {
    schemes_.signerFor = signer ? document_ : std::nullopt;
    schemes_.signer = std::move(signer);
  }
  void pageAsync(const std::string& body, const Json& arguments, ScriptDone done) override;

 private:
  WebKitWebView* view_;
  DocumentSchemeHandler& schemes_;
  std::optional<std::string> document_;
};

}  // namespace quova

#pragma once
// A sign request's document window as the platform has it: the signer slot of its "quova-doc" handler
// and the engine in its web view. Main thread; it must outlive the requests it serves.
#include <webkit/webkit.h>

#include "core/signatures/SignRequest.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace quova {

class WebViewSignTarget final : public signatures::SignTarget {
 public:
  WebViewSignTarget(WebKitWebView* view, DocumentSchemeHandler& schemes) : view_(view), schemes_(schemes) {}
  void setSigner(signatures::SignerSlot signer) override { schemes_.signer = std::move(signer); }
  void pageAsync(const std::string& body, const Json& arguments, ScriptDone done) override;

 private:
  WebKitWebView* view_;
  DocumentSchemeHandler& schemes_;
};

}  // namespace quova

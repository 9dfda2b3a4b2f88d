#pragma once
// Making a document's engine page: its web view (of the one web context, with a user content manager of
// its own, in the web process the document shares), and the spare page a running application keeps
// loaded for the next document (SpareEngine).
//
// Main thread only.
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/web/SpareEngine.hpp"

namespace quova {

class AppServices;
class Doc;

namespace EnginePageStart {

// The view whose web process a new document shares: while documents open as tabs, the front document's
// (while none has the focus yet, the latest one's), never `self`'s; else none.
WebKitWebView* relatedView(AppServices& app, const Doc* self);
// The engine page's address; a `spare` page starts pdf.js's workers only once it is given a document.
std::string pageUri(bool spare = false);
// A web view sharing `related`'s web process (none: a process of its own), set up as a document's and
// asking for the engine's page; `beforeLoad` runs on it first (its routes and message handler). A
// `spare` page, loaded ahead of its document, starts pdf.js's workers only once it is given one.
WebKitWebView* start(WebKitWebView* related, const std::function<void(WebKitWebView*)>& beforeLoad,
                     bool spare = false);
// Prepares a spare page for the next document when the main loop is idle, while `doc` is one of its
// application's documents.
void prepareSpare(const std::shared_ptr<Doc>& doc);
// `doc` took the spare page: the page's messages (its "ready" among them) reach it from the next turn of
// the main loop on, as a fresh page's would, once the code that made the document has run.
void deliverSpareMessages(const std::shared_ptr<Doc>& doc, std::shared_ptr<SpareEngine::Messages> messages);

}  // namespace EnginePageStart
}  // namespace quova

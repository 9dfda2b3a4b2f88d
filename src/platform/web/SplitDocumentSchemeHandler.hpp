#pragma once
// The second pane's handler of "quova-doc": serves the files and the one snapshot registered with it,
// whole and read-only (see core/document/SplitDocuments.hpp). Every answer carries exactly the headers
// Content-Type, Content-Length and Access-Control-Allow-Origin (the cross-origin check adds the methods
// and headers it allows). A window's split view keeps one for the window's life, so a second pane made
// again finds its registrations.
//
// Requests arrive and are answered on the main thread; a registered file is read on the handler's own
// queue "quova.split", into memory and never through a mapping: another program may shorten or
// replace the file at any moment, and the read then fails with "not found" instead of taking the
// process down.
#include <webkit/webkit.h>

#include <memory>

#include "core/document/SplitDocuments.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

class SplitDocumentSchemeHandler {
 public:
  SplitDocumentSchemeHandler();
  ~SplitDocumentSchemeHandler();  // waits for the reads already queued
  SplitDocumentSchemeHandler(const SplitDocumentSchemeHandler&) = delete;
  SplitDocumentSchemeHandler& operator=(const SplitDocumentSchemeHandler&) = delete;

  std::string registerFile(const std::filesystem::path& file) { return documents_.registerFile(file); }
  std::string registerData(std::string bytes) { return documents_.registerData(std::move(bytes)); }

  // WebKit's entry point for a request of the second pane's web view.
  void start(WebKitURISchemeRequest* request);

 private:
  SplitDocuments documents_;
  std::unique_ptr<SerialQueue> queue_;  // declared last: joined before the members its tasks use go
};

}  // namespace quova

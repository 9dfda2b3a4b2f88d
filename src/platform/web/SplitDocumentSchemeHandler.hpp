#pragma once
// The second pane's handler of "quova-doc": serves the files and the one snapshot registered with it,
// whole and read-only (see core/document/SplitDocuments.hpp). Every answer carries exactly the headers
// Content-Type, Content-Length and Access-Control-Allow-Origin (the cross-origin check adds the methods
// and headers it allows). A window's split view keeps one for the
// window's life, so a second pane made again finds its registrations. Main thread only: the file is
// read (mapped) and answered before start() returns.
#include <webkit/webkit.h>

#include "core/document/SplitDocuments.hpp"

namespace quova {

class SplitDocumentSchemeHandler {
 public:
  std::string registerFile(const std::filesystem::path& file) { return documents_.registerFile(file); }
  std::string registerData(std::string bytes) { return documents_.registerData(std::move(bytes)); }

  // WebKit's entry point for a request of the second pane's web view.
  void start(WebKitURISchemeRequest* request);

 private:
  SplitDocuments documents_;
};

}  // namespace quova

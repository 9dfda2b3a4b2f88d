#pragma once
// What the second pane of the split view may read: registered files and at most one in-memory
// document (a snapshot), each under a fresh identifier (an upper-case UUID). The second pane reads
// only: every method but GET is refused with 403, whatever it addresses, and nothing is ever written.
// There are no byte ranges: a GET gets the whole document with 200 (a "Range" header changes nothing).
// The engine's page (quova-res://app) reads across origins, so the web view first asks with OPTIONS
// whether a request may be sent at all: that is answered yes, and the request itself as above.
// Registrations of files are never removed; a new snapshot drops the one before it. Main thread only.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class SplitDocuments {
 public:
  static constexpr std::string_view refusal =
      "The second pane of Split View never writes the file; save from the first pane.";
  static constexpr std::string_view notFound = "not found";
  static constexpr std::string_view pdfType = "application/pdf";
  static constexpr std::string_view textType = "text/plain; charset=utf-8";

  std::string registerFile(const std::filesystem::path& file);
  // Drops the earlier snapshot: its identifier answers 404 from then on.
  std::string registerData(std::string bytes);

  // How one request is answered: a refusal or "not found" (status and text), the snapshot's bytes, or
  // the registered file to read whole (which the caller answers with notFound when it cannot be read).
  struct Answer {
    int status = 404;
    std::string_view contentType = textType;
    std::string text;                                  // the body of 403 and 404
    std::shared_ptr<const std::string> bytes;          // a snapshot
    std::optional<std::filesystem::path> file;         // a registered file
    bool preflight = false;                            // the cross-origin check: 200, no body
  };
  static constexpr std::string_view allowMethods = "GET, PUT, POST, HEAD, OPTIONS";
  static constexpr std::string_view allowHeaders = "Range, Content-Type";
  // `method` as the request gives it (none counts as GET, compared without case); `path` is the URL's
  // path, of which only the last component counts.
  Answer answer(std::optional<std::string_view> method, std::string_view path) const;
  static Answer missing();

 private:
  std::map<std::string, std::filesystem::path> files_;
  std::map<std::string, std::shared_ptr<const std::string>> blobs_;
};

}  // namespace quova

#pragma once
// A window's handler of "quova-doc": serves registered files to the engine with byte ranges and
// receives the bytes the engine saves. Reads and writes run one at a time on the window's own queue.
#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/loop/MainLoop.hpp"

namespace quova {

class DocumentSchemeHandler {
 public:
  static constexpr std::string_view scheme = "quova-doc";

  DocumentSchemeHandler();
  ~DocumentSchemeHandler();

  // Registers a file under a fresh identifier (an upper-case UUID) and returns it.
  std::string registerFile(const std::filesystem::path& file);
  // The save target of the identifier, else its registered file.
  std::optional<std::filesystem::path> document(const std::string& id) const;
  // "quova-doc://doc/<id>"
  static std::string url(const std::string& id);

  // WebKit's entry point for a request of this window's web view.
  void start(WebKitURISchemeRequest* request);

  // The file name registered under the identifier that ends a document URL.
  std::optional<std::string> name(const std::string& url) const;

  std::map<std::string, std::filesystem::path> saveTargets;
  std::function<void(const std::filesystem::path&)> onSaved;
  std::function<void(const std::filesystem::path&)> onPrintCopy;

 private:
  void serveRead(WebKitURISchemeRequest* request, const std::filesystem::path& file);
  std::map<std::string, std::filesystem::path> files_;
  std::unique_ptr<SerialQueue> queue_;
};

}  // namespace quova

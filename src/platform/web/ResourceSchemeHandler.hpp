#pragma once
// Serves the engine's page and files from the application's resources folder ("quova-res").
#include <webkit/webkit.h>

#include <filesystem>

#include "core/document/ResourceFiles.hpp"

namespace quova {

class ResourceSchemeHandler {
 public:
  ResourceSchemeHandler();                                      // the application's resources folder
  explicit ResourceSchemeHandler(const std::filesystem::path& root);
  // Answers the request completely before returning.
  void start(WebKitURISchemeRequest* request);
  const ResourceFiles& files() const { return files_; }

  // The application's resources folder: "resources" beside the executable in a build tree, the data
  // folder of an installed tree; empty when neither holds the engine.
  static std::filesystem::path resourcesFolder();

 private:
  ResourceFiles files_;
};

}  // namespace quova

#include "platform/web/ResourceSchemeHandler.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/web/SchemeResponse.hpp"

namespace fs = std::filesystem;

namespace quova {

// Where the installed data folder lies from the installed program's folder; the build sets it from the
// install layout.
#ifndef QUOVA_DATA_FROM_BIN
#define QUOVA_DATA_FROM_BIN "../share/quova-pdf"
#endif

fs::path ResourceSchemeHandler::resourcesFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return ResourceFiles::locate(exe, QUOVA_DATA_FROM_BIN).value_or(fs::path());
}

ResourceSchemeHandler::ResourceSchemeHandler() : files_(resourcesFolder()) {}
ResourceSchemeHandler::ResourceSchemeHandler(const fs::path& root) : files_(root) {}

void ResourceSchemeHandler::start(WebKitURISchemeRequest* request) {
  const char* rawPath = webkit_uri_scheme_request_get_path(request);
  if (!rawPath) return failSchemeRequest(request);
  auto file = files_.file(percentDecode(rawPath));
  if (!file) return failSchemeRequest(request);
  std::ifstream in(*file, std::ios::binary);
  if (!in) return failSchemeRequest(request);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failSchemeRequest(request);
  HeaderList headers{{"Content-Type", ResourceFiles::contentType(*file)},
                     {"Content-Length", std::to_string(body.size())}};
  finishSchemeRequest(request, 200, headers, std::move(body));
}

}  // namespace quova

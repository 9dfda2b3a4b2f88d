#include "platform/web/ResourceSchemeHandler.hpp"

#include <string>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "platform/process/StartupTiming.hpp"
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
  if (StartupTiming::enabled()) StartupTiming::mark(std::string("engine file asked for: ") + rawPath);
  auto file = files_.file(percentDecode(rawPath));
  if (!file) return failSchemeRequest(request);
  // Read for this answer alone, and let go once WebKit has passed it on: every window's engine asks for
  // the same files, but they come again from the system's cache rather than being kept in this process.
  auto body = DiskFile::read(*file);
  if (!body) return failSchemeRequest(request);
  HeaderList headers{{"Content-Type", ResourceFiles::contentType(*file)},
                     {"Content-Length", std::to_string(body->size())}};
  finishSchemeRequest(request, 200, headers, std::move(*body));
}

}  // namespace quova

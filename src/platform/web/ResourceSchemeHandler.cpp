#include "platform/web/ResourceSchemeHandler.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/web/SchemeResponse.hpp"

namespace fs = std::filesystem;

namespace quova {

fs::path ResourceSchemeHandler::resourcesFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path beside = exe.parent_path() / "resources";
  if (fs::is_directory(beside, ec)) return beside;
  fs::path installed = exe.parent_path().parent_path() / "share" / "quova-pdf" / "resources";
  if (fs::is_directory(installed, ec)) return installed;
  return {};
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

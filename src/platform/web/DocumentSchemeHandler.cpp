#include "platform/web/DocumentSchemeHandler.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "core/document/ByteRange.hpp"
#include "platform/web/SchemeResponse.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
std::string lastPathComponent(const char* path) {
  std::string p = path ? path : "";
  while (!p.empty() && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

DocumentSchemeHandler::DocumentSchemeHandler() : queue_(std::make_unique<SerialQueue>("quova.doc")) {}

DocumentSchemeHandler::~DocumentSchemeHandler() = default;

std::string DocumentSchemeHandler::registerFile(const fs::path& file) {
  gchar* uuid = g_uuid_string_random();
  std::string id(uuid);
  g_free(uuid);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  files_[id] = file;
  return id;
}

std::optional<fs::path> DocumentSchemeHandler::document(const std::string& id) const {
  if (auto t = saveTargets.find(id); t != saveTargets.end()) return t->second;
  if (auto f = files_.find(id); f != files_.end()) return f->second;
  return std::nullopt;
}

std::optional<std::string> DocumentSchemeHandler::name(const std::string& url) const {
  auto f = files_.find(lastPathComponent(url.c_str()));
  if (f == files_.end()) return std::nullopt;
  return f->second.filename().string();
}

std::string DocumentSchemeHandler::url(const std::string& id) {
  return std::string(scheme) + "://doc/" + id;
}

void DocumentSchemeHandler::start(WebKitURISchemeRequest* request) {
  std::string id = lastPathComponent(webkit_uri_scheme_request_get_path(request));
  auto it = files_.find(id);
  if (it == files_.end()) return failSchemeRequest(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && g_ascii_strcasecmp(method, "PUT") == 0) {
    finishSchemeRequest(request, 500, {{"Content-Type", "text/plain; charset=utf-8"}},
                        "Saving is not available in this build yet.");
    return;
  }
  serveRead(request, it->second);
}

void DocumentSchemeHandler::serveRead(WebKitURISchemeRequest* request, const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  if (ec || !fs::is_regular_file(file, ec)) return failSchemeRequest(request);
  auto range = ByteRange::parse(requestHeader(request, "Range"), static_cast<std::int64_t>(size));
  g_object_ref(request);
  queue_->async([request, file, range] {
    std::string bytes;
    bool ok = true;
    if (range.status != 416 && range.length > 0) {
      std::ifstream in(file, std::ios::binary);
      if (!in) {
        ok = false;
      } else {
        in.seekg(range.start);
        bytes.resize(static_cast<size_t>(range.length));
        in.read(bytes.data(), range.length);
        bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
      }
    }
    runOnMain([request, range, ok, bytes = std::move(bytes)]() mutable {
      if (!ok) {
        failSchemeRequest(request);
      } else {
        HeaderList headers{{"Content-Type", "application/pdf"},
                           {"Content-Length", std::to_string(bytes.size())},
                           {"Accept-Ranges", "bytes"}};
        if (range.status != 200) headers.emplace_back("Content-Range", range.contentRange());
        finishSchemeRequest(request, range.status, headers, std::move(bytes));
      }
      g_object_unref(request);
    });
  });
}

}  // namespace quova

/*
 * Maps request paths to regular files below one folder and picks the content type to answer with.
 * The constructor resolves the folder once, and each lookup resolves its candidate too, so links
 * are followed before the containment test. Finding the folder and choosing a type use no object
 * state. Percent decoding is a separate step that has to come before the lookup, which takes
 * escapes literally.
 */
#include "core/document/ResourceFiles.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace quova {

ResourceFiles::ResourceFiles(const fs::path& root) {
  std::error_code ec;
  // Each early return leaves root_ empty, and file() then answers nothing.
  if (root.empty()) return;
  auto resolved = fs::canonical(fs::absolute(root, ec), ec);
  if (ec || !fs::is_directory(resolved, ec)) return;
  root_ = resolved;
}

std::optional<fs::path> ResourceFiles::file(std::string_view requestPath) const {
  if (!root_) return std::nullopt;
  std::string rel(requestPath);
  // Appending as a path component: a leading "/" must not replace the root.
  while (!rel.empty() && rel.front() == '/') rel.erase(rel.begin());
  fs::path candidate = (*root_ / rel).lexically_normal();
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(candidate, ec);
  if (ec) return std::nullopt;
  // The added slash keeps sibling folders out: with root /a/res, the path /a/resources/x starts
  // with "/a/res" but not with "/a/res/".
  const std::string rootText = root_->string() + "/";
  const std::string text = resolved.string();
  if (text.size() <= rootText.size() || text.compare(0, rootText.size(), rootText) != 0) return std::nullopt;
  if (!fs::exists(resolved, ec) || fs::is_directory(resolved, ec)) return std::nullopt;
  if (!fs::is_regular_file(resolved, ec)) return std::nullopt;
  return resolved;
}

std::optional<fs::path> ResourceFiles::locate(const fs::path& program, const fs::path& installed) {
  const fs::path folder = program.parent_path();
  for (const fs::path& candidate : {folder / "resources", (folder / installed).lexically_normal()}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate / "viewer.html", ec)) return candidate;
  }
  return std::nullopt;
}

std::string ResourceFiles::contentType(const fs::path& file) {
  std::string ext = file.extension().string();
  if (!ext.empty() && ext.front() == '.') ext.erase(ext.begin());
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
  // which plain char can give for non-ASCII bytes.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "js" || ext == "mjs") return "text/javascript; charset=utf-8";
  if (ext == "css") return "text/css; charset=utf-8";
  if (ext == "json" || ext == "map" || ext == "bcmap") return "application/octet-stream";
  if (ext == "html" || ext == "htm") return "text/html; charset=utf-8";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "pdf") return "application/pdf";
  if (ext == "wasm") return "application/wasm";
  return "application/octet-stream";
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the percent sign: in "a%4" i is 1 and 3 < 3 fails, so the sign is
    // copied. "%41" gives 4 * 16 + 1 = 65, "A", and "%zz" stays as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace quova

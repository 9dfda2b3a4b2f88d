/*
 * Derives an item's URI, names and presence on disk from its path and set flag at each call, with
 * nothing cached.
 */
#include "core/welcome/RecentItem.hpp"

#include <glib.h>

#include <filesystem>

namespace quova {

namespace fs = std::filesystem;

std::string RecentItem::url() const {
  std::string out;
  // GLib gives null for a path it cannot convert, such as a relative one; the result then stays
  // empty, without a closing slash.
  if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
    out = uri;
    g_free(uri);
  }
  if (isSet && !out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string RecentItem::name() const { return fs::path(path).filename().string(); }

std::string RecentItem::folder() const { return fs::path(path).parent_path().filename().string(); }

bool RecentItem::exists() const {
  // With the error code, a failed lookup counts as missing instead of throwing.
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return false;
  return fs::is_directory(status) == isSet;
}

}  // namespace quova

#include "platform/files/PrivateTemp.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace quova::PrivateTemp {

namespace {
std::optional<fs::path> made;

void removeAtExit() {
  if (made) {
    std::error_code ec;
    fs::remove_all(*made, ec);
  }
}
}  // namespace

std::optional<fs::path> folder() {
  static std::once_flag once;
  std::call_once(once, [] {
    GError* error = nullptr;
    gchar* dir = g_dir_make_tmp("quova-XXXXXX", &error);  // created with mode 0700
    if (!dir) {
      if (error) g_error_free(error);
      return;
    }
    made = fs::path(dir);
    g_free(dir);
    std::atexit(removeAtExit);
  });
  return made;
}

std::optional<fs::path> uniquePath(std::string_view prefix, std::string_view name) {
  auto dir = folder();
  if (!dir) return std::nullopt;
  gchar* uuid = g_uuid_string_random();
  std::string id(uuid, 8);
  g_free(uuid);
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return std::toupper(c); });
  std::string file = std::string(prefix) + id + " " + std::string(name);
  // A name taken from a document never leaves the folder.
  std::replace(file.begin(), file.end(), '/', '_');
  return *dir / file;
}

}  // namespace quova::PrivateTemp

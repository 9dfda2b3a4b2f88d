#include "platform/files/DisplayName.hpp"

#include <glib.h>

namespace quova {

std::string displayName(const std::filesystem::path& file) {
  gchar* name = g_filename_display_basename(file.c_str());
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

}  // namespace quova

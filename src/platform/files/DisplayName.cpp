/*
 * Lets GLib turn the path's raw bytes into displayable text and copies the result.
 */
#include "platform/files/DisplayName.hpp"

#include <glib.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

std::string displayName(const std::filesystem::path& file) {
  GCharPtr name(g_filename_display_basename(file.c_str()));
  return name ? name.get() : "";
}

}  // namespace quova

/*
 * Filters paths in two stages, testing the name before the costly decode, so that only files named
 * as pictures are read.
 */
#include "app/navigation/PictureDrop.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/navigation/SheetList.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova::PictureDrop {

std::vector<std::filesystem::path> pictures(const std::vector<std::filesystem::path>& files) {
  std::vector<std::filesystem::path> out;
  for (const auto& f : files) {
    if (!SheetList::isPictureName(f)) continue;
    GErrorPtr error;
    GObjectPtr<GdkPixbuf> decoded(gdk_pixbuf_new_from_file(f.c_str(), outParam(error)));
    // A file that fails to decode leaves `decoded` null and is skipped silently.
    if (decoded && gdk_pixbuf_get_width(decoded.get()) > 0 && gdk_pixbuf_get_height(decoded.get()) > 0) out.push_back(f);
  }
  return out;
}

}  // namespace quova::PictureDrop

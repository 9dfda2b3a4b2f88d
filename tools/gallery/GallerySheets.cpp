#include "GallerySheets.hpp"

namespace quova::gallery {

bool renderSheets(const std::filesystem::path&) { return true; }

}  // namespace quova::gallery

#pragma once
// A PDF's page count and each page's size as it is shown, read with poppler: poppler's page size is the
// crop box with the page's rotation already applied (width and height swapped for 90 and 270 degrees),
// so it is taken as it is. Any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "core/support/BugReport.hpp"

namespace quova::PdfPageSizes {

// None when the file does not open as a PDF; pages that cannot be fetched are left out of the sizes.
std::optional<std::pair<std::int64_t, std::vector<BugReport::PageSize>>> read(const std::filesystem::path& file);

}  // namespace quova::PdfPageSizes

#pragma once
// A PDF's page labels in page order, read with poppler (an empty label for a page without one). Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quova::PdfPageLabels {

// None when the file does not open as a PDF.
std::optional<std::vector<std::string>> read(const std::filesystem::path& file);

}  // namespace quova::PdfPageLabels

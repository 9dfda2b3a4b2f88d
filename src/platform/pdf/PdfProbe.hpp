#pragma once
// Asks the PDF reader whether a file on disk is a PDF it can open, with at least one page.
#include <filesystem>

#include "core/document/SafeReplace.hpp"

namespace quova {

struct PdfProbe {
  static bool hasPages(const std::filesystem::path& file);
  // hasPages as the check of the safe replace.
  static SafeReplace::PdfCheck check() { return &PdfProbe::hasPages; }
};

}  // namespace quova

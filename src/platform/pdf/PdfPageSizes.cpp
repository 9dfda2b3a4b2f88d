/*
 * Opens the document through a file URI and pairs its page count with the sizes of the pages that
 * could be fetched.
 */
#include "platform/pdf/PdfPageSizes.hpp"

#include <poppler.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova::PdfPageSizes {

std::optional<std::pair<std::int64_t, std::vector<BugReport::PageSize>>> read(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!document) return std::nullopt;
  const int count = poppler_document_get_n_pages(document.get());
  std::vector<BugReport::PageSize> sizes;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), i));
    // Skipping moves later sizes down, so an index here is not a page number: with the second of 3
    // pages missing, the count is 3 but there are 2 sizes.
    if (!page) continue;
    double width = 0, height = 0;
    poppler_page_get_size(page.get(), &width, &height);
    sizes.push_back({width, height});
  }
  return std::pair{static_cast<std::int64_t>(count), std::move(sizes)};
}

}  // namespace quova::PdfPageSizes

/*
 * Opens the document through a file URI and asks its pages for their labels in order, with the
 * GLib smart pointers releasing what was opened on each way out.
 */
#include "platform/pdf/PdfPageLabels.hpp"

#include <poppler.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova::PdfPageLabels {

std::optional<std::vector<std::string>> read(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!document) return std::nullopt;
  const int count = poppler_document_get_n_pages(document.get());
  std::vector<std::string> labels;
  for (int i = 0; i < count; ++i) {
    GObjectPtr<PopplerPage> page(poppler_document_get_page(document.get(), i));
    GCharPtr label(page ? poppler_page_get_label(page.get()) : nullptr);
    // A page that can't be fetched also adds an empty string, so labels[i] stays the label of page
    // i.
    labels.emplace_back(label ? label.get() : "");
  }
  return labels;
}

}  // namespace quova::PdfPageLabels

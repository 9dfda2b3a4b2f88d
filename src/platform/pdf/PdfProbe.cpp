#include "platform/pdf/PdfProbe.hpp"

#include <poppler.h>

namespace quova {

bool PdfProbe::hasPages(const std::filesystem::path& file) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, &error);
  if (!uri) {
    g_clear_error(&error);
    return false;
  }
  PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, &error);
  g_free(uri);
  if (!document) {
    g_clear_error(&error);
    return false;
  }
  const int pages = poppler_document_get_n_pages(document);
  g_object_unref(document);
  return pages > 0;
}

}  // namespace quova

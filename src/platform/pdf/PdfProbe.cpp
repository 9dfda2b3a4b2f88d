/*
 * Opens the file with poppler and no password, so a path without a URI, a failed open and an empty
 * document all give false.
 */
#include "platform/pdf/PdfProbe.hpp"

#include <poppler.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

bool PdfProbe::hasPages(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return false;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  return document && poppler_document_get_n_pages(document.get()) > 0;
}

}  // namespace quova

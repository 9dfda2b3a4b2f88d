#pragma once
// The file panels' filter for PDF documents.
#include <gtkmm.h>

namespace quova {

inline Glib::RefPtr<Gtk::FileFilter> pdfFilter() {
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PDF documents");
  filter->add_mime_type("application/pdf");
  filter->add_suffix("pdf");
  return filter;
}

}  // namespace quova

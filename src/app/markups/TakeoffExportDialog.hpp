#pragma once
// The take-off's save dialog: the grouping ("Group columns by:", remembered under "takeoffBy") and the
// format as the dialog's file filters, "Excel Workbook (.xlsx)" and "CSV (.csv)" (remembered under
// "takeoffFormat"). The file written is the confirmed name ending in the chosen format's extension;
// when that is another name than the one the dialog confirmed and a file is there, the user is asked
// before it is replaced, so no file of the other format is overwritten unasked.
//
// Main thread. One dialog at a time in the process; it keeps itself until it ends. Its owner's
// callback is guarded by the owner (a lifetime witness).
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "core/markups/ExportRequest.hpp"

namespace quova {

class ListAlert;

class TakeoffExportDialog {
 public:
  // Writes the take-off: the path and the grouping key.
  using Write = std::function<void(const std::string& path, const std::string& groupBy)>;
  // Opens the dialog on `window` with the name `stem` followed by the remembered format's extension;
  // "File" is offered as a grouping over a set only.
  static void run(Gtk::Window& window, const std::string& stem, bool overSet, Write write);
  // The question whether to replace a file of the chosen format, while it is shown.
  static ListAlert* replaceQuestion();

  ~TakeoffExportDialog();
  TakeoffExportDialog(const TakeoffExportDialog&) = delete;
  TakeoffExportDialog& operator=(const TakeoffExportDialog&) = delete;

 private:
  TakeoffExportDialog(Gtk::Window& window, const std::string& stem, bool overSet, Write write);
  ExportRequest::TakeoffFormat chosenFormat(const std::string& confirmed) const;
  void confirmed(const std::string& path);
  void finish(const std::string& path, const std::string& groupBy, ExportRequest::TakeoffFormat format);
  void end();

  Gtk::Window& window_;
  Write write_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  Glib::RefPtr<Gtk::FileFilter> workbook_, csv_;
  std::unique_ptr<ListAlert> question_;
};

}  // namespace quova

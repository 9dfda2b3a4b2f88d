#pragma once
// File ▸ Export PDF/A-2b Copy…: an archive copy of the document for record sets. Opening the dialog
// starts a check at once: the engine makes the copy under a progress panel and reports what it had to
// change (or refuses, with the reason); Save As… then writes that copy to another file through the
// document scheme's safe replace and shows it in the file manager. "Keep attachments as PDF/A-3" asks
// for a new check. The open document is never changed, and never the target.
//
// Main thread. What answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <string>
#include <memory>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/doctools/PdfAReport.hpp"

namespace quova {

class Doc;
class FormGrid;

class PdfASheet : public PageToolSheet {
 public:
  // Builds the dialog for the document; open() shows it and starts the check.
  static std::shared_ptr<PdfASheet> make(Doc& doc);
  static std::shared_ptr<PdfASheet> open(Doc& doc);
  ~PdfASheet() override;

  // The capture aid of a screenshot run asked for the dialog "pdfa" (QUOVA_SCREENSHOT_DIALOG): opens the
  // dialog; once its first check has ended, has the engine write a scratch copy into a folder of the
  // process's private temporary folder ("[pdfa] scratch copy written" or the error), removes the
  // folder, writes the dialog's picture beside the capture ("<out>-pdfa.png") and closes it. False for
  // any other dialog.
  static bool captureAid(const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out);

  // Check: the engine's run with the option as the box sets it.
  void check();

  Gtk::CheckButton& keep() { return keep_; }
  Gtk::Label& result() { return result_; }
  Gtk::Label& detail() { return detail_; }
  Gtk::Button& checkButton() { return *check_; }
  Gtk::Button& saveAsButton() { return *saveAs_; }
  bool ready() const { return ready_; }
  bool checking() const { return checking_; }

 private:
  explicit PdfASheet(Doc& doc);
  void build();
  void setReady(bool ready);
  void changed();
  void checked(const std::optional<Json>& value, const std::optional<std::string>& error);
  void saveAs();
  void writeTo(const std::filesystem::path& file);
  void cancel();

  Gtk::CheckButton keep_{"Keep attachments as PDF/A-3"};
  Gtk::Label result_, detail_;
  Gtk::Button* check_ = nullptr;
  Gtk::Button* saveAs_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
  bool ready_ = false;
  bool checking_ = false;
  // Run once after the next check that ends without an error (the capture aid's next step).
  std::function<void()> onChecked_;
};

}  // namespace quova

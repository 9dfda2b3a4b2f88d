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
};

}  // namespace quova

#pragma once
// File ▸ Reduce File Size…: what happens to the document's pictures (a preset, or a custom resolution
// and JPEG quality) and which clean-ups and discards apply; Check Size has the engine make the smaller
// file under a progress panel and shows the sizes before and after and what changed; then Save As…
// writes it to another file (through the document scheme's safe replace, then shown in the file
// manager) and Replace writes it over the document, keeping the old file in ".quova", and opens it
// again. Any change of an option asks for a new check. The options are remembered when Check Size is
// pressed, except in a developer run.
//
// Main thread. What answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/doctools/ReduceChoices.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class ReduceSheet : public PageToolSheet {
 public:
  // Builds the dialog for the document, its controls set from the remembered options; the caller shows it.
  static std::shared_ptr<ReduceSheet> make(Doc& doc);
  ~ReduceSheet() override;

  // Check Size: the engine's check, as the button runs it.
  void runDry();
  // The size of the document's file on disk; 0 without a file or when it can't be read.
  static std::int64_t fileSize(const Doc& doc);

  PopUpChoice& pictures() { return *pictures_; }
  PopUpChoice& customDpi() { return *customDpi_; }
  PopUpChoice& customQuality() { return *customQuality_; }
  Gtk::CheckButton& dedupe() { return dedupe_; }
  Gtk::CheckButton& flatten() { return flatten_; }
  Gtk::CheckButton& thumbnails() { return thumbs_; }
  Gtk::CheckButton& embedded() { return embedded_; }
  Gtk::CheckButton& privateData() { return privateData_; }
  Gtk::Label& result() { return result_; }
  Gtk::Label& detail() { return detail_; }
  Gtk::Button& checkButton() { return *check_; }
  Gtk::Button& saveAsButton() { return *saveAs_; }
  Gtk::Button& replaceButton() { return *replace_; }
  bool ready() const { return ready_; }

 private:
  explicit ReduceSheet(Doc& doc);
  void build(Doc& doc);
  ReduceChoices::Controls controls() const;
  void setReady(bool ready);
  void changed();
  void checked(const std::optional<Json>& value, const std::optional<std::string>& error);
  void saveAs();
  void writeTo(const std::filesystem::path& file);
  void replace();
  void cancel();

  PopUpChoice* pictures_ = nullptr;
  PopUpChoice* customDpi_ = nullptr;
  PopUpChoice* customQuality_ = nullptr;
  Gtk::CheckButton dedupe_{"Remove unused objects, duplicate fonts and images"};
  Gtk::CheckButton flatten_{"Flatten markups into the sheets"};
  Gtk::CheckButton thumbs_{"Page thumbnails"};
  Gtk::CheckButton embedded_{"Embedded files (attachments)"};
  Gtk::CheckButton privateData_{"Other applications' private data"};
  Gtk::Label result_, detail_;
  Gtk::Button* check_ = nullptr;
  Gtk::Button* saveAs_ = nullptr;
  Gtk::Button* replace_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
  bool ready_ = false;
  bool settingUp_ = false;
};

}  // namespace quova

#pragma once
// File ▸ Export Sheets as Images…: which sheets, PNG or JPEG, the resolution, the markups or not, and
// the folder; under them the names the pictures get and the first one's pixel size, asked of the
// engine at each change of the sheets, format or resolution. Export asks the engine for the names
// again, stops with a message on a name that can't be written or is planned twice, asks before
// pictures in the folder are replaced, lets the engine draw and write them under a progress panel, and
// shows them in the file manager.
//
// Main thread. What answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class ImagesSheet : public PageToolSheet {
 public:
  // Builds the dialog over the sheets' frames and asks for its first plan; the caller shows it.
  static std::shared_ptr<ImagesSheet> make(Doc& doc, std::vector<PageTools::Frame> frames);
  ~ImagesSheet() override;

  PopUpChoice& scope() { return *scope_; }
  PopUpChoice& format() { return *format_; }
  PopUpChoice& dpi() { return *dpi_; }
  Gtk::CheckButton& markups() { return markups_; }
  Gtk::Label& folderLabel() { return folderLabel_; }
  Gtk::Label& names() { return names_; }
  Gtk::Button& exportButton() { return *export_; }
  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  int plansAsked() const { return plansAsked_; }
  // The options as the controls read now.
  Json options() const;
  // Sets the folder, as the folder chooser does on OK (the names are not asked for again).
  void setFolder(const std::filesystem::path& folder);

  // Writes the pictures of `entries` (as the plan gave them) into `folder` under a progress panel, and
  // tells `then` the engine's answer (an object, else empty) and its error text.
  static void exportImages(Doc& doc, const std::vector<Json>& entries, const std::filesystem::path& folder, Json options,
                           std::function<void(Doc&, const Json&, const std::optional<std::string>&)> then);

 private:
  ImagesSheet(Doc& doc, std::vector<PageTools::Frame> frames);
  void build(Doc& doc);
  PageTools::SheetScope chosenScope() const;
  void changed();
  void planned(const std::optional<Json>& value, long long first, std::size_t count);
  void refreshFolder();
  void chooseFolder();
  void run();

  std::vector<PageTools::Frame> frames_;
  PageTools::SheetScope sheets_;
  PopUpChoice* scope_ = nullptr;
  PopUpChoice* format_ = nullptr;
  PopUpChoice* dpi_ = nullptr;
  Gtk::CheckButton markups_{"Include markups"};
  Gtk::Label folderLabel_, names_;
  Gtk::Button* export_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
  std::optional<std::filesystem::path> folder_;
  std::string base_;
  int plansAsked_ = 0;
};

}  // namespace quova

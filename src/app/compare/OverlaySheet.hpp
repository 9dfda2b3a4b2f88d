#pragma once
// Overlay Pages: the sheet on a document window in which two to four sheets, of this document or of
// other PDFs, are chosen with their colours, an alignment and where the overlay goes, over a live
// preview that the engine draws a moment after each change. "Overlay" closes the sheet and starts the
// render (OverlayRun); Cancel and Escape close it and stop a preview under way.
//
// Main thread. One Overlay Pages sheet in the whole application (current()); it holds its document
// weakly. The other files chosen while the application runs, and their sheet titles, outlive it.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/compare/OverlayPages.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;
class Sheet;

class OverlaySheet {
 public:
  using OverlaySource = OverlayPages::OverlaySource;

  // Opens the sheet on the document's window with these sources, unless a sheet is shown there or an
  // Overlay Pages sheet anywhere: then the window beeps. The sidebar's "Overlay These Sheets" and
  // View ▸ Overlay Pages… end here.
  static void show(Doc& doc, std::vector<OverlaySource> sources);
  // The sheet shown now, if any.
  static OverlaySheet* current();
  // The other files chosen through "Choose File…" while the application runs, the last chosen last.
  static std::vector<std::filesystem::path>& files();

  ~OverlaySheet();
  OverlaySheet(const OverlaySheet&) = delete;
  OverlaySheet& operator=(const OverlaySheet&) = delete;

  const std::vector<OverlaySource>& sources() const { return sources_; }
  // The overlay spec of the controls now.
  Json spec();
  // Ends the sheet: no later preview is shown, and the engine stops the one under way.
  void close();
  // "Overlay" with "Save as PDF…" on, once the file is chosen: closes and writes the overlay there.
  void saveTo(const std::filesystem::path& file);

  // The rows' actions (the controls call these too).
  void addSource();
  void removeSource(std::size_t index);
  void colorChanged(std::size_t index, const std::string& hex);
  void sheetChanged(std::size_t index, std::size_t page);
  void fileChanged(std::size_t index);

  Sheet& window() { return *sheet_; }
  Gtk::Button& addButton() { return *add_; }
  Gtk::Button& overlayButton() { return *ok_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  Gtk::CheckButton& insertRadio() { return *insert_; }
  Gtk::CheckButton& saveRadio() { return *save_; }
  PopUpChoice& alignPopup() { return *align_; }
  Gtk::Button& pickButton() { return *pick_; }
  Gtk::Label& pointsLabel() { return *pointsLabel_; }
  // The points picked on each sheet, in page coordinates; none until picked.
  const std::optional<OverlayPages::Points>& points() const { return points_; }
  // Opens the picking window with the sources and the points picked so far.
  void pickPoints();
  Gtk::Picture& preview() { return *preview_; }
  Gtk::Label& previewLabel() { return *previewLabel_; }
  Gtk::Spinner& spinner() { return *spinner_; }
  // Row i's controls: its colour, file pop-up, sheet pop-up and remove button.
  Gtk::ColorButton& colorWell(std::size_t i) { return *rows_.at(i).color; }
  PopUpChoice& filePopup(std::size_t i) { return *rows_.at(i).file; }
  PopUpChoice& sheetPopup(std::size_t i) { return *rows_.at(i).sheet; }
  Gtk::Button& removeButton(std::size_t i) { return *rows_.at(i).remove; }
  // The engine previews asked for so far, and whether a picture is shown.
  int previewsAsked() const { return previewGen_; }
  bool hasPicture() const { return preview_->get_paintable() != nullptr; }
  // Called after each preview that lands (not superseded, not cancelled): whether a picture shows.
  std::function<void(bool)> onPreview;

  // Restarts the preview's wait: the engine is asked after `delayMs` (0.3 s by default).
  void schedulePreview(unsigned delayMs = 300);

 private:
  OverlaySheet(Doc& doc, std::vector<OverlaySource> sources);
  struct Row {
    Gtk::ColorButton* color = nullptr;
    PopUpChoice* file = nullptr;
    PopUpChoice* sheet = nullptr;
    Gtk::Button* remove = nullptr;
  };
  void rebuildRows();
  void updateAlignControls();
  void runPreview();
  void ok();
  void chooseFile(std::size_t index);
  long long sheetCount(const std::optional<std::filesystem::path>& file);
  std::vector<std::string> titlesOf(const std::optional<std::filesystem::path>& file);
  std::string urlOf(const std::filesystem::path& file);

  std::weak_ptr<Doc> doc_;
  std::vector<OverlaySource> sources_;
  std::optional<OverlayPages::Points> points_;
  std::map<std::filesystem::path, std::string> urls_;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  Gtk::Box* rowsBox_ = nullptr;
  std::vector<Row> rows_;
  Gtk::Button* add_ = nullptr;
  PopUpChoice* align_ = nullptr;
  Gtk::Button* pick_ = nullptr;
  Gtk::Label* pointsLabel_ = nullptr;
  Gtk::CheckButton* insert_ = nullptr;
  Gtk::CheckButton* save_ = nullptr;
  Gtk::Picture* preview_ = nullptr;
  Gtk::Label* previewLabel_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  Gtk::Button* ok_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  int previewGen_ = 0;
  WorkItem previewWork_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

}  // namespace quova

#pragma once
// File ▸ Set ▸ Compare Sets…: the open panel for the previous issue (a folder beside the set, else a PDF
// beside the document), then the "Compare Sets" sheet on the form grid: which issue this is, the
// sensitivity, the smallest change, the resolution, the plot offset and the cloud colour, "Cloud the
// changes" and "Save a Compare Report (PDF)"; Compare (Return) remembers the options (not in developer
// runs), asks where to save the report when one is wanted and starts the run. Cancel does nothing.
//
// Main thread. One dialog at a time in the process; it is released on a later turn after it ends.
#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;
class Sheet;

class CompareSetsDialog {
 public:
  // The open panel for the previous issue, then the options on it.
  static void choose(Doc& doc);
  // The options for the previous issue `previous`. Nothing shows while one is shown.
  static void show(Doc& doc, const std::filesystem::path& previous);
  // The dialog shown now, if any.
  static CompareSetsDialog* shown();

  ~CompareSetsDialog();
  CompareSetsDialog(const CompareSetsDialog&) = delete;
  CompareSetsDialog& operator=(const CompareSetsDialog&) = delete;

  Sheet& window() { return *sheet_; }
  // This issue is, sensitivity, smallest change, resolution, plot offset, cloud colour.
  PopUpChoice& popup(std::size_t index) { return *popups_.at(index); }
  Gtk::CheckButton& cloudBox() { return *cloud_; }
  Gtk::CheckButton& reportBox() { return *report_; }
  Gtk::Button& compareButton() { return *compare_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  const std::string& text() const { return text_; }
  // The eight options the controls give now.
  Json options() const;

 private:
  CompareSetsDialog(Doc& doc, const std::filesystem::path& previous);
  void finish(int response);

  std::weak_ptr<Doc> doc_;
  std::filesystem::path previous_;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  std::vector<PopUpChoice*> popups_;
  std::vector<HotColour> colours_;
  Gtk::CheckButton* cloud_ = nullptr;
  Gtk::CheckButton* report_ = nullptr;
  Gtk::Button* compare_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::string text_;
};

}  // namespace quova

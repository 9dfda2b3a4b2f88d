#pragma once
// The Compare Documents options: a sheet on the document window titled "Compare Documents" that names
// both files, with pop-ups for the sheets, which issue is the newer, the sensitivity, the smallest
// change and the cloud colour (the hot colours but yellow, each with its swatch), the "Cloud the
// changes" checkbox, and Compare (Return) and Cancel (Escape). It starts from the remembered options;
// Compare hands the options chosen to `confirmed`, Cancel and closing hand nothing on.
//
// Main thread. One dialog at a time in the process; it is released on a later turn after it ends.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

class FormGrid;
class PopUpChoice;
class Sheet;

class CompareOptionsDialog {
 public:
  // Shows the dialog on `parent` for `thisFile` (none: a document without a file) and `other`, starting
  // from `remembered` for a document of `pageCount` sheets. Nothing shows while one is shown.
  static void show(Gtk::Window& parent, const std::optional<std::filesystem::path>& thisFile,
                   const std::filesystem::path& other, const Json& remembered, long long pageCount,
                   std::function<void(const Json& options)> confirmed);
  // The dialog shown now, if any.
  static CompareOptionsDialog* shown();

  ~CompareOptionsDialog();
  CompareOptionsDialog(const CompareOptionsDialog&) = delete;
  CompareOptionsDialog& operator=(const CompareOptionsDialog&) = delete;

  Sheet& window() { return *sheet_; }
  // Sheets, this document is, sensitivity, smallest change, cloud colour.
  PopUpChoice& popup(std::size_t index) { return *popups_.at(index); }
  Gtk::CheckButton& cloudBox() { return *cloud_; }
  Gtk::Button& compareButton() { return *compare_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  const std::string& text() const { return text_; }
  // The options the controls give now.
  Json options() const;

 private:
  CompareOptionsDialog(Gtk::Window& parent, const std::optional<std::filesystem::path>& thisFile,
                       const std::filesystem::path& other, const Json& remembered, long long pageCount,
                       std::function<void(const Json&)> confirmed);
  void finish(int response);

  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  std::vector<PopUpChoice*> popups_;
  std::vector<HotColour> colours_;
  Gtk::CheckButton* cloud_ = nullptr;
  Gtk::Button* compare_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::string text_;
  std::function<void(const Json&)> confirmed_;
};

}  // namespace quova

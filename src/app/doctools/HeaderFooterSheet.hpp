#pragma once
// Document ▸ Headers & Footers…: six zones of running text (left, centre and right of the header and of
// the footer) with macros, the text size, the margin, the Bates numbering, the sheets they go on and
// whether they become markups or are drawn into the page content, beside a preview of the first sheet
// that follows every change (asked 0.2 s after the last one; an answer to an older request is never
// shown over a newer one). Apply remembers the choices (not the range, nor in a developer run) and has
// the engine add the lines. A firm standard's presets are offered; when it locks the headers, its first
// preset fills the form and only the range stays free. Document ▸ Remove Headers & Footers is here too.
//
// Main thread. What answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/doctools/HeaderFooter.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class HeadersSheet : public PageToolSheet {
 public:
  // Builds the dialog for the document, filled from the remembered spec or a locked standard's first
  // preset; show() puts it up.
  static std::shared_ptr<HeadersSheet> make(Doc& doc);
  ~HeadersSheet() override;

  // Fills the default texts (always in the demonstration, else when every zone is empty; never under a
  // locked preset), shows the sheet and asks for a preview.
  void show(bool demo);

  // Document ▸ Remove Headers & Footers on the document: the engine takes away what it added, or an
  // alert says there was nothing.
  static void removeFrom(Doc& doc);

  // The spec of the form as it stands.
  Json spec() const;
  // Inserts macro `index` of HeaderFooter::macros into the zone last edited (at its cursor while it is
  // being edited), else at the end of the footer centre.
  void insertMacro(std::size_t index);
  void apply();

  Gtk::Entry& zone(std::size_t index) { return zones_[index]; }
  Gtk::Entry& from() { return from_; }
  Gtk::Entry& to() { return to_; }
  Gtk::CheckButton& allSheets() { return all_; }
  Gtk::CheckButton& someSheets() { return some_; }
  PopUpChoice& size() { return *size_; }
  PopUpChoice& margin() { return *margin_; }
  PopUpChoice& mode() { return *mode_; }
  PopUpChoice* preset() { return preset_; }
  Gtk::MenuButton& macros() { return macroButton_; }
  Gtk::Picture& preview() { return preview_; }
  // How many preview pictures were shown, and the bytes of the last.
  int previewsShown() const { return previewsShown_; }
  const std::vector<std::uint8_t>& previewBytes() const { return previewBytes_; }

 private:
  explicit HeadersSheet(Doc& doc);
  void build(Doc& doc);
  void setForm(const HeaderFooter::Form& form);
  HeaderFooter::Form form() const;
  void requestPreview();
  void runPreview();
  void showPreview(const std::optional<Json>& value);
  void presetChosen();
  void cancel();

  std::array<Gtk::Entry, 6> zones_;
  Gtk::Entry from_, to_, batesStart_, batesDigits_, batesPrefix_, batesSuffix_;
  Gtk::CheckButton all_{"All sheets"}, some_{"Sheets"};
  Gtk::MenuButton macroButton_;
  PopUpChoice* size_ = nullptr;
  PopUpChoice* margin_ = nullptr;
  PopUpChoice* mode_ = nullptr;
  PopUpChoice* preset_ = nullptr;
  Gtk::Picture preview_;
  std::unique_ptr<FormGrid> grid_;
  std::vector<Json> presets_;
  bool presetCustom_ = false;
  bool locked_ = false;
  bool settingUp_ = false;
  std::optional<std::size_t> lastZone_;
  HeaderFooter::PreviewTurns turns_;
  sigc::connection previewTimer_;
  int previewsShown_ = 0;
  std::vector<std::uint8_t> previewBytes_;
};

}  // namespace quova

#pragma once
// The link sheet: the modal sheet on a document window in which a link is made or changed: what a click
// does (go to a sheet, to a snapshot view, open a web address, open a file), the target's details, the
// border and the colour. It works on its own copy of the draft; the controls are read back into it before
// a pick and before saving. It ends with 1000 (Add Link / Save), 1001 (Cancel), 1100 (to pick a region)
// or 1101 (to pick a view); what follows is its owner's.
//
// Main thread only. Its owner keeps it until it has ended and releases it on a later turn.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/links/LinkDraft.hpp"

namespace quova {

class FormGrid;
class ListAlert;

class LinkSheet {
 public:
  static constexpr int save = 1000;
  static constexpr int cancel = 1001;
  static constexpr int pickRegion = 1100;
  static constexpr int pickView = 1101;

  // The sheet's names of the document's sheets: "n · label", or "Sheet n"; "Sheet 1" alone without pages.
  static std::vector<std::string> sheetTitles(const std::vector<Json>& pages);
  // The name of sheet `index`: its label, else "Sheet " and its number.
  static std::string sheetName(const std::vector<Json>& pages, long long index);
  // The page field's number: empty, unreadable and below 2 give 1.
  static long long pageNumber(const std::string& text);

  // `ended` gets the draft as read and the end code.
  LinkSheet(Gtk::Window& parent, LinkDraft draft, std::vector<Json> pages, std::optional<std::filesystem::path> document,
            std::function<void(const LinkDraft&, int code)> ended);
  ~LinkSheet();
  LinkSheet(const LinkSheet&) = delete;
  LinkSheet& operator=(const LinkSheet&) = delete;

  void begin();
  // The controls read into the draft.
  const LinkDraft& read();
  ListAlert& alert() { return *alert_; }
  Gtk::Window& window();

  // The controls, for tests and captures.
  Gtk::CheckButton& kindButton(const std::string& kind);
  Gtk::ComboBoxText& sheetChoice() { return *sheet_; }
  Gtk::ComboBoxText& fitChoice() { return *fit_; }
  Gtk::Entry& addressField() { return *url_; }
  Gtk::Entry& fileField() { return *file_; }
  Gtk::Entry& pageField() { return *page_; }
  Gtk::ComboBoxText& borderChoice() { return *border_; }
  Gtk::ColorButton& colourButton() { return *colour_; }
  std::string regionNote() const { return regionNote_->get_text(); }
  std::string viewNote() const { return viewNote_->get_text(); }

 private:
  void build();
  void turnOn(const std::string& kind);
  void chooseFile();

  LinkDraft draft_;
  std::vector<Json> pages_;
  std::optional<std::filesystem::path> document_;
  std::function<void(const LinkDraft&, int)> ended_;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<ListAlert> alert_;
  Gtk::Window& parent_;
  std::vector<std::pair<std::string, Gtk::CheckButton*>> kinds_;
  Gtk::ComboBoxText* sheet_ = nullptr;
  Gtk::ComboBoxText* fit_ = nullptr;
  Gtk::Label* regionNote_ = nullptr;
  Gtk::Label* viewNote_ = nullptr;
  Gtk::Entry* url_ = nullptr;
  Gtk::Entry* file_ = nullptr;
  Gtk::Entry* page_ = nullptr;
  Gtk::ComboBoxText* border_ = nullptr;
  Gtk::ColorButton* colour_ = nullptr;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

}  // namespace quova

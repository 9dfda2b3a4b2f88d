#pragma once
// The sheet that edits one item of a firm standard on the Profiles window: the item's controls filled
// from a copy of its value, a "Locked" box, a note, and Cancel and Done. Done (or Return) ends the sheet
// and hands the finished value to `done`, an empty value meaning that the item is to be removed; Cancel
// (or Escape, or closing the sheet) hands nothing back. The editor writes nothing itself.
//
// Main thread. The owner keeps the editor until `done` has run (or the sheet has ended) and releases
// it on a later turn.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"
#include "core/standards/StandardItem.hpp"

namespace quova {

class FormGrid;
class OptionsBar;
class Sheet;

class StandardItemEditor {
 public:
  StandardItemEditor(Gtk::Window& parent, StandardItem item, Json value, const std::optional<std::string>& tool,
                     std::string profileName, std::function<void(const Json&)> done);
  ~StandardItemEditor();
  StandardItemEditor(const StandardItemEditor&) = delete;
  StandardItemEditor& operator=(const StandardItemEditor&) = delete;

  void begin();
  // Done: the finished value to `done`, after the sheet has ended.
  void finish();
  // Cancel: the sheet ends, nothing is handed back.
  void cancel();
  // Called once when the sheet has ended, whichever way.
  std::function<void()> onEnded;

  StandardItem item() const { return item_; }
  const Json& value() const { return value_; }
  const std::string& tool() const { return tool_; }
  Sheet& sheet() { return *sheet_; }
  bool ended() const { return ended_; }
  int beeps() const { return beeps_; }

  // Tool styles.
  void chooseTool(const std::string& tool);
  void removeTool();
  // Hot colours.
  void resetColours();
  // Header presets and legend templates.
  void addPreset();
  void removePreset();
  void renamePreset();
  // Stamps.
  void captureStamps();
  void clearStamps();

  // The controls, for the window's tests and captures.
  Gtk::CheckButton& lockedBox() { return *lockedBox_; }
  Gtk::Button& doneButton() { return *doneButton_; }
  Gtk::Button& cancelButton() { return *cancelButton_; }
  Gtk::Button* removeToolButton() { return removeToolButton_; }
  OptionsBar* options() { return options_; }
  Gtk::DropDown* toolPopup() { return toolPopup_; }
  const std::vector<Gtk::ColorButton*>& wells() const { return wells_; }
  Gtk::TextView* listText() { return listText_; }
  Gtk::CheckButton* freeText() { return freeText_; }
  Gtk::DropDown* scalePopup() { return scalePopup_; }
  Gtk::DropDown* depthPopup() { return depthPopup_; }
  Gtk::DropDown* displayPopup(bool imperial) { return imperial ? impDisplay_ : metDisplay_; }
  Gtk::DropDown* precisionPopup(bool imperial) { return imperial ? impPrecision_ : metPrecision_; }
  Gtk::DropDown* rulePopup() { return rulePopup_; }
  Gtk::DropDown* presetPopup() { return presetPopup_; }
  Gtk::Entry* presetName() { return presetName_; }
  Gtk::Label* presetNote() { return presetNote_; }
  // The title of a pop-up's item.
  static std::string itemTitle(Gtk::DropDown& popup, guint position);

 private:
  Gtk::Widget* buildToolStyles();
  void buildColours(FormGrid& grid);
  void buildList(FormGrid& grid);
  void buildScale(FormGrid& grid);
  void buildFormats(FormGrid& grid);
  void buildAuthor(FormGrid& grid);
  void buildPresets(FormGrid& grid);
  void buildStamps(FormGrid& grid);
  void showTool();
  void markTool(const std::string& tool, bool marked);
  void fillPrecision(bool imperial, std::optional<int> current);
  void refreshPresets(std::size_t select);
  void presetChosen();
  void lockChanged();
  void ended(std::optional<Json> result);
  Gtk::DropDown* popup(const std::vector<std::string>& titles, std::size_t selected, const std::string& axName);

  StandardItem item_;
  Json value_;
  std::string tool_;
  std::string profileName_;
  std::function<void(const Json&)> done_;
  FormStyle style_;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  Gtk::CheckButton* lockedBox_ = nullptr;
  Gtk::Button* doneButton_ = nullptr;
  Gtk::Button* cancelButton_ = nullptr;
  Gtk::Button* removeToolButton_ = nullptr;
  OptionsBar* options_ = nullptr;
  Gtk::DropDown* toolPopup_ = nullptr;
  std::vector<Gtk::ColorButton*> wells_;
  Gtk::TextView* listText_ = nullptr;
  Gtk::CheckButton* freeText_ = nullptr;
  Gtk::DropDown* scalePopup_ = nullptr;
  Gtk::DropDown* depthPopup_ = nullptr;
  Gtk::DropDown* impDisplay_ = nullptr;
  Gtk::DropDown* impPrecision_ = nullptr;
  Gtk::DropDown* metDisplay_ = nullptr;
  Gtk::DropDown* metPrecision_ = nullptr;
  Gtk::DropDown* rulePopup_ = nullptr;
  Gtk::DropDown* presetPopup_ = nullptr;
  Gtk::Entry* presetName_ = nullptr;
  Gtk::Label* presetNote_ = nullptr;
  bool updating_ = false;
  bool ended_ = false;
  int beeps_ = 0;
};

}  // namespace quova

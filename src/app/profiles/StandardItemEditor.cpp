/*
 * Builds and runs the sheet for one item of a standard, working on its own copy in value_. The
 * constructor picks a builder by item. Tool styles, presets and stamps then write each edit into
 * value_ as it is made, while colour wells, lists, scale, measurement labels and the author rule
 * are read from their controls when finish() runs. Code that moves a pop-up or the lock box itself
 * sets updating_ around it, so that the handlers don't take the change for the user's. Both
 * endings meet in ended(), which runs the callbacks once: finish() brings the value, the sheet's
 * onEnd brings none.
 */
#include "app/profiles/StandardItemEditor.hpp"

#include <glibmm/main.h>

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/layout/OptionsBar.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "core/doctools/HeaderFooter.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/inspector/Legend.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/shell/ProductName.hpp"
#include "core/standards/MeasureFormat.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsEditor.hpp"

namespace quova {

namespace SE = StandardsEditor;

namespace {

// onEnd compares the response with Done alone, so Cancel's number has no meaning beyond being
// different from it.
constexpr int kItemEditorDone = 1000;
constexpr int kItemEditorCancel = 1001;
constexpr int kItemEditorWellWidth = 30;
constexpr int kItemEditorToolPopupWidth = 160;
constexpr int kItemEditorListHeight = 150;
constexpr int kItemEditorToolNoteWidth = 250;
// Two wordings for an empty stamps item: this one on opening and after Clear, the next one when a
// capture found no stamps to take.
constexpr std::string_view kItemEditorNoStamps = "No stamps yet.";
constexpr std::string_view kItemEditorNoStampsHere = "No stamps on this computer.";
constexpr std::string_view kItemEditorNoPresets = "Add Last Used takes the settings you last used on this computer.";

// Alpha is fixed at 1 here and in itemEditorColour(), so the wells show opaque colours and give
// opaque colours back.
Gdk::RGBA itemEditorRgba(const Colour& c) {
  Gdk::RGBA rgba;
  rgba.set_rgba(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue), 1.0f);
  return rgba;
}

Colour itemEditorColour(const Gdk::RGBA& rgba) { return {rgba.get_red(), rgba.get_green(), rgba.get_blue(), 1}; }

std::string itemEditorText(Gtk::TextView& view) {
  auto buffer = view.get_buffer();
  return buffer->get_text(buffer->begin(), buffer->end());
}

}  // namespace

// A value that isn't an object starts as an empty one, so that the code below can look things up
// by key. tool_ is worked out from value_, not from the parameter, which has been moved from by
// then; value_ must therefore stay declared before tool_ in the class.
StandardItemEditor::StandardItemEditor(Gtk::Window& parent, StandardItem item, Json value,
                                       const std::optional<std::string>& tool, std::string profileName,
                                       std::function<void(const Json&)> done)
    : item_(item),
      value_(value.is_object() ? std::move(value) : Json::object()),
      tool_(SE::firstTool(value_, tool)),
      profileName_(std::move(profileName)),
      done_(std::move(done)),
      style_(FormStyle::sheet()) {
  grid_ = std::make_unique<FormGrid>(style_, 2);
  auto* title = FormKit::title(style_, SE::editorTitle(item_));
  lockedBox_ = Gtk::make_managed<Gtk::CheckButton>("Locked");
  // Set before the handler is connected, so that the opening state doesn't count as a change.
  // Later settings from code go through showTool(), which uses updating_ for the same purpose.
  lockedBox_->set_active(SE::currentLocked(item_, value_, tool_));
  setTooltipText(*lockedBox_, SE::lockTooltip(profileName_));
  lockedBox_->signal_toggled().connect([this] { lockChanged(); });

  Gtk::Widget* content = nullptr;
  // The lock box is one widget and can have one place: buildToolStyles() puts it into its own
  // column, and for the other items it goes below their rows in the grid, followed by the note.
  if (item_ == StandardItem::toolStyles) {
    content = buildToolStyles();
  } else {
    switch (item_) {
      case StandardItem::hotColours:
        buildColours(*grid_);
        break;
      case StandardItem::subjects:
      case StandardItem::statuses:
        buildList(*grid_);
        break;
      case StandardItem::scale:
        buildScale(*grid_);
        break;
      case StandardItem::measureFormats:
        buildFormats(*grid_);
        break;
      case StandardItem::author:
        buildAuthor(*grid_);
        break;
      case StandardItem::headers:
      case StandardItem::legends:
        buildPresets(*grid_);
        break;
      case StandardItem::stamps:
        buildStamps(*grid_);
        break;
      default:
        break;
    }
    grid_->section();
    grid_->value(*lockedBox_);
    auto* note = FormKit::note(style_, SE::help(item_) + " Locked: every seat gets this and can't change it.");
    note->set_max_width_chars(static_cast<int>(style_.wide / 5));
    grid_->value(*note, FormWidth::wide());
    content = &grid_->sized();
  }

  cancelButton_ = FormKit::button(style_, "Cancel", [this] { cancel(); });
  doneButton_ = FormKit::button(style_, "Done", [this] { finish(); });
  std::vector<Gtk::Widget*> leading;
  // removeToolButton_ stays null for the other items, so users of removeToolButton() have to check
  // it.
  if (item_ == StandardItem::toolStyles) {
    removeToolButton_ = FormKit::button(style_, "Remove Tool", [this] { removeTool(); });
    setTooltipText(*removeToolButton_, "Take this tool's style out of the standard");
    leading.push_back(removeToolButton_);
  }
  auto* buttons = FormKit::buttonRow(style_, leading, {cancelButton_, doneButton_}, cancelButton_, doneButton_);

  auto* subtitle = Gtk::make_managed<Gtk::Label>(SE::editorSubtitle(profileName_));
  subtitle->set_xalign(0);
  AppCss::addFont(*subtitle, style_.fontSize - 2);
  AppCss::addColour(*subtitle, Theme::Token::textMuted);
  auto* stack = FormKit::sheetStack(style_, {title, subtitle, content, buttons}, {buttons});
  FormKit::header(style_, *stack, *title);

  sheet_ = std::make_unique<Sheet>(&parent, SE::editorTitle(item_), *stack);
  sheet_->onEnd = [this](int response) {
    // Done hands its value over itself; every other ending hands nothing back.
    if (response != kItemEditorDone) ended(std::nullopt);
  };
  // The first fill of the options column. The focus is taken after the sheet has been made from
  // the stack, since GTK can give the focus to a widget once it is inside a window.
  if (item_ == StandardItem::toolStyles) {
    showTool();
    toolPopup_->grab_focus();
  }
}

// onEnd is cleared first, so that nothing the sheet reports while it is destroyed can reach
// ended() on an object that is going away. Releasing an editor whose sheet is still open therefore
// runs neither `done` nor onEnded.
StandardItemEditor::~StandardItemEditor() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void StandardItemEditor::begin() { sheet_->begin(); }

// Gives an empty string for a position past the end. That includes GTK_INVALID_LIST_POSITION, the
// largest guint, which an empty pop-up reports as its selection, so finish() can pass
// get_selected() on unchecked.
std::string StandardItemEditor::itemTitle(Gtk::DropDown& popup, guint position) {
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(popup.get_model());
  if (!list || position >= list->get_n_items()) return "";
  return list->get_string(position);
}

// Made from strings, the pop-up has a Gtk::StringList as its model; markTool(), fillPrecision()
// and refreshPresets() cast it back to that to change titles in place. A `selected` past the end
// is ignored, which leaves the choice that GTK makes itself.
Gtk::DropDown* StandardItemEditor::popup(const std::vector<std::string>& titles, std::size_t selected,
                                         const std::string& axName) {
  std::vector<Glib::ustring> items(titles.begin(), titles.end());
  auto* dropDown = Gtk::make_managed<Gtk::DropDown>(items);
  if (selected < titles.size()) dropDown->set_selected(static_cast<guint>(selected));
  axLabel(*dropDown, axName);
  return dropDown;
}

// --- Tool styles.

Gtk::Widget* StandardItemEditor::buildToolStyles() {
  // The pop-up's positions are those of SE::styledTools(), and the handler below, chooseTool() and
  // markTool() all rely on it. The title says whether value_ has an entry for the tool. If tool_
  // isn't among them, position 0 is selected.
  const auto& tools = SE::styledTools();
  std::vector<std::string> titles;
  std::size_t selected = 0;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    titles.push_back(SE::toolTitle(tools[i], SE::hasEntry(value_, tools[i])));
    if (tools[i] == tool_) selected = i;
  }
  toolPopup_ = popup(titles, selected, "Tool");
  toolPopup_->set_size_request(kItemEditorToolPopupWidth, -1);
  AppCss::addFont(*toolPopup_, 11);
  toolPopup_->property_selected().signal_changed().connect([this] {
    // markTool() and chooseTool() move the selection themselves; without this check they would
    // come back in through chooseTool().
    if (updating_) return;
    const guint at = toolPopup_->get_selected();
    if (at < SE::styledTools().size()) chooseTool(SE::styledTools()[at]);
  });
  auto* toolLabel = Gtk::make_managed<Gtk::Label>("Tool");
  toolLabel->set_xalign(1);
  toolLabel->set_size_request(OptionsBar::columnLabel, -1);
  AppCss::addFont(*toolLabel, 11);
  AppCss::addColour(*toolLabel, Theme::Token::textMuted);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  header->set_valign(Gtk::Align::CENTER);
  header->append(*toolLabel);
  header->append(*toolPopup_);

  options_ = Gtk::make_managed<OptionsBar>(OptionsBar::Mode::column);
  options_->enforcesStandards = false;
  options_->setShowsTitle(false);
  // The change goes into value_ first, then the tool's title is marked as having an entry, and
  // then the bar is filled again from value_, so that it shows what is stored.
  options_->onChange = [this](const Json& change) {
    value_ = SE::withStyleChange(value_, tool_, change);
    markTool(tool_, true);
    showTool();
  };

  const FormStyle pane = FormStyle::pane();
  auto* lockColumn = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(pane.rowSpacing));
  // Lines the lock box up with the pop-up above it, which starts after the label's width plus the
  // header box's spacing of 4. A change of that spacing has to be made here too.
  lockColumn->set_margin_start(4 + OptionsBar::columnLabel);
  AppCss::addFont(*lockedBox_, 11);
  lockColumn->append(*lockedBox_);
  auto* note = FormKit::note(pane, SE::help(item_));
  note->set_size_request(kItemEditorToolNoteWidth, -1);
  // Keeps the text's own natural width small, so that the size request of 250 decides where the
  // note wraps, not the length of its sentence.
  note->set_max_width_chars(1);
  lockColumn->append(*note);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  column->set_halign(Gtk::Align::START);
  column->append(*header);
  column->append(*options_);
  // The column already puts 6 between its children, so the margin adds the rest of the section
  // spacing: for a spacing of 16 it would be 10, and 10 + 6 = 16.
  lockColumn->set_margin_top(static_cast<int>(pane.sectionSpacing) - 6);
  column->append(*lockColumn);
  return column;
}

// Runs both from the pop-up, when the selection already fits and the loop changes nothing, and
// from callers, when the pop-up has to follow. It changes which entry is shown and edited; value_
// keeps the edits made to the tool left behind.
void StandardItemEditor::chooseTool(const std::string& tool) {
  tool_ = tool;
  const auto& tools = SE::styledTools();
  for (std::size_t i = 0; i < tools.size(); ++i)
    if (tools[i] == tool && toolPopup_->get_selected() != i) {
      updating_ = true;
      toolPopup_->set_selected(static_cast<guint>(i));
      updating_ = false;
    }
  showTool();
}

// Rewrites one title of the tool pop-up when a tool gains or loses its entry, and does nothing if
// the title is already right. A string list can't change an item in place, so the item is
// replaced. That can disturb the selection when it is the selected one, hence the position read
// beforehand and set again, both under updating_.
void StandardItemEditor::markTool(const std::string& tool, bool marked) {
  const auto& tools = SE::styledTools();
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(toolPopup_->get_model());
  for (std::size_t i = 0; i < tools.size(); ++i) {
    if (tools[i] != tool) continue;
    const std::string title = SE::toolTitle(tool, marked);
    if (std::string(list->get_string(static_cast<guint>(i))) == title) return;
    const guint selected = toolPopup_->get_selected();
    updating_ = true;
    list->splice(static_cast<guint>(i), 1, {title});
    toolPopup_->set_selected(selected);
    updating_ = false;
    return;
  }
}

// Fills the bar and the lock box from value_ for tool_. Picking a tool, changing its style and
// removing it all end here. Without updating_ the lock shown for the new tool would be written
// back by lockChanged() as if the user had clicked it.
void StandardItemEditor::showTool() {
  options_->update(tool_, Json::array(), SE::shownStyle(value_, tool_), false);
  updating_ = true;
  lockedBox_->set_active(SE::currentLocked(item_, value_, tool_));
  updating_ = false;
}

// The pop-up stays on the tool: its title loses the mark, and the bar shows what SE::shownStyle()
// gives for a tool without an entry.
void StandardItemEditor::removeTool() {
  value_ = SE::withoutTool(value_, tool_);
  markTool(tool_, false);
  showTool();
}

// The lock belongs to the single tool here, so it is stored at once, before another tool is
// chosen. For the other items the box stands for the whole item and finish() reads it.
void StandardItemEditor::lockChanged() {
  if (updating_ || item_ != StandardItem::toolStyles) return;
  value_ = SE::withToolLock(value_, tool_, lockedBox_->get_active());
}

// --- Hot colours.

void StandardItemEditor::buildColours(FormGrid& grid) {
  std::vector<Gtk::Widget*> views;
  const auto shown = SE::wells(value_);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto* well = Gtk::make_managed<Gtk::ColorButton>(itemEditorRgba(SE::wellColour(shown[i].hex)));
    // The tooltip is also where the colour's name is kept: finish() reads it back from the well
    // for the stored entry, so a different tooltip text would change the saved name.
    setTooltipText(*well, shown[i].name);
    well->set_size_request(kItemEditorWellWidth, static_cast<int>(style_.fieldHeight));
    axLabel(*well, "Colour " + std::to_string(i + 1));
    wells_.push_back(well);
    views.push_back(well);
  }
  grid.row("Colours:", *FormKit::line(style_, views, 4));
  auto* reset = FormKit::button(style_, std::string(ProductName::display) + "'s Colours", [this] { resetColours(); });
  grid.value(*reset);
}

// Changes the wells alone; value_ follows in finish(). It stops at the shorter of the two lists:
// with 8 wells and 6 built-in colours, the last 2 wells would keep their colour and name.
void StandardItemEditor::resetColours() {
  const auto& builtIn = Theme::builtInHot();
  for (std::size_t i = 0; i < wells_.size() && i < builtIn.size(); ++i) {
    wells_[i]->set_rgba(itemEditorRgba(SE::wellColour(builtIn[i].hex)));
    setTooltipText(*wells_[i], builtIn[i].name);
  }
}

// --- Lists.

void StandardItemEditor::buildList(FormGrid& grid) {
  // The list is edited as one plain text. SE::listStart() makes that text from the value, and
  // SE::listFinished() turns it back in finish(); value_ isn't touched in between.
  const auto statuses = Profiles::statusValues(AppProfileHost::shared().store(), Standards::statusValues());
  const auto start = SE::listStart(item_, value_, statuses);
  listText_ = Gtk::make_managed<Gtk::TextView>();
  listText_->get_buffer()->set_text(start.text);
  listText_->set_left_margin(2);
  listText_->set_right_margin(2);
  listText_->set_top_margin(4);
  listText_->set_bottom_margin(4);
  // Long words break too, so no line is wider than the view; the scroller around it has no
  // horizontal scroll bar to reach the rest.
  listText_->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  AppCss::addFont(*listText_, style_.fontSize);
  axLabel(*listText_, std::string(StandardItems::title(item_)));
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll->set_has_frame(true);
  scroll->set_child(*listText_);
  scroll->set_size_request(static_cast<int>(style_.wide), kItemEditorListHeight);
  // The label's offset is the rounded-up font size, the text's top margin of 4 and 1 more: a size
  // of 12.5 gives 13 + 4 + 1 = 18. It has to follow a change of that margin.
  grid.tallRow("Values:", *scroll, std::ceil(style_.fontSize) + 4 + 1);
  freeText_ = Gtk::make_managed<Gtk::CheckButton>("Allow values not in the list");
  freeText_->set_active(start.freeText);
  grid.value(*freeText_);
}

// --- Default scale.

void StandardItemEditor::buildScale(FormGrid& grid) {
  // finish() hands the titles of the chosen items, not their positions, to SE::scaleFinished(), so
  // the titles are data as well as labels.
  const auto scale = SE::scaleChoice(value_, Settings::defaultScale());
  scalePopup_ = popup(scale.titles, scale.selected, "Default scale");
  const auto depth = SE::depthChoice(value_, Settings::volumeDepthUnit());
  depthPopup_ = popup(depth.titles, depth.selected, "Volume depth unit");
  grid.row("Default scale:", *scalePopup_);
  grid.row("Depth unit:", *depthPopup_);
}

// --- Measurement labels.

void StandardItemEditor::buildFormats(FormGrid& grid) {
  // Position i of the display pop-up has to be key i of SE::displayKeys(), since fillPrecision()
  // and finish() turn the position back into a key. That needs exactly one entry in
  // MeasureFormat::displays() for each key.
  for (bool imperial : {true, false}) {
    std::vector<std::string> titles;
    for (const auto& key : SE::displayKeys(imperial))
      for (const auto& d : MeasureFormat::displays())
        if (d.key == key) titles.emplace_back(d.title);
    auto* display = popup(titles, SE::displayIndex(value_, imperial), imperial ? "Imperial lengths" : "Metric lengths");
    auto* precision = popup({}, 0, imperial ? "Imperial precision" : "Metric precision");
    (imperial ? impDisplay_ : metDisplay_) = display;
    (imperial ? impPrecision_ : metPrecision_) = precision;
    // Comes after both members are set, as fillPrecision() works through them. The stored
    // precision counts for this first fill; once another display is picked, it belongs to a
    // different set of choices, and the handler passes none.
    fillPrecision(imperial, SE::storedPrecision(value_, imperial));
    display->property_selected().signal_changed().connect([this, imperial] { fillPrecision(imperial, std::nullopt); });
    grid.inlineRow(imperial ? "Imperial:" : "Metric:", {FormPair("", *display), FormPair("to", *precision)}, "fmt");
  }
}

void StandardItemEditor::fillPrecision(bool imperial, std::optional<int> current) {
  auto* display = imperial ? impDisplay_ : metDisplay_;
  auto* precision = imperial ? impPrecision_ : metPrecision_;
  const auto keys = SE::displayKeys(imperial);
  const std::string key = display->get_selected() < keys.size() ? keys[display->get_selected()] : "ftin";
  std::vector<Glib::ustring> titles;
  for (const auto& p : SE::precisions(key)) titles.push_back(p.title);
  auto list = std::dynamic_pointer_cast<Gtk::StringList>(precision->get_model());
  // Replaces the whole set of titles within the same model. The selection is set afterwards,
  // because the old position referred to the old titles.
  list->splice(0, list->get_n_items(), titles);
  precision->set_selected(static_cast<guint>(SE::precisionIndex(key, current)));
}

// --- Author.

void StandardItemEditor::buildAuthor(FormGrid& grid) {
  // The position itself, 0 or 1, goes to SE::authorFinished(), so the order of the titles carries
  // meaning.
  rulePopup_ =
      popup({std::string(SE::ruleTitles[0]), std::string(SE::ruleTitles[1])}, SE::ruleIndex(value_), "Author shown as");
  grid.row("Shown as:", *rulePopup_);
}

// --- Header presets and legend templates.

void StandardItemEditor::buildPresets(FormGrid& grid) {
  // Headers and legends share these controls and the methods below; they differ in wording and in
  // where addPreset() finds the last used settings.
  const bool headers = item_ == StandardItem::headers;
  presetPopup_ = popup({}, 0, headers ? "Preset" : "Template");
  presetPopup_->property_selected().signal_changed().connect([this] {
    if (!updating_) presetChosen();
  });
  presetName_ = Gtk::make_managed<Gtk::Entry>();
  axLabel(*presetName_, "Name");
  presetName_->signal_activate().connect([this] { renamePreset(); });
  presetNote_ = Gtk::make_managed<Gtk::Label>();
  presetNote_->set_xalign(0);
  presetNote_->set_wrap(true);
  presetNote_->set_max_width_chars(static_cast<int>(style_.wide / 5));
  AppCss::addFont(*presetNote_, style_.fontSize - 2);
  AppCss::addColour(*presetNote_, Theme::Token::textMuted);
  auto* add = FormKit::button(style_, "Add Last Used", [this] { addPreset(); });
  setTooltipText(*add, headers ? "The headers and footers last applied on this computer (Document \u25B8 Headers & "
                                  "Footers\u2026)"
                                : "The legend last inserted on this computer (Markups \u25B8 Insert Legend\u2026)");
  auto* remove = FormKit::button(style_, "Remove", [this] { removePreset(); });
  grid.row(headers ? "Preset:" : "Template:", *presetPopup_, FormWidth::wide());
  grid.row("Name:", *presetName_, FormWidth::wide());
  grid.value(*presetNote_, FormWidth::wide());
  grid.value(*FormKit::line(style_, {add, remove}, style_.buttonSpacing / 2));
  // Last, as it fills the pop-up, the name and the note, which must all exist by now.
  refreshPresets(0);
}

// Rebuilds the pop-up from value_ and selects a preset, clamped to the list: with 3 presets, a
// `select` of 5 gives position 2. The selection signal is held off by updating_, and
// presetChosen() is called directly at the end, so the name and note are refreshed once even when
// the position hasn't changed.
void StandardItemEditor::refreshPresets(std::size_t select) {
  const auto list = SE::presets(item_, value_);
  std::vector<Glib::ustring> titles;
  for (const auto& t : SE::presetTitles(list)) titles.push_back(t);
  auto model = std::dynamic_pointer_cast<Gtk::StringList>(presetPopup_->get_model());
  updating_ = true;
  model->splice(0, model->get_n_items(), titles);
  updating_ = false;
  const bool any = !list.empty();
  presetPopup_->set_sensitive(any);
  presetName_->set_sensitive(any);
  // Returns before the clamping below, where size() - 1 would wrap round for an empty list. The
  // disabled name field also tells finish() that there is no name to take over.
  if (!any) {
    presetName_->set_text("");
    presetNote_->set_text(std::string(kItemEditorNoPresets));
    return;
  }
  updating_ = true;
  presetPopup_->set_selected(static_cast<guint>(std::min(select, list.size() - 1)));
  updating_ = false;
  presetChosen();
}

void StandardItemEditor::presetChosen() {
  const auto list = SE::presets(item_, value_);
  const guint at = presetPopup_->get_selected();
  if (at >= list.size()) return;
  presetName_->set_text(json::str(list[at], "name").value_or(""));
  presetNote_->set_text(SE::presetNote(item_, list[at]));
}

// What SE::presetName() makes of the text and position is stored, not the typed text itself;
// refreshPresets() then puts the result into the field.
void StandardItemEditor::renamePreset() {
  auto list = SE::presets(item_, value_);
  const guint at = presetPopup_->get_selected();
  if (at >= list.size()) return;
  list[at]["name"] = SE::presetName(std::string(presetName_->get_text()), at);
  value_ = SE::withPresets(item_, value_, list);
  refreshPresets(at);
}

// Adds the computer's last used settings as a new preset and selects it. With 2 presets,
// SE::lastUsedPreset() gets 2, the position of the new one, and after the push refreshPresets()
// gets 3 - 1 = 2. If it gives no preset, the bell rings and value_ stays as it was.
void StandardItemEditor::addPreset() {
  auto& store = FileSettingsStore::standard();
  auto list = SE::presets(item_, value_);
  Json lastUsed = Json::object();
  if (item_ == StandardItem::headers)
    lastUsed = store.dictionary(HeaderFooter::specKey).value_or(Json::object());
  else if (store.dictionary("legendOptions"))
    lastUsed = Legend::lastOptions(store);
  auto preset = SE::lastUsedPreset(item_, lastUsed, list.size());
  if (!preset) {
    ++beeps_;
    sheet_->error_bell();
    return;
  }
  list.push_back(*preset);
  value_ = SE::withPresets(item_, value_, list);
  refreshPresets(list.size() - 1);
}

// The position that SE::afterRemoval() gives is clamped by refreshPresets(), and removing the last
// preset left disables the pop-up and the name.
void StandardItemEditor::removePreset() {
  auto list = SE::presets(item_, value_);
  const guint at = presetPopup_->get_selected();
  if (at >= list.size()) return;
  list.erase(list.begin() + at);
  value_ = SE::withPresets(item_, value_, list);
  refreshPresets(SE::afterRemoval(at));
}

// --- Stamps.

void StandardItemEditor::buildStamps(FormGrid& grid) {
  // Uses the presets' note label but makes no pop-up, so presetPopup_ stays null and finish()
  // skips its name check. A value without "items" is described as an empty list.
  presetNote_ = Gtk::make_managed<Gtk::Label>(
      SE::stampsNote(value_.contains("items") ? value_["items"] : Json::array(), kItemEditorNoStamps));
  presetNote_->set_xalign(0);
  presetNote_->set_wrap(true);
  presetNote_->set_max_width_chars(static_cast<int>(style_.wide / 5));
  AppCss::addFont(*presetNote_, style_.fontSize - 2);
  AppCss::addColour(*presetNote_, Theme::Token::textMuted);
  auto* use = FormKit::button(style_, "Use This Computer's Stamps", [this] { captureStamps(); });
  auto* clear = FormKit::button(style_, "Clear", [this] { clearStamps(); });
  grid.row("Stamps:", *presetNote_, FormWidth::wide());
  grid.value(*FormKit::line(style_, {use, clear}, style_.buttonSpacing / 2));
}

// Replaces the item's stamps, without merging, by those of this computer's tool chest.
void StandardItemEditor::captureStamps() {
  value_["items"] = SE::stampsOf(Settings::toolChest());
  presetNote_->set_text(SE::stampsNote(value_["items"], kItemEditorNoStampsHere));
}

void StandardItemEditor::clearStamps() {
  value_["items"] = Json::array();
  presetNote_->set_text(std::string(kItemEditorNoStamps));
}

// --- Ending.

void StandardItemEditor::finish() {
  if (ended_) return;
  // A name typed but not yet entered counts, as the field's editing ends with the sheet.
  if (presetPopup_ && presetName_->is_sensitive()) {
    const auto list = SE::presets(item_, value_);
    const guint at = presetPopup_->get_selected();
    if (at < list.size() && json::str(list[at], "name").value_or("") != std::string(presetName_->get_text()))
      renamePreset();
  }
  // Copied after the rename above, which writes to value_.
  Json result = value_;
  const bool locked = lockedBox_->get_active();
  switch (item_) {
    // Each edit and lock is in value_ already.
    case StandardItem::toolStyles:
      break;
    case StandardItem::hotColours: {
      Json colours = Json::array();
      // The array is built anew in the order of the wells. The last argument counts from 1, like
      // the wells' accessible names: the first well passes 1.
      for (std::size_t i = 0; i < wells_.size(); ++i)
        colours.push_back(
            SE::wellEntry(itemEditorColour(wells_[i]->get_rgba()), std::string(wells_[i]->get_tooltip_text()), i + 1));
      result["colours"] = colours;
      break;
    }
    case StandardItem::subjects:
    case StandardItem::statuses: {
      // An emptied list removes the item whatever the lock box shows.
      result = SE::listFinished(result, itemEditorText(*listText_), freeText_->get_active(), locked);
      // This case ends the sheet itself and skips SE::finished() below: SE::listFinished() has
      // already been given the lock.
      sheet_->end(kItemEditorDone);
      return ended(result);
    }
    case StandardItem::scale:
      result = SE::scaleFinished(result, itemTitle(*scalePopup_, scalePopup_->get_selected()),
                                 itemTitle(*depthPopup_, depthPopup_->get_selected()));
      break;
    case StandardItem::measureFormats: {
      // With no display selected the key stays empty, but a tag is still needed, so the precisions
      // of "ftin" or "mm" stand in. A precision position past the end falls back to the first tag,
      // which relies on SE::precisions() not being empty.
      auto side = [this](bool imperial) -> std::pair<std::string, int> {
        const auto keys = SE::displayKeys(imperial);
        auto* display = displayPopup(imperial);
        const std::string key = display->get_selected() < keys.size() ? keys[display->get_selected()] : "";
        const auto list = SE::precisions(key.empty() ? (imperial ? "ftin" : "mm") : key);
        const guint at = precisionPopup(imperial)->get_selected();
        return {key, at < list.size() ? list[at].tag : list.front().tag};
      };
      const auto [imperialKey, imperialTag] = side(true);
      const auto [metricKey, metricTag] = side(false);
      result = SE::formatsFinished(result, imperialKey, imperialTag, metricKey, metricTag);
      break;
    }
    case StandardItem::author:
      result = SE::authorFinished(result, rulePopup_->get_selected());
      break;
    // Headers, legends and stamps have kept value_ up to date as they were edited.
    default:
      break;
  }
  result = SE::finished(item_, result, locked);
  // The sheet ends before the value is handed over, so `done` doesn't run under an open sheet.
  // onEnd ignores this response, which leaves ended() to the next line.
  sheet_->end(kItemEditorDone);
  ended(result);
}

// Doesn't call ended() itself: the sheet's onEnd does so with no value, as it does for Escape and
// closing.
void StandardItemEditor::cancel() {
  if (!ended_) sheet_->end(kItemEditorCancel);
}

// ended_ is set before the callbacks run, so a call that comes back in does nothing. Both
// functions are moved into locals, which keeps them alive while they run and lets each run at most
// once. `done` comes first: the value is delivered before the owner hears that it can release the
// editor.
void StandardItemEditor::ended(std::optional<Json> result) {
  if (ended_) return;
  ended_ = true;
  auto done = std::move(done_);
  auto onEnded = std::move(this->onEnded);
  if (result && done) done(*result);
  if (onEnded) onEnded();
}

}  // namespace quova

/*
 * Builds the settings form once, fills it from the stored settings, and lets each control's signal
 * write its own setting. A change that open documents mirror is stored first and then sent to them
 * as an engine script or a document call, so a script built from the settings carries the new
 * value. The default-scale list is the exception in filling: it starts empty and gets its items
 * when the engine's presets arrive. The filling_ flag tells selections made in code from the
 * user's.
 */
#include "app/foundation/Tooltip.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/settings/SettingsWindow.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/settings/SettingsSeams.hpp"
#include "app/settings/Updater.hpp"
#include "app/shell/Tabs.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/Settings.hpp"
#include "core/settings/SettingsChoices.hpp"
#include "core/shell/ProductName.hpp"

namespace quova {

namespace C = SettingsChoices;

namespace {

// The one kept window, handed out by reference so that show() can set the pointer and the
// destructor can clear it.
SettingsWindow*& instance() {
  static SettingsWindow* window = nullptr;
  return window;
}

// The drop-down is a managed widget: the container it is put in owns it, and the window's members
// only point to it.
Gtk::DropDown* popup(const std::vector<std::string>& titles) {
  std::vector<Glib::ustring> items(titles.begin(), titles.end());
  return Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(items));
}

template <size_t N>
std::vector<std::string> titles(const std::array<std::string_view, N>& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Nothing selected becomes -1, because GTK's invalid position is the largest guint and has no int
// of its own.
int selected(Gtk::DropDown& d) {
  guint i = d.get_selected();
  return i == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(i);
}

// The compaction threshold reaches the engine that compacts appended saves.
std::string compactScript() {
  // The `?.` makes the call do nothing in an engine that has no setCompactAfter. A threshold of 20
  // gives "window.quova.setCompactAfter?.(20)".
  return "window.quova.setCompactAfter?.(" + std::to_string(Settings::compactAfter()) + ")";
}

}  // namespace

// Only the first call's `documents` is used; later calls present the existing window with the
// source it already has. A null parent leaves the earlier transient parent in place.
SettingsWindow& SettingsWindow::show(Documents documents, Gtk::Window* parent) {
  if (!instance()) instance() = new SettingsWindow(std::move(documents));
  if (parent) instance()->window_.set_transient_for(*parent);
  instance()->window_.present();
  return *instance();
}

SettingsWindow* SettingsWindow::existing() { return instance(); }

SettingsWindow::SettingsWindow(Documents documents) : documents_(std::move(documents)) {
  // While the window exists, "System" follows the desktop's dark preference.
  ThemeAppearance::start();
  window_.set_title("Settings");
  window_.set_resizable(false);
  window_.set_default_size(460, 430);
  // Closing only hides the window, so the next show() presents the same one with its controls as
  // they were left.
  window_.set_hide_on_close(true);
  build();
  // This must follow build(), since it fills the scale drop-down made there.
  loadPresets();
}

SettingsWindow::~SettingsWindow() {
  // Ended first, so that a preset answer still on its way does not reach a destroyed window.
  lifetime_.end();
  if (instance() == this) instance() = nullptr;
}

// Asks the source for the open documents at each push, so documents opened after the window was
// made are included. Null entries are skipped.
void SettingsWindow::forEachDocument(const std::function<void(Doc&)>& push) {
  if (!documents_) return;
  for (const auto& doc : documents_())
    if (doc) push(*doc);
}

// Most controls get their stored value before their signal is connected, so filling them in
// triggers no write; filling_ covers whatever still fires during the build.
void SettingsWindow::build() {
  filling_ = true;
  const FormStyle style = FormStyle::sheet();
  grid_ = std::make_unique<FormGrid>(style, 2);
  auto& g = *grid_;

  author_ = Gtk::make_managed<Gtk::Entry>();
  author_->set_text(Settings::authorName());
  axLabel(*author_, "Author name");
  axHelp(*author_, "Written into every markup you make");
  g.row("Author name:", *author_, FormWidth::wide());
  // Return and leaving the field both commit the name. When both happen for one edit, the second
  // finds the name already stored and does nothing.
  author_->signal_activate().connect([this] { authorChanged(); });
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([this] { authorChanged(); });
  author_->add_controller(focus);
  SettingsSeams::addAuthorRow(g);
  auto* note = FormKit::note(style,
                             "The author name is written into every markup you make. Tool defaults are remembered as "
                             "you change them in the options row under the toolbar.");
  note->set_max_width_chars(-1);
  note->set_size_request(static_cast<int>(style.wide), -1);
  g.value(*note, FormWidth::wide());

  g.section();
  theme_ = popup(titles(C::themeTitles));
  theme_->set_selected(static_cast<guint>(C::themeIndex(Settings::theme())));
  g.row("Appearance:", *theme_, FormWidth::wide());
  theme_->property_selected().signal_changed().connect([this] { themeChanged(); });

  // The list stays empty until showPresets fills it, which may be after the window is on screen.
  scale_ = popup({});
  g.row("Default scale:", *scale_, FormWidth::wide());
  SettingsSeams::lockScale(*scale_);
  scale_->property_selected().signal_changed().connect([this] { scaleChanged(); });

  std::vector<std::string> autosaveTitles;
  for (auto m : C::autosaveChoices) autosaveTitles.push_back(C::autosaveTitle(m));
  autosave_ = popup(autosaveTitles);
  autosave_->set_selected(static_cast<guint>(C::autosaveIndex(Settings::autosaveMinutes())));
  g.row("Autosave:", *autosave_, FormWidth::wide());
  autosave_->property_selected().signal_changed().connect([this] { autosaveChanged(); });

  // The choices are worked out from the stored threshold, so the list is kept: compactChanged must
  // look up the chosen position in the same list the titles came from.
  compactChoices_ = C::compactChoices(Settings::compactAfter());
  std::vector<std::string> compactTitles;
  for (auto n : compactChoices_) compactTitles.push_back(C::compactTitle(n));
  compact_ = popup(compactTitles);
  compact_->set_selected(static_cast<guint>(C::compactIndex(compactChoices_, Settings::compactAfter())));
  axLabel(*compact_, "Compact files");
  setTooltipText(*compact_, 
      "Each save appends to the file; after this many, the save writes the file whole again (never a digitally "
      "signed file)");
  g.row("Compact files:", *compact_, FormWidth::wide());
  compact_->property_selected().signal_changed().connect([this] { compactChanged(); });

  pitch_ = popup(titles(C::pitchTitles));
  pitch_->set_selected(Settings::compactRows() ? 1 : 0);
  axLabel(*pitch_, "Panel rows");
  g.row("Panel rows:", *pitch_, FormWidth::wide());
  pitch_->property_selected().signal_changed().connect([this] {
    if (!filling_) Settings::setRowPitch(C::pitchValue(selected(*pitch_)));
  });

  order_ = popup(titles(C::orderTitles));
  order_->set_selected(static_cast<guint>(C::orderIndex(Settings::rightColumnOrder())));
  axLabel(*order_, "Right column order");
  g.row("Right column:", *order_, FormWidth::wide());
  order_->property_selected().signal_changed().connect([this] {
    if (!filling_) Settings::setRightColumnOrder(C::orderValue(selected(*order_)));
  });

  g.section();
  auto check = [&](const std::string& title, bool on) {
    auto* box = Gtk::make_managed<Gtk::CheckButton>(title);
    box->set_active(on);
    g.value(*box);
    return box;
  };
  reopen_ = check("Reopen documents at launch", Settings::reopenDocuments());
  reopen_->signal_toggled().connect([this] { Settings::setReopenDocuments(reopen_->get_active()); });
  tabs_ = check("Open documents in tabs", Tabs::openInTabs());
  setTooltipText(*tabs_, "Opens new documents as tabs of the front window");
  // The open documents are handed over with the switch, or an empty list when the window has no
  // source.
  tabs_->signal_toggled().connect([this] { Tabs::setOpenInTabs(tabs_->get_active(), documents_ ? documents_() : std::vector<std::shared_ptr<Doc>>{}); });
  spelling_ = check("Check spelling while typing", Settings::checkSpelling());
  setTooltipText(*spelling_, 
      "Underline misspelt words in text boxes, callouts, notes and comments, and offer corrections on right-click");
  spelling_->signal_toggled().connect([this] {
    // Stored before the script is made, because editingOptionsScript takes no argument and draws
    // on the settings.
    Settings::setCheckSpelling(spelling_->get_active());
    const std::string script = Settings::editingOptionsScript();
    forEachDocument([&](Doc& doc) { doc.call(script); });
  });
  updates_ = check("Automatically check for updates", Updater::shared().automaticallyChecks());
  updates_->signal_toggled().connect([this] { Updater::shared().setAutomaticallyChecks(updates_->get_active()); });
  ocrAuto_ = check("Recognise text on scanned sheets automatically", Settings::ocrAutomatic());
  setTooltipText(*ocrAuto_, "When a sheet's title block is a picture with no text, " + std::string(ProductName::display) +
                             " reads it on this computer to find the sheet number");
  ocrAuto_->signal_toggled().connect([this] {
    Settings::setOcrAutomatic(ocrAuto_->get_active());
    forEachDocument([](Doc& doc) { Ocr::pushAuto(doc); });
  });

  g.section();
  SettingsSeams::addProfileRows(g);
  SettingsSeams::addShortcutRow(g);

  // The rows are all in the grid by now; the window takes the finished stack as its only child.
  auto* stack = FormKit::sheetStack(style, {&g.sized()});
  window_.set_child(*stack);
  filling_ = false;
}

// An unchanged name is neither stored nor sent, so merely tabbing through the field costs the
// documents nothing. The script carries the name as quoted by engine::single, which keeps a quote
// mark in it from ending the string.
void SettingsWindow::authorChanged() {
  std::string name = author_->get_text();
  if (name == Settings::authorName()) return;
  Settings::setAuthorName(name);
  const std::string script = "window.quova.setAuthor(" + engine::single(Settings::authorName()) + ")";
  forEachDocument([&](Doc& doc) { doc.call(script); });
}

void SettingsWindow::themeChanged() {
  if (filling_) return;
  // No selection (-1) counts as the first theme, and 2 is the highest position read from the
  // values.
  int i = std::max(0, selected(*theme_));
  std::string value(C::themeValues[static_cast<size_t>(std::min(i, 2))]);
  Settings::setTheme(value);
  ThemeAppearance::apply(value);
}

void SettingsWindow::loadPresets() {
  auto docs = documents_ ? documents_() : std::vector<std::shared_ptr<Doc>>{};
  // With no document to ask, the list is built at once from enginePresets without an engine
  // answer.
  if (docs.empty() || !docs.front()) return showPresets(C::enginePresets(std::nullopt));
  // The oldest open document's engine lists its presets.
  docs.front()->evaluateText("window.quova.presets()", lifetime_.guard([this](std::optional<std::string> text) {
    showPresets(C::enginePresets(text));
  }));
}

// presets_ and the drop-down's items are made in the same order, so a selected position is also an
// index into presets_. scaleChanged depends on this.
void SettingsWindow::showPresets(std::vector<Json> engine) {
  presets_ = C::withProfilePresets(std::move(engine), SettingsSeams::profileScalePresets());
  std::vector<Glib::ustring> items;
  for (const auto& p : presets_) items.push_back(C::presetTitle(p));
  // Replacing the model moves the selection and fires the change signal; without the flag that
  // would overwrite the stored default scale.
  filling_ = true;
  scale_->set_model(Gtk::StringList::create(items));
  auto index = C::scaleIndex(presets_, Settings::defaultScale());
  // A stored scale that is not among the presets leaves the drop-down with nothing selected
  // instead of showing a wrong one.
  scale_->set_selected(index ? static_cast<guint>(*index) : GTK_INVALID_LIST_POSITION);
  filling_ = false;
  presetsLoaded_ = true;
}

void SettingsWindow::scaleChanged() {
  if (filling_) return;
  int i = selected(*scale_);
  // The drop-down can have no selection, and a position is used only if a preset stands behind it.
  if (i < 0 || static_cast<size_t>(i) >= presets_.size()) return;
  auto stored = C::presetToStore(presets_[static_cast<size_t>(i)]);
  if (!stored) return;
  // The same JSON text is stored and sent, so the setting and the open documents agree.
  const std::string text = Doc::json(*stored);
  Settings::setDefaultScale(text);
  forEachDocument([&](Doc& doc) { doc.call("window.quova.setDefaultScale(" + text + ")"); });
}

void SettingsWindow::autosaveChanged() {
  if (filling_) return;
  int i = std::max(0, selected(*autosave_));
  // Positions are held to 0 through 4: no selection gives the first choice, and 7 would give the
  // one at 4.
  Settings::setAutosaveMinutes(C::autosaveChoices[static_cast<size_t>(std::min(i, 4))]);
  const std::string compact = compactScript();
  forEachDocument([&](Doc& doc) {
    doc.pushAutosave();
    // The autosave push goes to every document, the compaction script only to those whose engine
    // is ready to take a call.
    if (doc.isReady()) doc.call(compact);
  });
}

void SettingsWindow::compactChanged() {
  if (filling_) return;
  int i = std::max(0, selected(*compact_));
  // An empty or shorter list stores nothing.
  if (static_cast<size_t>(i) >= compactChoices_.size()) return;
  Settings::setCompactAfter(compactChoices_[static_cast<size_t>(i)]);
  const std::string compact = compactScript();
  forEachDocument([&](Doc& doc) {
    if (doc.isReady()) doc.call(compact);
  });
}

}  // namespace quova

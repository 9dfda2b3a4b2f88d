/*
 * Joins one document window to the shared command logic. Engine messages arrive through the router
 * and open sheets, pop up the menu or go to CommandMessages, while results return to the engine as
 * scripts through doc_. Other logic, such as StyleCommands and ScaleCommands, gets this object as
 * its view of the window. An ended sheet is released on a later turn, never from inside its own
 * callback.
 */
#include "app/commands/DocCommands.hpp"

#include <algorithm>
#include <map>

#include "app/commands/CalibrateSheet.hpp"
#include "app/commands/ContextMenu.hpp"
#include "app/commands/ScaleSheet.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/layout/ToolPalette.hpp"
#include "app/shell/AppServices.hpp"
#include "core/commands/CommandMessages.hpp"
#include "core/commands/ContextActions.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/commands/ScaleCommands.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "core/standards/Standards.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

namespace {
// Null while the document has no web view, so callers test the result before use.
Gtk::Widget* webWidget(Doc& doc) { return doc.web() ? Glib::wrap(GTK_WIDGET(doc.web())) : nullptr; }
}  // namespace

// weak_from_this() gives an empty pointer until a shared_ptr owns the Doc, so this object must be
// made after that, not in the Doc constructor.
DocCommands::DocCommands(Doc& doc) : doc_(doc), engine_(doc.weak_from_this()), styles_(*this) {
  styles_.reloadDefaults();
  // The defaults are read once above and again at each settings change, for as long as
  // settingsObserver_ is held.
  settingsObserver_ = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange),
                                                                  [this](const Notification&) { styles_.reloadDefaults(); });
  auto& messages = doc.messages();
  // Registers a handler for one message type and keeps its subscription in messages_, so it lasts
  // as long as this object holds it. The router's second argument is dropped.
  auto on = [&](const char* type, std::function<void(const Json&)> handle) {
    messages_.push_back(
        messages.add({type}, [handle = std::move(handle)](const Json& body, const std::string&) { handle(body); }));
  };
  on("viewport", [this](const Json& body) {
    // A body that yields no region is ignored. The false says that the sheet was not opened for
    // measuring.
    if (auto region = CommandMessages::viewport(body, pageIndex())) showSetScale(std::move(region), false);
  });
  on("calibrate", [this](const Json& body) {
    if (auto line = CommandMessages::calibrate(body, pageIndex())) calibrateDialog(line->page, line->points);
  });
  on("context", [this](const Json& body) { contextMessage(body); });
  // A message without text empties selectedText_, after which copySelectedText() returns false.
  on("textSelection", [this](const Json& body) { selectedText_ = json::str(body, "text").value_or(""); });
  on("typedLength", [this](const Json& body) { CommandMessages::typedLength(*this, body); });
  on("cutout", [this](const Json& body) { CommandMessages::cutout(*this, body); });
  on("dynamicFill", [this](const Json& body) { CommandMessages::dynamicFill(*this, body); });
  // The sheets changed: the scale prompt may be shown again.
  on("pages", [this](const Json&) { scalePrompted_.clear(); });
}

// Defined here because the unique_ptr members need the complete sheet and menu types, which the
// header only declares.
DocCommands::~DocCommands() = default;

void DocCommands::releaseLater(std::function<void()> release) { runOnMain(lifetime_.guard(std::move(release))); }

// --- Tools and styles ---------------------------------------------------------------------------------

void DocCommands::updateOptionsBar(const std::optional<std::vector<Json>>& records) {
  auto input = styles_.optionsBarInput(records);
  const bool paletteOut = Settings::toolPaletteVisible();
  // Set before update(), so that the bar already knows whether the palette is out when it gets the
  // new input.
  doc_.optionsBar().suppressed = paletteOut;
  doc_.optionsBar().update(doc_.tool(), input.records, input.style, false);
  // While the palette is out it carries the options of the focused document.
  if (!paletteOut || !ToolPalette::exists() || doc_.app().focusedDoc().get() != &doc_) return;
  // The palette is shared between documents and may keep this target after the document has
  // closed. A weak pointer lets the callbacks do nothing then, and currentTool answers "select".
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  ToolPalette::Target target;
  target.chooseTool = [weak](const std::string& tool, bool sticky) {
    if (auto doc = weak.lock()) doc->commands().chooseTool(tool, sticky);
  };
  target.currentTool = [weak] {
    auto doc = weak.lock();
    return doc ? doc->tool() : std::string("select");
  };
  target.changeStyle = [weak](const Json& changes) {
    if (auto doc = weak.lock()) doc->commands().changeStyle(changes);
  };
  ToolPalette::shared().update(std::move(target), doc_.tool(), input.records, input.style);
}

void DocCommands::setDefaultDepth(double depth, const std::string& unit) {
  std::vector<EngineChannel*> windows;
  for (const auto& d : doc_.app().docs()) windows.push_back(&d->commands().engine());
  // With no open documents listed, the depth still goes to this window's own engine.
  if (windows.empty()) windows.push_back(&engine());
  StyleCommands::setDefaultDepth(depth, unit, windows);
}

// --- Scale and calibration ----------------------------------------------------------------------------

void DocCommands::showSetScale(std::optional<ScaleRegion> region, bool forMeasuring) {
  ScaleCommands::askSetScale(*this, std::move(region), forMeasuring, lifetime_.guard([this](ScaleCommands::SetScaleDialog dialog) {
    // Runs only when the engine has answered. Assigning here destroys a sheet object still held
    // from an earlier call.
    scaleSheet_ = std::make_unique<ScaleSheet>(doc_.window(), std::move(dialog));
    ScaleSheet* sheet = scaleSheet_.get();
    sheet->onSetScale = [this](const std::string& script) { doc_.call(script); };
    // Only arms the tool, for one use. The Calibrate sheet opens later, when the engine sends
    // "calibrate" with the measured line.
    sheet->onCalibrateInstead = [this] { chooseTool("calibrate", false); };
    sheet->onEnded = [this, sheet] {
      releaseLater([this, sheet] {
        // The pointer is compared because a new sheet may have taken the place before the release
        // runs. If A ends and B is opened first, A's release finds B here and leaves it alone.
        if (scaleSheet_.get() == sheet) scaleSheet_.reset();
      });
    };
    sheet->begin();
  }));
}

void DocCommands::calibrateDialog(std::int64_t page, const Json& points) {
  ScaleCommands::askCalibrate(*this, page, points, lifetime_.guard([this](ScaleCommands::CalibrateDialog dialog) {
    openCalibrate(std::move(dialog));
  }));
}

// With the count already known, this overload skips the question to the engine and opens the sheet
// at once.
void DocCommands::calibrateDialog(std::int64_t page, const Json& points, std::int64_t sameCount) {
  openCalibrate(ScaleCommands::calibrateDialog(page, points, sameCount, pageCount()));
}

void DocCommands::openCalibrate(ScaleCommands::CalibrateDialog dialog) {
  calibrateSheet_ = std::make_unique<CalibrateSheet>(doc_.window(), std::move(dialog));
  CalibrateSheet* sheet = calibrateSheet_.get();
  sheet->onCalibrate = [this](std::optional<std::string> script) {
    if (script)
      doc_.call(*script);
    else
      beep();
  };
  // Follows the same deferred release as the Set Scale sheet, with the same check for a successor.
  sheet->onEnded = [this, sheet] {
    releaseLater([this, sheet] {
      if (calibrateSheet_.get() == sheet) calibrateSheet_.reset();
    });
  };
  sheet->begin();
}

// --- Context menu -------------------------------------------------------------------------------------

void DocCommands::showContextMenu(double x, double y, const std::vector<std::string>& ids, const std::string& text) {
  Gtk::Widget* over = webWidget(doc_);
  if (!over) return;
  ContextMenuModel::Input input;
  input.ids = ids;
  input.text = text;
  // The engine selects a link that was right-clicked before it asks for the menu.
  input.linkSelected = doc_.linkEditing().selectedLink().has_value();
  // An unset preference counts as no custom statuses; the standard ones are still passed.
  auto custom = Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{});
  input.statuses = ContextMenuModel::statusChoices(Standards::statusValues(), custom);
  // The old menu is released first. The assignment alone would build the new popover on the web
  // view while the old one was still attached.
  contextMenu_.reset();
  contextMenu_ = std::make_unique<ContextMenu>(*over, ContextMenuModel::build(input),
                                               [this](const Command& command, const std::string& value) {
                                                 if (!command.perform) return;
                                                 // Both objects live only for this call, so a command
                                                 // must not keep the context or its window pointer
                                                 // for later work.
                                                 WindowCommands window(doc_);
                                                 CommandContext context{nullptr, &window, value};
                                                 command.perform(context);
                                               });
  contextMenu_->popup(x, y);
}

void DocCommands::contextMessage(const Json& body) {
  auto request = CommandMessages::context(body);
  // Unlike "textSelection", a message without text leaves the earlier selection as it was. The
  // menu itself still gets an empty text in that case.
  if (request.text) selectedText_ = *request.text;
  showContextMenu(request.x, request.y, request.ids, request.text.value_or(""));
}

bool DocCommands::copySelectedText(Glib::RefPtr<Gdk::Clipboard> clipboard) {
  // Tested before the clipboard is touched, so an empty selection does not wipe what the user
  // copied earlier.
  if (selectedText_.empty()) return false;
  if (!clipboard) clipboard = doc_.window().get_display()->get_clipboard();
  clipboard->set_text(selectedText_);
  return true;
}

void DocCommands::markupSelectedText(const std::string& kind) {
  // The markup kind also serves as the tool name under which the style is looked up.
  ContextActions::markupSelectedText(*this, selectedText_, kind, style(kind));
}

// --- CommandDocument ----------------------------------------------------------------------------------

const std::vector<Json>& DocCommands::pages() const { return doc_.pages(); }
// These accessors read doc_ at each call and keep no copy, so the command logic sees the present
// state of the document.
const std::vector<std::string>& DocCommands::selection() const { return doc_.selection(); }
const Json* DocCommands::markup(const std::string& id) const { return doc_.mirror().markup(id); }
std::int64_t DocCommands::pageIndex() const { return doc_.pageIndex(); }
std::int64_t DocCommands::pageCount() const { return doc_.pageCount(); }
std::string DocCommands::tool() const { return doc_.tool(); }
bool DocCommands::ready() const { return doc_.isReady(); }
// Handed out as a mutable reference: the command logic can change the set, and the "pages" handler
// clears it.
std::set<long long>& DocCommands::scalePrompted() { return scalePrompted_; }
bool DocCommands::showsSheet() const { return doc_.showsSheet(); }

void DocCommands::beep() {
  if (auto display = doc_.window().get_display()) display->beep();
}

void DocCommands::alert(const std::string& title, const std::string& text) { doc_.alert(title, text); }

void DocCommands::focusDrawing() {
  Gtk::Widget* web = webWidget(doc_);
  if (!web) return;
  Gtk::Widget* focus = doc_.window().get_focus();
  // Walks up from the focused widget, and leaves the focus alone if it is already inside the web
  // view. With nothing focused the loop is skipped and the view takes the focus.
  for (Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == web) return;
  }
  // Someone typing is not interrupted. In GTK 4 an entry's focus sits on its inner Gtk::Text,
  // which is why that type is tested and not Gtk::Entry.
  if (focus && (dynamic_cast<Gtk::Text*>(focus) || dynamic_cast<Gtk::TextView*>(focus))) return;
  web->grab_focus();
}

// Arms the picture tool with the signature, the date beside it as the preference says; the next click places it.
void DocCommands::useSignature(const Json& entry) {
  // The scripts go out in list order, and the drawing takes the focus only after the last one.
  for (const auto& script : Signatures::useScripts(entry, Signatures::dateBeside(Settings::store()))) doc_.call(script);
  focusDrawing();
}

}  // namespace quova

#include "app/commands/DocCommands.hpp"

#include <algorithm>
#include <map>

#include "app/chest/AddToToolChest.hpp"
#include "app/commands/CalibrateSheet.hpp"
#include "app/commands/ContextMenu.hpp"
#include "app/commands/ScaleSheet.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/commands/CommandMessages.hpp"
#include "core/commands/ContextActions.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/commands/ScaleCommands.hpp"
#include "core/commands/StandardChecks.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/shell/MenuActions.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

namespace {
struct Entry {
  std::weak_ptr<Doc> doc;
  std::unique_ptr<DocCommands> commands;
};
std::map<const Doc*, Entry>& registry() {
  static std::map<const Doc*, Entry> map;
  return map;
}

const std::vector<Json> noRecords;
const std::vector<std::string> noIds;

Gtk::Widget* webWidget(Doc& doc) { return doc.web() ? Glib::wrap(GTK_WIDGET(doc.web())) : nullptr; }
}  // namespace

DocCommands& DocCommands::of(Doc& doc) {
  auto& map = registry();
  std::erase_if(map, [](const auto& item) { return item.second.doc.expired(); });
  auto it = map.find(&doc);
  if (it == map.end()) {
    Entry entry{doc.weak_from_this(), nullptr};
    it = map.emplace(&doc, std::move(entry)).first;
    it->second.commands = std::make_unique<DocCommands>(doc);
  }
  return *it->second.commands;
}

CommandServices& DocCommands::services() {
  static CommandServices s;
  return s;
}

DocCommands::DocCommands(Doc& doc) : doc_(doc.weak_from_this()), engine_(doc.weak_from_this()), styles_(*this) {
  styles_.reloadDefaults();
  settingsObserver_ = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange),
                                                                  [this](const Notification&) { styles_.reloadDefaults(); });
}

DocCommands::~DocCommands() = default;

void DocCommands::releaseLater(std::function<void()> release) {
  std::weak_ptr<char> alive = alive_;
  runOnMain([alive, release = std::move(release)] {
    if (alive.lock()) release();
  });
}

// --- Tools and styles ---------------------------------------------------------------------------------

void DocCommands::updateOptionsBar(const std::optional<std::vector<Json>>& records) {
  auto d = doc();
  if (!d) return;
  auto input = styles_.optionsBarInput(records);
  d->optionsBar().suppressed = Settings::toolPaletteVisible();
  d->optionsBar().update(d->tool, input.records, input.style, false);
}

void DocCommands::setDefaultDepth(Doc& doc, double depth, const std::string& unit) {
  std::vector<std::shared_ptr<Doc>> docs = AppDelegate::shared().docs();
  if (docs.empty()) docs.push_back(doc.shared_from_this());
  std::vector<EngineChannel*> windows;
  for (const auto& d : docs) windows.push_back(&DocCommands::of(*d).engine());
  StyleCommands::setDefaultDepth(depth, unit, windows);
}

// --- Scale and calibration ----------------------------------------------------------------------------

void DocCommands::showSetScale(std::optional<ScaleRegion> region, bool forMeasuring) {
  std::weak_ptr<char> alive = alive_;
  ScaleCommands::askSetScale(*this, std::move(region), forMeasuring, [this, alive](ScaleCommands::SetScaleDialog dialog) {
    if (!alive.lock()) return;
    auto d = doc();
    if (!d) return;
    scaleSheet_ = std::make_unique<ScaleSheet>(d->window(), std::move(dialog));
    ScaleSheet* sheet = scaleSheet_.get();
    sheet->onSetScale = [this](const std::string& script) {
      if (auto d = doc()) d->call(script);
    };
    sheet->onCalibrateInstead = [this] { chooseTool("calibrate", false); };
    sheet->onEnded = [this, sheet] {
      releaseLater([this, sheet] {
        if (scaleSheet_.get() == sheet) scaleSheet_.reset();
      });
    };
    sheet->begin();
  });
}

void DocCommands::calibrateDialog(std::int64_t page, const Json& points) {
  std::weak_ptr<char> alive = alive_;
  ScaleCommands::askCalibrate(*this, page, points, [this, alive](ScaleCommands::CalibrateDialog dialog) {
    if (alive.lock()) openCalibrate(std::move(dialog));
  });
}

void DocCommands::calibrateDialog(std::int64_t page, const Json& points, std::int64_t sameCount) {
  openCalibrate(ScaleCommands::calibrateDialog(page, points, sameCount, pageCount()));
}

void DocCommands::openCalibrate(ScaleCommands::CalibrateDialog dialog) {
  auto d = doc();
  if (!d) return;
  calibrateSheet_ = std::make_unique<CalibrateSheet>(d->window(), std::move(dialog));
  CalibrateSheet* sheet = calibrateSheet_.get();
  sheet->onCalibrate = [this](std::optional<std::string> script) {
    auto d = doc();
    if (!d) return;
    if (script)
      d->call(*script);
    else
      beep();
  };
  sheet->onEnded = [this, sheet] {
    releaseLater([this, sheet] {
      if (calibrateSheet_.get() == sheet) calibrateSheet_.reset();
    });
  };
  sheet->begin();
}

// --- Context menu -------------------------------------------------------------------------------------

void DocCommands::showContextMenu(double x, double y, const std::vector<std::string>& ids, const std::string& text) {
  auto d = doc();
  if (!d) return;
  Gtk::Widget* over = webWidget(*d);
  if (!over) return;
  auto& s = services();
  ContextMenuModel::Input input;
  input.ids = ids;
  input.text = text;
  input.linkSelected = s.linkSelected ? s.linkSelected(*d) : false;
  if (s.statuses) {
    input.statuses = s.statuses();
  } else {
    auto custom = Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{});
    input.statuses = ContextMenuModel::statusChoices(StandardChecks::statusList(), custom);
  }
  contextMenu_.reset();
  contextMenu_ = std::make_unique<ContextMenu>(*over, ContextMenuModel::build(input),
                                               [this](const std::string& action, const std::string& value) {
                                                 perform(action, value);
                                               });
  contextMenu_->popup(x, y);
}

void DocCommands::viewportMessage(const Json& body) {
  if (auto region = CommandMessages::viewport(body, pageIndex())) showSetScale(std::move(region), false);
}

void DocCommands::calibrateMessage(const Json& body) {
  if (auto line = CommandMessages::calibrate(body, pageIndex())) calibrateDialog(line->page, line->points);
}

void DocCommands::contextMessage(const Json& body) {
  auto request = CommandMessages::context(body);
  if (request.text)
    if (auto d = doc()) d->selectedText = *request.text;
  showContextMenu(request.x, request.y, request.ids, request.text.value_or(""));
}

void DocCommands::perform(const std::string& action, const std::string& value) {
  auto d = doc();
  if (!d) return;
  auto& s = services();
  auto run = [&](const std::function<void(Doc&)>& service) {
    if (service) service(*d);
  };
  if (action == "ctxCopyText") copySelectedText();
  else if (action == "ctxMarkupText") markupSelectedText(value.empty() ? "highlight" : value);
  else if (action == "markText") run(s.markTextForRedaction);
  else if (action == "ctxSearchText") searchSelectedText();
  else if (action == "ctxFollowLink") run(s.followSelectedLink);
  else if (action == "ctxEditLink") run(s.editSelectedLink);
  else if (action == "ctxRemoveLink") run(s.removeSelectedLink);
  else if (action == "ctxDelete") ContextActions::deleteSelection(*this);
  else if (action == "ctxDuplicate") ContextActions::duplicateSelection(*this);
  else if (action == "ctxChest") AddToToolChest::addSelection(*d);
  else if (action == "ctxAddLink") ContextActions::addLinkToSelection(*this);
  else if (action == "ctxBookmark") run(s.bookmarkSelectedMarkup);
  else if (action == "ctxFront") ContextActions::arrange(*this, "front");
  else if (action == "ctxBack") ContextActions::arrange(*this, "back");
  else if (action == "ctxStatus") ContextActions::setStatus(*this, value);
  else if (action == "ctxLock") ContextActions::toggleLock(*this);
  else if (action == "ctxFit") ContextActions::fitPage(*this);
  else if (action == "ctxScale") showSetScale(std::nullopt, false);
}

bool DocCommands::copySelectedText(Glib::RefPtr<Gdk::Clipboard> clipboard) {
  auto d = doc();
  if (!d || d->selectedText.empty()) return false;
  if (!clipboard) clipboard = d->window().get_display()->get_clipboard();
  clipboard->set_text(d->selectedText);
  return true;
}

void DocCommands::markupSelectedText(const std::string& kind) {
  auto d = doc();
  if (!d) return;
  ContextActions::markupSelectedText(*this, d->selectedText, kind, style(kind));
}

void DocCommands::searchSelectedText() {
  auto d = doc();
  if (!d) return;
  std::string query = MenuActions::searchQuery(d->selectedText);
  if (query.empty()) return;
  if (services().search) services().search(*d, query);
}

// --- CommandDocument ----------------------------------------------------------------------------------

const std::vector<Json>& DocCommands::pages() const {
  auto d = doc();
  return d ? d->pages() : noRecords;
}

const std::vector<std::string>& DocCommands::selection() const {
  auto d = doc();
  return d ? d->selection() : noIds;
}

const Json* DocCommands::markup(const std::string& id) const {
  auto d = doc();
  return d ? d->mirror().markup(id) : nullptr;
}

std::int64_t DocCommands::pageIndex() const {
  auto d = doc();
  return d ? d->pageIndex : 0;
}

std::int64_t DocCommands::pageCount() const {
  auto d = doc();
  return d ? d->pageCount : 0;
}

std::string DocCommands::tool() const {
  auto d = doc();
  return d ? d->tool : std::string("select");
}

bool DocCommands::ready() const {
  auto d = doc();
  return d && d->ready;
}

std::set<long long>& DocCommands::scalePrompted() {
  static std::set<long long> none;
  auto d = doc();
  if (!d) {
    none.clear();
    return none;
  }
  return d->scalePrompted;
}

bool DocCommands::showsSheet() const {
  auto d = doc();
  return d && (d->showsSheet() || Sheet::isShowingSheet(d->window()));
}

void DocCommands::beep() {
  auto d = doc();
  if (!d) return;
  if (auto display = d->window().get_display()) display->beep();
}

void DocCommands::alert(const std::string& title, const std::string& text) {
  if (auto d = doc()) d->alert(title, text);
}

void DocCommands::focusDrawing() {
  auto d = doc();
  if (!d) return;
  Gtk::Widget* web = webWidget(*d);
  if (!web) return;
  Gtk::Widget* focus = d->window().get_focus();
  for (Gtk::Widget* w = focus; w; w = w->get_parent()) {
    if (w == web) return;
  }
  if (focus && (dynamic_cast<Gtk::Text*>(focus) || dynamic_cast<Gtk::TextView*>(focus))) return;
  web->grab_focus();
}

void DocCommands::useSignature(const Json& entry) {
  auto d = doc();
  if (d && services().useSignature) services().useSignature(*d, entry);
}

}  // namespace quova

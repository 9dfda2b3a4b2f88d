/*
 * Builds the menu bar from the command table and the menu additions of the feature modules, then
 * recomputes its contents from the application's current state. Events such as engine messages,
 * focus, tab and settings changes go to schedule, which folds a burst into one refresh on an idle
 * turn. refresh gathers a MenuState, applies it to the bar and refills the lists that vary. The
 * Tool Chest fill also records the items and the document that runChest later looks up by place.
 * build has to come first, since refresh returns while there is no bar.
 */
#include "app/shell/MenuRefresh.hpp"

#include "app/shell/ShortcutBinding.hpp"

#include <charconv>
#include <set>

#include "app/document/Doc.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/layout/LayoutMenu.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MenuValidation.hpp"
#include "core/shell/SnapMenu.hpp"
#include "core/signatures/SignatureMenu.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "core/signatures/Stamps.hpp"
#include "app/shell/ToolKeyMonitor.hpp"
#include "app/support/PreviousReportsMenu.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/commands/EditOps.hpp"
#include "core/standards/Standards.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/shell/Commands.hpp"
#include "core/commands/HistoryMenus.hpp"
#include "core/links/LinkMenus.hpp"
#include "core/spaces/Spaces.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/Settings.hpp"
#include "core/forms/FormState.hpp"
#include "core/forms/FormsMenu.hpp"
#include "core/inspector/SequenceMenus.hpp"
#include "core/sets/SetMenu.hpp"
#include "core/sheetindex/DetectRevisionsMenu.hpp"
#include "core/layout/LayoutMenuItems.hpp"
#include "core/layout/SplitMenu.hpp"
#include "core/layout/DetachMenu.hpp"
#include "core/navigation/ThumbnailMenu.hpp"
#include "core/shell/MenuActions.hpp"
#include "core/shell/TabCommands.hpp"
#include "core/pagetools/PageToolsMenu.hpp"
#include "core/doctools/MarkupsExchange.hpp"
#include "app/doctools/Compact.hpp"
#include "core/doctools/CompactMenu.hpp"
#include "core/doctools/CombineMenu.hpp"
#include "app/doctools/CombineSheet.hpp"
#include "core/doctools/PdfAMenu.hpp"
#include "app/doctools/PdfASheet.hpp"
#include "core/doctools/DocToolsMenu.hpp"
#include "app/doctools/ReduceSheet.hpp"
#include "app/doctools/HeaderFooterSheet.hpp"
#include "core/compare/OverlayMenu.hpp"
#include "core/signatures/DigitalSignMenu.hpp"
#include "app/signatures/SignDigitallySheet.hpp"
#include "app/signatures/SignaturesListSheet.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "core/search/OcrMenu.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/redaction/RedactionCommands.hpp"
#include "app/redaction/RedactionApplyFlow.hpp"
#include "core/redaction/Redaction.hpp"
#include "app/sync/DocPresence.hpp"

namespace quova {

// The order matters: the seams are complete before the bar is constructed from them, and the steps
// that use the bar, such as the reasons, the shortcuts and the chest callback, come after it
// exists.
void MenuRefresh::build(MainMenuBar::Perform perform) {
  auto tools = ToolKeyMonitor::catalogueTools();
  std::map<MenuSeam, MenuSeamFill> seams{{MenuSeam::Layout, layout::addLayoutItems},
                                         {MenuSeam::Thumbnails, navigation::addThumbnailItems},
                                         {MenuSeam::EditOps, [](MenuNode& bar) { EditOps::addMenus(bar); }},
                                         {MenuSeam::TabsView, TabCommands::addViewItems},
                                         {MenuSeam::TabsWindow, TabCommands::addWindowItems},
                                         {MenuSeam::Sequence, SequenceMenus::addMenus},
                                         {MenuSeam::History, [](MenuNode& bar) { HistoryMenus::add(bar); }},
                                         {MenuSeam::Links, [](MenuNode& bar) { LinkMenus::addMenus(bar); Spaces::addMenus(bar); }},
                                         {MenuSeam::SplitView, SplitMenu::add},
                                         {MenuSeam::Snap, SnapMenu::addSubmenu},
                                         {MenuSeam::Signatures, SignatureMenu::addSubmenu},
                                         {MenuSeam::Detach, DetachMenu::add},
                                         {MenuSeam::SetMenu, SetMenu::add},
                                         {MenuSeam::PreviousReports, PreviousReportsMenu::add},
                                         {MenuSeam::DetectRevisions, DetectRevisionsMenu::addDocumentItem},
                                         {MenuSeam::Forms, FormsMenu::addMenu},
                                         {MenuSeam::PageToolsFile, PageToolsMenu::addFileItems},
                                         {MenuSeam::PageToolsSheets, PageToolsMenu::addSheetsItems},
                                         {MenuSeam::PageToolsDocument, PageToolsMenu::addDocumentItems},
                                         {MenuSeam::Exchange, MarkupsExchange::addMenus},
                                         {MenuSeam::CompactFile, CompactMenu::add},
                                         {MenuSeam::Overlay, OverlayMenu::add},
                                         {MenuSeam::Profiles, ProfilesMenu::add}};
  // File ▸ Combine Files…: the dialog on the focused window, or on an empty window made for it.
  seams[MenuSeam::CombineFiles] = CombineMenu::add;
  CombineMenu::setHandler(lifetime_.guard([this] { CombineSheet::open(app_); }));
  // File ▸ Export PDF/A-2b Copy…: the dialog on the focused window, its check started at once.
  seams[MenuSeam::PdfA] = PdfAMenu::add;
  PdfAMenu::setHandler(lifetime_.guard([this] {
    // The document is looked up when the item is chosen, not when the menus are built. With no
    // focused document, or one without a url, nothing opens.
    if (auto doc = app_.focusedDoc(); doc && doc->url()) PdfASheet::open(*doc);
  }));
  // File ▸ Reduce File Size…: the dialog on the focused window.
  seams[MenuSeam::DocToolsFile] = DocToolsMenu::addFileItems;
  DocToolsMenu::setReduceHandler(lifetime_.guard([this] {
    if (auto doc = app_.focusedDoc(); doc && doc->url()) ReduceSheet::make(*doc)->show();
  }));
  // Document ▸ Headers & Footers… and Remove Headers & Footers, at the top of the Document menu.
  seams[MenuSeam::DocToolsDocument] = DocToolsMenu::addDocumentMenu;
  DocToolsMenu::setHeadersHandlers(lifetime_.guard([this] {
                                     if (auto doc = app_.focusedDoc(); doc && doc->url()) HeadersSheet::make(*doc)->show(false);
                                   }),
                                   lifetime_.guard([this] {
                                     if (auto doc = app_.focusedDoc()) HeadersSheet::removeFrom(*doc);
                                   }));
  // The state query has to return a value, so it holds a witness and tests it itself instead of
  // going through guard. Once this object is gone it answers a default ItemState without touching
  // app_.
  CompactMenu::setHandlers(
      [this, alive = lifetime_.witness()] {
        if (!alive) return CompactMenu::ItemState{};
        // The pointer is null when no document is focused; the item's state and tooltip are asked
        // for in that case too.
        auto m = Compact::menuItem(app_.focusedDoc().get());
        return CompactMenu::ItemState{m.enabled, m.tooltip};
      },
      lifetime_.guard([this] {
        if (auto doc = app_.focusedDoc()) Compact::run(*doc);
      }));
  seams[MenuSeam::DigitalSign] = DigitalSignMenu::addDocumentItems;
  DigitalSignMenu::setHandlers(lifetime_.guard([this] {
                                 if (auto doc = app_.focusedDoc()) SignDigitallySheet::run(*doc);
                               }),
                               lifetime_.guard([this] {
                                 if (auto doc = app_.focusedDoc()) SignaturesListSheet::run(*doc);
                               }));
  // Document ▸ Recognize Text (OCR)…: the dialog on the focused window.
  seams[MenuSeam::Ocr] = OcrMenu::addMenus;
  OcrMenu::setHandlers({lifetime_.guard([this] {
                          if (auto doc = app_.focusedDoc()) Ocr::recognize(*doc);
                        }),
                        [this, alive = lifetime_.witness()] {
                          // A dead witness gives a null document, so the answer is false and app_
                          // is not read.
                          auto doc = alive ? app_.focusedDoc() : nullptr;
                          return doc && Ocr::running(*doc);
                        }});
  // View ▸ Show Recognized Text: the recognised words' boxes on the focused window.
  OcrMenu::setReviewHandlers({lifetime_.guard([this] {
                                if (auto doc = app_.focusedDoc()) Ocr::toggleReview(*doc);
                              }),
                              [this, alive = lifetime_.witness()] {
                                auto doc = alive ? app_.focusedDoc() : nullptr;
                                return doc && Ocr::reviewing(*doc);
                              }});
  DetachMenu::setHandler([this](layout::Section section) { DetachedPanels::shared().toggle(app_, section); });
  // The redaction mark commands act on the focused document; their counted titles follow the find
  // pane's hits.
  auto onFocusedDoc = [this](void (*command)(Doc&)) {
    return lifetime_.guard([this, command] {
      if (auto doc = app_.focusedDoc()) command(*doc);
    });
  };
  Redaction::setHandlers({onFocusedDoc(RedactionCommands::markText), onFocusedDoc(RedactionCommands::markSearch),
                          onFocusedDoc(RedactionCommands::markArea), onFocusedDoc(RedactionApplyFlow::apply)});
  searchHitsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Redaction::searchHitsChanged), lifetime_.guard([this](const Notification&) { schedule(); }));
  installRecentMenus();
  // The command table and the bar are given the same tool list, so both work from one catalogue.
  bar_ = std::make_unique<MainMenuBar>(CommandRegistry::standard(tools), tools, seams);
  auto application = app_.application();
  // Without an application the bar exists but is not installed, and the rest of build is skipped,
  // including the shortcuts and the settings observer.
  if (!application) return;
  bar_->install(*application, std::move(perform));
  // This menu and the Profiles menu are filled through their own callbacks whenever those deliver
  // items; refresh does not fill them. The bar has to exist by now, because the callbacks write to
  // it.
  PreviousReportsMenu::install(*application, lifetime_.guard([this](const std::vector<MenuNode>& items) {
    if (bar_) bar_->fill(PreviousReportsMenu::kRole, items);
  }));
  ProfilesMenu::install(*application, lifetime_.guard([this](const std::vector<MenuNode>& items) {
    if (bar_) bar_->fill(ProfilesMenu::kRole, items);
  }), [this, alive = lifetime_.witness()]() -> std::shared_ptr<Doc> { return alive ? app_.focusedDoc() : nullptr; });
  for (const auto& [title, why] : ProfilesMenu::unavailableReasons()) bar_->setReason(title, why);
  Shortcuts::install(*bar_, app_.args());
  bar_->onChest = lifetime_.guard([this](const std::string& parameter) { runChest(parameter); });
  // The Tool Chest menu follows the stored chest.
  settingsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), lifetime_.guard([this](const Notification&) { schedule(); }));
  // Only the layout items are brought up to date here; the state computed by refresh waits for its
  // first run.
  LayoutMenu::refresh(*bar_);
}

// Cheap to call from any signal: ten calls before the next idle turn still queue one callback. A
// direct call of refresh does not cancel a callback already queued, which then simply computes the
// menus again.
void MenuRefresh::schedule() {
  if (pending_) return;
  pending_ = true;
  Glib::signal_idle().connect_once(lifetime_.guard([this] { refresh(); }));
}

void MenuRefresh::refresh() {
  // Cleared before the work, so a change reported while the menus are being computed queues
  // another turn. Cleared at the end, that change would be lost until the next event.
  pending_ = false;
  if (!bar_) return;
  MenuState state;
  auto doc = app_.focusedDoc();
  // state.doc stays empty without a focused document, and the signatures test further down relies
  // on that.
  if (doc) state.doc = MenuValidation::snapshot(*doc);
  state.anyWindow = !app_.docs().empty();
  // Tabs share a window, so windows are counted by distinct address: three documents, two of them
  // tabs of one window, give documentWindows 2.
  std::set<const Gtk::Window*> windows;
  for (const auto& d : app_.docs()) windows.insert(&d->window());
  state.documentWindows = static_cast<long long>(windows.size());
  if (doc) state.tabs = doc->window().tabs().count();
  state.snap = Settings::snap();
  state.snapSources = Settings::snapSources();
  state.showMarkups = app_.markupsShown();
  state.drawingInverted = InvertDrawing::shared().isOn();
  state.formHighlight = forms::highlight(app_.defaults());
  state.showCollaborators = DocPresence::showCollaborators();
  state.signatureDateBeside = Signatures::dateBeside(Settings::store());
  auto application = app_.application();
  Gtk::Window* active = application ? application->get_active_window() : nullptr;
  // The tests run left to right, so a null window is never dereferenced. A copy target needs a
  // window that is really active and has a widget holding the focus inside it.
  state.copyTargetAvailable = active && active->is_active() && gtk_root_get_focus(GTK_ROOT(active->gobj()));
  // The bar gets a null pointer when there is no document and a pointer to the list otherwise, so
  // a document without layers stays distinct from no document at all.
  Json layers = doc ? Json(doc->mirror().layers()) : Json::array();
  bar_->apply(state, doc ? &layers : nullptr);
  bar_->fill("status", statusItems());
  fillChest(doc);
  fillRecentMenus(doc);
  // The stamps (the engine's library, then the user's) and the saved signatures follow the tool chest.
  bar_->fill("stamps", Stamps::menuNodes(Stamps::menu(Stamps::library(), Stamps::custom(Settings::toolChest()))));
  // The last argument is true only for a focused document that has a file and whose engine is
  // ready; the saved signatures are listed either way.
  bar_->fill("signatures", SignatureMenu::nodes(SignatureMenu::items(Signatures::saved(), state.signatureDateBeside,
                                                                     state.doc && state.doc->hasFile && state.doc->ready)));
  bar_->setChoice(SplitMenu::setOrientation.id, SplitMenu::orientationChoice(state));
  LayoutMenu::refresh(*bar_);
  bar_->setReason(CompactMenu::compactFile.title, CompactMenu::itemState().tooltip.value_or(""));
  // Runs per document, not per window, so a window with several tabs is visited once for each of
  // them.
  for (const auto& d : app_.docs()) bar_->explain(d->window());
}

// Merges the standard status values with those in the profile setting; a setting that is absent
// counts as an empty list.
std::vector<MenuNode> MenuRefresh::statusItems() {
  auto custom = Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{});
  std::vector<MenuNode> items;
  for (const auto& status : ContextMenuModel::statusChoices(Standards::statusValues(), custom)) {
    // The items share one command id, and the parameter alone tells which status was chosen.
    MenuNode item = MenuNode::item(status, Commands::setStatus.id);
    item.parameter = status;
    items.push_back(std::move(item));
  }
  return items;
}

namespace {
// The chest's items as menu nodes: an item that acts runs "chestRun" with its place in `flat`; the others
// are disabled lines.
std::vector<MenuNode> chestNodes(const std::vector<ToolChestMenu::Item>& items, std::vector<ToolChestMenu::Item>& flat,
                                 std::vector<std::pair<std::string, std::string>>& reasons) {
  // Walks the tree depth first with one flat list shared by all levels, so places run on through
  // submenus: A, a submenu holding B and C, then D get the parameters "0", "1", "2" and "3".
  // Separators, submenus and disabled lines take no place.
  std::vector<MenuNode> out;
  for (const auto& item : items) {
    if (item.separator) {
      out.push_back(MenuNode::separator());
    } else if (!item.submenu.empty()) {
      out.push_back(MenuNode::submenu(item.title, chestNodes(item.submenu, flat, reasons)));
    } else if (item.enabled && item.action != ToolChestMenu::Action::none) {
      MenuNode node = MenuNode::item(item.title, "chestRun");
      // Read before the push, so the number is the place the item is about to take. Swapping the
      // two lines would make each entry run its neighbour.
      node.parameter = std::to_string(flat.size());
      flat.push_back(item);
      out.push_back(std::move(node));
    } else {
      out.push_back(MenuNode::header(item.title));
    }
    // Asked for whichever branch was taken, since a disabled line can have a reason to show as
    // well.
    if (auto why = ToolbarView::chestReason(item)) reasons.emplace_back(item.title, *why);
  }
  return out;
}
}  // namespace

// Rebuilds the menu from the document's toolbar, or from the fixed items for no document. Reasons
// are handed to the bar by title, not by place.
void MenuRefresh::fillChest(const std::shared_ptr<Doc>& doc) {
  std::vector<ToolChestMenu::Item> flat;
  std::vector<std::pair<std::string, std::string>> reasons;
  auto nodes = chestNodes(doc ? doc->toolbar().chestItems() : ToolChestMenu::noDocumentItems(), flat, reasons);
  for (const auto& [title, why] : reasons) bar_->setReason(title, why);
  // The document and the items are replaced together. A choice made after the focus has moved, but
  // before the next refresh, therefore still runs on the document the menu was filled from. With
  // no document the weak pointer is empty and runChest does nothing.
  chestDoc_ = doc;
  chestItems_ = std::move(flat);
  bar_->fill("chest", nodes);
}

void MenuRefresh::runChest(const std::string& parameter) {
  auto doc = chestDoc_.lock();
  std::size_t index = 0;
  // from_chars throws nothing and reports where it stopped, so the whole text has to be a number:
  // "3" passes, while "3x", "-1" and an empty parameter are refused. With four items "4" is
  // refused too, as the places are 0 to 3.
  auto [end, error] = std::from_chars(parameter.data(), parameter.data() + parameter.size(), index);
  if (!doc || error != std::errc() || end != parameter.data() + parameter.size() || index >= chestItems_.size()) return;
  doc->toolbar().runChest(chestItems_[index]);
}

// The document must already be owned by a shared_ptr, or the weak pointer taken here is empty and
// the ready step does nothing. The subscription is stored under the document's address, so forget
// has to be called before that address can be reused; watching the same document again replaces
// its entry.
void MenuRefresh::watch(Doc& doc) {
  auto later = lifetime_.guard([this] { schedule(); });
  // A window whose engine becomes ready follows the application's Show Markups.
  auto ready = lifetime_.guard([this, weak = doc.weak_from_this()] {
    // Only the hidden state is sent; when markups are shown the engine gets no call.
    if (auto d = weak.lock(); d && !app_.markupsShown()) d->call(MenuActions::markupsVisibleCall(false));
    // The stamp library is read once, from the first window whose engine is ready.
    if (auto d = weak.lock(); d && Stamps::needsLibrary())
      d->pageAsync("return " + std::string(Stamps::libraryScript), Json::object(),
                   lifetime_.guard([this](std::optional<Json> value, std::optional<std::string>) {
                     // Checked again on arrival, because several windows can become ready before
                     // the first answer comes back; the first usable library is kept and later
                     // ones are dropped. A failed script or an unreadable answer sets nothing, so
                     // the next window to become ready asks again.
                     if (auto library = value ? Stamps::libraryFrom(*value) : std::nullopt; library && Stamps::needsLibrary())
                       Stamps::setLibrary(std::move(*library));
                     // Scheduled whatever the answer was, so the Stamps menu is filled from the
                     // library once it is there.
                     schedule();
                   }));
  });
  // Each message type schedules a refresh, and pending_ keeps a stream of them to one per idle
  // turn. "ready" first runs its own step.
  messageWatches_[&doc] = doc.messages().watch([later, ready](const std::string& type) mutable {
    if (type == "ready") ready();
    later();
  });
}

// Listens to the active state, full screen, the focus widget and the tabs, which the snapshot and
// the copy target test read. A second call for the same window would connect again, but the extra
// signals would still end in one refresh.
void MenuRefresh::watchWindow(DocWindow& window) {
  auto later = lifetime_.guard([this] { schedule(); });
  window.property_is_active().signal_changed().connect(later);
  window.property_fullscreened().signal_changed().connect(later);
  window.property_focus_widget().signal_changed().connect(later);
  window.tabs().signalChanged().connect(later);
}

}  // namespace quova

/*
 * Joins the engine's links to the window's controls: requests from LinkEditing reach the document
 * through the Window adapter, and answers from the link sheet go back to the engine as script
 * calls. A draft enters at showLinkSheet and leaves through sheetEnded, which drops it, parks it
 * while a target is picked on the drawing, or sends its finished spec. One sheet at most is held
 * in sheet_. The panel's actions, the sheet's end and the timers hold the Doc weakly, so they do
 * nothing once it is gone.
 */
#include "app/links/DocLinkEditing.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/links/LinkPanel.hpp"
#include "app/links/LinkSheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/spaces/DocSpaces.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/links/LinkMenus.hpp"
#include "core/links/Links.hpp"
#include "core/spaces/Spaces.hpp"

namespace quova {

// The document as LinkEditing sees it. Most calls forward to the Doc, but the sheet and the spaces
// belong to the owner and are reached through it. The owner makes its spaces after its
// LinkEditing, so spaceAdded must not be called while LinkEditing is still being constructed.
class DocLinkEditing::Window : public LinkWindow {
 public:
  Window(Doc& doc, DocLinkEditing& owner) : doc_(doc), owner_(owner) {}
  void call(const std::string& js) override { doc_.call(js); }
  void markDirty() override { doc_.setDirty(true); }
  void clearMarkupSelection() override {
    // The mirror gets an empty id list in the form of a selection message, and the markups list is
    // cleared separately, so that both agree that nothing is selected.
    doc_.mirror().selectionChanged(Json{{"ids", Json::array()}});
    doc_.list().select({});
  }
  bool markupsSelected() const override { return !doc_.selection().empty(); }
  void updateInspector() override { doc_.updateInspector(); }
  void updateStatus() override { doc_.updateStatus(); }
  void showLinkSheet(const LinkDraft& draft) override { owner_.showLinkSheet(draft); }
  void spaceAdded(const Json& message) override { owner_.spaces().spaceAdded(message); }
  long long pageIndex() const override { return doc_.pageIndex(); }
  long long pageCount() const override { return doc_.pageCount(); }
  std::string tool() const override { return doc_.tool(); }

 private:
  Doc& doc_;
  DocLinkEditing& owner_;
};

// The members are made in the order the class declares them, and each needs the one before:
// LinkEditing takes the window adapter, DocSpaces takes LinkEditing. Reordering the declarations
// would pass on a null pointer.
DocLinkEditing::DocLinkEditing(Doc& doc)
    : doc_(doc),
      window_(std::make_unique<Window>(doc, *this)),
      editing_(std::make_unique<LinkEditing>(*window_, doc.messages(), FileSettingsStore::standard())),
      spaces_(std::make_unique<DocSpaces>(doc, *editing_)) {
  // Show Links reaches every open document of the application.
  AppServices* app = &doc.app();
  // This handler and those below capture the application and not this object, because they are not
  // tied to one document and may run after this window has closed.
  LinkMenus::setEveryDocument([app](const std::string& js) {
    for (const auto& d : app->docs()) d->call(js);
  });
  // The spaces menu items act on every document, or on the focused one.
  Spaces::setHandlers({.everyDocument =
                           [app](const std::string& js) {
                             for (const auto& d : app->docs()) d->call(js);
                           },
                       .copyToAll =
                           [app] {
                             if (auto d = app->focusedDoc()) d->linkEditing().spaces().copyToAllSheets();
                           },
                       .createFromRooms =
                           [app] {
                             if (auto d = app->focusedDoc()) d->linkEditing().spaces().createFromRooms();
                           }});
  ready_ = doc.messages().add({"ready"}, [this](const Json&, const std::string&) { screenshotAid(); });
}

DocLinkEditing::~DocLinkEditing() {
  // Cuts the sheet's way back first, so that an alert ending during destruction cannot call into a
  // half-released object.
  if (sheet_) sheet_->alert().onEnd = nullptr;
}

void DocLinkEditing::showPanel(Gtk::Box& holder, const Json& link) {
  // The panel is made once and goes into the holder of that first call; later calls only fill it
  // again, whatever holder they pass.
  if (!panel_) {
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    // Wraps an operation as a function without arguments that locks the document at the moment of
    // the click, not when the panel is made.
    auto withLinks = [weak](auto act) {
      return [weak, act] {
        if (auto doc = weak.lock()) act(doc->linkEditing());
      };
    };
    LinkPanel::Actions actions;
    actions.setSelected = [weak](const Json& spec) {
      if (auto doc = weak.lock()) doc->linkEditing().editing().setSelected(spec);
    };
    actions.edit = withLinks([](DocLinkEditing& l) { l.editing().editSelected(); });
    actions.follow = withLinks([](DocLinkEditing& l) { l.editing().followSelected(); });
    actions.remove = withLinks([](DocLinkEditing& l) { l.editing().removeSelected(); });
    panel_ = std::make_unique<LinkPanel>(std::move(actions));
    holder.append(panel_->view());
  }
  panel_->show(link);
}

std::optional<std::string> DocLinkEditing::statusText() const { return Links::statusText(editing_->state().hoverText); }

void DocLinkEditing::showLinkSheet(const LinkDraft& draft) {
  // A second request is dropped, not queued: the draft passed with it is lost to the caller.
  if (doc_.showsSheet() || sheet_) return;
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  sheet_ = std::make_unique<LinkSheet>(doc_.window(), draft, doc_.pages(), doc_.url(),
                                       [weak](const LinkDraft& read, int code) {
                                         if (auto doc = weak.lock()) doc->linkEditing().sheetEnded(read, code);
                                       });
  sheet_->begin();
}

void DocLinkEditing::sheetEnded(const LinkDraft& draft, int code) {
  // The sheet is released on a later turn: its own signal is still running.
  if (sheet_) {
    // Emptying sheet_ now lets a new sheet open, while the idle function keeps the old one alive
    // until this call has returned. The draft parameter may refer to the old sheet's own draft, so
    // it stays valid for the rest of this method too. The pointer is shared because the slot's
    // function has to be copyable.
    std::shared_ptr<LinkSheet> ended(sheet_.release());
    Glib::signal_idle().connect_once([ended] {});
  }
  if (code == LinkSheet::pickRegion || code == LinkSheet::pickView) {
    // The draft waits in LinkEditing while the user picks on the drawing. Sheets count from 0, so
    // a view on the third sheet is asked for with 'view' and 2.
    editing_->park(draft);
    doc_.call(std::string("window.quova.links.pickTarget(") + engine::single(code == LinkSheet::pickRegion ? "region" : "view") +
              ", " + std::to_string(draft.sheet) + ")");
    return;
  }
  if (code != LinkSheet::save) return;
  // Only a save gets this far, so cancelling or going off to pick leaves the remembered border and
  // colour alone. They are kept even if the draft proves incomplete below.
  editing_->rememberStyle(draft.border, draft.colour);
  // Saving a view link before any view was chosen starts the picking instead of failing, as Choose
  // View would.
  if (draft.kind == "view" && !draft.view && !draft.other) {
    editing_->park(draft);
    doc_.call("window.quova.links.pickTarget('view', " + std::to_string(draft.sheet) + ")");
    return;
  }
  auto spec = draft.spec();
  if (!spec) {
    // Nothing the user entered is lost: the sheet comes back as it was.
    doc_.window().error_bell();
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    // The idle function copies the draft, since the sheet that held it is released by the idle
    // queued earlier.
    Glib::signal_idle().connect_once([weak, draft] {
      if (auto doc = weak.lock()) doc->linkEditing().showLinkSheet(draft);
    });
    return;
  }
  // A draft with an id replaces that link; one without an id becomes a new link.
  if (draft.id) doc_.call("window.quova.links.update(" + engine::single(*draft.id) + ", " + Doc::json(*spec) + ")");
  else doc_.call("window.quova.links.add(" + Doc::json(*spec) + ")");
}

void DocLinkEditing::screenshotAid() {
  const char* which = g_getenv("QUOVA_SCREENSHOT_LINKS");
  auto out = doc_.app().args().after("--screenshot");
  // Both the variable and the option are needed. "space" picks the space tool, "sheet" opens a
  // sample sheet and captures it, and any other value selects a link on the current page.
  if (!which || !doc_.app().args().has("--screenshot")) return;
  doc_.call("window.quova.links.setVisible(true); window.quova.spaces.setVisible(true)");
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  const std::string mode = which;
  Glib::signal_timeout().connect_once(
      [weak, mode, out] {
        auto doc = weak.lock();
        if (!doc) return;
        if (mode == "space") {
          doc->commands().chooseTool("space", true);
        } else if (mode == "sheet") {
          LinkDraft draft(0, {100, 100, 300, 140});
          // Counted from 0, so this is the second sheet.
          draft.sheet = 1;
          draft.fit = "region";
          draft.region = std::vector<double>{100, 100, 900, 700};
          draft.border = "box";
          draft.colour = "#E5007D";
          doc->linkEditing().showLinkSheet(draft);
          Glib::signal_timeout().connect_once(
              [weak, out] {
                auto doc = weak.lock();
                if (!doc || !out || !doc->linkEditing().sheet()) return;
                std::string path = *out;
                // The sheet's picture goes beside the main one: "out.png" becomes "out-sheet.png",
                // and a path without that ending just gets the suffix.
                if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0) path.resize(path.size() - 4);
                path += "-sheet.png";
                if (!ScreenshotRun::capture(doc->linkEditing().sheet()->window(), path)) return;
                std::fprintf(stderr, "[screenshot] %s\n", path.c_str());
                doc->linkEditing().sheet()->alert().answer(LinkSheet::cancel);
              },
              1000);
        } else {
          // Takes the first link whose border is not "none", or else the first link of all; a page
          // without links selects nothing.
          doc->call(
              "(async () => { const list = JSON.parse(await window.quova.links.list(window.quova.state.pageIndex)); "
              "const pick = list.find((l) => l.border !== 'none') || list[0]; "
              "if (pick) window.quova.links.select(pick.id); })()");
        }
      },
      2200);
}

}  // namespace quova

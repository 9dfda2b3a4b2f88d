#include "app/pagetools/PageToolsActions.hpp"

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/pagetools/BlankPageSheet.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/pagetools/ImagePagesSheet.hpp"
#include "app/pagetools/ImagesSheet.hpp"
#include "app/pagetools/ResizeSheet.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "app/pagetools/StampAllSheet.hpp"
#include "app/navigation/SidebarController.hpp"
#include "core/navigation/SheetCommands.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/sync/DocSync.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/sync/SyncSession.hpp"

#include <cstdio>

namespace quova::PageToolsActions {

void run(Doc& doc, const std::string& command) {
  // A tool works on a document with a file, a ready engine and sheets.
  if (!doc.url() || !doc.isReady() || doc.pageCount() <= 0) return;
  // The tools that change the sheets are refused before their dialog while the drawing's sync link
  // refuses their kind of edit (Draw Crop Box only when it arms the crop tool, not when it puts it down);
  // the edit is asked again when it runs.
  if (const auto kind = PageTools::editKind(command == "drawCropBox" && doc.tool() == "crop" ? "" : command);
      kind && refusedWhileSynced(doc, *kind))
    return;
  if (command == "splitDocument") SplitSheet::make(doc)->show();
  if (command == "exportImages")
    prepare(doc, [](Doc& d, std::vector<PageTools::Frame> frames) { ImagesSheet::make(d, std::move(frames))->show(); });
  // Insert Image Pages asks for the pictures first, then shows its dialog with them.
  if (command == "insertImagePages")
    ImagePagesSheet::choosePictures(&doc.window(), whileAlive(doc.weak_from_this(), [](Doc& d, std::vector<std::filesystem::path> files) {
      prepare(d, [files = std::move(files)](Doc& again, std::vector<PageTools::Frame> frames) {
        ImagePagesSheet::make(again, std::move(frames), files)->show();
      });
    }));
  if (command == "insertBlankPage")
    prepare(doc, [](Doc& d, std::vector<PageTools::Frame> frames) { BlankPageSheet::make(d, std::move(frames))->show(); });
  // Resize Pages needs only the papers, which the same question fetches while none are known.
  if (command == "resizePages") prepare(doc, [](Doc& d, std::vector<PageTools::Frame>) { ResizeSheet::make(d)->show(); });
  if (command == "cropPages")
    prepare(doc, [](Doc& d, std::vector<PageTools::Frame> frames) { CropSheet::make(d, std::move(frames))->show(); });
  if (command == "drawCropBox") CropSheet::drawBox(doc);
  if (command == "stampAll") StampAllSheet::make(doc)->show();
}

namespace {
std::vector<PageTools::Paper>& pageToolsPapers() {
  static std::vector<PageTools::Paper> papers;
  return papers;
}
}  // namespace

const std::vector<PageTools::Paper>& papers() { return pageToolsPapers(); }

void prepare(Doc& doc, std::function<void(Doc&, std::vector<PageTools::Frame>)> then) {
  doc.pageAsync("return [window.quova.paperSizes(), window.quova.pageFrames()]", Json::object(),
                whileAlive(doc.weak_from_this(), [then = std::move(then)](Doc& d, std::optional<Json> value, std::optional<std::string>) {
                  then(d, PageTools::readPrepared(value, pageToolsPapers()));
                }));
}

PopUpChoice* scopeChoice(const PageTools::SheetScope& scope, const std::string& caption) {
  std::vector<PopUpChoice::Item> items;
  std::optional<std::size_t> selected;
  for (const auto& item : scope.items) {
    if (item.tag == scope.tag) selected = items.size();
    items.push_back({item.title, std::to_string(item.tag), item.enabled});
  }
  auto* popup = Gtk::make_managed<PopUpChoice>(std::move(items), selected);
  popup->setAccessibleLabel(caption);
  return popup;
}

bool refusedWhileSynced(Doc& doc, const std::string& kind) {
  const auto why = doc.sync().sheetRefusal(kind);
  if (!why) return false;
  std::fprintf(stderr, "[pages] %s refused while synced\n", kind.c_str());
  DocTools::alert(doc, SyncSession::sheetRefusalTitle, *why);
  return true;
}

void pageOperation(Doc& doc, const std::string& name, const std::string& body, const Json& arguments,
                   std::vector<long long> selection) {
  // The sync link may have changed since the dialog opened: the edit is asked of it as it runs.
  if (const auto kind = PageTools::editKind(name); kind && refusedWhileSynced(doc, *kind)) return;
  doc.sidebar().pendingSelection = selection;
  doc.pageAsync(body, arguments,
                whileAlive(doc.weak_from_this(), [name, selection](Doc& d, std::optional<Json>, std::optional<std::string> error) {
                  if (!error) {
                    // An edit that opens the document again fills the list before its "pages" message,
                    // which then asks for the current sheet alone: the sheets it made are chosen again.
                    d.sidebar().pendingSelection = selection;
                    d.sidebar().setRows(d.sidebar().rows());
                    return;
                  }
                  d.sidebar().pendingSelection = std::nullopt;
                  std::fprintf(stderr, "[pages] %s failed: %s\n", name.c_str(), error->c_str());
                  d.alert(SheetCommands::failedTitle, *error);
                }));
}

}  // namespace quova::PageToolsActions

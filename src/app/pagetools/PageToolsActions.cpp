#include "app/pagetools/PageToolsActions.hpp"

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::PageToolsActions {

void run(Doc& doc, const std::string& command) {
  // A tool works on a document with a file, a ready engine and sheets.
  if (!doc.url() || !doc.isReady() || doc.pageCount() <= 0) return;
  if (command == "splitDocument") SplitSheet::make(doc)->show();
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

}  // namespace quova::PageToolsActions

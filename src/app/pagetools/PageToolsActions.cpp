#include "app/pagetools/PageToolsActions.hpp"

#include "app/document/Doc.hpp"
#include "app/pagetools/SplitSheet.hpp"

namespace quova::PageToolsActions {

void run(Doc& doc, const std::string& command) {
  // A tool works on a document with a file, a ready engine and sheets.
  if (!doc.url() || !doc.isReady() || doc.pageCount() <= 0) return;
  if (command == "splitDocument") SplitSheet::make(doc)->show();
}

}  // namespace quova::PageToolsActions

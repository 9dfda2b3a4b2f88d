/*
 * Builds the submenu from the reports in the order given, with one shared action that tells the
 * entries apart by the folder path in their parameter.
 */
#include "core/support/PreviousReportsItems.hpp"

namespace quova::BugReportFollowUp {

namespace fs = std::filesystem;

std::vector<MenuNode> previousReportsItems(const std::vector<PreviousReport>& reports, const fs::path& folder,
                                           const std::string& reveal) {
  std::vector<MenuNode> items;
  // Without reports the loop adds nothing, and the menu is this line, the separator and the folder
  // item.
  if (reports.empty()) items.push_back(MenuNode::header("No reports sent yet"));
  for (std::size_t i = 0; i < reports.size() && i < kPreviousShown; ++i) {
    MenuNode item = MenuNode::item(reports[i].title, reveal);
    item.parameter = reports[i].dir.string();
    items.push_back(std::move(item));
  }
  items.push_back(MenuNode::separator());
  MenuNode folderItem = MenuNode::item("Show Reports Folder in Files", reveal);
  folderItem.parameter = folder.string();
  items.push_back(std::move(folderItem));
  return items;
}

}  // namespace quova::BugReportFollowUp

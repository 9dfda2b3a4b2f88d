#pragma once
// The Help ▸ Previous Bug Reports submenu as menu nodes.
#include <filesystem>
#include <string>
#include <vector>

#include "core/shell/MainMenu.hpp"
#include "core/support/BugReportFollowUp.hpp"

namespace quova::BugReportFollowUp {

// The first 20 reports, each revealing its folder through the action `reveal` (its folder as the
// parameter), a separator and "Show Reports Folder in Files" (the reports folder as the parameter);
// "No reports sent yet" as a disabled line when there is none.
std::vector<MenuNode> previousReportsItems(const std::vector<PreviousReport>& reports,
                                           const std::filesystem::path& folder, const std::string& reveal);

}  // namespace quova::BugReportFollowUp

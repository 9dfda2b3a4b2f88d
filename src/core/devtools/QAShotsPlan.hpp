#pragma once
// The rules of the quality-assurance capture aid of a screenshot run: when its steps run, what the
// capture step of a dialog id does, which window the general capture takes, the detached sections it
// is asked for and the lines of the menu gating walk.
//
// Pure; the window side schedules the steps and reads the windows.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/devtools/AXAudit.hpp"

namespace quova::QAShotsPlan {

// Delays from the aid's start (the first drawn sheet), in seconds.
inline constexpr double kDetachAt = 2.2;
inline constexpr double kOpenAt = 2.4;
inline constexpr double kGatingAt = 3.0;
inline constexpr double kCaptureAt = 3.6;
inline constexpr double kChromeAt = 3.7;

// What the capture step of a dialog id does.
enum class CaptureStep {
  nothing,    // the open step captured, or the dialog audits itself
  ownAudit,   // the feature's own audit ("snap", "edittext", "markupsloading" …)
  about,      // the About window
  standards,  // the firm-standards capture
  general,    // the window's sheet, else the first other window wider than 200 points
};
CaptureStep captureStep(std::string_view id);

// The windows of the application as the general capture sees them, in the window list's order.
struct WindowFacts {
  bool visible = false;
  bool isDocument = false;  // the document window itself
  bool isPanel = false;     // a floating panel (palette, detached section)
  bool hasParent = false;   // attached to another window (a sheet)
  double width = 0, height = 0;
};
// The window the general capture takes when the document shows no sheet: the first visible window that
// is not the document and not a panel, wider than 200 points.
std::optional<std::size_t> generalWindow(const std::vector<WindowFacts>& windows);
// The About window: visible, not the document, no parent, wider than 200 and narrower than 700 points,
// taller than 150.
std::optional<std::size_t> aboutWindow(const std::vector<WindowFacts>& windows);

// The sections of "QUOVA_SCREENSHOT_DETACH": split at ",", empty pieces dropped, no trimming, only
// "properties" and "list" kept, in order and with repeats.
std::vector<std::string> detachSections(std::string_view value);

// The gating walk over a menu: "[gating] on |off tip|- <path>" for every item that is not a submenu,
// paths joined with " ▸ ".
std::vector<std::string> gatingLines(const std::vector<AXAudit::MenuItemFacts>& items);

// The Markups List's Views and Filter menus open this long after the list is shown.
inline constexpr double kListMenuAfter = 0.8;

// The previous issue the Compare Sets options show in a capture: the folder that holds the set folder,
// else the folder that holds the document's file, else `temp`.
std::filesystem::path compareSetsPrevious(const std::optional<std::filesystem::path>& setFolder,
                                          const std::optional<std::filesystem::path>& file,
                                          const std::filesystem::path& temp);

// "[screenshot] no folder set to print" (`set`) or "[screenshot] no document to print", when the Print
// sheet did not open; "[screenshot] no folder set to rename" for Rename Files without a set.
std::string nothingToPrintLine(bool set);
inline constexpr std::string_view kNoFolderToRename = "[screenshot] no folder set to rename";

// The window title's audit: the title and its accessible name, whether that name starts with the
// document's name (its file name without the extension; none without a file), and the title label.
struct TitleFacts {
  std::string title;
  std::string accessibleTitle;
  std::optional<std::string> documentName;
  bool labelIsElement = false;
  std::string labelText;
};
std::vector<std::string> titleAuditLines(const TitleFacts& facts);

// "[screenshot] no dialog <id>" and "[screenshot] dialog <id>: nothing to capture".
std::string noDialogLine(std::string_view id);
std::string nothingToCaptureLine(std::string_view id);

}  // namespace quova::QAShotsPlan

/*
 * Decides, from ids, window facts and menu facts handed in by the caller, which capture a
 * screenshot run takes and what text it logs. Callers map a dialog id to a step, then pick a
 * window by its index in the list they passed. Menu trees are walked depth first into one line per
 * leaf item, and paths are worked out by text alone, without touching the disk. The functions
 * share no state and can be called in any order.
 */
#include "core/devtools/QAShotsPlan.hpp"

namespace quova::QAShotsPlan {

// The lists are compared by whole id, so "snap" runs its own audit while "snapmenu" captures
// nothing here. "standards" is matched as a prefix, so ids that carry a suffix after it still take
// that step. An unknown or empty id falls through to the general capture.
CaptureStep captureStep(std::string_view id) {
  for (std::string_view own : {"pdfa", "visualsearch", "snapmenu", "moremenu", "toolchestproject", "viewsmenu",
                               "filtermenu", "toolchest"})
    if (id == own) return CaptureStep::nothing;
  for (std::string_view own : {"snap", "title", "edittext", "markupsloading"})
    if (id == own) return CaptureStep::ownAudit;
  if (id == "about") return CaptureStep::about;
  if (id.starts_with("standards")) return CaptureStep::standards;
  return CaptureStep::general;
}

std::optional<std::size_t> generalWindow(const std::vector<WindowFacts>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const auto& w = windows[i];
    // The index refers to the caller's vector, so that list must keep its order until the window
    // is used. The bound is strict: a window exactly 200 wide is passed over.
    if (w.visible && !w.isDocument && !w.isPanel && w.width > 200) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> aboutWindow(const std::vector<WindowFacts>& windows) {
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const auto& w = windows[i];
    if (w.visible && !w.isDocument && !w.hasParent && w.width > 200 && w.width < 700 && w.height > 150) return i;
  }
  return std::nullopt;
}

std::vector<std::string> detachSections(std::string_view value) {
  std::vector<std::string> out;
  std::size_t from = 0;
  // The test is <= so that a trailing comma gives one last empty piece: for "list," `from` becomes
  // 5, the size, where substr is still valid and returns nothing to keep.
  while (from <= value.size()) {
    auto comma = value.find(',', from);
    auto piece = value.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    if (piece == "properties" || piece == "list") out.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return out;
}

namespace {
void qashotsGating(const std::vector<AXAudit::MenuItemFacts>& items, const std::string& path,
                   std::vector<std::string>& out) {
  for (const auto& item : items) {
    // Skipping a hidden item here also skips its whole submenu, while a disabled parent is still
    // walked into.
    if (item.separator || item.hidden) continue;
    const std::string itemPath = path.empty() ? item.title : path + " ▸ " + item.title;
    if (!item.submenu.empty()) {
      qashotsGating(item.submenu, itemPath, out);
      continue;
    }
    // "on " is padded to the width of "off", so an enabled Print without a tip under File reads
    // "[gating] on  - File ▸ Print", with two spaces.
    out.push_back(std::string("[gating] ") + (item.enabled ? "on " : "off") + " " + (item.hasTip ? "tip" : "-") +
                  " " + itemPath);
  }
}
}  // namespace

std::vector<std::string> gatingLines(const std::vector<AXAudit::MenuItemFacts>& items) {
  std::vector<std::string> out;
  qashotsGating(items, "", out);
  return out;
}

std::filesystem::path compareSetsPrevious(const std::optional<std::filesystem::path>& setFolder,
                                          const std::optional<std::filesystem::path>& file,
                                          const std::filesystem::path& temp) {
  for (const auto* given : {&setFolder, &file}) {
    if (!*given) continue;
    // A folder written with a trailing separator is still the folder itself.
    auto path = (*given)->lexically_normal();
    // "/jobs/set/" has an empty filename and its parent is "/jobs/set"; without this step the
    // folder itself would be returned instead of "/jobs".
    if (!path.has_filename()) path = path.parent_path();
    // A bare name has no parent and a root is its own parent; both move on to the next candidate,
    // and finally to `temp`.
    if (path.has_parent_path() && path.parent_path() != path) return path.parent_path();
  }
  return temp;
}

std::string nothingToPrintLine(bool set) {
  return std::string("[screenshot] no ") + (set ? "folder set" : "document") + " to print";
}

std::vector<std::string> titleAuditLines(const TitleFacts& facts) {
  // An empty name is excluded because every string starts with the empty string, which would
  // report true.
  const bool startsWithName = facts.documentName && !facts.documentName->empty() &&
                              facts.accessibleTitle.starts_with(*facts.documentName);
  return {
      "[dialog-ax] title window title \"" + facts.title + "\" accessibility \"" + facts.accessibleTitle + "\"",
      std::string("[dialog-ax] title starts with the document name ") + (startsWithName ? "true" : "false"),
      std::string("[dialog-ax] title label is an element ") + (facts.labelIsElement ? "true" : "false") +
          " shows \"" + facts.labelText + "\"",
  };
}

std::string noDialogLine(std::string_view id) { return "[screenshot] no dialog " + std::string(id); }
std::string nothingToCaptureLine(std::string_view id) {
  return "[screenshot] dialog " + std::string(id) + ": nothing to capture";
}

}  // namespace quova::QAShotsPlan

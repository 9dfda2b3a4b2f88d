/*
 * Makes a folder the set of a document window and tells the rest of the app through FeatureRoutes.
 * The folder and its ordered files are stored in the window's DocSets first, then the hooks that
 * are installed run, and last a drawing is opened if needed. A launch does the same and may
 * schedule a batch slip-sheet.
 */
#include "app/sets/SetOpening.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/sets/BatchSlip.hpp"
#include "app/sets/DocSets.hpp"
#include "app/sets/FeatureRoutes.hpp"
#include "core/document/Autosave.hpp"
#include "core/sets/SetListing.hpp"

namespace fs = std::filesystem;

namespace quova::SetOpening {

void openSet(Doc& doc, const fs::path& folder) {
  auto& routes = FeatureRoutes::shared();
  auto& sets = DocSets::of(doc);
  const fs::path base = Autosave::standardized(folder);
  sets.setFolder = base;
  sets.setFiles = SetListing::ordered(SetListing::list(base), base);
  const auto& files = sets.setFiles;

  if (routes.noteSet) routes.noteSet(base, files.size());
  if (routes.dismissWelcome) routes.dismissWelcome();
  std::optional<fs::path> current;
  if (doc.url) current = Autosave::standardized(*doc.url);
  if (routes.showSetFiles) routes.showSetFiles(doc, SetListing::entries(files, base), current);
  if (!files.empty() && routes.revealSidebarForSearch) routes.revealSidebarForSearch(doc);
  if (routes.setOpened) routes.setOpened(doc);

  // Both sides are standardized, so two spellings of one path match and the drawing already open
  // stays.
  bool showsOne = current && std::any_of(files.begin(), files.end(), [&](const fs::path& f) {
                    return Autosave::standardized(f) == *current;
                  });
  if (!showsOne && !files.empty()) doc.open(files.front());
}

void launch(const std::shared_ptr<Doc>& doc, const fs::path& folder, const LaunchArgs& args) {
  openSet(*doc, folder);
  auto newer = args.values("--batchslip");
  if (newer && !newer->empty()) {
    // With the error code a failing path lookup does not throw.
    std::error_code ec;
    BatchSlip::scheduleUnattended(doc, fs::absolute(newer->front(), ec));
  }
}

}  // namespace quova::SetOpening

/*
 * Passes what the model mirror learns about a document on to the panes that show it, and carries
 * the mirror's scripts to the engine. Both classes hold the document weakly and lock it for the
 * length of one call, so a mirror that outlives its document finds its calls ignored. The one
 * answer still owed then is that of a text evaluation, which gets an empty result. Sheet rows, the
 * current sheet and markups go to the sidebar, filmstrip and list, while presence is updated
 * beside them.
 */
#include "app/document/DocPanes.hpp"

#include <cstdio>

#include "app/devtools/PerfBenchRun.hpp"
#include "app/document/Doc.hpp"
#include "app/navigation/SheetThumbnails.hpp"
#include "app/sync/DocPresence.hpp"
#include "app/sync/DocSync.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/shell/MenuActions.hpp"

namespace quova {

void DocEngineChannel::call(const std::string& js) {
  if (auto doc = doc_.lock()) doc->call(js);
}

void DocEngineChannel::evaluateText(const std::string& js, TextDone done) {
  auto doc = doc_.lock();
  // Without a document the callback still runs, with nullopt, so that whoever waits for the text
  // is not left waiting.
  if (!doc) {
    runOnMain([done] { done(std::nullopt); });
    return;
  }
  doc->evaluateText(js, std::move(done));
}

void DocPanes::showSheetRows(const std::vector<SheetRow>& rows, const std::vector<double>& aspects) {
  auto doc = doc_.lock();
  if (!doc) return;
  doc->sidebar().setRows(rows);
  doc->filmstrip().setRows(rows, aspects);
  doc->sync().presence().updatePresence();
}

void DocPanes::markCurrentSheet() {
  auto doc = doc_.lock();
  if (!doc) return;
  // A sheet chosen in the strip before the engine could go to it: it goes there once the engine has its
  // sheets, and the strip keeps it current meanwhile.
  if (doc->filmstrip().hasEarlyChoice()) {
    // The sidebar follows the engine's page even while the choice waits. With no pages yet, the
    // return below leaves that choice untaken for a later call.
    doc->sidebar().setCurrent(doc->pageIndex());
    if (doc->pages().empty()) return;
    const long long chosen = *doc->filmstrip().takeEarlyChoice();
    // With 12 pages and the engine on page 0, a choice of 7 sends the engine there and leaves the
    // strip alone. A choice of 12 or more, or the page already shown, falls through to the
    // ordinary marking.
    if (chosen != doc->pageIndex() && chosen < static_cast<long long>(doc->pages().size())) {
      doc->call(MenuActions::goToScript(chosen));
      return;
    }
  }
  doc->sidebar().setCurrent(doc->pageIndex());
  doc->filmstrip().setCurrent(doc->pageIndex());
}

void DocPanes::showMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                           const std::vector<Json>& columns, const ListChange& changed) {
  auto doc = doc_.lock();
  if (!doc) return;
  std::optional<std::string> path;
  // Normalized by text alone, without looking at the disk: "/a/../b.pdf" becomes "/b.pdf". A
  // document without a file passes no path.
  if (doc->url()) path = doc->url()->lexically_normal().string();
  doc->list().setMarkups(markups, pageLabels, columns, path, changed);
}

void DocPanes::showLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress) {
  if (auto doc = doc_.lock()) doc->list().setLoading(progress);
}

void DocPanes::selectInList(const std::vector<std::string>& ids) {
  if (auto doc = doc_.lock()) doc->list().select(ids);
}

void DocPanes::updateInspector() {
  if (auto doc = doc_.lock()) doc->updateInspector();
}

void DocPanes::updateStatus() {
  if (auto doc = doc_.lock()) doc->updateStatus();
}

void DocPanes::inspectorColumns(const std::vector<Json>& columns) {
  if (auto doc = doc_.lock()) doc->inspector().columnDefs = Json(columns);
}

void DocPanes::firstSheetsKnown(std::size_t pageCount) {
  auto doc = doc_.lock();
  if (!doc) return;
  doc->thumbnails().firstSheetsKnown(static_cast<long long>(pageCount));
  doc->loadOutline();
  if (pageCount > 0) doc->sync().autoConnect();
  doc->sync().presence().updatePresence();
}

void DocPanes::batchDocumentReady() {
  if (auto doc = doc_.lock()) doc->set().documentReady();
}

void DocPanes::benchRefresh(const ModelRefreshReport& report) {
  if (auto doc = doc_.lock(); doc && PerfBenchRun::on(*doc)) PerfBenchRun::refreshed(*doc, report);
}

void DocPanes::benchPushBlock(std::size_t bytes, bool part, double t0, double t1) {
  if (auto doc = doc_.lock(); doc && PerfBenchRun::on(*doc)) PerfBenchRun::pushBlock(bytes, part, t0, t1);
}

}  // namespace quova

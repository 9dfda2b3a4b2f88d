#pragma once
// The window's panes as the model mirror tells them, in a fixed order, after every change of the
// mirror: the sheet lists, the markups list, the Properties inspector, the status band.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/ListChange.hpp"
#include "core/document/ModelRecords.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

// Times of one refresh for the performance bench (seconds on the scheduler's clock).
struct ModelRefreshReport {
  std::string kind;            // "full", "delta" or "push"
  std::size_t bytes = 0;       // length of the model text
  std::vector<double> stamps;  // start, arrival, parse
  double shownStart = 0;       // the start of showing: now for a push, else the arrival
  double listAt = 0;           // before the markups list
  double inspectorAt = 0;      // before the inspector
  double statusAt = 0;         // before the status band
};

class ModelPanes {
 public:
  virtual ~ModelPanes() = default;

  // New sheet rows and page aspects: the sidebar, then the filmstrip.
  virtual void showSheetRows(const std::vector<SheetRow>& rows, const std::vector<double>& aspects) = 0;
  // Mark the current sheet in the sidebar, then in the filmstrip.
  virtual void markCurrentSheet() = 0;
  // The markups list: the records, the label of each sheet (by index), the column definitions and
  // what changed.
  virtual void showMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                           const std::vector<Json>& columns, const ListChange& changed) = 0;
  // The list's progress of a chunked load: (loaded, total), or none when no load runs.
  virtual void showLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress) = 0;
  // Select the drawing's selection in the list without echoing it back.
  virtual void selectInList(const std::vector<std::string>& ids) = 0;
  virtual void updateInspector() = 0;
  virtual void updateStatus() = 0;
  // The custom column definitions of a full snapshot, for the Properties inspector.
  virtual void inspectorColumns(const std::vector<Json>& columns) = 0;

  // Document services along the way; each may do nothing.
  // The first time this file's sheets are known: connect a linked sync project, ask for the
  // thumbnails of all sheets, load the bookmarks outline.
  virtual void firstSheetsKnown(std::size_t pageCount) {}
  // Collaborators' display, when any are present.
  virtual void updatePresence() {}
  // A running batch slip-sheet may continue.
  virtual void batchDocumentReady() {}
  // Performance bench reports (only when the bench is on).
  virtual void benchRefresh(const ModelRefreshReport& report) {}
  virtual void benchPushBlock(std::size_t bytes, bool part, double t0, double t1) {}
};

// What the document's recents reporter hears from the mirror: another file is loaded, and the counts
// after each change while no chunked load runs.
class RecentsFollower {
 public:
  virtual ~RecentsFollower() = default;
  virtual void newFile() = 0;
  virtual void modelCounts(std::size_t sheets, std::int64_t markups, const Json* firstPage) = 0;
};

}  // namespace quova

#pragma once
// The document's native copy of the engine's markup model: pages, markups, custom columns, layers
// and selection, with the revision it reflects. It is filled by full reads, by requested deltas and
// by deltas the engine pushes, and it tells the panes after every change.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/document/EngineChannel.hpp"
#include "core/document/ListChange.hpp"
#include "core/document/ModelDeltas.hpp"
#include "core/document/ModelPanes.hpp"
#include "core/document/ModelRecords.hpp"
#include "core/document/ModelScheduler.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class ModelMirror {
 public:
  // Quiet time before a coalesced refresh once a revision is known, and before the first model.
  static constexpr double refreshDelay = 0.06;
  static constexpr double firstRefreshDelay = 0.15;
  // During a chunked load, the model is read this long after the first "page" if it is still empty.
  static constexpr double chunkCheckDelay = 2.5;

  // All four must outlive the mirror.
  ModelMirror(EngineChannel& engine, ModelScheduler& scheduler, ModelPanes& panes, ModelDeltas& deltas);
  ~ModelMirror();
  ModelMirror(const ModelMirror&) = delete;
  ModelMirror& operator=(const ModelMirror&) = delete;

  // --- Engine messages --------------------------------------------------------------------------
  // "ready": tells the engine what the shell takes (before any other call of the document).
  void announceShellCapabilities(std::int64_t rasterCacheMB);
  // "page": the first model read of a file (at once, or 2.5 s later during a chunked load).
  void pageShown();
  // "markups": tries the pushed delta, else schedules a refresh.
  void markupsChanged(const Json& body);
  // "measure", "pages", "slipSheet", "autoLinked": a coalesced refresh.
  void modelTouched() { scheduleRefresh(); }
  // "sheetLabels": patches the page records' labels and titles, then refreshes unless loading.
  void sheetLabelsChanged(const Json& body);
  // "layers" and "selection": replaced wholesale.
  void layersChanged(const Json& body);
  void selectionChanged(const Json& body);
  // Another file is loaded into the window: what was due or under way for the previous file is dropped
  // (a pending refresh, pushed changes not yet shown, the answers of reads asked for before).
  void resetForNewFile();

  // The recents reporter told of new files and of the counts; it must outlive the mirror or be unset.
  void setRecents(RecentsFollower* follower) { recents_ = follower; }

  // --- Reading the model ------------------------------------------------------------------------
  // Asks for a refresh soon; calls before it runs are coalesced into one.
  void scheduleRefresh();
  // Reads the model now (a delta when possible, a full snapshot when `full`), takes it, tells the
  // panes, then runs `then` (also when nothing could be read).
  void refreshModel(bool full, std::function<void()> then = {});
  // Takes one model result into the mirror; none when it is a delta that cannot be applied.
  std::optional<ListChange> takeModel(Json result);
  // Applies a delta; none when it does not fit the mirror.
  std::optional<ListChange> applyModelDelta(Json delta);
  // Tries the delta of a "markups" message; false when the caller must refresh the mirror.
  bool applyPushedDelta(const Json& body);
  // Runs `work` now, or after the running chunked load has delivered its last part.
  void whenModelLoaded(std::function<void()> work);
  // Brings the panes up to date, in their fixed order.
  void panelsFollowModel(const ListChange& changed, std::string_view kind, std::size_t bytes,
                         const std::vector<double>& stamps);
  // Rebuilds the sheet counts from the markups.
  void countSheets();

  // --- The mirror -------------------------------------------------------------------------------
  const std::vector<Json>& pages() const { return pages_; }
  const std::vector<Json>& markups() const { return markups_; }
  // Replaces the markups; forgets the id cache.
  void setMarkups(std::vector<Json> markups);
  const std::optional<std::vector<std::string>>& markupIds() const { return markupIds_; }
  const std::vector<Json>& columnDefs() const { return columnDefs_; }
  const std::vector<Json>& layers() const { return layers_; }
  const std::vector<std::string>& selection() const { return selection_; }
  std::optional<std::int64_t> modelRev() const { return modelRev_; }
  // The model-delta self-test's forced miss: the mirror falls one revision behind (to 0 without one).
  void lowerRevisionForCheck() { modelRev_ = modelRev_ ? *modelRev_ - 1 : 0; }
  bool modelLoading() const { return modelLoading_; }
  std::int64_t modelLoadTotal() const { return modelLoadTotal_; }
  const SheetCounts& sheetCounts() const { return sheetCounts_; }
  const std::vector<SheetRow>& shownSheetRows() const { return shownSheetRows_; }
  const std::vector<double>& shownAspects() const { return shownAspects_; }
  bool thumbnailsRequested() const { return thumbnailsRequested_; }

  // Pushed changes not yet handed to the panes.
  struct PendingPanels {
    ListChange changed;
    std::vector<double> stamps;
    std::size_t bytes = 0;
  };
  const std::optional<PendingPanels>& pendingPanels() const { return pendingPanels_; }

  // Look-ups by id (the first record with that id).
  std::optional<std::size_t> markupIndex(const std::string& id) const;
  const Json* markup(const std::string& id) const;

 private:
  std::vector<std::string>& ids();
  void forgetIds();
  bool inPlaceFits(const std::vector<Json>& changed) const;

  EngineChannel& engine_;
  ModelScheduler& scheduler_;
  ModelPanes& panes_;
  ModelDeltas& deltas_;

  std::vector<Json> pages_;
  std::vector<Json> markups_;
  std::optional<std::vector<std::string>> markupIds_;
  std::vector<Json> columnDefs_;
  std::vector<Json> layers_;
  std::vector<std::string> selection_;
  std::optional<std::int64_t> modelRev_;
  bool modelLoading_ = false;
  std::int64_t modelLoadTotal_ = 0;
  std::vector<std::function<void()>> afterModelLoaded_;
  SheetCounts sheetCounts_;
  std::unique_ptr<ModelTimer> refreshWork_;
  std::unique_ptr<ModelTimer> chunkCheck_;
  std::optional<PendingPanels> pendingPanels_;
  std::vector<SheetRow> shownSheetRows_;
  std::vector<double> shownAspects_;
  bool thumbnailsRequested_ = false;
  RecentsFollower* recents_ = nullptr;
  // Counts the files loaded into the window; a read answers for the file it was asked about.
  std::uint64_t file_ = 0;

  // Id to position, built on demand; valid until the list changes shape.
  mutable std::optional<std::unordered_map<std::string, std::size_t>> idIndex_;
  // Completions and posted work do nothing once the mirror is gone.
  Lifetime lifetime_;
};

}  // namespace quova

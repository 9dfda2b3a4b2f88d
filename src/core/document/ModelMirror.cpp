#include "core/document/ModelMirror.hpp"

#include <algorithm>
#include <unordered_set>

#include "core/document/MarkupFilter.hpp"

namespace quova {

namespace {

// The member as an array whose every element is an object, moved out of `j`; none otherwise.
std::optional<std::vector<Json>> takeObjects(Json& j, std::string_view key) {
  if (!j.is_object()) return std::nullopt;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return std::nullopt;
  for (const auto& e : *it)
    if (!e.is_object()) return std::nullopt;
  return std::move(it->get_ref<Json::array_t&>());
}

// The member as an array of strings; none when it is missing or holds anything else.
std::optional<std::vector<std::string>> allStrings(const Json& j, std::string_view key) {
  auto* a = json::array(j, key);
  if (!a) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(a->size());
  for (const auto& e : *a) {
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::string idOf(const Json& record) {
  auto* id = json::text(record, "id");
  return id ? *id : std::string();
}

}  // namespace

ModelMirror::ModelMirror(EngineChannel& engine, ModelScheduler& scheduler, ModelPanes& panes, ModelDeltas& deltas)
    : engine_(engine),
      scheduler_(scheduler),
      panes_(panes),
      deltas_(deltas),
      refreshWork_(scheduler.timer()),
      chunkCheck_(scheduler.timer()) {}

ModelMirror::~ModelMirror() {
  refreshWork_->cancel();
  chunkCheck_->cancel();
}

// --- Engine messages ------------------------------------------------------------------------------

void ModelMirror::announceShellCapabilities(std::int64_t rasterCacheMB) {
  engine_.call(deltas_.capabilitiesScript(rasterCacheMB));
}

void ModelMirror::pageShown() {
  if (!pages_.empty()) return;
  if (!deltas_.chunked) {
    scheduleRefresh();
    return;
  }
  // Counted from the first "page" that finds the mirror empty.
  if (chunkCheck_->pending()) return;
  chunkCheck_->schedule(chunkCheckDelay, [this] {
    if (pages_.empty()) refreshModel(false);
  });
}

void ModelMirror::markupsChanged(const Json& body) {
  if (!applyPushedDelta(body)) scheduleRefresh();
}

void ModelMirror::sheetLabelsChanged(const Json& body) {
  auto* labels = json::object(body, "labels");
  if (!labels) return;
  auto patch = [this](const Json& entries, const char* key) {
    for (const auto& [k, v] : entries.items()) {
      auto index = decimalInteger(k);
      if (!index || *index < 0 || static_cast<std::uint64_t>(*index) >= pages_.size()) continue;
      Json& page = pages_[static_cast<std::size_t>(*index)];
      if (v.is_string())
        page[key] = v;
      else if (page.is_object())
        page.erase(key);
    }
  };
  patch(*labels, "label");
  if (auto* titles = json::object(body, "titles")) patch(*titles, "title");
  if (!modelLoading_) scheduleRefresh();
}

void ModelMirror::layersChanged(const Json& body) {
  layers_.clear();
  auto* list = json::array(body, "layers");
  if (!list || !std::all_of(list->begin(), list->end(), [](const Json& e) { return e.is_object(); })) return;
  layers_.assign(list->begin(), list->end());
}

void ModelMirror::selectionChanged(const Json& body) {
  selection_ = allStrings(body, "ids").value_or(std::vector<std::string>{});
}

void ModelMirror::resetForNewFile() {
  // The next "page" starts a fresh read for the new file.
  ++file_;
  refreshWork_->cancel();
  pendingPanels_.reset();
  chunkCheck_->cancel();
  thumbnailsRequested_ = false;
  pages_.clear();
  modelRev_.reset();
  modelLoading_ = false;
  afterModelLoaded_.clear();
  if (recents_) recents_->newFile();
}

// --- Reading the model ----------------------------------------------------------------------------

void ModelMirror::scheduleRefresh() {
  refreshWork_->schedule(modelRev_ ? refreshDelay : firstRefreshDelay, [this] { refreshModel(false); });
}

void ModelMirror::refreshModel(bool full, std::function<void()> then) {
  double start = scheduler_.now();
  bool fromScratch = full || !modelRev_;
  std::string js;
  if (deltas_.enabled)
    js = "window.quova.getModelDelta(" + (fromScratch ? std::string("-1") : std::to_string(*modelRev_)) + ")";
  else
    js = fromScratch ? "window.quova.getModel({reported: true})"
                     : "window.quova.getModelDelta(" + std::to_string(*modelRev_) + ")";

  auto alive = lifetime_.witness();
  engine_.evaluateText(js, [this, alive, full, start, file = file_, then = std::move(then)](std::optional<std::string> text) mutable {
    auto finish = [&] {
      if (then) then();
    };
    if (!alive || file != file_) return finish();
    double arrival = scheduler_.now();
    auto result = EngineChannel::jsonResult(text, EngineChannel::Shape::object);
    if (!result) return finish();
    double parsed = scheduler_.now();
    if (!full) {
      auto rev = json::integer(*result, "rev");
      if (rev && modelRev_ && *modelRev_ > *rev) return finish();
    }
    bool delta = json::boolean(*result, "full") == false;
    auto change = takeModel(std::move(*result));
    if (!change) {
      modelRev_.reset();
      refreshModel(true, std::move(then));
      return;
    }
    panelsFollowModel(*change, delta ? "delta" : "full", text->size(), {start, arrival, parsed});
    finish();
  });
}

std::optional<ListChange> ModelMirror::takeModel(Json result) {
  ListChange change = ListChange::everything();
  if (json::boolean(result, "full") == false) {
    auto rev = json::integer(result, "rev");
    auto loading = json::boolean(result, "loading");
    auto total = json::integer(result, "total");
    auto pages = takeObjects(result, "pages");
    auto applied = applyModelDelta(std::move(result));
    if (!applied) return std::nullopt;
    change = std::move(*applied);
    if (pages) pages_ = std::move(*pages);
    modelRev_ = rev;
    modelLoading_ = loading.value_or(false);
    if (loading == true) modelLoadTotal_ = total.value_or(static_cast<std::int64_t>(markups_.size()));
    return change;
  }
  modelRev_ = json::integer(result, "rev");
  auto loading = json::boolean(result, "loading");
  auto total = json::integer(result, "total");
  pages_ = takeObjects(result, "pages").value_or(std::vector<Json>{});
  setMarkups(takeObjects(result, "markups").value_or(std::vector<Json>{}));
  columnDefs_ = takeObjects(result, "columns").value_or(std::vector<Json>{});
  std::vector<std::string> idList;
  idList.reserve(markups_.size());
  for (const auto& m : markups_) idList.push_back(idOf(m));
  markupIds_ = std::move(idList);
  countSheets();
  panes_.inspectorColumns(columnDefs_);
  modelLoading_ = loading.value_or(false);
  if (loading == true) modelLoadTotal_ = total.value_or(static_cast<std::int64_t>(markups_.size()));
  return change;
}

bool ModelMirror::inPlaceFits(const std::vector<Json>& changed) const {
  for (const auto& e : changed) {
    auto* id = json::text(e, "id");
    auto index = json::integer(e, "index");
    if (!id || !index || *index < 0 || static_cast<std::uint64_t>(*index) >= markups_.size()) return false;
    auto* current = json::text(markups_[static_cast<std::size_t>(*index)], "id");
    if (!current || *current != *id) return false;
  }
  return true;
}

std::optional<ListChange> ModelMirror::applyModelDelta(Json delta) {
  std::vector<std::string> removed = allStrings(delta, "removed").value_or(std::vector<std::string>{});
  std::vector<Json> changed = takeObjects(delta, "changed").value_or(std::vector<Json>{});
  std::int64_t count = json::integer(delta, "count").value_or(-1);
  const std::size_t n = markups_.size();

  if (removed.empty()) {
    if (changed.empty()) {
      if (count != static_cast<std::int64_t>(n)) return std::nullopt;
      return ListChange();
    }
    if (inPlaceFits(changed)) {
      // Replacements at unchanged positions: the id cache and the id index stay valid.
      ListChange change;
      bool countsMoved = false;
      for (auto& e : changed) {
        auto index = static_cast<std::size_t>(*json::integer(e, "index"));
        e.erase("index");
        std::string id = *json::str(e, "id");
        if (!ModelRecords::sameCountKey(markups_[index], e)) countsMoved = true;
        markups_[index] = std::move(e);
        change.edited[std::move(id)] = index;
      }
      if (countsMoved) countSheets();
      if (count != static_cast<std::int64_t>(n)) return std::nullopt;
      return change;
    }
  }

  // General delta: drop the removed and the changed ids, then insert the changed records at their
  // positions.
  std::vector<std::string_view> drop;
  drop.reserve(removed.size() + changed.size());
  for (const auto& id : removed)
    if (!id.empty()) drop.push_back(id);
  for (const auto& e : changed)
    if (auto* id = json::text(e, "id"); id && !id->empty()) drop.push_back(*id);

  std::vector<std::string>& idList = ids();
  std::vector<char> dropped(n, 0);
  std::size_t dropCount = 0;
  if (drop.size() > 8) {
    std::unordered_set<std::string_view> set(drop.begin(), drop.end());
    for (std::size_t i = 0; i < n; ++i)
      if (!idList[i].empty() && set.contains(idList[i])) dropped[i] = 1, ++dropCount;
  } else if (!drop.empty()) {
    for (std::size_t i = 0; i < n; ++i)
      for (auto d : drop)
        if (idList[i] == d) {
          dropped[i] = 1, ++dropCount;
          break;
        }
  }

  // The list's length afterwards is known now; a delta that does not fit leaves the mirror as it is.
  std::size_t after = n - dropCount + changed.size();
  if (count != static_cast<std::int64_t>(after)) return std::nullopt;

  std::stable_sort(changed.begin(), changed.end(), [](const Json& a, const Json& b) {
    return json::integer(a, "index").value_or(0) < json::integer(b, "index").value_or(0);
  });

  // Remove the dropped records, noting what the sheet counts need of them.
  bool groupInvolved = false;
  std::vector<std::int64_t> listedRemovedPages;
  std::size_t w = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (dropped[r]) {
      const Json& gone = markups_[r];
      if (gone.contains("group")) groupInvolved = true;
      if (MarkupFilter::isListed(gone)) listedRemovedPages.push_back(ModelRecords::page(gone));
      continue;
    }
    if (w != r) {
      markups_[w] = std::move(markups_[r]);
      idList[w] = std::move(idList[r]);
    }
    ++w;
  }
  markups_.resize(w);
  idList.resize(w);

  // Insertion positions, each clamped into the list as it stands at that insertion.
  ListChange change;
  std::vector<std::size_t> at(changed.size());
  std::vector<std::int64_t> listedAddedPages;
  bool increasing = true;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    std::size_t size = w + i;
    auto index = json::integer(changed[i], "index");
    std::int64_t p = index ? *index : static_cast<std::int64_t>(size);
    at[i] = static_cast<std::size_t>(std::clamp<std::int64_t>(p, 0, static_cast<std::int64_t>(size)));
    if (i > 0 && at[i] <= at[i - 1]) increasing = false;
    Json& e = changed[i];
    e.erase("index");
    if (e.contains("group")) groupInvolved = true;
    if (MarkupFilter::isListed(e)) listedAddedPages.push_back(ModelRecords::page(e));
    if (auto* id = json::text(e, "id")) change.inserted[*id] = at[i];
  }

  if (increasing) {
    // Each record lands at its own position: merge from the back, in place.
    markups_.resize(after);
    idList.resize(after);
    std::size_t base = w;  // records of the old list not yet placed: [0, base)
    std::size_t next = changed.size();
    for (std::size_t pos = after; pos-- > 0;) {
      if (next > 0 && at[next - 1] == pos) {
        --next;
        idList[pos] = idOf(changed[next]);
        markups_[pos] = std::move(changed[next]);
      } else {
        --base;
        if (base != pos) {
          markups_[pos] = std::move(markups_[base]);
          idList[pos] = std::move(idList[base]);
        }
      }
    }
  } else {
    for (std::size_t i = 0; i < changed.size(); ++i) {
      idList.insert(idList.begin() + static_cast<std::ptrdiff_t>(at[i]), idOf(changed[i]));
      markups_.insert(markups_.begin() + static_cast<std::ptrdiff_t>(at[i]), std::move(changed[i]));
    }
  }
  idIndex_.reset();

  if (groupInvolved) {
    countSheets();
  } else {
    for (auto page : listedRemovedPages) sheetCounts_[page] -= 1;
    for (auto page : listedAddedPages) sheetCounts_[page] += 1;
  }

  change.removed.insert(removed.begin(), removed.end());
  return change;
}

bool ModelMirror::applyPushedDelta(const Json& body) {
  if (!deltas_.enabled || body.empty()) return false;
  auto text = json::str(body, "delta");
  if (!text) return false;
  double t0 = scheduler_.now();
  auto object = EngineChannel::jsonResult(text, EngineChannel::Shape::object);
  if (!object) {
    deltas_.refused += 1;
    return false;
  }
  bool part = json::boolean(*object, "loading").has_value();
  if (part && json::boolean(*object, "full") == true) {
    refreshWork_->cancel();
  } else {
    auto base = json::integer(*object, "base");
    if (!base || !modelRev_ || *base != *modelRev_) {
      deltas_.refused += 1;
      return part && pages_.empty();
    }
  }
  auto change = takeModel(std::move(*object));
  if (!change) {
    modelRev_.reset();
    return false;
  }
  deltas_.applied += 1;
  if (part) deltas_.parts += 1;
  double t1 = scheduler_.now();
  panes_.benchPushBlock(text->size(), part, t0, t1);

  if (!pendingPanels_) {
    pendingPanels_ = PendingPanels{std::move(*change), {t0, t0, t1}, text->size()};
    auto alive = lifetime_.witness();
    scheduler_.post([this, alive] {
      if (!alive || !pendingPanels_) return;
      PendingPanels pending = std::move(*pendingPanels_);
      pendingPanels_.reset();
      panelsFollowModel(pending.changed, "push", pending.bytes, pending.stamps);
    });
  } else {
    pendingPanels_->changed.merge(*change);
    pendingPanels_->bytes += text->size();
  }
  return true;
}

void ModelMirror::whenModelLoaded(std::function<void()> work) {
  if (!work) return;
  if (!modelLoading_)
    work();
  else
    afterModelLoaded_.push_back(std::move(work));
}

void ModelMirror::panelsFollowModel(const ListChange& changed, std::string_view kind, std::size_t bytes,
                                    const std::vector<double>& stamps) {
  ModelRefreshReport report;
  report.kind = std::string(kind);
  report.bytes = bytes;
  report.stamps = stamps;
  report.shownStart = kind == "push" ? scheduler_.now() : (stamps.size() > 1 ? stamps[1] : scheduler_.now());

  auto rows = ModelRecords::sheetRows(pages_, sheetCounts_);
  std::vector<double> aspects;
  std::vector<std::string> labels;
  aspects.reserve(pages_.size());
  labels.reserve(pages_.size());
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    aspects.push_back(ModelRecords::pageAspect(pages_[i]));
    labels.push_back(rows[i].label);
  }
  if (!ModelRecords::sameRows(rows, shownSheetRows_) || aspects != shownAspects_) {
    shownSheetRows_ = std::move(rows);
    shownAspects_ = std::move(aspects);
    panes_.showSheetRows(shownSheetRows_, shownAspects_);
  }
  panes_.markCurrentSheet();

  if (!thumbnailsRequested_ && !pages_.empty()) {
    thumbnailsRequested_ = true;
    panes_.firstSheetsKnown(pages_.size());
  }
  if (!modelLoading_) {
    std::int64_t total = 0;
    for (const auto& [page, count] : sheetCounts_) total += count;
    if (recents_) recents_->modelCounts(pages_.size(), total, pages_.empty() ? nullptr : &pages_.front());
  }

  report.listAt = scheduler_.now();
  panes_.showMarkups(markups_, labels, columnDefs_, changed);
  if (modelLoading_) {
    auto loaded = static_cast<std::int64_t>(markups_.size());
    panes_.showLoading(std::make_pair(loaded, std::max(modelLoadTotal_, loaded)));
  } else {
    panes_.showLoading(std::nullopt);
  }
  panes_.selectInList(selection_);
  report.inspectorAt = scheduler_.now();
  panes_.updateInspector();
  report.statusAt = scheduler_.now();
  panes_.updateStatus();
  panes_.updatePresence();

  if (!modelLoading_) {
    panes_.batchDocumentReady();
    auto waiting = std::move(afterModelLoaded_);
    afterModelLoaded_.clear();
    for (auto& work : waiting) work();
  }
  panes_.benchRefresh(report);
  if (deltas_.onPanels) deltas_.onPanels();
}

void ModelMirror::countSheets() {
  sheetCounts_.clear();
  std::vector<const Json*> listed;
  listed.reserve(markups_.size());
  for (const auto& m : markups_)
    if (MarkupFilter::isListed(m)) listed.push_back(&m);
  auto fold = MarkupFilter::foldGroups(listed);
  for (auto i : fold.rows) sheetCounts_[ModelRecords::page(*listed[i])] += 1;
}

// --- The mirror -----------------------------------------------------------------------------------

void ModelMirror::setMarkups(std::vector<Json> markups) {
  markups_ = std::move(markups);
  forgetIds();
}

void ModelMirror::forgetIds() {
  markupIds_.reset();
  idIndex_.reset();
}

std::vector<std::string>& ModelMirror::ids() {
  if (!markupIds_) {
    std::vector<std::string> list;
    list.reserve(markups_.size());
    for (const auto& m : markups_) list.push_back(idOf(m));
    markupIds_ = std::move(list);
  }
  return *markupIds_;
}

std::optional<std::size_t> ModelMirror::markupIndex(const std::string& id) const {
  if (!idIndex_) {
    std::unordered_map<std::string, std::size_t> index;
    index.reserve(markups_.size());
    for (std::size_t i = 0; i < markups_.size(); ++i)
      if (auto* s = json::text(markups_[i], "id")) index.emplace(*s, i);
    idIndex_ = std::move(index);
  }
  auto it = idIndex_->find(id);
  if (it == idIndex_->end()) return std::nullopt;
  return it->second;
}

const Json* ModelMirror::markup(const std::string& id) const {
  auto i = markupIndex(id);
  return i ? &markups_[*i] : nullptr;
}

}  // namespace quova

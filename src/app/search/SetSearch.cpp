#include "app/search/SetSearch.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <glib.h>
#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/search/DocSearch.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/search/CachedHits.hpp"
#include "core/search/SetSearchJoin.hpp"
#include "core/search/TextIndex.hpp"
#include "core/search/TextIndexCache.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/loop/MainLoop.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

constexpr const char* kSetSearchScript =
    "return await window.quova.searchSet(files, q, o, openKey, answered, true, cores)";
constexpr const char* kOpenSearchScript = "return JSON.stringify(await window.quova.search(q, o))";

// Shared by every window: index files are written one at a time, in the order they were reported.
SerialQueue& setSearchWrites() {
  static SerialQueue queue("quova.search.index");
  return queue;
}

double setSearchNowMillis() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

}  // namespace

SetSearch::SetSearch(Doc& doc) : doc_(doc) {
  messages_.push_back(doc_.messages().add({"searchIndex"}, [this](const Json& body, const std::string&) { storeIndex(body); }));
  // A save changes the file's stamp: the engine's index of it is stale from now on.
  messages_.push_back(doc_.messages().add({"saved"}, [this](const Json&, const std::string&) {
    if (doc_.url()) fileSaved(SetOps::key(*doc_.url()));
  }));
}

void SetSearch::run(const std::string& query, const Json& options) {
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // Each search keeps its own callback: the one waiting when it was queued.
  Done done = std::move(nextDone_);
  nextDone_ = {};
  doc_.set().jobs().enqueue([weak, query, options, done = std::move(done)](std::function<void()> finish) {
    auto doc = weak.lock();
    if (!doc) {
      finish();
      return;
    }
    doc->search().setSearch().job(query, options, done, std::move(finish));
  });
}

void SetSearch::setNextDone(Done done) { nextDone_ = std::move(done); }

void SetSearch::afterWrites(std::function<void()> then) {
  setSearchWrites().async([then = std::move(then)] { runOnMain(then); });
}

void SetSearch::job(const std::string& query, const Json& options, const Done& done, std::function<void()> finish) {
  auto& controller = doc_.search().controller();
  // The search was cleared or replaced while the job waited.
  if (!controller.shownQuery() || *controller.shownQuery() != query) {
    finish();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string openKey = doc_.url() ? Autosave::standardized(*doc_.url()).string() : "";
  auto& set = doc_.set();
  const auto& setFiles = set.files();
  std::vector<std::string> keys;
  keys.reserve(setFiles.size());
  std::optional<std::size_t> openAt;
  for (const fs::path& file : setFiles) {
    keys.push_back(SetOps::key(file));
    if (!openKey.empty() && keys.back() == openKey) openAt = keys.size() - 1;
  }
  std::optional<Json> openEntry;
  if (openAt)
    openEntry = Json{{"key", openKey}, {"file", SetOps::relativeName(setFiles[*openAt], set.folder())},
                     {"fileIndex", static_cast<long long>(*openAt)}};
  // The open file (with its markups and unsaved changes) is searched as the pane searches it, at once,
  // while its set's other files are looked up here.
  auto join = std::make_shared<SetSearchJoin>(query, openEntry);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // Hands the pane what a part's answer brings; the search's end once every part has answered.
  auto hand = std::make_shared<std::function<void(std::vector<Json>)>>();
  *hand = [weak, join, query, start, done, finish = std::move(finish)](std::vector<Json> messages) {
    auto doc = weak.lock();
    if (!doc) return;
    auto& controller = doc->search().controller();
    const bool shown = controller.shownQuery() && *controller.shownQuery() == query;
    for (auto& m : messages)
      if (shown && !join->cancelled()) controller.results(m);
    if (!join->ended()) return;
    finish();
    Json result = join->summary();
    if (shown && !join->cancelled()) {
      controller.progress(Json{{"query", query}, {"finished", true}});
      if (auto after = controller.firstHitShownAfter()) result["firstHitAfterFiles"] = *after;
    }
    result["shellMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The search's own callback hears the result once the index writes queued before it are done.
    if (!done) return;
    setSearchWrites().async([done, result] {
      runOnMain([done, result] { Glib::signal_timeout().connect_once([done, result] { done(result); }, 100); });
    });
  };
  if (openEntry) {
    doc_.pageAsync(kOpenSearchScript, Json{{"q", query}, {"o", options}},
                   [weak, join, hand](std::optional<Json> value, std::optional<std::string> error) {
                     if (!weak.lock()) return;
                     (*hand)(join->openAnswered(value, error));
                   });
  }
  // A plain query is answered from the user's cache for every file it holds at the file's current
  // stamp, in one look-up; the other files (and those with recognised words) go to the engine.
  TextIndexCache* cache = CachedHits::answerable(query, options) ? TextIndexCache::shared() : nullptr;
  std::vector<std::string> stamps;
  stamps.reserve(setFiles.size());
  std::map<std::string, std::string> askCache;
  for (std::size_t at = 0; at < setFiles.size(); ++at) {
    stamps.push_back(at == openAt ? std::string() : TextIndex::stampText(SetOps::stamp(setFiles[at])));
    std::error_code failure;
    if (cache && at != openAt && !fs::exists(Ocr::sidecarPath(setFiles[at]), failure)) askCache[keys[at]] = stamps.back();
  }
  std::map<std::string, Json> cached;
  if (cache && !askCache.empty()) cached = cache->answer(askCache, query, options);
  Json files = Json::array();
  Json answers = Json::array();
  std::map<std::string, std::string> carried;  // key → stamp of the files sent with a stored index
  sent_.clear();
  int read = 0;
  for (std::size_t at = 0; at < setFiles.size(); ++at) {
    if (at == openAt) continue;
    const fs::path& file = setFiles[at];
    const std::string& key = keys[at];
    const std::string& stamp = stamps[at];
    const std::string name = SetOps::relativeName(file, set.folder());
    const auto fileIndex = static_cast<long long>(at);
    if (auto answered = cached.find(key); answered != cached.end()) {
      answers.push_back(Json{{"key", key}, {"file", name}, {"fileIndex", fileIndex}, {"hits", std::move(answered->second)}});
      continue;
    }
    Json entry{{"url", set.jobs().docURL(file)}, {"key", key}, {"name", name}, {"stamp", stamp}, {"fileIndex", fileIndex}};
    sent_[key] = stamp;
    auto ocr = Ocr::readSidecar(file);
    auto held = given_.find(key);
    if (held == given_.end() || held->second != stamp) {
      if (auto index = TextIndex::read(file, stamp)) {
        cacheIndex(key, stamp, *index);
        entry["index"] = std::move(*index);
        carried[key] = stamp;
        ++read;
      }
    }
    if (ocr) {
      entry["ocr"] = std::move(*ocr);
      entry["ocrStamp"] = TextIndex::secondsText(SetOps::stamp(Ocr::sidecarPath(file)).mtime);
    }
    files.push_back(std::move(entry));
  }
  if (read > 0) {
    std::fprintf(stderr, "[search] %d text indexes read from disk (cached)\n", read);
    std::fflush(stderr);
  }
  if (files.empty()) {
    // Every file but the open one answered from the cache: the whole set is shown at once, with the open one's hits.
    (*hand)(join->cached(std::move(answers)));
    return;
  }
  // The engine reads the rest; the files answered here (and the open one) count as done in its progress.
  join->searchRest();
  const auto answered = static_cast<long long>(answers.size()) + (openEntry ? 1 : 0);
  doc_.pageAsync(kSetSearchScript,
                 Json{{"files", files}, {"q", query}, {"o", options}, {"openKey", ""}, {"answered", answered},
                      {"cores", static_cast<long long>(g_get_num_processors())}},
                 [weak, join, hand, carried](std::optional<Json> value, std::optional<std::string> error) {
                   auto doc = weak.lock();
                   if (!doc) return;
                   auto& self = doc->search().setSearch();
                   for (const auto& [key, stamp] : carried) self.given_[key] = stamp;
                   (*hand)(join->restAnswered(value, error));
                 });
  // The files answered from the cache show while the engine searches the rest.
  (*hand)(join->cached(std::move(answers)));
}

void SetSearch::storeIndex(const Json& message) {
  auto accepted = TextIndex::acceptMessage(message, sent_);
  if (!accepted) return;
  given_[accepted->key] = accepted->stamp;
  const fs::path drawing = accepted->key;
  setSearchWrites().async([drawing, key = accepted->key, stamp = accepted->stamp, index = std::move(accepted->index)] {
    TextIndex::write(drawing, stamp, index, unicode::internetTimeText(setSearchNowMillis()));
    if (auto* cache = TextIndexCache::shared()) cache->store(key, stamp, index);
  });
}

void SetSearch::cacheIndex(const std::string& key, const std::string& stamp, const std::string& fileText) {
  auto* cache = TextIndexCache::shared();
  if (!cache || cache->holds(key, stamp)) return;
  setSearchWrites().async([key, stamp, fileText] {
    Json stored = Json::parse(fileText, nullptr, false);
    const Json* index = stored.is_discarded() ? nullptr : json::member(stored, "index");
    if (auto* cache = TextIndexCache::shared(); cache && index) cache->store(key, stamp, index->dump());
  });
}

void SetSearch::setOpened() {
  // A few files ahead of the search's own: as many as readers, which the engine caps.
  constexpr std::size_t kLooked = 16;
  constexpr std::size_t kWarmed = 8;
  auto& set = doc_.set();
  const auto& files = set.files();
  if (files.size() < 2) return;
  TextIndexCache* cache = TextIndexCache::shared();
  Json urls = Json::array();
  // The first file is the one the window opens: the search reads it as the open document.
  for (std::size_t at = 1; at < files.size() && at <= kLooked && urls.size() < kWarmed; ++at) {
    const std::string stamp = TextIndex::stampText(SetOps::stamp(files[at]));
    if (cache && cache->holds(SetOps::key(files[at]), stamp)) continue;
    urls.push_back(set.jobs().docURL(files[at]));
  }
  if (urls.empty()) return;
  doc_.pageAsync("return window.quova.warmSetReaders(urls, cores)",
                 Json{{"urls", urls}, {"cores", static_cast<long long>(g_get_num_processors())}},
                 [](std::optional<Json>, std::optional<std::string>) {});
}

void SetSearch::fileSaved(const std::string& key) {
  if (given_.erase(key) == 0) return;
  doc_.call("window.quova.forgetSearchIndex(" + Json::array({key}).dump() + "[0])");
}

}  // namespace quova

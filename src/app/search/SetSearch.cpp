#include "app/search/SetSearch.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/search/DocSearch.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/search/CachedHits.hpp"
#include "core/search/TextIndex.hpp"
#include "core/search/TextIndexCache.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/loop/MainLoop.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

constexpr const char* kSetSearchScript = "return await window.quova.searchSet(files, q, o, openKey, answered)";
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
  std::vector<std::string> keys, stamps;
  keys.reserve(setFiles.size());
  stamps.reserve(setFiles.size());
  // A plain query is answered from the user's cache for every file it holds at the file's current
  // stamp, in one look-up; the other files (and the open one, with its markups and unsaved changes, and
  // those with recognised words) go to the engine.
  TextIndexCache* cache = CachedHits::answerable(query, options) ? TextIndexCache::shared() : nullptr;
  std::map<std::string, std::string> askCache;
  for (const fs::path& file : setFiles) {
    keys.push_back(SetOps::key(file));
    stamps.push_back(TextIndex::stampText(SetOps::stamp(file)));
    std::error_code failure;
    if (cache && keys.back() != openKey && !fs::exists(Ocr::sidecarPath(file), failure)) askCache[keys.back()] = stamps.back();
  }
  std::map<std::string, Json> cached;
  if (cache && !askCache.empty()) cached = cache->answer(askCache, query, options);
  Json files = Json::array();
  Json answers = Json::array();
  long long cachedHits = 0;
  std::map<std::string, std::string> carried;  // key → stamp of the files sent with a stored index
  sent_.clear();
  int read = 0;
  for (std::size_t at = 0; at < setFiles.size(); ++at) {
    const fs::path& file = setFiles[at];
    const std::string& key = keys[at];
    const std::string& stamp = stamps[at];
    const std::string name = SetOps::relativeName(file, set.folder());
    const auto fileIndex = static_cast<long long>(at);
    if (auto answered = cached.find(key); answered != cached.end()) {
      cachedHits += static_cast<long long>(answered->second.size());
      answers.push_back(Json{{"key", key}, {"file", name}, {"fileIndex", fileIndex}, {"hits", std::move(answered->second)}});
      continue;
    }
    Json entry{{"url", set.jobs().docURL(file)}, {"key", key}, {"name", name}, {"stamp", stamp}, {"fileIndex", fileIndex}};
    sent_[key] = stamp;
    if (key != openKey) {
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
    }
    files.push_back(std::move(entry));
  }
  if (read > 0) {
    std::fprintf(stderr, "[search] %d text indexes read from disk (cached)\n", read);
    std::fflush(stderr);
  }
  const auto fromCache = static_cast<long long>(answers.size());
  // Every file but the open one answered from the cache: the open one is searched as the pane searches
  // it, and the whole set is shown at once.
  if (fromCache > 0 && (files.empty() || (files.size() == 1 && json::str(files[0], "key") == openKey))) {
    std::optional<Json> open;
    if (!files.empty()) open = Json{{"key", openKey}, {"file", files[0]["name"]}, {"fileIndex", files[0]["fileIndex"]}};
    answerCached(query, options, std::move(answers), std::move(open), start, done, std::move(finish));
    return;
  }
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  doc_.pageAsync(kSetSearchScript,
                 Json{{"files", files}, {"q", query}, {"o", options}, {"openKey", openKey}, {"answered", fromCache}},
                 [weak, query, carried, start, done, fromCache, cachedHits,
                  finish = std::move(finish)](std::optional<Json> value, std::optional<std::string> error) {
                   // The window's queue goes with the window: a job of a closed window has nothing to hand on.
                   auto doc = weak.lock();
                   if (!doc) return;
                   finish();
                   auto& self = doc->search().setSearch();
                   for (const auto& [key, stamp] : carried) self.given_[key] = stamp;
                   Json result = Json::object();
                   if (value && value->is_string())
                     if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) result = *parsed;
                   if (error) result["error"] = *error;
                   // The files answered from the cache count with the engine's.
                   for (const char* count : {"files", "searched"})
                     if (auto n = json::integer(result, count)) result[count] = *n + fromCache;
                   if (auto n = json::integer(result, "hits")) result["hits"] = *n + cachedHits;
                   result["cached"] = fromCache;
                   result["shellMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
                   auto& controller = doc->search().controller();
                   if (controller.shownQuery() && *controller.shownQuery() == query) {
                     Json ended{{"query", query}, {"scope", "set"}, {"done", true}};
                     // An engine that refused the search says why; a cancelled one leaves the pane to the newer search.
                     if (error && *error != "cancelled") ended["error"] = *error;
                     controller.results(ended);
                     controller.progress(Json{{"query", query}, {"finished", true}});
                     if (auto after = controller.firstHitShownAfter()) result["firstHitAfterFiles"] = *after;
                   }
                   // The search's own callback hears the result once the index writes queued before it are done.
                   if (!done) return;
                   setSearchWrites().async([done, result] {
                     runOnMain([done, result] {
                       Glib::signal_timeout().connect_once([done, result] { done(result); }, 100);
                     });
                   });
                 });
  // The files answered from the cache show while the engine searches the rest.
  if (!answers.empty()) controller.results(Json{{"query", query}, {"scope", "set"}, {"files", std::move(answers)}});
}

void SetSearch::answerCached(const std::string& query, const Json& options, Json answers, std::optional<Json> open,
                             std::chrono::steady_clock::time_point start, const Done& done, std::function<void()> finish) {
  const auto fromCache = static_cast<long long>(answers.size());
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // `error`: the open file's search failed; "cancelled" when a newer search took the pane.
  auto end = [weak, query, fromCache, start, done](Json answers, const std::optional<std::string>& error) {
    auto doc = weak.lock();
    if (!doc) return;
    auto& controller = doc->search().controller();
    const long long files = static_cast<long long>(answers.size());
    long long hits = 0;
    for (const auto& a : answers)
      if (const Json* h = json::array(a, "hits")) hits += static_cast<long long>(h->size());
    const bool failed = error && *error != "cancelled";
    Json result{{"files", files}, {"searched", files - (failed ? 1 : 0)}, {"skipped", 0}, {"built", 0}, {"stored", 0},
                {"held", 0}, {"hits", hits}, {"failed", failed ? 1 : 0}, {"cached", fromCache}};
    if (error && *error == "cancelled") result["error"] = *error;
    else if (controller.shownQuery() && *controller.shownQuery() == query) {
      controller.progress(Json{{"query", query}, {"finished", true}});
      controller.results(Json{{"query", query}, {"scope", "set"}, {"files", std::move(answers)}, {"done", true}});
      if (auto after = controller.firstHitShownAfter()) result["firstHitAfterFiles"] = *after;
    }
    result["shellMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!done) return;
    setSearchWrites().async([done, result] {
      runOnMain([done, result] { Glib::signal_timeout().connect_once([done, result] { done(result); }, 100); });
    });
  };
  if (!open) {
    finish();
    end(std::move(answers), std::nullopt);
    return;
  }
  doc_.pageAsync(kOpenSearchScript, Json{{"q", query}, {"o", options}},
                 [weak, end, answers = std::move(answers), open = std::move(*open),
                  finish = std::move(finish)](std::optional<Json> value, std::optional<std::string> error) mutable {
                   if (!weak.lock()) return;
                   finish();
                   // A newer search cancelled this one: the pane is that search's.
                   if (error && *error == "cancelled") return end(Json::array(), error);
                   Json hits = Json::array();
                   if (!error && value && value->is_string())
                     if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_array()) hits = std::move(*parsed);
                   open["hits"] = std::move(hits);
                   if (error) open["error"] = *error;
                   answers.push_back(std::move(open));
                   end(std::move(answers), error);
                 });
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

void SetSearch::fileSaved(const std::string& key) {
  if (given_.erase(key) == 0) return;
  doc_.call("window.quova.forgetSearchIndex(" + Json::array({key}).dump() + "[0])");
}

}  // namespace quova

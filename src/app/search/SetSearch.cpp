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
#include "core/search/TextIndex.hpp"
#include "core/search/TextIndexCache.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/SetOps.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/loop/MainLoop.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

constexpr const char* kSetSearchScript = "return await window.quova.searchSet(files, q, o, openKey)";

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
  Json files = Json::array();
  std::map<std::string, std::string> carried;  // key → stamp of the files sent with a stored index
  sent_.clear();
  int read = 0;
  // A plain query skips the files the cache knows cannot hold it: they are neither read nor sent.
  TextIndexCache* cache = TextIndexCache::plainQuery(query, options) ? TextIndexCache::shared() : nullptr;
  for (const fs::path& file : set.files()) {
    const std::string key = SetOps::key(file);
    const std::string stamp = TextIndex::stampText(SetOps::stamp(file));
    Json entry{{"url", set.jobs().docURL(file)}, {"key", key}, {"name", SetOps::relativeName(file, set.folder())}, {"stamp", stamp}};
    sent_[key] = stamp;
    if (key != openKey) {
      auto ocr = Ocr::readSidecar(file);
      auto held = given_.find(key);
      if (!ocr && cache && cache->cannotHold(key, stamp, query)) {
        entry["skip"] = true;
      } else if (held == given_.end() || held->second != stamp) {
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
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  doc_.pageAsync(kSetSearchScript, Json{{"files", files}, {"q", query}, {"o", options}, {"openKey", openKey}},
                 [weak, query, carried, start, done, finish = std::move(finish)](std::optional<Json> value,
                                                                                std::optional<std::string> error) {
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
                   result["shellMs"] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
                   auto& controller = doc->search().controller();
                   if (controller.shownQuery() && *controller.shownQuery() == query) {
                     Json ended{{"query", query}, {"scope", "set"}, {"done", true}};
                     // An engine that refused the search says why; a cancelled one leaves the pane to the newer search.
                     if (error && *error != "cancelled") ended["error"] = *error;
                     controller.results(ended);
                     controller.progress(Json{{"query", query}, {"finished", true}});
                   }
                   // The search's own callback hears the result once the index writes queued before it are done.
                   if (!done) return;
                   setSearchWrites().async([done, result] {
                     runOnMain([done, result] {
                       Glib::signal_timeout().connect_once([done, result] { done(result); }, 100);
                     });
                   });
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

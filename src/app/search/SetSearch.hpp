#pragma once
// The find pane's search of the whole set, for one document window: a job on the window's set-job
// queue. The open file (with its markups and unsaved changes) is searched by the engine as the pane
// searches it, started with the job. Meanwhile a plain query is answered in the shell, in one look-up of
// the user's cache of indexes (TextIndexCache), for every other file the cache holds at its current
// stamp. The files left (those changed since they were cached, those with recognised words, and every
// file for a pattern) go to the engine in one searchSet call, each with its URL, key, name, stamp and
// place in the set, its stored text index while the stamp holds and its recognised words; the cached
// answers then go to the pane at once, else together with the open file's (SetSearchJoin). The engine's
// "searchIndex" messages are written beside their drawings on the serial queue "quova.search.index",
// and the indexes the engine already holds are forgotten when their file is saved. The engine's hits
// come as "searchResults" and "searchProgress", which DocSearch hands to the controller. Main thread
// only; jobs and answers hold the window weakly.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

class SetSearch {
 public:
  explicit SetSearch(Doc& doc);
  SetSearch(const SetSearch&) = delete;
  SetSearch& operator=(const SetSearch&) = delete;

  // Queues the search of `query` with the engine's `options`; a job whose query is no longer the
  // pane's when its turn comes ends without a search.
  void run(const std::string& query, const Json& options);
  // The next search queued hands its result (the engine's summary with "shellMs", and "error" when it
  // failed) to `done`, after the index files reported before it are written.
  using Done = std::function<void(const Json& result)>;
  void setNextDone(Done done);
  // `then` runs on the main thread once the index files reported so far are written.
  static void afterWrites(std::function<void()> then);
  // A set file was saved: an index the engine holds for it is forgotten there.
  void fileSaved(const std::string& key);
  // The window's set was opened: unless the user's cache holds the first of its files, the engine
  // starts its readers now, each reading one of those files, so that a first search finds them ready.
  void setOpened();

 private:
  void job(const std::string& query, const Json& options, const Done& done, std::function<void()> finish);
  void storeIndex(const Json& message);
  // Keeps the sheets' texts of an index file read with a current stamp in the user's cache, on the index queue.
  void cacheIndex(const std::string& key, const std::string& stamp, const std::string& fileText);

  Doc& doc_;
  std::map<std::string, std::string> given_;  // file key → stamp of the indexes the engine holds
  std::map<std::string, std::string> sent_;   // file key → stamp of the running search's files
  std::vector<Subscription> messages_;
  Done nextDone_;
};

}  // namespace quova

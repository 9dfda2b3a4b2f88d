#pragma once
// The find pane's search of the whole set, for one document window: a job on the window's set-job
// queue that hands the engine every set file (its URL, key, name and stamp, its stored text index while
// the stamp holds, its recognised words) and makes one searchSet call; the engine's "searchIndex"
// messages, written beside their drawings on the serial queue "quova.search.index"; and the indexes the
// engine already holds, forgotten when their file is saved. Hits come as "searchResults" and
// "searchProgress", which DocSearch hands to the controller. Main thread only; jobs and answers hold
// the window weakly.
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
  // A set file was saved: an index the engine holds for it is forgotten there.
  void fileSaved(const std::string& key);

 private:
  void job(const std::string& query, const Json& options, std::function<void()> finish);
  void storeIndex(const Json& message);

  Doc& doc_;
  std::map<std::string, std::string> given_;  // file key → stamp of the indexes the engine holds
  std::map<std::string, std::string> sent_;   // file key → stamp of the running search's files
  std::vector<Subscription> messages_;
};

}  // namespace quova

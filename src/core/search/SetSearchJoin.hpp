#pragma once
// A set search made of parts that answer in any order: the open file, which the engine searches as the
// pane searches it, from the search's start; the files the user's cache of indexes answers; and the
// rest, which the engine's set search reads. The join says what the pane is to be handed as each part
// answers (the messages of the engine's "searchResults" form), when the search has ended and its
// summary: the engine's, with the open file's and the cached files' counts added. The cached files and
// the open one, when nothing else is searched, are handed over together, once both are in. No state
// beyond one search; any thread, one at a time.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class SetSearchJoin {
 public:
  // `open`: the open file's entry ({key, file, fileIndex}), none when the set does not hold it.
  SetSearchJoin(std::string query, std::optional<Json> open);
  // The engine searches other files as well; said before the cache's answers are given.
  void searchRest() { rest_ = true; }

  // The cache's answers ([{key, file, fileIndex, hits}]), given once.
  std::vector<Json> cached(Json answers);
  // The open file's search: the engine's value (JSON text of its hits) or its error.
  std::vector<Json> openAnswered(const std::optional<Json>& value, const std::optional<std::string>& error);
  // The engine's set search of the rest: its value (JSON text of its summary) or its error.
  std::vector<Json> restAnswered(const std::optional<Json>& value, const std::optional<std::string>& error);

  // Every part has answered; the last messages handed over ended the search.
  bool ended() const;
  // A newer search took the pane: no part's messages are for it any more.
  bool cancelled() const { return cancelled_; }
  // Once ended: files, searched, skipped, built, stored, held, hits, failed, cached, and "error" when the
  // engine refused the rest or a newer search cancelled a part.
  Json summary() const;

 private:
  std::vector<Json> afterPart();
  Json message(Json files) const;

  std::string query_;
  std::optional<Json> open_;
  bool rest_ = false;
  std::optional<Json> cached_;        // held while the open file is awaited and nothing else is searched
  long long cachedFiles_ = 0;
  long long cachedHits_ = 0;
  bool cachedIn_ = false;
  bool openIn_ = false;
  bool restIn_ = false;
  bool cancelled_ = false;
  long long openHits_ = 0;
  bool openFailed_ = false;
  bool openCancelled_ = false;
  Json restSummary_ = Json::object();
  std::optional<std::string> restError_;
};

}  // namespace quova

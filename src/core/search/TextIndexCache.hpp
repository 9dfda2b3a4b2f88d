#pragma once
// The per-user cache of the set search's text indexes: $XDG_CACHE_HOME/quova-pdf/search.sqlite3, with
// each file's key and the stamp of the index it holds, a trigram full-text table of each sheet's text
// and each sheet's page, label and runs. A set search answers a plain query for every file whose
// current stamp is cached from here, in one look-up: the trigram table names the sheets that may hold
// it and their hits are found in their texts, so that such a file is neither read nor sent to the
// engine. Losing the cache loses no result: a file it does not know is searched as before. Filled on the
// index queue whenever an index file is written or read with a current stamp. Usable from any thread.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

struct sqlite3;

namespace quova {

class TextIndexCache {
 public:
  // Opens the cache file, making it and its folder when missing; `ok()` is false when that failed.
  explicit TextIndexCache(const std::filesystem::path& file);
  ~TextIndexCache();
  TextIndexCache(const TextIndexCache&) = delete;
  TextIndexCache& operator=(const TextIndexCache&) = delete;
  bool ok() const { return db_ != nullptr; }

  // The user's cache, opened on first use at `standardPath()`; none when it cannot be opened.
  static TextIndexCache* shared();
  // $XDG_CACHE_HOME/quova-pdf/search.sqlite3, the variable read when the cache is first used.
  static std::filesystem::path standardPath();

  // Keeps the sheets of `index` (the engine's JSON text: { sheets: [{ page, label, text, runs }] }) for
  // the file at this stamp, in place of what was kept for it. False when the index holds no such sheets
  // or the cache could not be written.
  bool store(const std::string& key, const std::string& stamp, std::string_view index);
  // The file is cached at this stamp.
  bool holds(const std::string& key, const std::string& stamp);
  // The hits of `query` with the engine's `options` in each of `files` (key → its current stamp) that
  // is cached at that stamp, found in its cached sheets as the engine finds them in its index: key →
  // the array of its hits, empty for a file without any. A file not cached at its stamp is left out, to
  // be read. Nothing for a query CachedHits::answerable refuses or when the cache cannot be read.
  std::map<std::string, Json> answer(const std::map<std::string, std::string>& files, std::string_view query,
                                     const Json& options);

 private:
  bool exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::mutex lock_;
};

}  // namespace quova

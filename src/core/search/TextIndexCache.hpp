#pragma once
// The per-user cache of the set search's text indexes: $XDG_CACHE_HOME/quova-pdf/search.sqlite3, with
// each file's key and the stamp of the index it holds, and a trigram full-text table of each sheet's
// text. A set search looks a plain query of three characters or more up in it: a file whose current
// stamp is cached and whose text cannot hold the query need not be read, nor its index sent to the
// engine. Losing the cache loses no result: a file it does not know is searched as before. Filled on the
// index queue whenever an index file is written or read with a current stamp. Usable from any thread.
#include <filesystem>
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

  // Whether a query can be answered from the cache: no pattern, three characters or more, all ASCII (the
  // engine's case-insensitive match of ASCII text is the cache's).
  static bool plainQuery(std::string_view query, const Json& options);

  // Keeps the texts of the sheets of `index` (the engine's JSON text: { sheets: [{ text }] }) for the
  // file at this stamp, in place of what was kept for it. False when the index holds no such sheets or
  // the cache could not be written.
  bool store(const std::string& key, const std::string& stamp, std::string_view index);
  // The file is cached at this stamp.
  bool holds(const std::string& key, const std::string& stamp);
  // The file is cached at this stamp and none of its sheets' texts holds the query, ignoring case.
  bool cannotHold(const std::string& key, const std::string& stamp, std::string_view query);

 private:
  bool exec(const char* sql);

  sqlite3* db_ = nullptr;
  std::mutex lock_;
};

}  // namespace quova

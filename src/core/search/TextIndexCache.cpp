#include "core/search/TextIndexCache.hpp"

#include <sqlite3.h>

#include <array>
#include <optional>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "core/search/CachedHits.hpp"

namespace quova {

namespace {

// One prepared statement, finalized when it goes.
class TextIndexStatement {
 public:
  TextIndexStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~TextIndexStatement() { sqlite3_finalize(stmt_); }
  TextIndexStatement(const TextIndexStatement&) = delete;
  TextIndexStatement& operator=(const TextIndexStatement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  void text(int at, std::string_view value) {
    sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void integer(int at, long long value) { sqlite3_bind_int64(stmt_, at, value); }
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  long long integerColumn(int at) { return sqlite3_column_int64(stmt_, at); }
  std::string column(int at) {
    const auto* p = sqlite3_column_text(stmt_, at);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, at))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The version of the cache's tables: a cache of another version is made again, empty.
constexpr int kTextIndexCacheVersion = 2;

// One sheet of an engine index as the cache keeps it: its runs as their JSON text.
struct TextIndexCacheSheet {
  long long page = 0;
  std::string label;
  std::string text;
  std::string runs;
};

// The sheets of an engine index; none when it is not one.
std::optional<std::vector<TextIndexCacheSheet>> textIndexCacheSheets(std::string_view index) {
  Json parsed = Json::parse(index, nullptr, false);
  const Json* sheets = parsed.is_discarded() ? nullptr : json::member(parsed, "sheets");
  if (!sheets || !sheets->is_array()) return std::nullopt;
  std::vector<TextIndexCacheSheet> out;
  for (const auto& sheet : *sheets) {
    auto text = json::str(sheet, "text");
    auto page = json::integer(sheet, "page");
    const Json* runs = json::array(sheet, "runs");
    std::vector<std::array<double, 6>> read;
    if (!text || !page || !runs || !CachedHits::readRuns(*runs, read)) return std::nullopt;
    out.push_back({*page, json::str(sheet, "label").value_or(""), *text, runs->dump()});
  }
  return out;
}

}  // namespace

TextIndexCache::TextIndexCache(const std::filesystem::path& file) {
  std::error_code failure;
  std::filesystem::create_directories(file.parent_path(), failure);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Windows of other processes may write at the same time.
  sqlite3_busy_timeout(db_, 5000);
  // A set's first search stores an index per file as it is read: in a write-ahead log a commit then waits
  // for no flush to the disk, which a cache (rebuilt from the drawings when lost) does not need.
  if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !exec("BEGIN IMMEDIATE")) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  long long version = 0;
  {
    TextIndexStatement read(db_, "PRAGMA user_version");
    if (read.ok() && read.step() == SQLITE_ROW) version = read.integerColumn(0);
  }
  // A cache of an older version holds less than a search needs of it: it is made again.
  const bool made = version == kTextIndexCacheVersion ||
      (exec("DROP TABLE IF EXISTS files") && exec("DROP TABLE IF EXISTS texts") && exec("DROP TABLE IF EXISTS sheetRows") &&
       exec("CREATE TABLE files(key TEXT PRIMARY KEY, stamp TEXT NOT NULL)") &&
       exec("CREATE VIRTUAL TABLE texts USING fts5(key UNINDEXED, text, tokenize='trigram')") &&
       exec("CREATE TABLE sheetRows(key TEXT NOT NULL, textRow INTEGER NOT NULL, sheet INTEGER NOT NULL, "
            "page INTEGER NOT NULL, label TEXT NOT NULL, runs TEXT NOT NULL)") &&
       exec("CREATE INDEX sheetRowsByKey ON sheetRows(key)") &&
       exec(("PRAGMA user_version = " + std::to_string(kTextIndexCacheVersion)).c_str()));
  if (!made || !exec("COMMIT")) {
    exec("ROLLBACK");
    sqlite3_close(db_);
    db_ = nullptr;
  }
}

TextIndexCache::~TextIndexCache() { sqlite3_close(db_); }

bool TextIndexCache::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::filesystem::path TextIndexCache::standardPath() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::filesystem::path base;
  if (xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".cache";
  else return {};
  return base / "quova-pdf" / "search.sqlite3";
}

TextIndexCache* TextIndexCache::shared() {
  static TextIndexCache* cache = [] () -> TextIndexCache* {
    const auto file = standardPath();
    if (file.empty()) return nullptr;
    auto* made = new TextIndexCache(file);
    if (made->ok()) return made;
    delete made;
    return nullptr;
  }();
  return cache;
}

bool TextIndexCache::store(const std::string& key, const std::string& stamp, std::string_view index) {
  if (!db_) return false;
  auto sheets = textIndexCacheSheets(index);
  if (!sheets) return false;
  std::lock_guard hold(lock_);
  if (!exec("BEGIN IMMEDIATE")) return false;
  bool written = true;
  {
    TextIndexStatement gone(db_, "DELETE FROM texts WHERE rowid IN (SELECT textRow FROM sheetRows WHERE key = ?1)");
    TextIndexStatement forget(db_, "DELETE FROM sheetRows WHERE key = ?1");
    written = gone.ok() && forget.ok();
    if (written) {
      gone.text(1, key);
      forget.text(1, key);
      written = gone.step() == SQLITE_DONE && forget.step() == SQLITE_DONE;
    }
    TextIndexStatement add(db_, "INSERT INTO texts(key, text) VALUES (?1, ?2)");
    TextIndexStatement row(db_, "INSERT INTO sheetRows(key, textRow, sheet, page, label, runs) "
                                "VALUES (?1, last_insert_rowid(), ?2, ?3, ?4, ?5)");
    written = written && add.ok() && row.ok();
    for (std::size_t at = 0; written && at < sheets->size(); ++at) {
      const auto& sheet = (*sheets)[at];
      add.reset();
      add.text(1, key);
      add.text(2, sheet.text);
      written = add.step() == SQLITE_DONE;
      if (!written) break;
      row.reset();
      row.text(1, key);
      row.integer(2, static_cast<long long>(at));
      row.integer(3, sheet.page);
      row.text(4, sheet.label);
      row.text(5, sheet.runs);
      written = row.step() == SQLITE_DONE;
    }
    TextIndexStatement file(db_, "INSERT OR REPLACE INTO files(key, stamp) VALUES (?1, ?2)");
    if (written && file.ok()) {
      file.text(1, key);
      file.text(2, stamp);
      written = file.step() == SQLITE_DONE;
    } else {
      written = false;
    }
  }
  if (!written) {
    exec("ROLLBACK");
    return false;
  }
  return exec("COMMIT");
}

bool TextIndexCache::holds(const std::string& key, const std::string& stamp) {
  if (!db_) return false;
  std::lock_guard hold(lock_);
  TextIndexStatement file(db_, "SELECT stamp FROM files WHERE key = ?1");
  if (!file.ok()) return false;
  file.text(1, key);
  return file.step() == SQLITE_ROW && file.column(0) == stamp;
}

std::map<std::string, Json> TextIndexCache::answer(const std::map<std::string, std::string>& files, std::string_view query,
                                                   const Json& options) {
  std::map<std::string, Json> out;
  if (!db_ || !CachedHits::answerable(query, options)) return out;
  std::lock_guard hold(lock_);
  // One read of the whole answer: a store between its statements would mix two indexes of a file.
  if (!exec("BEGIN")) return out;
  {
    TextIndexStatement stamp(db_, "SELECT stamp FROM files WHERE key = ?1");
    if (!stamp.ok()) {
      exec("ROLLBACK");
      return out;
    }
    for (const auto& [key, current] : files) {
      stamp.reset();
      stamp.text(1, key);
      if (stamp.step() == SQLITE_ROW && stamp.column(0) == current) out.emplace(key, Json::array());
    }
    auto take = [&](TextIndexStatement& rows, int first, const std::string* only) {
      while (rows.step() == SQLITE_ROW) {
        std::string key = only ? *only : rows.column(0);
        auto it = out.find(key);
        if (it == out.end()) continue;
        CachedHits::Sheet sheet;
        sheet.page = rows.integerColumn(first);
        sheet.label = rows.column(first + 1);
        Json runs = Json::parse(rows.column(first + 2), nullptr, false);
        if (runs.is_discarded() || !CachedHits::readRuns(runs, sheet.runs)) continue;
        sheet.text = rows.column(first + 3);
        CachedHits::append(it->second, sheet, query, options);
      }
    };
    if (json::boolean(options, "text") == false) {
      // Only markups are searched: a file not open has none in its index.
    } else if (query.size() >= 3) {
      // The query as one phrase of the trigram table: the sheets whose text holds it, case folded; their
      // hits are then found exactly.
      std::string phrase = "\"";
      for (char c : query) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
      phrase += "\"";
      TextIndexStatement rows(db_, "SELECT s.key, s.page, s.label, s.runs, t.text FROM texts t "
                                   "JOIN sheetRows s ON s.textRow = t.rowid WHERE texts MATCH ?1 ORDER BY s.key, s.sheet");
      if (rows.ok()) {
        rows.text(1, phrase);
        take(rows, 1, nullptr);
      }
    } else {
      // Too short for the trigram table: every sheet of each cached file is looked through.
      TextIndexStatement rows(db_, "SELECT s.page, s.label, s.runs, t.text FROM sheetRows s "
                                   "JOIN texts t ON t.rowid = s.textRow WHERE s.key = ?1 ORDER BY s.sheet");
      if (rows.ok())
        for (const auto& entry : out) {
          rows.reset();
          rows.text(1, entry.first);
          take(rows, 0, &entry.first);
        }
    }
  }
  exec("COMMIT");
  return out;
}

}  // namespace quova

#include "core/search/TextIndexCache.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>
#include <vector>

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
  int step() { return sqlite3_step(stmt_); }
  std::string column(int at) {
    const auto* p = sqlite3_column_text(stmt_, at);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, at))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The sheets' texts of an engine index; none when it is not one.
std::optional<std::vector<std::string>> textIndexCacheTexts(std::string_view index) {
  Json parsed = Json::parse(index, nullptr, false);
  const Json* sheets = parsed.is_discarded() ? nullptr : json::member(parsed, "sheets");
  if (!sheets || !sheets->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& sheet : *sheets) {
    auto text = json::str(sheet, "text");
    if (!text) return std::nullopt;
    texts.push_back(*text);
  }
  return texts;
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
  if (!exec("PRAGMA journal_mode=WAL") ||
      !exec("CREATE TABLE IF NOT EXISTS files(key TEXT PRIMARY KEY, stamp TEXT NOT NULL)") ||
      !exec("CREATE VIRTUAL TABLE IF NOT EXISTS texts USING fts5(key UNINDEXED, text, tokenize='trigram')") ||
      !exec("CREATE TABLE IF NOT EXISTS sheetRows(key TEXT NOT NULL, textRow INTEGER NOT NULL)") ||
      !exec("CREATE INDEX IF NOT EXISTS sheetRowsByKey ON sheetRows(key)")) {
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

bool TextIndexCache::plainQuery(std::string_view query, const Json& options) {
  if (json::boolean(options, "regex") == true || query.size() < 3) return false;
  for (unsigned char c : query)
    if (c >= 0x80 || c < 0x20) return false;
  return true;
}

bool TextIndexCache::store(const std::string& key, const std::string& stamp, std::string_view index) {
  if (!db_) return false;
  auto texts = textIndexCacheTexts(index);
  if (!texts) return false;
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
    for (const auto& text : *texts) {
      if (!written) break;
      TextIndexStatement add(db_, "INSERT INTO texts(key, text) VALUES (?1, ?2)");
      TextIndexStatement row(db_, "INSERT INTO sheetRows(key, textRow) VALUES (?1, last_insert_rowid())");
      if (!add.ok() || !row.ok()) {
        written = false;
        break;
      }
      add.text(1, key);
      add.text(2, text);
      written = add.step() == SQLITE_DONE;
      if (!written) break;
      row.text(1, key);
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

bool TextIndexCache::cannotHold(const std::string& key, const std::string& stamp, std::string_view query) {
  if (!db_ || query.size() < 3 || !holds(key, stamp)) return false;
  std::lock_guard hold(lock_);
  // The query as one phrase of the trigram table: a substring of the text, case folded.
  std::string phrase = "\"";
  for (char c : query) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
  phrase += "\"";
  TextIndexStatement found(db_, "SELECT 1 FROM texts WHERE texts MATCH ?1 AND key = ?2 LIMIT 1");
  if (!found.ok()) return false;
  found.text(1, phrase);
  found.text(2, key);
  return found.step() == SQLITE_DONE;
}

}  // namespace quova

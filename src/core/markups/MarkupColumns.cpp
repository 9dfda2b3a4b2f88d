/*
 * Holds the list's column tables and turns stored values into the texts that its cells, group
 * headers and footer show. The tables are built on first use and handed out by reference, so
 * callers share one copy. `shortDate` is the one function with state that changes, a plain static
 * map without a lock, so its calls must not overlap across threads. `totalsText` takes its
 * headings from `kindTitle`, or from the totals themselves for custom columns.
 */
#include "core/markups/MarkupColumns.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_map>

#include "core/foundation/UnicodeText.hpp"

namespace quova::MarkupColumns {

namespace {
constexpr std::size_t kDateCacheLimit = 100000;
}

// The ids are not all those of `ListViews::defaultColumns`: "page", "modified", "contents" and
// "measureText" are "sheet", "date", "comments" and "measurement" there. Order and widths agree
// and should be kept in step.
const std::vector<Column>& fixed() {
  static const std::vector<Column> columns = {
      {"subject", "Subject", 150, "subject"},    {"page", "Sheet", 70, "page"},
      {"author", "Author", 110, "author"},       {"modified", "Date", 130, "modified"},
      {"status", "Status", 80, "status"},        {"contents", "Comments", 240, "contents"},
      {"replies", "Replies", 60, "replies"},     {"measureText", "Measurement", 100, "measureText"},
      {"space", "Space", 90, "space"},           {"label", "Label", 90, "label"},
      {"layer", "Layer", 80, "layer"},
  };
  return columns;
}

const std::vector<Column>& slope() {
  static const std::vector<Column> columns = {
      {"length3dText", "3D Length", 90, "length3dText"},
      {"slopeText", "Slope", 70, "slopeText"},
  };
  return columns;
}

const Column& modifiedBy() {
  static const Column column{"modifiedBy", "Modified By", 110, "modifiedBy"};
  return column;
}

std::string kindTitle(std::string_view kind) {
  if (kind == "length") return "Length";
  if (kind == "area") return "Area";
  if (kind == "volume") return "Volume";
  if (kind == "count") return "Count";
  return "";
}

bool isMeasure(const Json& record) {
  auto* type = json::member(record, "type");
  return type && type->is_string() && type->get_ref<const std::string&>().starts_with("measure");
}

std::string unnamedColumnTitle(std::string_view key) {
  // Skip three characters (code points), not bytes.
  int32_t at = 0;
  const int32_t length = static_cast<int32_t>(key.size());
  // Moves on by whole UTF-8 sequences and stops at the end, so `substr` is never given a position
  // past the key.
  for (int k = 0; k < 3 && at < length; ++k) U8_FWD_1(key.data(), at, length);
  std::string_view rest = key.substr(static_cast<std::size_t>(at));
  std::int64_t n = 0;
  if (!rest.empty()) {
    std::string_view digits = rest;
    // `from_chars` doesn't accept a plus sign, so one is removed here; the test below then refuses
    // "+-4", which would otherwise read as -4.
    if (digits.front() == '+') digits.remove_prefix(1);
    std::int64_t parsed = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    const bool whole = error == std::errc() && end == digits.data() + digits.size() && !digits.empty() &&
                       !(rest.front() == '+' && digits.front() == '-');
    // The largest value is left out because adding 1 below would overflow.
    if (whole && parsed < std::numeric_limits<std::int64_t>::max()) n = parsed;
  }
  return "Column " + std::to_string(n + 1);
}

std::string shortDate(const std::string& stored) {
  static std::unordered_map<std::string, std::string> cache;
  if (auto hit = cache.find(stored); hit != cache.end()) return hit->second;
  auto millis = unicode::parseInternetTime(stored);
  // Unreadable text is returned without being cached.
  if (!millis) return stored;
  std::string text = unicode::dateText(*millis, unicode::DateStyle::shortDate);
  // Tested before the insertion, so the map can briefly hold one entry more than the limit.
  // Results are returned as copies, so emptying it leaves earlier ones intact.
  if (cache.size() > kDateCacheLimit) cache.clear();
  cache.emplace(stored, text);
  return text;
}

std::string totalsText(const Json& entries, const std::vector<std::string>& columns) {
  if (!entries.is_array()) return "";
  std::vector<std::string> parts;
  for (const auto& entry : entries) {
    auto kind = json::str(entry, "kind").value_or("");
    if (kind == "columns") {
      const Json* totals = json::object(entry, "columns");
      std::vector<std::string> keys = columns;
      if (keys.empty() && totals) {
        for (const auto& [k, v] : totals->items()) keys.push_back(k);
        std::sort(keys.begin(), keys.end());
      }
      std::string part;
      for (const auto& k : keys) {
        const Json* total = totals ? json::object(*totals, k) : nullptr;
        if (!total) continue;
        auto text = json::str(*total, "text");
        auto sum = json::num(*total, "sum");
        // A zero sum is skipped even when it has a text, so columns with nothing to add up leave
        // no trace.
        if (!text || !sum || *sum == 0) continue;
        if (!part.empty()) part += " \u00B7 ";
        part += json::str(*total, "name").value_or(k) + " " + *text;
      }
      // An entry whose columns were all skipped adds no part, which avoids a stray separator.
      if (!part.empty()) parts.push_back(std::move(part));
    } else if (auto text = json::str(entry, "text")) {
      parts.push_back(kindTitle(kind) + " " + *text);
    }
  }
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? " \u00B7 " : "") + parts[i];
  return out;
}

}  // namespace quova::MarkupColumns

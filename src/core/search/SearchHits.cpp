/*
 * Turns a search's hits into what the find pane shows: a row list, a counter, a status line and
 * the face of each cell. A hit row stores an index into the hit vector, not a copy, so rows must
 * be rebuilt whenever that vector changes or is reordered. Grouping works on neighbouring hits,
 * which makes their order, such as the one bySheet gives, decide how many headers appear. Nothing
 * is kept between calls.
 */
#include "core/search/SearchHits.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace quova::SearchHits {

namespace {
std::string hitPlural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}
}  // namespace

long long pageOf(const Json& hit) { return json::integer(hit, "page").value_or(0); }
bool isMarkup(const Json& hit) { return json::str(hit, "kind") == "markup"; }
std::string keyOf(const Json& hit) { return json::str(hit, "key").value_or(""); }

// Compares page and kind but not the file key, so it suits the hits of one file; those of several
// files would be interleaved by page.
std::vector<Json> bySheet(std::vector<Json> hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const Json& a, const Json& b) {
    const auto pa = pageOf(a), pb = pageOf(b);
    if (pa != pb) return pa < pb;
    // Two markup hits compare false both ways, as a strict ordering requires; the stable sort then
    // keeps their given order.
    return isMarkup(a) && !isMarkup(b);
  });
  return hits;
}

std::vector<Row> rows(const std::vector<Json>& hits, bool setScope, const std::optional<std::string>& openKey) {
  std::vector<Row> out;
  std::size_t i = 0;
  while (i < hits.size()) {
    const std::string key = keyOf(hits[i]);
    // A run ends at the first different key, so a file whose hits are not adjacent gets a second
    // header.
    std::size_t end = i;
    while (end < hits.size() && keyOf(hits[end]) == key) ++end;
    if (setScope)
      out.push_back({Row::Type::file, json::str(hits[i], "file").value_or(key), static_cast<long long>(end - i),
                     openKey && *openKey == key, 0});
    // Pages 0, 0, 2 in one file of a set give: file (3), sheet (2), hit 0, hit 1, sheet (1), hit
    // 2.
    for (std::size_t s = i; s < end;) {
      const long long page = pageOf(hits[s]);
      std::size_t e = s;
      while (e < end && pageOf(hits[e]) == page) ++e;
      // Pages count from 0, so a hit on page 0 without a label is headed "Sheet 1".
      out.push_back({Row::Type::sheet, json::str(hits[s], "sheet").value_or("Sheet " + std::to_string(page + 1)),
                     static_cast<long long>(e - s), false, 0});
      for (std::size_t h = s; h < e; ++h) out.push_back({Row::Type::hit, "", 0, false, h});
      s = e;
    }
    i = end;
  }
  return out;
}

int height(const std::vector<Row>& rows, const std::vector<Json>& hits, long long row) {
  if (row < 0 || row >= static_cast<long long>(rows.size())) return 22;
  const auto& r = rows[static_cast<std::size_t>(row)];
  if (r.type != Row::Type::hit) return 22;
  // The bounds check lets a row whose index lies past the hits get the plain height instead of
  // reading outside the vector.
  return r.hit < hits.size() && isMarkup(hits[r.hit]) ? 36 : 24;
}

bool selectable(const std::vector<Row>& rows, long long row) {
  return row >= 0 && row < static_cast<long long>(rows.size()) && rows[static_cast<std::size_t>(row)].type == Row::Type::hit;
}

std::optional<std::size_t> rowOfHit(const std::vector<Row>& rows, std::size_t hit) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].type == Row::Type::hit && rows[r].hit == hit) return r;
  return std::nullopt;
}

std::string headerTitle(const Row& row) {
  if (row.type == Row::Type::file) return row.open ? row.title + " (open)" : row.title;
  // GLib allocates the upper-case string, so it is copied before being freed.
  gchar* upper = g_utf8_strup(row.title.c_str(), -1);
  std::string out = upper ? upper : row.title;
  g_free(upper);
  return out;
}

std::optional<std::size_t> step(std::optional<std::size_t> selected, std::size_t n, int d) {
  if (n == 0) return std::nullopt;
  // Without a valid selection, stepping back starts at the last hit and stepping forward at the
  // first.
  if (!selected || *selected >= n) return d < 0 ? n - 1 : 0;
  const long long count = static_cast<long long>(n);
  // C++ keeps the sign in %, hence the added count: from 0 with d = -1 and n = 5, -1 + 5 gives 4.
  return static_cast<std::size_t>(((static_cast<long long>(*selected) + d) % count + count) % count);
}

std::string countText(bool shown, bool error, std::size_t n, bool done, std::optional<std::size_t> selected) {
  if (!shown || error) return "";
  const std::string mark = done ? "" : "+";
  if (n == 0) return done ? "0" : "\u2026";
  if (selected && *selected < n) return std::to_string(*selected + 1) + " of " + std::to_string(n) + mark;
  return std::to_string(n) + mark;
}

std::string statusText(const StatusInput& in, const std::vector<Json>& hits) {
  if (in.error) return "Can't search: " + *in.error;
  const std::size_t n = hits.size();
  if (in.query != visualQuery) {
    // A non-empty progress text wins even over a finished search, so the totals below appear once
    // it is empty.
    if (!in.progressText.empty()) return hitPlural(n, " hit", " hits") + " \u00B7 " + in.progressText;
    if (!in.done) return hitPlural(n, " hit", " hits") + " \u00B7 searching sheet " + std::to_string(in.pagesSearched) + "\u2026";
    if (n == 0) return std::string("No matches") + (in.markupsOption ? " in the text or markups" : " in the text");
    std::string out = hitPlural(n, " hit", " hits");
    const auto m = static_cast<std::size_t>(std::count_if(hits.begin(), hits.end(), isMarkup));
    if (m > 0) out += " \u00B7 " + std::to_string(m) + " in markups";
    if (in.setScope) {
      // Counts distinct keys, so a file split into several runs still counts once.
      std::set<std::string> files;
      for (const auto& h : hits) files.insert(keyOf(h));
      out += " in " + hitPlural(files.size(), " file", " files");
    }
    return out;
  }
  if (!in.progressText.empty()) return in.progressText;
  if (!in.done) return "Looking for the symbol\u2026";
  if (n == 0) return "No other place looks like the symbol";
  std::set<long long> pages;
  for (const auto& h : hits) pages.insert(pageOf(h));
  std::string out = hitPlural(n, " symbol", " symbols");
  if (pages.size() >= 2) out += " on " + std::to_string(pages.size()) + " sheets";
  return out;
}

// Walks whole characters, assuming well-formed UTF-8. In "a", U+1F600, "b", units 1 to 3 become
// bytes 1 to 5; unit 2 falls inside the surrogate pair, is never reached, and yields none.
std::optional<std::pair<std::size_t, std::size_t>> utf16ToBytes(const std::string& text, long long from, long long to) {
  if (from < 0 || to < from) return std::nullopt;
  std::optional<std::size_t> start, end;
  long long units = 0;
  std::size_t at = 0;
  while (true) {
    if (units == from && !start) start = at;
    // Tested after the start, so an empty range gets both ends at the same byte.
    if (units == to) {
      end = at;
      break;
    }
    if (at >= text.size() || units > to) break;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += width == 4 ? 2 : 1;
    // Clamped so that a character cut off at the end cannot carry the position past the text.
    at = std::min(text.size(), at + width);
  }
  if (!start || !end) return std::nullopt;
  return std::make_pair(*start, *end);
}

HitFace hitFace(const Json& hit) {
  HitFace face;
  face.snippet = json::str(hit, "snippet").value_or("");
  if (const Json* match = json::array(hit, "match"); match && match->size() == 2 && (*match)[0].is_number_integer() &&
                                                       (*match)[1].is_number_integer())
    face.bold = utf16ToBytes(face.snippet, (*match)[0].get<long long>(), (*match)[1].get<long long>());
  const auto kind = json::str(hit, "kind");
  face.badge = kind == "visual" ? HitFace::Badge::symbol : kind == "markup" ? HitFace::Badge::markup : HitFace::Badge::none;
  if (kind == "markup") {
    face.detail = json::str(hit, "fieldLabel").value_or("Markup");
    if (auto count = json::integer(hit, "count"); count && *count > 1) face.detail += " \u00B7 " + std::to_string(*count) + "\u00D7";
  }
  face.spoken = face.snippet;
  if (!face.detail.empty()) face.spoken += face.spoken.empty() ? face.detail : ", " + face.detail;
  return face;
}

std::string headerSpoken(const std::string& shownTitle, long long count) {
  const std::string n = std::to_string(count);
  return shownTitle + ", " + n + (n == "1" ? " hit" : " hits");
}

double roundedThreshold(double slider) { return std::round(slider * 100.0) / 100.0; }

std::string thresholdLabel(double threshold) {
  // Rounds because a plain cast truncates: 0.29 * 100 is slightly under 29 in a double and would
  // show 28.
  return std::to_string(static_cast<long long>(std::round(threshold * 100.0))) + " %";
}

}  // namespace quova::SearchHits

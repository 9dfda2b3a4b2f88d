/*
 * Turns the text of the palette's field into the rows to show. parsePaletteQuery splits it into an
 * optional scope and the query's characters; refilterPalette scores each catalogue entry in scope,
 * drops weak matches, then groups, sorts and caps the rest. Rows refer to entries by index, so
 * they are valid only with the catalogue they were made from.
 */
#include "core/palette/PaletteRanking.hpp"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/palette/Fuzzy.hpp"

namespace quova {

namespace {

// entry is an index into the catalogue. group starts as the entry's kind and may become
// Kind::recent.
struct RankCandidate {
  size_t entry;
  int score;
  std::vector<int> hits;
  PaletteEntry::Kind group;
};

// Lower-cased, every white-space character removed.
std::string rankStripped(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  // ASCII text needs no ICU: space and the range from tab to carriage return are all of its white
  // space.
  if (ascii) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
      if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
      out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
  }
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  icu::UnicodeString out;
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1)) {
    UChar32 c = s.char32At(i);
    if (!u_isUWhiteSpace(c)) out.append(c);
  }
  std::string utf8;
  out.toUTF8String(utf8);
  return unicode::canonical(utf8);
}

// The empty query is tested first, so its limits hold with a scope as well.
int rankLimit(bool emptyQuery, bool scoped, PaletteEntry::Kind kind) {
  if (emptyQuery) return kind == PaletteEntry::Kind::recent ? 6 : 400;
  if (scoped) return 200;
  return kind == PaletteEntry::Kind::menu ? 12 : 8;
}

}  // namespace

PaletteQuery parsePaletteQuery(std::string_view field) {
  PaletteQuery q;
  std::string_view text = unicode::trimmed(field, false);
  if (!text.empty()) {
    using K = PaletteEntry::Kind;
    switch (text.front()) {
      case '>': q.scope = std::vector{K::sheet}; q.scopeName = "SHEETS"; break;
      case '@': q.scope = std::vector{K::tool, K::stamp}; q.scopeName = "TOOLS & STAMPS"; break;
      case '#': q.scope = std::vector{K::markup}; q.scopeName = "MARKUPS"; break;
      default: break;
    }
    // The scope sign is not part of the query: ">A1" searches the sheets for "a1", and ">" alone
    // lists them.
    if (q.scope) text.remove_prefix(1);
  }
  q.query = Fuzzy::characters(rankStripped(text));
  return q;
}

PaletteResult refilterPalette(const std::vector<PaletteEntry>& catalog, std::string_view field,
                              const std::vector<std::string>& recents) {
  using K = PaletteEntry::Kind;
  PaletteResult result;
  const PaletteQuery q = parsePaletteQuery(field);
  result.scopeName = q.scopeName;
  const bool emptyQuery = q.query.empty();
  std::string joined;
  for (const auto& c : q.query) joined += c;

  std::vector<RankCandidate> candidates;
  int best = 0;
  for (size_t i = 0; i < catalog.size(); ++i) {
    const PaletteEntry& e = catalog[i];
    if (!q.scope) {
      // Without a scope markups are left out; only "#" brings them in.
      if (e.kind == K::markup) continue;
    } else if (std::find(q.scope->begin(), q.scope->end(), e.kind) == q.scope->end()) {
      continue;
    }
    if (emptyQuery) {
      candidates.push_back({i, 0, {}, e.kind});
      continue;
    }
    auto m = Fuzzy::match(q.query, e.title);
    std::optional<int> keywordScore;
    // The keywords are stripped like the query, so "toolchest" is found in "tool chest". The cheap
    // tests come first because stripping runs for each entry.
    if (!e.keywords.empty() && q.query.size() >= 2 && rankStripped(e.keywords).find(joined) != std::string::npos)
      keywordScore = 2 * static_cast<int>(q.query.size()) + 4;
    RankCandidate c{i, 0, {}, e.kind};
    if (keywordScore && (!m || m->score < *keywordScore)) {
      c.score = *keywordScore;
    } else if (m) {
      c.score = m->score;
      c.hits = std::move(m->hits);
    } else {
      continue;
    }
    // Title scores can be negative, so the first candidate sets the best score instead of being
    // compared with 0.
    best = candidates.empty() ? c.score : std::max(best, c.score);
    candidates.push_back(std::move(c));
  }
  if (!emptyQuery) {
    // Integer division: a best score of 32 gives a cutoff of 10, and 9 is dropped. This runs
    // before the penalty and the recents bonus, so only the quality of the match counts.
    const int cutoff = candidates.empty() ? 0 : best / 3;
    std::erase_if(candidates, [&](const RankCandidate& c) { return c.score < cutoff; });
  }

  std::map<K, std::vector<RankCandidate>> groups;
  for (auto& c : candidates) {
    const PaletteEntry& e = catalog[c.entry];
    if (!e.enabled) c.score -= 40;
    if (!q.scope && e.remembered) {
      auto at = std::find(recents.begin(), recents.end(), e.id);
      if (at != recents.end()) {
        const int j = static_cast<int>(at - recents.begin());
        // Only the six latest recents move up, scoring 100 down to 95 on top of their own score.
        // With a query, the score after the penalty must still be positive, which keeps most
        // disabled entries in their own group.
        if (j <= 5 && (emptyQuery || c.score > 0)) {
          c.group = K::recent;
          c.score += 100 - j;
        }
      }
    }
    groups[c.group].push_back(std::move(c));
  }

  for (K kind : PaletteEntry::allKinds) {
    auto it = groups.find(kind);
    if (it == groups.end() || it->second.empty()) continue;
    auto& group = it->second;
    // Stable, so equal scores keep the catalogue's order.
    std::stable_sort(group.begin(), group.end(), [](const RankCandidate& a, const RankCandidate& b) { return a.score > b.score; });
    const int count = static_cast<int>(group.size());
    // The header and the total count the whole group, including entries beyond the limit that get
    // no row.
    result.rows.push_back(PaletteRow{.header = true, .kind = kind, .count = count});
    const int shown = std::min(count, rankLimit(emptyQuery, q.scope.has_value(), kind));
    for (int k = 0; k < shown; ++k)
      result.rows.push_back(PaletteRow{.kind = kind, .entry = group[k].entry, .hits = std::move(group[k].hits)});
    result.total += count;
  }
  return result;
}

int paletteRowHeight(const std::vector<PaletteEntry>& catalog, const PaletteRow& row) {
  if (row.header) return PaletteRowHeight::header;
  // The index is checked first; a row beyond the catalogue gets the ordinary height.
  if (row.entry < catalog.size() && catalog[row.entry].thumbnail) return PaletteRowHeight::thumbnail;
  return PaletteRowHeight::entry;
}

// Empty parts are skipped, so a checked entry without a key reads "Grid, View, checked".
std::string paletteSpoken(const PaletteEntry& entry) {
  std::vector<std::string> parts = {entry.title, entry.path, entry.keys.empty() ? "" : KeyGlyphs::spoken(entry.keys),
                                    entry.enabled ? "" : "unavailable", entry.reason, entry.checked ? "checked" : ""};
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += ", ";
    out += p;
  }
  return out;
}

}  // namespace quova

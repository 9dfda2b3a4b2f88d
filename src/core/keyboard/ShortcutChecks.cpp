/*
 * Turns the shortcut rules into plain text that a developer can read or compare: failed
 * self-checks, a dump of the menu, and the outcome of a trial assignment. The trial reads a map
 * text twice, once for its values and once for the order of its keys, then feeds each entry to the
 * catalogue with a scratch table that grows as it goes. The other reports compare the catalogue
 * with a table of overrides or with the menu as built. Nothing is kept between calls, and problems
 * come back as lines of text or empty results.
 */
#include "core/keyboard/ShortcutChecks.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <set>

#include "core/foundation/Json.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::ShortcutChecks {

namespace {

constexpr std::string_view checksPathSep = " \u25B8 ";
constexpr std::string_view checksToolAction = "chooseTool:";

std::string checksSpecOr(const std::optional<KeySpec>& key, std::string_view none) {
  return key ? key->spec() : std::string(none);
}

// The UTF-8 scalars of a text with their byte lengths.
std::vector<std::pair<char32_t, std::string>> checksScalars(std::string_view text) {
  std::vector<std::pair<char32_t, std::string>> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xE2 shifted right by four is 0xE, so three bytes. A byte
    // that fits no pattern counts as a character of its own, so the loop always moves on.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as single bytes, which keeps the loop
    // below from reading past the end.
    if (i + n > text.size()) n = 1;
    char32_t value = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // Each further byte adds six bits. For "…" (E2 80 A6) the value goes from 0x02 to 0x80 to
    // 0x2026.
    for (size_t k = 1; k < n; ++k) value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back({value, std::string(text.substr(i, n))});
    i += n;
  }
  return out;
}

}  // namespace

std::vector<std::string> keySpecChecks(const KeyLabel& label) {
  std::vector<std::string> failures;
  // Two absent values count as equal, so a check can demand that a text does not parse by wanting
  // nullopt.
  const auto compare = [&failures](std::string_view name, const std::optional<std::string>& got,
                                   const std::optional<std::string>& want) {
    if (got != want)
      failures.push_back(std::string(name) + ": " + got.value_or("nil") + " \u2260 " + want.value_or("nil"));
  };
  const auto specOf = [](std::string_view text) -> std::optional<std::string> {
    auto k = KeySpec::parse(text);
    return k ? std::optional(k->spec()) : std::nullopt;
  };
  compare("spec order", specOf("shift+cmd+e"), "shift+cmd+e");
  compare("case and order", specOf("CMD+Shift+E"), "shift+cmd+e");
  compare("long names", specOf("command+option+control+p"), "ctrl+alt+cmd+p");
  compare("tool key", specOf("f"), "f");
  compare("no key", specOf("cmd+"), std::nullopt);
  compare("unknown modifier", specOf("hyper+x"), std::nullopt);
  {
    // An upper-case letter from a menu stands for Shift, which must show up in the spec although
    // only the command modifier is passed.
    auto k = KeySpec::fromMenuKey("O", KeySpec::command);
    compare("upper-case menu key", k ? std::optional(k->spec()) : std::nullopt, "shift+cmd+o");
  }
  {
    auto k = KeySpec::parse("alt+cmd+down");
    compare("glyphs", k ? std::optional(label(*k)) : std::nullopt, "Ctrl+Alt+Down");
  }
  {
    auto k = KeySpec::parse("ctrl+f5");
    compare("function key", k ? std::optional(k->keyEquivalent()) : std::nullopt, "\uF708");
  }
  {
    auto k = KeySpec::parse("cmd+delete");
    auto back = k ? KeySpec::fromMenuKey(k->keyEquivalent(), KeySpec::command) : std::nullopt;
    compare("delete round trip", back ? std::optional(back->spec()) : std::nullopt, "cmd+delete");
  }
  {
    auto a = KeySpec::parse("cmd+?");
    auto b = KeySpec::parse("shift+cmd+/");
    // The two spellings must agree, and they also agree when neither parses. One parsing alone is
    // a failure.
    const bool equal = (!a && !b) || (a && b && *a == *b);
    if (!equal) failures.push_back("cmd+? \u2260 shift+cmd+/");
  }
  {
    auto a = KeySpec::parse("cmd+e");
    auto b = KeySpec::parse("shift+cmd+e");
    // Unlike the check above, a text that does not parse is a failure here, since the point is
    // that two valid keys differ by Shift alone.
    if (!a || !b || *a == *b) failures.push_back("cmd+e = shift+cmd+e");
  }
  return failures;
}

// Works on whole characters, so accented letters stay intact. "Fit-Width 2" splits into "Fit",
// "Width" and "2" and gives "fitWidth2"; a text without letters or digits gives an empty word.
std::string camelWord(std::string_view text) {
  std::vector<std::vector<std::pair<char32_t, std::string>>> pieces(1);
  for (auto& scalar : checksScalars(text)) {
    // Skipped before the split, so "…" does not separate words: "A…b" is one piece and gives "ab".
    if (scalar.first == 0x2026) continue;
    // A separator opens a new piece only after a filled one, so a run of blanks counts once. A
    // separator at the end leaves one empty piece, which is passed over below.
    if (u_isalnum(static_cast<UChar32>(scalar.first))) pieces.back().push_back(std::move(scalar));
    else if (!pieces.back().empty()) pieces.emplace_back();
  }
  std::string out;
  bool first = true;
  for (const auto& piece : pieces) {
    if (piece.empty()) continue;
    std::string word;
    for (const auto& [c, bytes] : piece) word += bytes;
    if (first) {
      out += unicode::loweredCanonical(word);
    } else {
      out += unicode::uppered(piece.front().second);
      std::string rest;
      for (size_t i = 1; i < piece.size(); ++i) rest += piece[i].second;
      out += unicode::loweredCanonical(rest);
    }
    first = false;
  }
  return out;
}

// "File ▸ Set" with "Export CSV…" gives "file.set.exportCsv". The split yields at least one part
// even for an empty path, so parts.front() exists.
std::string dumpId(std::string_view path, std::string_view title) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t at = path.find(checksPathSep, start);
    parts.emplace_back(path.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + checksPathSep.size();
  }
  std::string out = camelWord(parts.front()) + ".";
  std::vector<std::string> words;
  for (size_t i = 1; i < parts.size(); ++i) words.push_back(camelWord(parts[i]));
  words.push_back(camelWord(title));
  for (size_t i = 0; i < words.size(); ++i) out += (i ? "." : "") + words[i];
  return out;
}

std::string catalogDump(const std::vector<ShortcutMenuItem>& items) {
  Json records = Json::array();
  for (const auto& item : items) {
    Json r = Json::object();
    r["menu"] = item.path;
    r["title"] = item.title;
    r["mac"] = checksSpecOr(item.key, "");
    // A tool item without a parameter has no tool id to build from, so it is recorded like an
    // ordinary item.
    if (item.action == checksToolAction && item.represented) {
      r["id"] = "tool." + *item.represented;
      r["tool"] = *item.represented;
    } else {
      r["id"] = dumpId(item.path, item.title);
      r["macAction"] = item.action;
      if (item.represented) r["macTag"] = *item.represented;
    }
    records.push_back(std::move(r));
  }
  // dump() throws on text that is not valid UTF-8; the whole dump is then empty rather than
  // partial.
  try {
    return records.dump(2);
  } catch (const Json::exception&) {
    return {};
  }
}

ShortcutTable parseMap(std::string_view text) {
  auto value = json::parse(text);
  ShortcutTable out;
  if (!value || !value->is_object()) return out;
  for (const auto& [key, v] : value->items()) {
    // One value that is not a text voids the whole map, including entries already read. Callers
    // cannot tell this from an empty object.
    if (!v.is_string()) return {};
    out[key] = v.get<std::string>();
  }
  return out;
}

// The parsed table is sorted by id and has lost the written order, so the raw text is scanned
// again. {"b": "x", "a": ""} gives b, then a.
std::vector<std::string> mapKeyOrder(std::string_view text) {
  const ShortcutTable map = parseMap(text);
  std::vector<std::string> out;
  if (map.empty()) return out;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    // A quoted text (escapes kept as written) followed by blanks and a colon.
    size_t j = i + 1;
    bool closed = false;
    while (j < text.size()) {
      if (text[j] == '"') {
        closed = true;
        break;
      }
      // An escape is stepped over as a pair, so \" does not end the text. A backslash at the end
      // of a line or of the whole text leaves it unclosed.
      if (text[j] == '\\') {
        if (j + 1 >= text.size() || text[j + 1] == '\n' || text[j + 1] == '\r') break;
        j += 2;
        continue;
      }
      ++j;
    }
    if (closed) {
      size_t k = j + 1;
      while (k < text.size() && isSpace(text[k])) ++k;
      if (k < text.size() && text[k] == ':') {
        std::string key(text.substr(i + 1, j - i - 1));
        // Keys are compared as written, so one spelled with escapes that parse to other characters
        // is not found and is left out. This also guarantees that assignAll() finds every id it is
        // given.
        if (map.contains(key)) out.push_back(std::move(key));
        // Resuming after the colon keeps the key's closing quote from being read as an opening
        // one.
        i = k + 1;
        continue;
      }
    }
    ++i;
  }
  return out;
}

// Order matters: each assignment is judged against the scratch table left by those before it, so
// swapping two entries can change which one is reported.
DryAssignment assignAll(const ShortcutCatalog& catalog, std::string_view mapText, bool confirm,
                        const std::vector<ShortcutMenuItem>& menu, const KeyLabel& label) {
  DryAssignment out;
  const ShortcutTable map = parseMap(mapText);
  for (const auto& id : mapKeyOrder(mapText)) {
    const std::string& value = map.find(id)->second;
    const ShortcutCommand* command = catalog.command(id);
    if (!command) {
      out.refused.push_back(id + ": not a command");
      continue;
    }
    // An empty value leaves the key unset, which asks assign() to take the command's key away. A
    // text that does not parse is reported instead, so it cannot pass for a removal.
    std::optional<KeySpec> key;
    if (!value.empty()) {
      key = KeySpec::parse(value);
      if (!key) {
        out.refused.push_back(id + ": bad key " + value);
        continue;
      }
    }
    // Only conflicts and refusals produce a line; "unchanged" and "done" are silent.
    const auto result = catalog.assign(key, *command, out.scratch, confirm, menu);
    if (result.kind == ShortcutAssignment::Kind::conflict)
      out.asked.push_back(label(*key) + " " + id + " has " + result.other + "'s key: not moved without Reassign");
    else if (result.kind == ShortcutAssignment::Kind::refused)
      out.refused.push_back(id + " " + (key ? label(*key) : std::string("-")) + ": " +
                            (result.refusal ? result.refusal->message() : std::string()));
  }
  return out;
}

std::vector<std::string> conflictLines(const ShortcutCatalog& catalog, const ShortcutTable& table,
                                       const KeyLabel& label) {
  std::vector<std::string> out;
  for (const auto& c : catalog.conflicts(table)) out.push_back(label(c.key) + " " + c.first + " = " + c.later);
  return out;
}

std::vector<std::string> mismatches(
    const ShortcutCatalog& catalog, const std::vector<ShortcutMenuItem>& builtMenu,
    const std::function<std::optional<KeySpec>(const ShortcutCommand&, const ShortcutMenuItem*)>& builtKey) {
  std::vector<std::string> out;
  const auto matched = catalog.matched(builtMenu);
  for (const auto& c : catalog.commands()) {
    auto it = matched.find(c.id);
    // A command with no menu item is passed over, not reported as a mismatch.
    if (it == matched.end()) continue;
    const auto built = builtKey(c, &builtMenu[it->second]);
    const auto listed = KeySpec::parse(c.defaultText());
    // Presence is compared first: two absent keys agree, one absent key differs, and two present
    // keys are compared as keys, so spelling alone is no mismatch.
    const bool differ = built.has_value() != listed.has_value() || (built && listed && !(*built == *listed));
    if (differ) out.push_back(c.id + " built " + checksSpecOr(built, "-") + " catalog " + (c.defaultText().empty() ? "-" : c.defaultText()));
  }
  return out;
}

// "none" stands for an empty list only; a list holding one empty text gives an empty result.
std::string joinedOrNone(const std::vector<std::string>& parts, std::string_view sep) {
  if (parts.empty()) return "none";
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : std::string()) + parts[i];
  return out;
}

}  // namespace quova::ShortcutChecks

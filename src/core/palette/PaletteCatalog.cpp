/*
 * Flattens the menu bar, the drawing tools, the saved tool entries and the document's sheets and
 * markups into one list of PaletteEntry. build runs one collector per source, and each appends to
 * the same vector, giving its entries an id with a prefix for the source and a PaletteRun that
 * says what to carry out. Those ids are also what withRecent and noteRecent store, so an entry is
 * found again among the recents only while its id keeps the same form.
 */
#include "core/palette/PaletteCatalog.hpp"

#include <algorithm>
#include <map>

#include "core/chest/ProjectTools.hpp"
#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Tool.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/shell/EngineReadiness.hpp"
#include "core/shell/ProductName.hpp"
#include "core/signatures/Stamps.hpp"

namespace quova {

std::string_view PaletteEntry::kindTitle(Kind kind) {
  switch (kind) {
    case Kind::recent: return "Recent";
    case Kind::menu: return "Menu";
    case Kind::tool: return "Tools";
    case Kind::sheet: return "Sheets";
    case Kind::stamp: return "Stamps";
    case Kind::markup: return "Markups";
  }
  return "";
}

// The upper bound is the value of Kind::markup; a kind added after it is rejected here until the
// bound grows as well.
std::optional<PaletteEntry::Kind> PaletteEntry::kindOf(int raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<Kind>(raw);
}

namespace PaletteCatalog {

namespace {

// catalogTopTitle cuts menu paths at this separator, so it has to be the one those paths are
// written with.
constexpr std::string_view kCatalogSep = " \u25B8 ";
constexpr std::string_view kCatalogDot = " \u00B7 ";

std::string catalogJoin(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    // Empty parts are skipped together with their separator, so a missing scale name or author
    // leaves no doubled dot.
    if (p.empty()) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string catalogTopTitle(const std::string& path) {
  auto at = path.find(kCatalogSep);
  return at == std::string::npos ? path : path.substr(0, at);
}

// Tools describe their modifiers with KeyModifiers, while MenuKey takes a mask of KeyModifier
// bits; each flag is carried over by name, so the two need not share bit values.
unsigned catalogMenuModifiers(KeyModifiers m) {
  unsigned bits = KeyModifier::None;
  if (has(m, KeyModifiers::Shift)) bits |= KeyModifier::Shift;
  if (has(m, KeyModifiers::Alt)) bits |= KeyModifier::Alt;
  if (has(m, KeyModifiers::Ctrl)) bits |= KeyModifier::Ctrl;
  if (has(m, KeyModifiers::Super)) bits |= KeyModifier::Super;
  return bits;
}

// An empty key gives an empty label without calling keyLabel; when no keyLabel is set, accelerator
// writes the label.
std::string catalogLabel(const PaletteSources& s, const MenuKey& key) {
  if (key.key.empty()) return "";
  return s.keyLabel ? s.keyLabel(key) : accelerator(key);
}

std::string catalogText(const Json& entry, std::string_view key) {
  auto v = json::str(entry, key);
  return v ? *v : std::string();
}

void catalogMenus(const PaletteSources& s, std::vector<PaletteEntry>& out) {
  if (!s.bar) return;
  std::vector<MenuEntry> items;
  for (auto& e : menuEntries(*s.bar)) {
    // Tools and stamps get their own entries from catalogTools and catalogStamps, and the last
    // command is the palette's own.
    if (e.command == "chooseTool" || e.command == "useStamp" || e.command == "toggleCommandPalette") continue;
    items.push_back(std::move(e));
  }
  std::map<std::string, int, std::less<>> shared;
  // Counted over all the kept items before the first id is made, because the form of an id depends
  // on whether its command occurs more than once.
  for (const auto& e : items) ++shared[e.command];
  std::vector<std::string> seen;
  for (const auto& e : items) {
    // The tail keeps items of one command apart: the parameter if there is one, else the menu
    // title if the command is shared, else nothing. A lone "save" becomes "menu:save::". The title
    // comes from the menu item, not from validation, so a title that changes with the state does
    // not change the id.
    std::string tail = e.parameter ? *e.parameter : (shared[e.command] > 1 ? e.title : std::string());
    std::string id = "menu:" + e.command + ":" + ":" + tail;
    // Of items with the same id only the first in menu order is listed.
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    PaletteEntry p;
    p.id = std::move(id);
    p.kind = PaletteEntry::Kind::menu;
    p.title = e.title;
    p.path = e.path;
    if (s.commands) {
      // Validation may replace the title, and the replacement is what the row shows and the query
      // is matched against. Without a registry the entry keeps its defaults, enabled and
      // unchecked.
      Validation v = s.commands->validate(e.command, s.state);
      p.enabled = v.enabled && s.commands->available(e.command);
      if (v.title) p.title = *v.title;
      p.checked = v.checked.value_or(false);
    }
    if (e.key) p.keys = catalogLabel(s, *e.key);
    p.symbol = std::string(menuSymbol(catalogTopTitle(e.path)));
    // Has to follow the assignments of path and keys, which it reads.
    p.keywords = p.path + " " + KeyGlyphs::spoken(p.keys);
    p.remembered = true;
    p.run = PaletteRun{.kind = PaletteRun::Kind::command, .command = e.command, .parameter = e.parameter};
    out.push_back(std::move(p));
  }
}

void catalogTools(const PaletteSources& s, std::vector<PaletteEntry>& out) {
  const auto& measure = Tool::measureGroup();
  // All tools share one enabled state, that of the chooseTool command. It is asked for only if the
  // bar has such an item and there is a registry; otherwise the tools stay enabled.
  bool toolItems = false, toolsEnabled = true;
  if (s.bar)
    for (const auto& e : menuEntries(*s.bar))
      if (e.command == "chooseTool") toolItems = true;
  if (toolItems && s.commands)
    toolsEnabled = s.commands->validate("chooseTool", s.state).enabled && s.commands->available("chooseTool");
  for (const auto& tool : Tool::all()) {
    PaletteEntry p;
    p.id = "tool:" + tool.id;
    p.kind = PaletteEntry::Kind::tool;
    p.title = tool.title;
    p.path = std::find(measure.begin(), measure.end(), tool.id) != measure.end() ? "Tools \u25B8 Measure" : "Tools";
    if (auto key = tool.key(); !key.empty()) p.keys = catalogLabel(s, MenuKey{key, catalogMenuModifiers(tool.modifiers())});
    p.symbol = tool.symbol;
    p.enabled = toolsEnabled;
    p.checked = s.currentTool == tool.id;
    p.keywords = "tool " + KeyGlyphs::spoken(p.keys);
    // The tool's id travels in the command field; kind tells the two uses apart.
    p.run = PaletteRun{.kind = PaletteRun::Kind::tool, .command = tool.id};
    out.push_back(std::move(p));
  }
}

void catalogPresets(const std::vector<Json>& entries, bool project, std::vector<PaletteEntry>& out) {
  for (const auto& e : entries) {
    // Stamps in the tool chest are left to catalogStamps, which build calls with Stamps::custom of
    // the same list.
    if (!e.is_object() || json::str(e, "type") == std::optional<std::string>("stamp")) continue;
    // A placed drawing or group is listed once the drawing can place one.
    if (json::str(e, "type") == std::optional<std::string>("place") && !EngineReadiness::toolBuilt("place")) continue;
    auto name = json::str(e, "name").value_or(project ? "Tool" : "Preset");
    auto set = json::str(e, "set");
    PaletteEntry p;
    // A set becomes part of the id, so equal names in different sets stay apart: "Red" in the set
    // "Walls" is "preset:Walls/Red", and without a set "preset:Red".
    p.id = std::string(project ? "project:" : "preset:") + (set ? *set + "/" : "") + name;
    p.kind = PaletteEntry::Kind::tool;
    p.title = name;
    p.path = project ? "Tool Chest \u25B8 Project Tools" : "Tool Chest";
    if (set) p.path += std::string(kCatalogSep) + *set;
    p.swatch = e;
    // An entry of a kind the drawing cannot arm is listed, disabled, with the reason.
    if (auto why = ProjectTools::unarmableReason(e)) {
      p.enabled = false;
      p.reason = *why;
    }
    p.keywords = std::string(project ? "tool chest project shared " : "tool chest preset ") + catalogText(e, "type");
    p.run = PaletteRun{.kind = PaletteRun::Kind::preset, .toolEntry = e};
    out.push_back(std::move(p));
  }
}

// `own` changes only the path shown. Stamps run as Kind::preset with their tool entry, since
// PaletteRun has no kind for them.
void catalogStamps(const std::vector<Json>& entries, bool own, std::vector<PaletteEntry>& out) {
  for (const auto& e : entries) {
    if (!e.is_object()) continue;
    auto name = json::str(e, "name").value_or("Stamp");
    PaletteEntry p;
    p.id = "stamp:" + name;
    p.kind = PaletteEntry::Kind::stamp;
    p.title = name;
    p.path = own ? "Tools \u25B8 Stamps \u25B8 My Stamps" : "Tools \u25B8 Stamps";
    p.swatch = e;
    p.keywords = "stamp";
    p.run = PaletteRun{.kind = PaletteRun::Kind::preset, .toolEntry = e};
    out.push_back(std::move(p));
  }
}

// i counts from 0. With no page list, an index outside it or an empty label, the name falls back
// to the number: index 2 gives "Sheet 3".
std::string catalogSheetLabel(const std::vector<Json>* pages, long long i) {
  if (pages && i >= 0 && static_cast<size_t>(i) < pages->size()) {
    auto label = json::str((*pages)[i], "label");
    if (label && !label->empty()) return *label;
  }
  return "Sheet " + std::to_string(i + 1);
}

void catalogSheets(const PaletteSources& s, std::vector<PaletteEntry>& out) {
  if (!s.pages) return;
  const long long count = static_cast<long long>(s.pages->size());
  for (long long i = 0; i < count; ++i) {
    const Json& page = (*s.pages)[i];
    const std::string n = std::to_string(i + 1);
    PaletteEntry p;
    p.id = "sheet:" + std::to_string(i);
    p.kind = PaletteEntry::Kind::sheet;
    p.title = catalogSheetLabel(s.pages, i);
    p.path = catalogJoin({"Sheet " + n + " of " + std::to_string(count), catalogText(page, "scaleName"),
                          i == s.pageIndex ? "current" : ""},
                         kCatalogDot);
    // hasThumbnail may be unset, and calling an empty std::function throws, so it is tested first.
    // The symbol is set only for sheets without a thumbnail.
    p.thumbnail = s.hasThumbnail && s.hasThumbnail(i);
    if (!p.thumbnail) p.symbol = "doc.richtext";
    p.checked = i == s.pageIndex;
    p.keywords = "sheet " + n;
    // The id is a bare page index, which would name a different sheet in another document; entries
    // not remembered are never moved to the recent group.
    p.remembered = false;
    p.run = PaletteRun{.kind = PaletteRun::Kind::sheet, .index = i};
    out.push_back(std::move(p));
  }
}

void catalogMarkups(const PaletteSources& s, std::vector<PaletteEntry>& out) {
  if (!s.markups) return;
  // Limits the records looked at, not the rows made: a skipped record still counts towards
  // markupLimit.
  const size_t n = std::min(s.markups->size(), markupLimit);
  for (size_t k = 0; k < n; ++k) {
    const Json& m = (*s.markups)[k];
    if (!m.is_object() || m.empty()) continue;
    auto id = json::str(m, "id");
    // A markup without an id is left out, because the id is what both the entry and its run refer
    // to.
    if (!id) continue;
    // A record without a page counts as lying on the first sheet.
    long long page = json::integer(m, "page").value_or(0);
    std::string contents = catalogText(m, "contents");
    std::replace(contents.begin(), contents.end(), '\n', ' ');
    PaletteEntry p;
    p.id = "markup:" + *id;
    p.kind = PaletteEntry::Kind::markup;
    auto subject = json::str(m, "subject");
    auto type = json::str(m, "type");
    // An empty subject is treated like a missing one; the type in title case comes next, then the
    // plain word.
    p.title = subject && !subject->empty() ? *subject : type ? Stamps::titleCase(*type) : "Markup";
    // The row shows only the first 60 characters of the contents, while the keywords below hold
    // all of it, so a query can match text that the row does not show.
    p.path = catalogJoin({catalogSheetLabel(s.pages, page), catalogText(m, "author"), catalogText(m, "status"),
                          unicode::firstCharacters(contents, 60)},
                         kCatalogDot);
    const Json* style = json::object(m, "style");
    // Only the style is copied, and a markup without one gets an empty object, so the swatch has a
    // "style" member either way.
    p.swatch = Json{{"style", style ? *style : Json::object()}};
    p.keywords = contents + " " + type.value_or("");
    p.remembered = false;
    p.run = PaletteRun{.kind = PaletteRun::Kind::markup, .index = page, .markupId = *id};
    out.push_back(std::move(p));
  }
}

}  // namespace

std::string_view menuSymbol(std::string_view top) {
  static const std::vector<std::pair<std::string_view, std::string_view>> table = {
      {ProductName::display, "gearshape"},
      {"File", "doc"},
      {"Edit", "pencil"},
      {"View", "eye"},
      {"Sheets", "square.stack"},
      {"Tools", "wrench.and.screwdriver"},
      {"Markups", "scribble.variable"},
      {"Forms", "list.bullet.rectangle"},
      {"Document", "doc.badge.gearshape"},
      {"Sync", "arrow.triangle.2.circlepath"},
      {"Window", "macwindow"},
      {"Help", "questionmark.circle"},
  };
  for (const auto& [title, symbol] : table)
    if (title == top) return symbol;
  return "command";
}

// The order of these calls is the catalogue's order, and it decides between equal scores, since
// refilterPalette sorts stably. The reserved size is an estimate; the vector still grows past it.
std::vector<PaletteEntry> build(const PaletteSources& s) {
  std::vector<PaletteEntry> out;
  out.reserve(256 + (s.pages ? s.pages->size() : 0) + (s.markups ? std::min(s.markups->size(), markupLimit) : 0));
  catalogMenus(s, out);
  catalogTools(s, out);
  catalogPresets(s.toolChest, false, out);
  catalogPresets(s.projectTools, true, out);
  catalogStamps(s.stampLibrary, false, out);
  catalogStamps(Stamps::custom(s.toolChest), true, out);
  catalogSheets(s, out);
  catalogMarkups(s, out);
  return out;
}

std::vector<std::string> recents(const SettingsStore& store) {
  return store.stringArray(recentKey).value_or(std::vector<std::string>{});
}

std::vector<std::string> withRecent(std::vector<std::string> list, std::string_view id) {
  // Removing the old copy before inserting moves a repeated id to the front: a, b, c with c run
  // again becomes c, a, b. A new id in a full list makes 13, and the resize drops the oldest.
  std::erase(list, std::string(id));
  list.insert(list.begin(), std::string(id));
  if (list.size() > recentLimit) list.resize(recentLimit);
  return list;
}

void noteRecent(SettingsStore& store, std::string_view id, bool devMode) {
  if (devMode) return;
  store.set(recentKey, withRecent(recents(store), id));
}

}  // namespace PaletteCatalog
}  // namespace quova

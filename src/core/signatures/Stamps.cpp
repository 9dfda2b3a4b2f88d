/*
 * Builds stamp entries as JSON and lists them in a menu whose items can be traced back to their
 * entries. An engine's answer goes through libraryFrom and then setLibrary into one process-wide
 * list, which is kept without a lock. menu joins that list with the user's stamps, menuNodes
 * numbers the stamps, and menuEntry builds the menu again to find the stamp for a number. Both
 * count in the same way, and they must go on doing so or a click would place another stamp. A new
 * stamp takes the path from fromForm to entry.
 */
#include "core/signatures/Stamps.hpp"

#include <algorithm>

#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::Stamps {

namespace {

// The list is created on first use. setLibrary replaces its contents, so references to single
// entries do not outlast that call.
std::vector<Json>& stampsLibraryStore() {
  static std::vector<Json> held;
  return held;
}

// Only ASCII blanks count. A no-break space, being several bytes in UTF-8, stays part of its word.
bool stampsIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string titleCase(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (stampsIsBlank(text[i])) {
      // Blanks are copied one by one, so runs of them and line breaks survive unchanged.
      out += text[i++];
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !stampsIsBlank(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    // The first character may take several bytes, and upper-casing can change its length. The rest
    // of the word is therefore cut by the size of the original character, not of the upper-case
    // one.
    const std::string first = unicode::firstCharacters(word, 1);
    out += unicode::uppered(first);
    out += unicode::loweredCanonical(word.substr(first.size()));
    i = end;
  }
  return out;
}

// The title "approved" with the ids "date" and "time" gives the stamp title "APPROVED", the entry
// name "APPROVED · Date, Time" and the subject "Approved". The stamp's inner name stays
// "APPROVED", without the fields. An id given twice is kept twice.
Json entry(std::string_view title, std::string_view subtitle, const std::vector<std::string>& fieldIds,
           std::string_view shape, std::string_view colour) {
  const std::string t = unicode::uppered(unicode::trimmed(title, true));
  std::vector<std::string> ids;
  std::string titles;
  for (const auto& id : fieldIds) {
    auto found = std::find_if(fields.begin(), fields.end(), [&id](const Choice& c) { return c.id == id; });
    // An unknown id is dropped from both the id list and the name, so the two stay in step.
    if (found == fields.end()) continue;
    ids.push_back(id);
    if (!titles.empty()) titles += ", ";
    titles += found->title;
  }
  const std::string name = titles.empty() ? t : t + " \u00B7 " + titles;
  const std::string hex(colour);
  Json stamp = {{"title", t},
                {"subtitle", std::string(unicode::trimmed(subtitle, true))},
                {"fields", ids},
                {"shape", std::string(shape)},
                {"border", shape != "none"},
                {"name", t}};
  return {{"name", name},
          {"type", "stamp"},
          {"set", std::string(setName)},
          {"style", {{"stroke", hex}, {"color", hex}, {"fill", nullptr}, {"width", 2}, {"opacity", 1}}},
          {"preset", {{"subject", titleCase(t)}, {"contents", ""}, {"layer", nullptr}, {"stamp", std::move(stamp)}}}};
}

std::optional<std::vector<Json>> libraryFrom(const Json& answer) {
  if (!answer.is_string()) return std::nullopt;
  auto parsed = json::parse(answer.get<std::string>());
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<Json> out;
  for (const auto& e : *parsed) {
    // A single element that is not an object rejects the whole answer, so a partly read library is
    // never returned.
    if (!e.is_object()) return std::nullopt;
    out.push_back(e);
  }
  return out;
}

const std::vector<Json>& library() { return stampsLibraryStore(); }
void setLibrary(std::vector<Json> entries) { stampsLibraryStore() = std::move(entries); }
// An empty array is a valid answer but leaves the library empty, so it is still asked for
// afterwards; libraryScript gives such an answer when the engine lacks the function.
bool needsLibrary() { return stampsLibraryStore().empty(); }

std::vector<Json> custom(const std::vector<Json>& chest) {
  std::vector<Json> out;
  for (const auto& e : chest)
    if (json::str(e, "type") == "stamp") out.push_back(e);
  return out;
}

std::vector<MenuItem> menu(const std::vector<Json>& lib, const std::vector<Json>& own) {
  using K = MenuItem::Kind;
  std::vector<MenuItem> out;
  // An entry without a text name still gets an item, titled "Stamp", so no stamp drops out of the
  // numbering.
  auto stampItem = [](const Json& e) { return MenuItem{K::stamp, json::str(e, "name").value_or("Stamp"), e}; };
  if (lib.empty()) out.push_back({K::note, "Open a document to list the stamps", nullptr});
  for (const auto& e : lib) out.push_back(stampItem(e));
  if (!own.empty()) {
    out.push_back({K::separator, "", nullptr});
    out.push_back({K::note, "My Stamps", nullptr});
    for (const auto& e : own) out.push_back(stampItem(e));
  }
  out.push_back({K::separator, "", nullptr});
  out.push_back({K::create, "Create Stamp\u2026", nullptr});
  return out;
}

std::vector<MenuNode> menuNodes(const std::vector<MenuItem>& items) {
  std::vector<MenuNode> out;
  // Counts stamps only. With two library stamps and one of the user's, the places are 0, 1 and 2,
  // although a separator and a note stand between the last two.
  std::size_t place = 0;
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::stamp: {
        MenuNode node = MenuNode::item(item.title, "useStamp");
        node.parameter = std::to_string(place++);
        out.push_back(std::move(node));
        break;
      }
      case MenuItem::Kind::note: out.push_back(MenuNode::header(item.title)); break;
      case MenuItem::Kind::separator: out.push_back(MenuNode::separator()); break;
      case MenuItem::Kind::create: out.push_back(MenuNode::item(item.title, "createStamp")); break;
    }
  }
  return out;
}

std::optional<Json> menuEntry(const std::optional<std::string>& place) {
  // Six digits at most, and nothing but digits, so std::stoul below can neither throw nor meet a
  // sign.
  if (!place || place->empty() || place->size() > 6 ||
      !std::all_of(place->begin(), place->end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::size_t wanted = std::stoul(*place), at = 0;
  // The tool chest is read anew on each call, and a place past the last stamp falls through to
  // none.
  for (const auto& item : menu(library(), custom(Settings::toolChest())))
    if (item.kind == MenuItem::Kind::stamp && at++ == wanted) return item.entry;
  return std::nullopt;
}

std::optional<Json> fromForm(const Form& form) {
  const std::string_view title = unicode::trimmed(form.title, true);
  if (title.empty()) return std::nullopt;
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (form.ticked[i]) ids.emplace_back(fields[i].id);
  // A missing or out-of-range index takes the first shape, "rect", so the table is never read past
  // its end.
  const std::size_t shape = form.shape && *form.shape < shapes.size() ? *form.shape : 0;
  const std::string colour = form.colour.value_or(std::string(fallbackColour));
  // The title is a view into the form's text, which outlives this call; entry makes its own
  // copies.
  return entry(title, form.subtitle, ids, shapes[shape].id, colour);
}

Json selfTestArguments(std::string_view name, const std::optional<std::string>& style) {
  // Starts as an empty object, so without a usable style the script's spread of extra changes
  // nothing.
  Json extra = Json::object();
  if (style)
    if (auto parsed = json::parse(*style); parsed && parsed->is_object()) extra = std::move(*parsed);
  return {{"name", std::string(name)}, {"extra", std::move(extra)}};
}

// An exact name wins over a title match, which compares upper-case text because entry stores
// titles that way. The keys of extra are spread last and override the stamp's own style.
const std::string_view selfTestScript =
    "const lib = JSON.parse(window.quova.stampLibrary());"
    "const found = lib.find((e) => e.name === name) || "
    "lib.find((e) => e.preset && e.preset.stamp && e.preset.stamp.title === String(name).toUpperCase());"
    "if (!found) return 'no stamp named ' + name;"
    "const entry = { ...found, style: { ...(found.style || {}), ...extra } };"
    "window.quova.select([]);"
    "const id = await window.quova.placeStamp(entry);"
    "await window.quova.save();"
    "const placed = window.quova.model.all().find((m) => m.id === id);"
    "return placed ? placed.contents : 'not placed';";

}  // namespace quova::Stamps

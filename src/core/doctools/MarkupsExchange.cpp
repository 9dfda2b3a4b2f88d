/*
 * Supplies the commands, wording, file names and file reading around moving markups in and out of
 * a document, while the engine handles the content. A command forwards an ExchangeCommand to the
 * context's window. For an export, a format index selects the engine's word and the extension, and
 * exportFailure turns the answer into an alert or nothing. For an import, the text from readFile
 * goes to the engine, readAnswer parses the reply and report words it. The scripts and line
 * builders at the end serve the developer runs.
 */
#include "core/doctools/MarkupsExchange.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "core/chest/ToolSetImport.hpp"
#include "core/document/DiskFile.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::MarkupsExchange {

namespace fs = std::filesystem;

namespace {

// Enabled with a focused document that has a file and a ready engine; Export also needs a markup.
Validation exchangeNeedsReadyFile(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->ready}; }

// The closure keeps its own copy of the enum value and does nothing when the context has no
// window.
std::function<void(CommandContext&)> exchangeOnWindow(ExchangeCommand command) {
  return [command](CommandContext& c) {
    if (c.window) c.window->exchange(command);
  };
}

// extension(1) is this suffix plus ".json". Change the two together, or nameForFormat leaves part
// of the old extension in the name.
constexpr std::string_view kExchangeMarkupsSuffix = ".quova-markups";

std::string exchangeLower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for most negative values, which a UTF-8 byte can be where char is signed,
  // hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

const Command exportMarkups{.id = "exportMarkups", .title = "Export Markups\u2026",
                            .validate =
                                [](const MenuState& s) {
                                  return Validation{s.doc && s.doc->hasFile && s.doc->ready && s.doc->markupCount > 0};
                                },
                            .perform = exchangeOnWindow(ExchangeCommand::exportMarkups)};
const Command importMarkups{.id = "importMarkups", .title = "Import Markups\u2026", .validate = exchangeNeedsReadyFile,
                            .perform = exchangeOnWindow(ExchangeCommand::importMarkups)};
const Command manageToolChest{.id = "manageToolChest", .title = "Manage Tool Chest\u2026", .validate = exchangeNeedsReadyFile,
                              .perform = exchangeOnWindow(ExchangeCommand::manageToolChest)};

const std::vector<const Command*>& commands() {
  // Only addresses are stored, so the list is valid even before the commands at namespace scope
  // are initialised.
  static const std::vector<const Command*> list = {&exportMarkups, &importMarkups, &manageToolChest};
  return list;
}

void addMenus(MenuNode& bar) {
  auto item = [](const Command& c) { return MenuNode::item(c.title, c.id); };
  if (MenuNode* markups = bar.findSubmenu("Markups")) {
    markups->children.push_back(MenuNode::separator());
    markups->children.push_back(item(exportMarkups));
    markups->children.push_back(item(importMarkups));
  }
  if (MenuNode* tools = bar.findSubmenu("Tools")) {
    // Tries the place after the Tool Chest submenu, then the one after importToolSet, and appends
    // only when both fail. The && stops at the first success, so the item goes in once.
    if (!tools->insertAfterTitle("Tool Chest", {item(manageToolChest)}) &&
        !tools->insertAfter("importToolSet", {item(manageToolChest)}))
      tools->children.push_back(item(manageToolChest));
  }
}

std::array<std::string, 2> formatChoices() {
  std::string own(ProductName::display);
  own.append(" Markups (.json)");
  return {"Bluebeam Markups (.bax)", std::move(own)};
}

// Index 1 is the JSON form and any other index means .bax. The order of formatChoices and the test
// in extension must agree with this.
std::string_view engineFormat(unsigned index) { return index == 1 ? "json" : "bax"; }
std::string_view extension(unsigned index) { return index == 1 ? ".quova-markups.json" : ".bax"; }

std::string baseName(const std::optional<fs::path>& document) {
  if (!document || document->stem().empty()) return "markups";
  return document->stem().string() + " markups";
}

// Moving "Plans markups.quova-markups.json" to index 0 cuts ".json" at the last dot, removes
// ".quova-markups" and adds ".bax", which gives "Plans markups.bax".
std::string nameForFormat(const std::string& typed, const std::string& base, unsigned index) {
  std::string name = fs::path(typed).filename().string();
  const auto dot = name.rfind('.');
  // A dot in first place is kept, since cutting there would leave nothing of ".plans".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  // The search starts over after each removal, because the suffix can occur twice and a cut can
  // join pieces into a new one. Each pass shortens the name, so the loop ends.
  for (auto at = name.find(kExchangeMarkupsSuffix); at != std::string::npos; at = name.find(kExchangeMarkupsSuffix))
    name.erase(at, kExchangeMarkupsSuffix.size());
  if (name.empty()) name = base;
  return name + std::string(extension(index));
}

std::size_t listedCount(const std::vector<Json>& markups) {
  return static_cast<std::size_t>(std::count_if(markups.begin(), markups.end(), [](const Json& m) {
    // A missing "type" is an empty optional and never equals "unknown", so that record is counted,
    // as is an unknown one with the subject "Stamp". exportRunScript repeats this rule for
    // "listed".
    const bool unknown = json::str(m, "type") == std::optional<std::string>("unknown");
    const auto subject = json::str(m, "subject");
    return !(unknown && (!subject || subject->empty()));
  }));
}

std::array<std::string, 2> markupsChoices(std::size_t listed, std::size_t selected) {
  return {"All Markups (" + std::to_string(listed) + ")", "Selected Markups (" + std::to_string(selected) + ")"};
}

std::string exportNote() {
  const std::string product(ProductName::display);
  return "A .bax opens in Bluebeam Revu (Markups \u25B8 Import). The " + product +
         " file keeps everything, for another " + product + " user.";
}

// An absent list becomes JSON null, which stands for all markups, while an empty list stays an
// empty array. Keep the two apart.
Json exportArguments(unsigned formatIndex, const std::optional<std::vector<std::string>>& ids) {
  return Json{{"ids", ids ? Json(*ids) : Json(nullptr)}, {"format", std::string(engineFormat(formatIndex))}};
}

// The error text wins over any value, and a JSON null is a failure even without an error.
std::optional<Message> exportFailure(const std::optional<Json>& value, const std::optional<std::string>& error) {
  static constexpr std::string_view title = "Couldn't export the markups";
  if (error) return Message{std::string(title), *error};
  if (!value || value->is_null()) return Message{std::string(title), "The file could not be written."};
  return std::nullopt;
}

std::expected<std::string, std::string> readFile(const fs::path& file) {
  const std::string failed = "Couldn't read " + file.filename().string() + ".";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::unexpected(failed);
  const auto size = fs::file_size(file, ec);
  // Checked before the read so that a huge file is never loaded; exactly 64 MB still passes.
  if (ec || size > kMaxFileBytes) return std::unexpected(failed);
  auto bytes = DiskFile::read(file);
  // The file can grow between the size query and the read, so the limit is tested again on the
  // bytes in hand.
  if (!bytes || bytes->size() > kMaxFileBytes) return std::unexpected(failed);
  return ToolSetImport::decodeText(*bytes);
}

// A parsed object wins, and an error that came with it is dropped. An absent value, a non-string,
// bad JSON or an array leads to the error text, or to the stock sentence without one.
Imported readAnswer(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) return {std::move(*parsed), std::nullopt};
  return {std::nullopt, error ? *error : std::string("The page couldn't read the file.")};
}

Message report(const Json* result, const std::optional<std::string>& error, const std::string& file) {
  const std::string product(ProductName::display);
  long long added = 0;
  // A vector of pairs keeps the reasons in the order they first occur: A, B, A is listed as "A
  // (2)" and then "B (1)".
  std::vector<std::pair<std::string, long long>> reasons;
  long long skippedCount = 0;
  if (result && result->is_object()) {
    added = json::integer(*result, "added").value_or(0);
    if (const Json* skipped = json::array(*result, "skipped")) {
      for (const auto& entry : *skipped) {
        ++skippedCount;
        std::string reason = json::str(entry, "reason").value_or("not readable");
        auto it = std::find_if(reasons.begin(), reasons.end(), [&](const auto& r) { return r.first == reason; });
        if (it == reasons.end()) reasons.emplace_back(std::move(reason), 1);
        else ++it->second;
      }
    }
  }
  std::string reasonList;
  for (const auto& [reason, n] : reasons) {
    if (!reasonList.empty()) reasonList += "\n";
    reasonList += reason + " (" + std::to_string(n) + ")";
  }
  if (added == 0) {
    // Collects every explanation at hand, in this order: the caller's error, the engine's own
    // error, the skip reasons. The stock sentence is used only when there is none.
    std::vector<std::string> parts;
    if (error) parts.push_back(*error);
    if (result)
      if (auto e = json::str(*result, "error")) parts.push_back(*e);
    if (!reasonList.empty()) parts.push_back(reasonList);
    std::string detail;
    for (const auto& p : parts) detail += (detail.empty() ? "" : "\n\n") + p;
    if (detail.empty()) detail = file + " holds no markups " + product + " can draw.";
    return {"Nothing imported", detail};
  }
  Message m{"Imported " + std::to_string(added) + " markup" + (added == 1 ? "" : "s") + " from \u201C" + file + "\u201D",
            "They are on the same sheets they were exported from, with their authors and dates. Undo removes them."};
  long long byLabel = 0;
  // result needs no null test here, because added can differ from 0 only when result is an object.
  if (const Json* sheets = json::array(*result, "sheets"))
    byLabel = std::count_if(sheets->begin(), sheets->end(),
                            [](const Json& s) { return json::str(s, "by") == std::optional<std::string>("label"); });
  if (byLabel > 0)
    m.detail += "\n\n" + std::to_string(byLabel) + " sheet" + (byLabel == 1 ? " was" : "s were") + " a different size, so " +
                (byLabel == 1 ? "its markups were" : "their markups were") + " placed on the sheet with the same number.";
  if (skippedCount > 0) m.detail += "\n\nNot imported (" + std::to_string(skippedCount) + "):\n" + reasonList;
  return m;
}

// The message is read for the same entries as an import answer, so it is passed to report as the
// result itself.
Message droppedReport(const Json& message) {
  return report(&message, std::nullopt, json::str(message, "file").value_or("the file"));
}

std::string importMessage() {
  return "Choose markups exported from Bluebeam Revu (.bax) or from " + std::string(ProductName::display) + " (.json).";
}

bool isJsonPath(std::string_view path) {
  const std::string lower = exchangeLower(path);
  return lower.size() >= 5 && lower.ends_with(".json");
}

// Without a selection ids stays null. With one, it holds all members of the first grouped markup's
// group, or nothing when no markup has a group. "listed", "replies" and "types" cover the whole
// model either way.
const std::string_view exportRunScript = R"JS(
const all = window.quova.model.all();
let ids = null;
if (selection) {
  const first = all.find((m) => m.group);
  ids = first ? all.filter((m) => m.group === first.group).map((m) => m.id) : [];
}
const bytes = await window.quova.exportMarkups(ids, { format });
return JSON.stringify({
  bytes,
  markups: ids ? ids.length : all.length,
  listed: all.filter((m) => m.type !== 'unknown' || (m.subject ?? '') !== '').length,
  replies: all.reduce((n, m) => n + (Array.isArray(m.replies) ? m.replies.length : 0), 0),
  format,
  types: [...new Set(all.map((m) => m.type))].sort(),
});
)JS";

// Follows each from/to pair of result.ids to the record now in the model. The original record is
// known only when the text starts with "{" and parses; otherwise "equal" is null, not 0. Saving
// happens after the comparison, and only on request.
const std::string_view importCheckScript = R"JS(
let source = null;
if (String(text).trim().startsWith('{')) {
  try { source = JSON.parse(text); } catch { source = null; }
}
const before = new Map((Array.isArray(source?.markups) ? source.markups : []).filter((m) => m && typeof m.id === 'string').map((m) => [m.id, m]));
const all = window.quova.model.all();
const now = new Map(all.map((m) => [m.id, m]));
const groups = new Set();
const authors = new Set();
const types = new Set();
let equal = 0;
for (const pair of Array.isArray(result.ids) ? result.ids : []) {
  const m = now.get(pair.to);
  if (!m) continue;
  if (m.group) groups.add(m.group);
  authors.add(m.author ?? '');
  types.add(m.type);
  const s = before.get(pair.from);
  if (s && window.quova.exchange.comparable(s) === window.quova.exchange.comparable(m)) equal++;
}
const saved = save ? await window.quova.save() : null;
const skipped = Array.isArray(result.skipped) ? result.skipped : [];
return JSON.stringify({
  added: Number.isInteger(result.added) ? result.added : 0,
  error: typeof result.error === 'string' ? result.error : null,
  skipped: skipped.length,
  reasons: [...new Set(skipped.map((s) => s?.reason ?? 'not readable'))],
  groups: groups.size,
  equal: source ? equal : null,
  authors: [...authors],
  types: [...types].sort(),
  sheets: result.sheets ?? [],
  total: window.quova.model.all().length,
  saved: saved ?? null,
});
)JS";

// Members of a group share one key, so a group gives a single entry, made from its first usable
// member type. If presetFrom throws for that member, the rest of the group is not tried.
const std::string_view toolsScript = R"JS(
const seen = new Set();
const out = [];
for (const m of window.quova.model.all()) {
  if (m.type === 'unknown' || m.type === 'legend' || m.type === 'revtag') continue;
  const key = m.group || m.id;
  if (seen.has(key)) continue;
  seen.add(key);
  let entry = null;
  try { entry = JSON.parse(window.quova.presetFrom(m.id)); } catch { entry = null; }
  if (entry && typeof entry === 'object') out.push({ ...entry, set: 'From the document' });
}
return JSON.stringify(out);
)JS";

// Writes the entries as a tool set, reads that back and compares by position after filtering out
// the names the writer skipped. An entry with no tool at its position differs as "missing". At
// most 8 differences are listed, but "same" counts every match.
const std::string_view toolSetCheckScript = R"JS(
const written = JSON.parse(await window.quova.exportToolSet(entries, { title: 'Quova Round Trip' }));
const back = JSON.parse(await window.quova.importToolSet(written.text, 'roundtrip.btx'));
const skippedNames = new Set((written.skipped || []).map((s) => s.name));
const kept = entries.filter((e) => !skippedNames.has(e.name));
const tools = back.tools || [];
let same = 0;
const diffs = [];
kept.forEach((e, i) => {
  const d = tools[i] ? window.quova.exchange.toolDifferences(e, tools[i]) : ['missing'];
  if (!d.length) same++;
  else diffs.push(`${e.name}: ${d.join('; ')}`);
});
return {
  text: written.text,
  report: JSON.stringify({
    entries: entries.length, written: written.tools, skipped: (written.skipped || []).length,
    skippedWhy: (written.skipped || []).map((s) => `${s.name}: ${s.reason}`),
    readBack: tools.length, backSkipped: (back.skipped || []).length, title: back.name, same,
    diffs: diffs.slice(0, 8), types: [...new Set(tools.map((t) => t.type))].sort(),
  }),
};
)JS";

// With the prefix "[x]", no value and the error "timeout", the line is "[x] null error timeout". A
// value that is not a string also reads "null".
std::string resultLine(std::string_view prefix, const std::optional<Json>& value, const std::optional<std::string>& error) {
  std::string line(prefix);
  line += " ";
  line += value && value->is_string() ? value->get<std::string>() : "null";
  if (error) line += " error " + *error;
  return line;
}

// One element that is not an object discards the whole list, so no partial set is returned. An
// empty array and a failure look alike to the caller.
std::vector<Json> toolEntries(const std::optional<Json>& value) {
  if (!value || !value->is_string()) return {};
  auto parsed = json::parse(value->get<std::string>());
  if (!parsed || !parsed->is_array() || !std::all_of(parsed->begin(), parsed->end(), [](const Json& e) { return e.is_object(); }))
    return {};
  return parsed->get<std::vector<Json>>();
}

std::string chestLine(const std::vector<Json>& written, const std::vector<Json>& read) {
  return "[exchange] chest json " + std::to_string(written.size()) + " tools, read back " + std::to_string(read.size()) +
         ", equal " + (written == read ? "true" : "false");
}

}  // namespace quova::MarkupsExchange

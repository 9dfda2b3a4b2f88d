/*
 * Supplies the texts, choices and clean-up around applying redactions. Before the run, the
 * engine's answer about embedded files and searches becomes the confirmation texts and the options
 * sent back. After it, the engine's report becomes a readable summary, and clearWordsBeside deals
 * with the files next to the document that may still hold its words, including the save log, whose
 * entries it trims line by line. The last functions serve a command-line run that places and
 * applies marks through a script. Nothing here keeps state between calls, and unusable engine
 * answers count as empty ones.
 */
#include "core/redaction/RedactionApply.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/document/Autosave.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/document/SaveLog.hpp"
#include "core/search/OcrRun.hpp"
#include "core/search/TextIndex.hpp"
#include "core/shell/ProductName.hpp"

namespace fs = std::filesystem;

namespace quova::Redaction {

namespace {

// p(n, singular, plural): "1 sheet", "3 sheets".
std::string applyCounted(long long n, std::string_view singular, std::string_view plural) {
  // Only exactly 1 takes the singular, so zero reads "0 sheets".
  return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

// "a", "a and b", "a, b and c".
std::string applyListed(const std::vector<std::string>& items) {
  if (items.empty()) return {};
  if (items.size() == 1) return items.front();
  std::string out;
  for (std::size_t i = 0; i + 1 < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + " and " + items.back();
}

// A count of the report: a number read as an integer; anything else counts 0.
long long applyCount(const Json& report, std::string_view key) {
  const Json* v = report.is_object() ? json::member(report, key) : nullptr;
  if (!v || !v->is_number()) return 0;
  const double d = v->get<double>();
  // The fraction is dropped, so 2.9 counts as 2. Negative numbers pass through; summary() leaves
  // out its optional parts unless their count is above 0.
  return std::isfinite(d) ? static_cast<long long>(d) : 0;
}

// The engine answers with a string that itself holds JSON text, so the value is checked to be a
// string, parsed, and then checked to be an object. Failing at any step gives no value, which the
// callers turn into an empty result.
std::optional<Json> applyObjectOf(const std::optional<Json>& answer) {
  if (!answer || !answer->is_string()) return std::nullopt;
  auto parsed = json::parse(answer->get<std::string>());
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::string applyFileName(const Json& file) {
  auto name = json::str(file, "name");
  return name ? *name : "attachment";
}

// Made by applyRectOf with x0 <= x1 and y0 <= y1; the overlap test in scrubbedLogLine relies on
// that order.
struct ApplyRect {
  double x0, y0, x1, y1;
};

// Accepts two opposite corners in any order: [30, 40, 10, 20] becomes x0 10, y0 20, x1 30, y1 40.
// Anything but an array of exactly four numbers gives no rectangle.
std::optional<ApplyRect> applyRectOf(const Json& r) {
  if (!r.is_array() || r.size() != 4) return std::nullopt;
  double v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!r[i].is_number()) return std::nullopt;
    v[i] = r[i].get<double>();
  }
  return ApplyRect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// The rectangles of a markup record: its lines, else its rectangle.
std::vector<ApplyRect> applyRectsOf(const Json& record) {
  // Unusable entries of "lines" are skipped one by one. The single "rect" is read only when no
  // line gave a rectangle, so a markup with lines is judged by them and not by the larger box
  // around them.
  std::vector<ApplyRect> out;
  const Json* g = json::object(record, "geometry");
  if (!g) return out;
  if (const Json* lines = json::array(*g, "lines"))
    for (const Json& l : *lines)
      if (auto r = applyRectOf(l)) out.push_back(*r);
  if (out.empty())
    if (const Json* rect = json::member(*g, "rect"))
      if (auto r = applyRectOf(*rect)) out.push_back(*r);
  return out;
}

}  // namespace

Involved involved(const std::optional<Json>& answer) {
  Involved out;
  auto object = applyObjectOf(answer);
  if (!object) return out;
  // The file list is taken whole or not at all: one entry that is not an object leaves it empty,
  // so the texts made from it can read every entry as an object. The searches are read
  // independently of that.
  if (const Json* files = json::array(*object, "files"); files && std::ranges::all_of(*files, [](const Json& f) { return f.is_object(); }))
    out.files.assign(files->begin(), files->end());
  if (auto searches = json::strings(*object, "searches")) out.searches = *searches;
  return out;
}

std::string confirmMessage(const std::vector<Json>& marks) {
  // A set, so that several marks on one sheet count it once: marks on pages 0, 0 and 2 give "Apply
  // 3 redactions on 2 sheets?". A mark without an integer page still counts as a redaction but
  // adds no sheet.
  std::set<long long> sheets;
  for (const Json& m : marks)
    if (auto page = json::member(m, "page"); page && page->is_number_integer()) sheets.insert(page->get<long long>());
  const long long m = static_cast<long long>(marks.size());
  return "Apply " + applyCounted(m, "redaction", "redactions") + " on " +
         applyCounted(static_cast<long long>(sheets.size()), "sheet", "sheets") + "?";
}

std::string confirmText(const std::vector<std::string>& searches) {
  std::string text =
      "Everything under the marks is removed for good: text, linework, the covered parts of pictures, comments "
      "and form fields. Each area is painted over in its colour, and the copy is checked afterwards.";
  if (!searches.empty()) {
    std::string terms;
    // At most the first three search texts are quoted, joined by commas; without searches the
    // bookmark sentence is left out altogether.
    for (std::size_t i = 0; i < searches.size() && i < 3; ++i) terms += (i ? ", " : "") + ("\u201c" + searches[i] + "\u201d");
    text += " Bookmarks that mention " + terms + " are removed too.";
  }
  return text +
         "\n\nThis can\u2019t be undone, so unless you choose to replace the original, the redacted copy is written as "
         "a new file and this document keeps its marks.";
}

std::string filesTitle(const std::vector<Json>& files) {
  std::string shown;
  // Three names are shown and the rest are counted: five files a to e give "Also remove the 5
  // embedded files (a, b, c and 2 more)".
  for (std::size_t i = 0; i < files.size() && i < 3; ++i) shown += (i ? ", " : "") + applyFileName(files[i]);
  if (files.size() > 3) shown += " and " + std::to_string(files.size() - 3) + " more";
  if (files.size() == 1) return "Also remove the embedded file (" + shown + ")";
  return "Also remove the " + std::to_string(files.size()) + " embedded files (" + shown + ")";
}

std::string filesTooltip(const std::vector<Json>& files) {
  std::string out;
  for (const Json& f : files) {
    // A file that does not say where it sits is listed as belonging to the document.
    auto where = json::str(f, "where");
    out += (out.empty() ? "" : "\n") + applyFileName(f) + " (" + (where ? *where : "document") + ")";
  }
  return out;
}

Json options(bool removeMetadata, bool hasFiles, bool filesChecked, bool replace) {
  // Removing embedded files needs both conditions, so a ticked choice has no effect when the
  // document has no files.
  return Json{{"removeMetadata", removeMetadata}, {"removeEmbeddedFiles", hasFiles && filesChecked}, {"replace", replace}};
}

// Only the last extension is dropped: "plan.v2.pdf" becomes "plan.v2 redacted.pdf".
std::string suggestedName(const fs::path& file) { return file.stem().string() + " redacted.pdf"; }

// Tries three tests from cheap to thorough: the absolute paths with "." and ".." resolved as text,
// the paths with symbolic links followed, and finally the file's identity on disk.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  auto normal = [&](const fs::path& p) { return fs::absolute(p, ec).lexically_normal(); };
  if (normal(a) == normal(b)) return true;
  // The weak form also accepts a path whose last parts do not exist yet, as a newly chosen name
  // may not. An error here only skips this test and goes on to the next.
  auto ca = fs::weakly_canonical(a, ec);
  if (ec) ec.clear();
  else if (auto cb = fs::weakly_canonical(b, ec); !ec && ca == cb) return true;
  struct stat sa{}, sb{};
  // Device and inode together identify a file, which also finds two hard links to it under
  // different names. Both paths must exist for this to match.
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string anotherNameText(const fs::path& chosen) {
  return "\u201c" + chosen.filename().string() + "\u201d is open in " + std::string(ProductName::display) +
         ". To write over the document itself, choose Replace the original.";
}

// An unusable answer becomes an empty object, in which every count reads as 0. The summary then
// says that nothing was found under the marks, followed by "0 marks on 0 sheets."
Json report(const std::optional<Json>& answer) { return applyObjectOf(answer).value_or(Json::object()); }

// Builds the text in order: what was removed, the marks and sheets, further removals, warnings,
// verification. With glyphs 12, paths 3, pathsCut 1, marks 2 and pages 1 it reads "Removed 12
// characters of text and 3 paths (1 cut at a mark’s edge). 2 marks on 1 sheet."
std::string summary(const Json& report) {
  auto n = [&](std::string_view key) { return applyCount(report, key); };
  std::vector<std::string> removed;
  if (n("glyphs") > 0) removed.push_back(applyCounted(n("glyphs"), "character of text", "characters of text"));
  if (n("paths") > 0) {
    std::string p = applyCounted(n("paths"), "path", "paths");
    if (n("pathsCut") > 0) p += " (" + std::to_string(n("pathsCut")) + " cut at a mark\u2019s edge)";
    removed.push_back(p);
  }
  if (n("shadings") > 0) removed.push_back(applyCounted(n("shadings"), "shading", "shadings"));
  if (n("images") > 0)
    removed.push_back(n("images") == 1 ? std::string("a picture or part of one")
                                       : std::to_string(n("images")) + " pictures or parts of them");
  if (n("forms") > 0) removed.push_back(applyCounted(n("forms"), "nested drawing edited", "nested drawings edited"));
  if (n("annotations") > 0) removed.push_back(applyCounted(n("annotations"), "comment", "comments"));
  if (n("fields") > 0) removed.push_back(applyCounted(n("fields"), "form field", "form fields"));
  std::string text = removed.empty() ? "Nothing was found under the marks; their areas were painted over."
                                     : "Removed " + applyListed(removed) + ".";
  text += " " + applyCounted(n("marks"), "mark", "marks") + " on " + applyCounted(n("pages"), "sheet", "sheets") + ".";
  // These go into a second sentence of their own, so they do not affect whether the first one says
  // that nothing was found under the marks.
  std::vector<std::string> further;
  if (n("fontGlyphs") > 0) {
    std::string fonts = applyCounted(n("fontGlyphs"), "letter shape", "letter shapes") + " taken out of " +
                        applyCounted(n("fonts"), "font", "fonts");
    // The fonts by name, as the file names them (a few; a long name is cut).
    if (auto names = json::strings(report, "fontNames"); names && !names->empty()) {
      std::vector<std::string> shown;
      for (const auto& name : *names) {
        // Four names are listed and the others counted: six fonts end in "and 2 more", because
        // applyListed puts "and" before the last entry.
        if (shown.size() == 4) {
          shown.push_back(std::to_string(names->size() - 4) + " more");
          break;
        }
        // The limit is 47 bytes, not characters. The loop below moves the cut back over UTF-8
        // continuation bytes so that no character is split: with a three-byte character starting
        // at byte 46, the cut goes from 47 to 46.
        std::size_t cut = std::min<std::size_t>(name.size(), 47);
        while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        shown.push_back(cut < name.size() ? name.substr(0, cut) + "\u2026" : name);
      }
      fonts += " (" + applyListed(shown) + ")";
    }
    further.push_back(fonts);
  }
  if (n("bookmarks") > 0) further.push_back(applyCounted(n("bookmarks"), "bookmark", "bookmarks") + " removed");
  if (n("embeddedFiles") > 0) further.push_back(applyCounted(n("embeddedFiles"), "embedded file", "embedded files") + " removed");
  if (!further.empty()) text += " " + applyListed(further) + ".";
  if (auto warnings = json::strings(report, "warnings"); warnings && !warnings->empty()) {
    // The set drops repeated warnings and also sorts them, so they do not appear in the report's
    // order.
    std::set<std::string> distinct(warnings->begin(), warnings->end());
    text += "\n";
    for (const auto& w : distinct) text += "\n" + w;
  }
  if (auto verification = json::str(report, "verification"); verification && !verification->empty())
    text += "\n\n" + *verification;
  return text;
}

std::string failedText(std::string_view error) { return std::string(error) + "\n\nNothing was written."; }

std::string resultMessage(bool copy) { return copy ? "Redacted copy saved" : "Redactions applied"; }

std::string resultText(const Json& report, bool copy) {
  std::string text = summary(report);
  if (!copy) text += "\n\nThe original is kept in the .quova folder beside the file until the next session\u2019s first save.";
  return text;
}

// clearWordsBeside deletes each path returned here. The paths are worked out from the document's
// path alone; the files need not exist.
std::vector<fs::path> wordFilesBeside(const fs::path& file) {
  return {TextIndex::path(file), file.parent_path() / OcrRun::sidecarName(file)};
}

// Removes from one line of the save log what its markups say under the marks. A line that is not a
// JSON object with an "ops" array comes back exactly as it was; any other is written out anew from
// the parsed entry, even when no operation was trimmed.
std::string scrubbedLogLine(std::string_view line, const std::vector<Json>& marks) {
  auto entry = json::parse(line);
  if (!entry || !entry->is_object()) return std::string(line);
  // Points into the parsed entry, so the changes made through it below appear in the text returned
  // at the end.
  Json* ops = entry->contains("ops") && (*entry)["ops"].is_array() ? &(*entry)["ops"] : nullptr;
  if (!ops) return std::string(line);
  auto underMarks = [&](const Json& record) {
    // A redaction mark's own record is trimmed too, wherever it lies.
    if (json::str(record, "type") == "redact") return true;
    const Json* page = json::member(record, "page");
    if (!page || !page->is_number_integer()) return false;
    // A record counts as covered when one of its rectangles overlaps one of a mark's on the same
    // page. The comparisons are strict, so touching edges do not count: x from 0 to 10 against x
    // from 10 to 20 fails at 10 > 10.
    for (const Json& mark : marks) {
      const Json* mp = json::member(mark, "page");
      if (!mp || !mp->is_number_integer() || mp->get<long long>() != page->get<long long>()) continue;
      for (const auto& a : applyRectsOf(record))
        for (const auto& b : applyRectsOf(mark))
          if (a.x0 < b.x1 && a.x1 > b.x0 && a.y0 < b.y1 && a.y1 > b.y0) return true;
    }
    return false;
  };
  for (Json& op : *ops) {
    if (!op.is_object() || !op.contains("markup") || !op["markup"].is_object()) continue;
    const Json& markup = op["markup"];
    if (!underMarks(markup)) continue;
    // Only the id, type and page survive, so the entry still tells which markup it concerned,
    // while its geometry, texts and other fields go. The operation's own keys beside "markup"
    // stay.
    Json kept = Json::object();
    for (const char* key : {"id", "type", "page"})
      if (markup.contains(key)) kept[key] = markup[key];
    // This overwrites the object that `markup` refers to, so the kept fields have to be copied out
    // before it.
    op["markup"] = std::move(kept);
  }
  return json::containerText(*entry);
}

void clearWordsBeside(const fs::path& file, const std::vector<Json>& marks) {
  std::error_code ec;
  // The error code overload does not throw, and a file that is not there is no error, so the
  // clean-up goes on to the next one.
  for (const auto& side : wordFilesBeside(file)) fs::remove(side, ec);
  Autosave::remove(file);
  auto hidden = HiddenFolder::open(file, false);
  // Without the hidden folder, or without a log in it, there is nothing to trim; the files beside
  // the document and the autosave have been dealt with by then.
  if (!hidden) return;
  const std::string name = SaveLog::path(file).filename().string();
  auto text = hidden->read(name);
  if (!text) return;
  // The marks the log itself names count too: a run that placed and applied them in one go has them
  // nowhere else.
  std::vector<Json> all = marks;
  // A first pass over the whole log gathers its marks before any line is trimmed, because a mark
  // logged on a later line must also cover markups recorded on earlier ones. Lines that do not
  // parse are passed over here.
  for (std::size_t at = 0; at < text->size();) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    if (auto entry = json::parse(std::string_view(text->data() + at, end - at)); entry && entry->is_object())
      if (const Json* ops = json::array(*entry, "ops"))
        for (const Json& op : *ops)
          if (const Json* markup = json::object(op, "markup"); markup && json::str(*markup, "type") == "redact") all.push_back(*markup);
    at = end + 1;
  }
  std::string out;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    // The last line may lack its newline; it then runs to the end of the text, and the next
    // position lies past the end and stops the loop.
    if (end == std::string::npos) end = text->size();
    const std::string_view line(text->data() + at, end - at);
    // Empty lines are dropped and each remaining one gets a newline, also the last.
    if (!line.empty()) out += scrubbedLogLine(line, all) + "\n";
    at = end + 1;
  }
  // The log is written only if the result differs from what was read.
  if (out == *text) return;
  // The new log takes the document's permissions without the execute bits, so 0755 becomes 0755 &
  // 0666 = 0644; if they cannot be read, it gets 0600.
  BytesInMemory bytes(out);
  (void)hidden->replace(name, bytes, DiskFile::permissions(file).value_or(0600) & 0666);
}

// Gives a run only when "--redact" is followed by another argument, the marks as JSON text. If
// that is not a JSON array, the run still takes place with the marks a new DevRun starts with. The
// other options may stand anywhere among the arguments.
std::optional<DevRun> devRun(std::span<const std::string> args) {
  auto at = std::ranges::find(args, std::string("--redact"));
  if (at == args.end() || std::next(at) == args.end()) return std::nullopt;
  DevRun run;
  if (auto parsed = json::parse(*std::next(at)); parsed && parsed->is_array()) run.marks = *parsed;
  if (auto out = std::ranges::find(args, std::string("--out")); out != args.end() && std::next(out) != args.end())
    run.out = fs::path(*std::next(out));
  auto has = [&](std::string_view flag) { return std::ranges::find(args, std::string(flag)) != args.end(); };
  run.marksOnly = has("--marks-only");
  run.meta = has("--meta");
  run.files = has("--files");
  run.replace = has("--replace");
  return run;
}

// The keys are the variable names that devScript uses, so a name changed here has to change in the
// script as well.
Json devArguments(const DevRun& run) {
  return Json{{"marks", run.marks}, {"meta", run.meta}, {"files", run.files}, {"replace", run.replace}, {"marksOnly", run.marksOnly}};
}

// The engine reads the document before it answers a call on it, so the script needs no wait of its own. A
// "select" description selects the text of its sheet between its two points, as a drag would, and marks
// the selection; nothing selected marks nothing.
const std::string_view devScript = R"JS(
// The file's own markups come into the model after its first sheet.
for (let t = 0; JSON.parse(window.quova.getModel()).loading && t < 600; t++) await new Promise((r) => setTimeout(r, 50));
const model = JSON.parse(window.quova.getModel());
const fromFile = (model.markups || []).filter((m) => m.type === 'redact').map((m) => ({
  id: m.id, subject: m.subject ?? null, overlayText: m.style?.overlayText ?? null, fill: m.style?.fill ?? null,
  color: m.style?.color ?? null, quads: Array.isArray(m.geometry?.lines) ? m.geometry.lines.length : 0 }));
const out = { fromFile, selected: [], searched: [] };
for (const d of (Array.isArray(marks) ? marks : [])) {
  if (!d || typeof d !== 'object') continue;
  const style = { overlayText: typeof d.overlayText === 'string' ? d.overlayText : '' };
  if (typeof d.fill === 'string') style.fill = d.fill;
  if (typeof d.search === 'string') {
    out.searched.push(await window.quova.redact.markSearch(d.search, d.options && typeof d.options === 'object' ? d.options : {}, style));
  } else if (Array.isArray(d.select)) {
    if (window.quova.goTo) await window.quova.goTo(d.page ?? 0);
    const selected = await window.quova.selectText(d.select[0], d.select[1]);
    out.selected.push(selected);
    if (selected) window.quova.redact.markText(style);
  } else {
    window.quova.redact.mark({ page: d.page ?? 0, rect: d.rect, quads: d.quads, style });
  }
}
out.embedded = JSON.parse(window.quova.redact.embeddedFiles());
out.marks = window.quova.redact.count();
if (marksOnly) {
  await window.quova.save();
  out.saved = true;
} else {
  out.report = JSON.parse(await window.quova.redact.apply({ removeMetadata: meta, removeEmbeddedFiles: files, replace }));
}
return JSON.stringify(out);
)JS";

// An error takes precedence over a value. The script returns its result already as JSON text, so
// the string is printed as it is, without being quoted again.
std::string devLine(const std::optional<Json>& value, const std::optional<std::string>& error) {
  if (error) return "[redact] error " + *error;
  if (value && value->is_string()) return "[redact] " + value->get<std::string>();
  return "[redact] null";
}

int devEndMilliseconds(const DevRun& run) { return run.replace ? 2500 : 300; }

}  // namespace quova::Redaction

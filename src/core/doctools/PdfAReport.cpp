/*
 * Turns the engine's PDF/A report into the title, lines and ready flag of a Shown, and settles the
 * proposed name and the check on the target file. fromEngine parses the answer and hands an object
 * to lines, which reads it through helpers that treat missing or mistyped entries as empty.
 * logLine flattens the outcome to one line.
 */
#include "core/doctools/PdfAReport.hpp"

#include "core/doctools/DocTools.hpp"

namespace quova::PdfAReport {

namespace {

// A count entry: an integer of the report, or 0 when absent or of another type.
std::int64_t pdfaCount(const Json& j, std::string_view key) {
  const Json* v = json::member(j, key);
  if (!v || !v->is_number()) return 0;
  if (auto n = json::asInteger(*v)) return *n;
  return 0;
}

// The fallback is static so that the returned reference outlives the call, which lets callers nest
// lookups without testing for an absent section.
const Json& pdfaDict(const Json& j, std::string_view key) {
  static const Json empty = Json::object();
  const Json* v = json::object(j, key);
  return v ? *v : empty;
}

// A list of texts, the entries that are not texts left out.
std::vector<std::string> pdfaTexts(const Json& j, std::string_view key) {
  std::vector<std::string> out;
  if (const Json* list = json::array(j, key))
    for (const auto& v : *list)
      if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

std::string pdfaJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// A value written as the engine gave it: text as it stands, other values as JSON writes them, an absent
// one as empty text.
std::string pdfaAsGiven(const Json& j, std::string_view key) {
  const Json* v = json::member(j, key);
  if (!v || v->is_null()) return "";
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

}  // namespace

Shown lines(const Json& r) {
  // A report without a numeric "part" is titled as PDF/A-2b.
  const std::int64_t part = json::member(r, "part") && json::member(r, "part")->is_number() ? pdfaCount(r, "part") : 2;
  // A refusal replaces the whole report: none of the lines below are added and ready is false.
  if (const std::string* refused = json::text(r, "refused")) return {"Can't make a PDF/A copy", {*refused}, false};
  Shown s;
  std::vector<std::string> fonts;
  if (const Json* embedded = json::array(pdfaDict(r, "fonts"), "embedded"))
    for (const auto& f : *embedded) fonts.push_back(pdfaAsGiven(f, "name") + " (as " + pdfaAsGiven(f, "as") + ")");
  s.body.push_back(fonts.empty() ? "Fonts: all already embedded" : "Fonts embedded: " + pdfaJoined(fonts, ", "));
  // This line and the counted ones after it appear only for a positive count, unlike the font line
  // above.
  if (auto n = pdfaCount(r, "markupsFlattened"); n > 0) s.body.push_back("Markups flattened into the sheets: " + std::to_string(n));
  const Json& annotations = pdfaDict(r, "annotations");
  if (auto n = pdfaCount(annotations, "notes"); n > 0) s.body.push_back("Notes given an icon: " + std::to_string(n));
  const Json& links = pdfaDict(r, "links");
  if (auto n = pdfaCount(links, "dropped"); n > 0)
    s.body.push_back("Links dropped: " + std::to_string(n) + " \u2014 " + pdfaJoined(pdfaTexts(links, "notes"), "; "));
  const Json& attachments = pdfaDict(r, "attachments");
  if (auto names = pdfaTexts(attachments, "dropped"); !names.empty()) s.body.push_back("Attachments dropped: " + pdfaJoined(names, ", "));
  if (auto names = pdfaTexts(attachments, "kept"); !names.empty()) s.body.push_back("Attachments kept (PDF/A-3): " + pdfaJoined(names, ", "));
  // Two entries feed one figure: 2 scripts and 3 removed actions read "Scripts and actions
  // removed: 5".
  if (auto n = pdfaCount(r, "javascript") + pdfaCount(pdfaDict(r, "actions"), "removed"); n > 0)
    s.body.push_back("Scripts and actions removed: " + std::to_string(n));
  if (auto n = pdfaCount(annotations, "hidden"); n > 0) s.body.push_back("Hidden annotations dropped: " + std::to_string(n));
  for (const auto& w : pdfaTexts(r, "warnings")) s.body.push_back("Note: " + w);
  s.title = "Ready: PDF/A-" + std::to_string(part) + "b, " + DocTools::size(pdfaCount(r, "after"));
  s.ready = true;
  return s;
}

Shown fromEngine(const std::optional<Json>& value) {
  // Stays empty for a missing value, a non-string, invalid JSON or JSON that is not an object, so
  // the single test below answers for all of them.
  std::optional<Json> report;
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get_ref<const std::string&>()); parsed && parsed->is_object()) report = std::move(parsed);
  if (!report) return {"Couldn't make a PDF/A copy", {"The engine gave no report."}, false};
  Shown s = lines(*report);
  // lines refuses only when "refused" is text and would mark a report with "refused": true as
  // ready, so the flag is withdrawn here.
  if (json::member(*report, "refused")) s.ready = false;
  return s;
}

std::string logLine(const Shown& shown) { return "[pdfa] " + shown.title + ": " + pdfaJoined(shown.body, " | "); }

std::string proposedName(const std::optional<std::filesystem::path>& file) {
  return (file && !file->stem().empty() ? file->stem().string() : std::string("Document")) + " PDF-A.pdf";
}

bool isOwnFile(const std::filesystem::path& chosen, const std::optional<std::filesystem::path>& document) {
  if (!document) return false;
  std::error_code ec;
  // Catches another path to the same file, such as a link, which a comparison of names could miss.
  if (std::filesystem::equivalent(chosen, *document, ec) && !ec) return true;
  // The paths are compared as well, because equivalent cannot match a file that does not exist on
  // disk.
  std::error_code a, b;
  const auto left = std::filesystem::weakly_canonical(std::filesystem::absolute(chosen, a), a);
  const auto right = std::filesystem::weakly_canonical(std::filesystem::absolute(*document, b), b);
  return !a && !b && left.lexically_normal() == right.lexically_normal();
}

}  // namespace quova::PdfAReport

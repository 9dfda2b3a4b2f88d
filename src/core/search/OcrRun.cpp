/*
 * Holds the pure logic around a text recognition run: it reads the engine's JSON, compares its
 * sheets with the file on disk, and builds options, messages and script calls. The functions share
 * no state, so they can be called in any order. Sheet indexes are 0-based in the data and become
 * 1-based in the texts people read. Malformed JSON leads to an empty result or false, not to an
 * exception of its own.
 */
#include "core/search/OcrRun.hpp"

#include <algorithm>
#include <cmath>

#include "core/shell/ProductName.hpp"

namespace quova::OcrRun {

namespace {

// C++ keeps the sign of the dividend in %, so negative remainders are lifted by 360. The result
// lies in 0 to 359: -90 gives 270, 450 gives 90.
int ocrRunTurn(long long degrees) {
  long long r = degrees % 360;
  return static_cast<int>(r < 0 ? r + 360 : r);
}

// Exactly `n` numbers.
std::optional<std::vector<double>> ocrRunNumbers(const Json* value, std::size_t n) {
  // All or nothing: a missing value, another length or a single member that is no number yields
  // none, so callers may index up to n - 1 unchecked.
  if (!value || !value->is_array() || value->size() != n) return std::nullopt;
  std::vector<double> out;
  for (const auto& v : *value) {
    if (!v.is_number()) return std::nullopt;
    out.push_back(v.get<double>());
  }
  return out;
}

}  // namespace

// The records may cover just some of the file's pages; with no records, the page count alone
// decides.
bool sheetsMatch(const std::vector<FilePage>& file, long long documentSheets, const std::vector<Json>& records) {
  if (documentSheets != 0 && static_cast<long long>(file.size()) != documentSheets) return false;
  for (const auto& record : records) {
    const Json* index = json::member(record, "index");
    if (!index || !index->is_number_integer()) return false;
    long long i = index->get<long long>();
    // The range is checked before the cast to size_t, where a negative index would turn into a
    // huge one.
    if (i < 0 || i >= static_cast<long long>(file.size())) return false;
    auto view = ocrRunNumbers(json::member(record, "view"), 4);
    if (!view) return false;
    const FilePage& page = file[static_cast<std::size_t>(i)];
    // The view is x0, y0, x1, y1, so its width is the third number minus the first. A view of 0,
    // 0, 612, 792 matches a crop box 612.8 wide, but not one 613.5 wide.
    if (std::abs(page.cropWidth - ((*view)[2] - (*view)[0])) > 1.0) return false;
    if (std::abs(page.cropHeight - ((*view)[3] - (*view)[1])) > 1.0) return false;
    const Json* rotate = json::member(record, "rotate");
    // A missing or non-integer "rotate" counts as 0; both turns are then normalised, so -90 in the
    // file equals 270 in the record.
    long long turn = rotate && rotate->is_number_integer() ? rotate->get<long long>() : 0;
    if (ocrRunTurn(page.rotation) != ocrRunTurn(turn)) return false;
  }
  return true;
}

// The answer is a JSON string whose text is JSON again, hence the second parse. The records are
// copied out, since the parsed object ends with this function.
std::vector<Json> sheetRecords(const std::optional<Json>& answer) {
  std::vector<Json> out;
  if (!answer || !answer->is_string()) return out;
  auto parsed = json::parse(answer->get<std::string>());
  if (!parsed || !parsed->is_object()) return out;
  const Json* pages = json::array(*parsed, "pages");
  if (!pages) return out;
  for (const auto& p : *pages)
    if (p.is_object()) out.push_back(p);
  return out;
}

long long recordIndex(const Json& record) { return json::integer(record, "index").value_or(0); }

// The fallback identifier is the index itself while the fallback name counts from 1: a bare record
// with index 4 has the identifier "4" and the name "Sheet 5".
std::string recordSheet(const Json& record) {
  if (auto s = json::str(record, "sheet")) return *s;
  return std::to_string(recordIndex(record));
}

std::string recordName(const Json& record) {
  if (auto s = json::str(record, "label")) return *s;
  return "Sheet " + std::to_string(recordIndex(record) + 1);
}

// Turns two corners into origin and size: 10, 20, 110, 70 becomes x 10, y 20, width 100, height
// 50. wordOptions() does the reverse.
std::optional<OCRGeometry::Rect> recordRegion(const Json& record) {
  auto r = ocrRunNumbers(json::member(record, "region"), 4);
  if (!r) return std::nullopt;
  return OCRGeometry::Rect{(*r)[0], (*r)[1], (*r)[2] - (*r)[0], (*r)[3] - (*r)[1]};
}

// "region" is left out altogether when there is none. The 300 dpi here is also written into
// sheetLine()'s text, so the two must change together.
Json wordOptions(std::string_view engine, bool keep, const std::optional<OCRGeometry::Rect>& region) {
  Json o{{"dpi", 300}, {"engine", std::string(engine)}, {"keep", keep}};
  if (region) o["region"] = Json::array({region->x, region->y, region->x + region->width, region->y + region->height});
  return o;
}

std::string sheetLine(long long index, long long words, long long ms, int tiles, int width, int height) {
  return "[ocr] sheet " + std::to_string(index + 1) + ": " + std::to_string(words) + " words in " + std::to_string(ms) +
         " ms (" + std::to_string(tiles) + (tiles == 1 ? " tile, " : " tiles, ") + std::to_string(width) + "x" +
         std::to_string(height) + " px at 300 dpi)";
}

// k is printed as given, so the caller counts from 1.
std::string progressText(const std::string& name, std::size_t k, std::size_t n) {
  return "Reading " + name + " (" + std::to_string(k) + " of " + std::to_string(n) + ")\u2026";
}

// The first sentence depends on the number of sheets read; the notes on embedding, stopping and
// failure are each added independently, in that order. The title looks at `cancelled` alone.
Message summary(const Report& report, bool embedded) {
  const std::size_t n = report.pages.size();
  std::string text;
  if (n == 0) {
    text = "No words were found.";
  } else {
    text = "Found " + std::to_string(report.words) + (report.words == 1 ? " word" : " words") + " on " +
           (n == 1 ? std::string("1 sheet") : std::to_string(n) + " sheets") + ". Search and text selection use them now.";
  }
  if (embedded) text += " The words were written into the file as invisible text, and it was saved.";
  if (report.cancelled) text += "\n\nStopped before the last sheets; run it again for those.";
  if (report.failed) text += "\n\nSome sheets couldn't be read: " + *report.failed;
  return {report.cancelled ? "Text recognition stopped" : "Text recognized", text};
}

std::string untextedTitle(std::size_t count) {
  return "Sheets without text (" + (count == 0 ? std::string("none") : std::to_string(count)) + ")";
}

// An index outside `pages`, or a record without a label, falls back to the number: index 6 gives
// "This sheet (Sheet 7)".
std::string thisSheetTitle(const std::vector<Json>& pages, long long index) {
  if (index >= 0 && index < static_cast<long long>(pages.size()))
    if (auto label = json::str(pages[static_cast<std::size_t>(index)], "label")) return "This sheet (" + *label + ")";
  return "This sheet (Sheet " + std::to_string(index + 1) + ")";
}

std::string allTitle(long long count) { return "All " + std::to_string(count) + " sheets"; }

const char* scopeName(Scope scope) {
  switch (scope) {
    case Scope::untexted: return "untexted";
    case Scope::all: return "all";
    case Scope::current: return "current";
  }
  // Reached just for a value outside the enumerators. Without a default case, compilers can warn
  // when a new scope isn't handled above.
  return "current";
}

std::string sidecarName(const std::filesystem::path& document) { return document.filename().string() + ".ocr.json"; }

std::string preloadCall(const std::optional<std::string>& sidecar) {
  if (!sidecar) return "window.quova.ocr?.preload(null); ";
  // The text travels as a one-element array that the script unpacks with [0], so the serialiser
  // does the quoting and the stored words can't break out of the script. The closing semicolon and
  // space let more script follow.
  return "window.quova.ocr?.preload(" + json::containerText(Json::array({*sidecar})) + "[0]); ";
}

std::string dialogDetail() {
  return std::string(ProductName::display) +
         " reads the words on each sheet's picture on this computer, so search, Find Next, text selection and sheet "
         "numbers work on scanned sheets. The words are kept beside the file in its .quova folder; the PDF itself "
         "doesn't change unless you choose to write the text into it.";
}

std::string showOverlayCall(bool on) {
  return std::string("window.quova.ocr?.showOverlay(") + (on ? "true" : "false") + ")";
}

// An entry that is no object rejects the whole message, while one without a "sheet" is just
// skipped. For A-1 with a region and A-2 without, ids is ["A-1", "A-2"] and regions maps A-2 to
// null. A sheet named twice appears twice in ids, with its last region; kWanted puts the ids in a
// Set, so it still matches once.
std::optional<Json> wantedArgs(const Json& message) {
  const Json* pages = json::member(message, "pages");
  if (!pages || !pages->is_array() || pages->empty()) return std::nullopt;
  Json ids = Json::array();
  Json regions = Json::object();
  for (const auto& entry : *pages) {
    if (!entry.is_object()) return std::nullopt;
    auto sheet = json::str(entry, "sheet");
    if (!sheet) continue;
    ids.push_back(*sheet);
    const Json* region = json::member(entry, "region");
    regions[*sheet] = region ? *region : Json(nullptr);
  }
  if (ids.empty()) return std::nullopt;
  return Json{{"ids", ids}, {"regions", regions}};
}

std::string titleBlockLine(std::size_t n) {
  return "[ocr] reading " + std::to_string(n) + (n == 1 ? " title block" : " title blocks") + " for sheet numbers";
}

std::string autoCall(bool on) { return std::string("window.quova.ocr?.setAuto(") + (on ? "true" : "false") + ")"; }

}  // namespace quova::OcrRun

#pragma once
// The logic of a text recognition run that needs no window, no PDF library and no engine: the sheet
// records the engine names, the check that the file on disk still shows those sheets, the options sent
// with each sheet's words, the run's report, the closing message and the other texts of the feature, the
// sidecar's name and the script that hands stored words to the engine at load. The controller
// (app/ocr/Ocr) drives a run with them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/search/OCRGeometry.hpp"

namespace quova::OcrRun {

// What a run achieved.
struct Report {
  std::vector<long long> pages;      // sheets whose words the engine accepted, in the order read
  long long words = 0;               // words handed over for those sheets
  long long ms = 0;                  // the run's duration, before the sidecar and the text layer
  long long tiles = 0;               // tiles read for those sheets
  bool cancelled = false;            // stopped by Cancel, or by a sheet the file no longer holds
  std::optional<std::string> failed; // the last failure of the run
  std::map<long long, long long> perPage;  // sheet index → its word count
};

// One sheet of the file on disk, as the file check reads it.
struct FilePage {
  double cropWidth = 0;
  double cropHeight = 0;
  int rotation = 0;
};

// Whether the file's pages still show the engine's sheets: page counts equal (unless the document
// counts 0), and for each record an integer "index" the file holds, a "view" of exactly 4 numbers whose
// width and height lie within 1 pt of the page's crop box, and the same rotation modulo 360.
bool sheetsMatch(const std::vector<FilePage>& file, long long documentSheets, const std::vector<Json>& records);

// The sheet records of an engine answer: the "pages" array of the JSON object the text holds; none
// when the answer is no string, no JSON object or has no such array. Members that are no object are left out.
std::vector<Json> sheetRecords(const std::optional<Json>& answer);

// A record's index (0 when absent), identifier (its "sheet", else the decimal index) and name (its
// "label", else "Sheet " and index + 1).
long long recordIndex(const Json& record);
std::string recordSheet(const Json& record);
std::string recordName(const Json& record);
// The record's "region" as a rectangle when it holds exactly 4 numbers x0, y0, x1, y1.
std::optional<OCRGeometry::Rect> recordRegion(const Json& record);

// The options sent with each sheet's words.
Json wordOptions(std::string_view engine, bool keep, const std::optional<OCRGeometry::Rect>& region);

// "[ocr] sheet 1: 23 words in 812 ms (1 tile, 2550x3300 px at 300 dpi)"
std::string sheetLine(long long index, long long words, long long ms, int tiles, int width, int height);
// "Reading A-101 (2 of 3)…"
std::string progressText(const std::string& name, std::size_t k, std::size_t n);

struct Message {
  std::string title;
  std::string text;
};
// The closing message of a run; `embedded`: the text layer was written and the file saved.
Message summary(const Report& report, bool embedded);

// The dialog's radio button titles.
std::string untextedTitle(std::size_t count);
std::string thisSheetTitle(const std::vector<Json>& pages, long long index);
std::string allTitle(long long count);

// The dialog's choice as the engine's scope.
enum class Scope { untexted, all, current };
const char* scopeName(Scope scope);

// "A-101.pdf" → "A-101.pdf.ocr.json"
std::string sidecarName(const std::filesystem::path& document);
// The load script's first fragment: the stored words, or null.
std::string preloadCall(const std::optional<std::string>& sidecar);

// The texts.
inline constexpr const char* kNoSheetsTitle = "No sheets to read";
inline constexpr const char* kNoSheetsText = "Every sheet already has text of its own.";
inline constexpr const char* kSaveFirstTitle = "Save the document first";
inline constexpr const char* kSaveFirstText =
    "The sheets were changed (moved, turned, cropped or replaced) since the file was saved. Save it, then "
    "recognize the text.";
inline constexpr const char* kUnsavedChanges = "unsaved sheet changes";
inline constexpr const char* kLayerFailedTitle = "Couldn't write the text layer";
inline constexpr const char* kCandidatesFailedTitle = "Couldn't read the sheets";
inline constexpr const char* kDialogTitle = "Recognize text on scanned sheets?";
inline constexpr const char* kReading = "Reading the sheets\u2026";
inline constexpr const char* kStopping = "Stopping after this part of the sheet\u2026";
inline constexpr const char* kWritingLayer = "Writing the text layer into the file\u2026";
inline constexpr const char* kEmbedTitle = "Also write an invisible text layer into the file";
inline constexpr const char* kEmbedTip =
    "Other apps can then search and select the text too. The file is rewritten when it is saved.";
inline constexpr const char* kKeepTitle = "Keep my corrections";
inline constexpr const char* kKeepTip =
    "A word you corrected or removed stays so when the new run finds a word in the same place.";
inline constexpr const char* kRecognizeTip = "Make scanned sheets searchable and selectable";
// The dialog's explanation, after the product's name.
std::string dialogDetail();

// The engine calls.
inline constexpr const char* kCandidatesUntexted = "return await window.quova.ocr.candidates('untexted')";
inline constexpr const char* kCandidatesScoped = "return await window.quova.ocr.candidates(s)";
inline constexpr const char* kSetWords = "return await window.quova.ocr.setWords(s, w, o)";
inline constexpr const char* kSidecar = "return window.quova.ocr.sidecar(n)";
inline constexpr const char* kEmbed = "return await window.quova.ocr.embed(p)";
std::string autoCall(bool on);

// The recognised words' boxes for review, shown or hidden.
std::string showOverlayCall(bool on);
inline constexpr const char* kShowRecognizedTitle = "Show Recognized Text";
inline constexpr const char* kReviewTip = "Each recognized word's box; double-click a word to correct it";

// Automatic runs: the engine's "ocrWanted" names sheets without text and the title block to read on each.
// The named arguments of kWanted, { ids, regions }: none when the message's "pages" is not a non-empty
// list of objects, or names no sheet. An entry without a "sheet" text is skipped; one without a "region"
// has null.
std::optional<Json> wantedArgs(const Json& message);
inline constexpr const char* kWanted =
    "const want = new Set(ids); return JSON.parse(await window.quova.ocr.candidates('all')).pages.filter(p => "
    "want.has(p.sheet)).map(p => ({ ...p, region: (regions[p.sheet] || null) }))";
// "[ocr] reading 2 title blocks for sheet numbers"
std::string titleBlockLine(std::size_t n);

}  // namespace quova::OcrRun

#pragma once
// The text recognition self-test ("--ocr <options>"): its options, read from the command line's JSON
// object; the check script it runs in the drawing after the recognition, with the options as named
// arguments (never spliced into the script's text); and the summary line it prints.
//
// Pure.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/search/OcrRun.hpp"

namespace quova::OcrSelfTest {

struct Options {
  std::string scope = "untexted";  // the sheets the engine proposes; "none" skips the recognition
  double wait = 0;                 // seconds before the check script, with scope "none" only
  bool embed = false;              // writes the words into the file and saves, else keeps the sidecar
  bool keep = true;
  Json search = Json::array();     // queries, each a string
  bool detect = false;
  bool select = false;
  Json correct = Json::array();    // word corrections, each an object
  long long undo = 0;
  bool overlay = false;
};
// Options from the argument after "--ocr": text that is no JSON object gives the defaults; a key whose
// value has another type than its option's counts as absent.
Options parseOptions(std::string_view text);

// The check script's named arguments.
Json scriptArguments(const Options& options);
// The body of the check script (an asynchronous function of the drawing's page) that answers the
// summary's script part as JSON text.
const std::string& checkScript();

// The sheet records of the candidate query's answer (JSON text of an object with "pages"); none
// when the answer is missing or has no list.
std::vector<Json> candidatePages(const std::optional<Json>& answer);

// The summary: the script's object (or {"error": …} when it failed) with "labels", each sheet's label of
// `pages` (the document's sheet records) by index or null, "ran" from the report, and, for a document
// with a file, "sidecar": the sidecar's path when it exists, else null.
struct SidecarFact {
  std::string path;
  bool exists = false;
};
Json summary(const std::optional<Json>& value, const std::optional<std::string>& error, const OcrRun::Report& ran,
             const std::vector<Json>& pages, const std::optional<SidecarFact>& sidecar);
// "[ocr] " and the summary as compact JSON.
std::string summaryLine(const Json& summary);

}  // namespace quova::OcrSelfTest

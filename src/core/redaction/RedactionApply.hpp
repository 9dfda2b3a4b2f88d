#pragma once
// Applying redaction marks, the words of it: the engine calls before the confirmation and for the apply,
// the confirmation's texts and the options it hands the engine, the report in plain words, the choice of
// a target that is no open document, what is cleared beside a file whose original was replaced, and the
// developer run's arguments ("--redact" with "--out", "--marks-only", "--meta", "--files", "--replace").
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::Redaction {

// Before the confirmation: the embedded files and the searched terms, as the JSON text of one object.
inline constexpr std::string_view involvedScript =
    "return JSON.stringify({ files: JSON.parse(window.quova.redact.embeddedFiles()), searches: "
    "JSON.parse(window.quova.redact.searches()) })";
// The apply, with "o" the options.
inline constexpr std::string_view applyScript = "return await window.quova.redact.apply(o)";

// What the engine said it involves: the files ({"name", "where"} objects) and the search terms. An
// answer that is no string of a JSON object, or an engine error, involves nothing.
struct Involved {
  std::vector<Json> files;
  std::vector<std::string> searches;
};
Involved involved(const std::optional<Json>& answer);

// "Apply 5 redactions on 2 sheets?": the sheets are the different integer "page" values of the marks.
std::string confirmMessage(const std::vector<Json>& marks);
// The removal sentence, the bookmarks sentence (the first three terms) when there are terms, and the
// no-undo sentence.
std::string confirmText(const std::vector<std::string>& searches);
inline constexpr std::string_view newFileTitle = "Save as a new file";
inline constexpr std::string_view replaceTitle = "Replace the original (a backup stays in the .quova folder)";
inline constexpr std::string_view metadataTitle = "Also remove document metadata (title, author, keywords, XMP)";
inline constexpr std::string_view applyButton = "Apply Redactions\u2026";
// "Also remove the embedded file (spec.xlsx)", "Also remove the 5 embedded files (a, b, c and 2 more)".
std::string filesTitle(const std::vector<Json>& files);
// Every file on a line of its own as "<name> (<where>)".
std::string filesTooltip(const std::vector<Json>& files);
// The options handed to the engine; "removeEmbeddedFiles" only when there are files to remove.
Json options(bool removeMetadata, bool hasFiles, bool filesChecked, bool replace);

// The save panel's proposal: "<name without extension> redacted.pdf".
std::string suggestedName(const std::filesystem::path& file);
inline constexpr std::string_view savePanelMessage = "Save the redacted copy";
inline constexpr std::string_view savePanelPrompt = "Save Redacted Copy";
// Whether two paths name the same file: equal once made absolute and normal, equal once links are
// resolved, or the same device and inode (a hard link).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
inline constexpr std::string_view anotherNameMessage = "Choose another name";
std::string anotherNameText(const std::filesystem::path& chosen);

// The report of an applied redaction as the engine answered it: an empty report unless the answer is a
// string of a JSON object.
Json report(const std::optional<Json>& answer);
// The report in words.
std::string summary(const Json& report);
inline constexpr std::string_view failedMessage = "The redactions couldn\u2019t be applied";
std::string failedText(std::string_view error);
// The result alert: "Redactions applied" with the sentence about the backup after a replace, "Redacted
// copy saved" for a copy.
std::string resultMessage(bool copy);
std::string resultText(const Json& report, bool copy);
inline constexpr std::string_view openCopyButton = "Open Copy";
inline constexpr std::string_view showInFolderButton = "Show in Folder";
inline constexpr std::string_view doneButton = "Done";

// What keeps the removed words beside a file whose original the redacted file replaced: its text index
// and its OCR sidecar (the autosave copy goes through Autosave::remove).
std::vector<std::filesystem::path> wordFilesBeside(const std::filesystem::path& file);
// One line of the save log with the texts of the markups under the marks taken out: every redaction
// mark, and every markup on a marked sheet whose rectangle meets a mark, keeps only its id, type and
// sheet. A line that is not a JSON object comes back unchanged.
std::string scrubbedLogLine(std::string_view line, const std::vector<Json>& marks);

// After the redacted file replaced `file`: its text index, OCR sidecar and autosave copy are removed and
// its save log is rewritten line by line through scrubbedLogLine, so that nothing under the marks stays
// in a file beside it (the backup, which the result names, stays).
void clearWordsBeside(const std::filesystem::path& file, const std::vector<Json>& marks);

// The developer run "--redact '<marks>'": nothing without the flag or without a value after it.
struct DevRun {
  Json marks = Json::array();  // invalid JSON gives an empty list
  std::optional<std::filesystem::path> out;
  bool marksOnly = false;
  bool meta = false;
  bool files = false;
  bool replace = false;
};
std::optional<DevRun> devRun(std::span<const std::string> args);
// The harness script's named arguments.
Json devArguments(const DevRun& run);
// The harness script, with "marks", "meta", "files", "replace" and "marksOnly".
extern const std::string_view devScript;
// "[redact] " and the answer, "error <text>" or "null".
std::string devLine(const std::optional<Json>& value, const std::optional<std::string>& error);
// How long after its line the run ends: 2.5 s after a replace (its save settles), else 0.3 s.
int devEndMilliseconds(const DevRun& run);

}  // namespace quova::Redaction

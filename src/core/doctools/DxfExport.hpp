#pragma once
// Export Markups to DXF, without the windows: the save dialog's choices and proposed name, the options
// the engine gets, its answer read into file entries, where each entry is written (every sheet: one
// file per sheet beside the chosen name, named "<base> - <sheet>.dxf", made unique with " (2)", " (3)"…),
// the atomic writes, the diagnostic line of each file and the message that reports the result.
//
// Stateless; the dialog and the developer run call it on the main thread.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::DxfExport {

inline constexpr std::string_view menuTitle = "Export Markups to DXF\u2026";
inline constexpr std::array<std::string_view, 2> sheetChoices{"This Sheet", "Every Sheet (one file each)"};
// "One Layer per Quova PDF Layer", then "One Layer per Subject".
std::array<std::string, 2> layerChoices();
inline constexpr std::string_view panelMessage =
    "Markups in the sheet's model units from its scale, origin at its lower-left corner. A sheet without a "
    "scale is written in points.";
// The two remembered choices, booleans in the settings store (absent: false).
inline constexpr std::string_view everySheetKey = "dxfEverySheet";
inline constexpr std::string_view bySubjectKey = "dxfLayerBySubject";
// The engine call, with the options as "o"; a text result holds JSON of { files: [...] }.
inline constexpr std::string_view engineBody =
    "await window.quova.ensureLabels?.(); return window.quova.exportDxf ? window.quova.exportDxf(o) : null";
inline constexpr std::string_view failedText = "The drawing view couldn't write the DXF.";
inline constexpr std::string_view failedTitle = "Couldn't export to DXF";

// A sheet name made safe for a file name: each of / \ : * ? " < > | and control characters becomes "-",
// blanks and tabs are trimmed from both ends, and an empty result is "sheet".
std::string safe(std::string_view name);

// The document's file name without extension, or "markups" without a file.
std::string baseName(const std::optional<std::filesystem::path>& document);
// The sheet's "label" when it is text, else its 1-based number.
std::string sheetLabel(const std::vector<Json>& pages, long long index);
// "<base> <safe label> markups.dxf" for one sheet, "<base> markups.dxf" for every sheet.
std::string proposedName(const std::string& base, const std::string& label, bool every);

// The file the save dialog's name stands for: ".dxf" is added to a name that does not end in it (in
// any case), as a save panel that allows only DXF files does.
std::filesystem::path withExtension(const std::filesystem::path& chosen);

// The engine's options: "sheets", "layerBy" and, when a sheet has a label that is not blank, "sheetNames".
Json options(const std::vector<Json>& pages, bool every, bool bySubject);

// The file entries of the engine's answer, or the error text for the user.
struct Answer {
  std::vector<Json> entries;
  std::optional<std::string> error;
};
Answer read(const std::optional<Json>& value, const std::optional<std::string>& error);

// Where each entry with "text" goes, in entry order: the chosen file itself for one sheet (the first
// such entry only); for every sheet "<base> - <safe sheet>.dxf" in the chosen file's folder, with
// " (2)", " (3)"… where two sheets' names would give the same file.
struct Target {
  std::size_t entry;
  std::filesystem::path file;
};
std::vector<Target> targets(const std::vector<Json>& entries, const std::filesystem::path& chosen, bool every);
// The targets that exist already: the save dialog asks before it replaces them.
std::vector<std::filesystem::path> existing(const std::vector<Target>& targets);
// The question before replacing them: its title and text.
struct Message {
  std::string title, detail;
};
Message replaceQuestion(const std::vector<std::filesystem::path>& existing);
inline constexpr std::string_view replaceButton = "Replace";

// Writes each target's text atomically as UTF-8, in order; stops at the first failure, whose
// description it gives. The files written before it stay.
struct Written {
  std::vector<Target> files;
  std::optional<std::string> error;
};
Written write(const std::vector<Json>& entries, const std::vector<Target>& targets);

// "[dxf] wrote <path> sheet P units U markups M spaces S entities {…} layers […]", then " skipped {…}"
// when it is a non-empty dictionary and " note …" when there is one. No line break.
std::string describe(const Json& entry, const std::filesystem::path& file);

// The alert after a confirmed export: "Nothing to export" when no entry came back; for every sheet
// "Exported N DXF file(s)"; for one sheet only when an entry has a note. None: no alert.
Message nothingMessage(bool every);
std::optional<Message> doneMessage(const std::vector<Json>& entries, std::size_t written,
                                   const std::filesystem::path& chosen, bool every);

}  // namespace quova::DxfExport

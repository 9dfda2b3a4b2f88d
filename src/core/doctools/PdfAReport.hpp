#pragma once
// What the Export PDF/A-2b Copy dialog decides without a window: the engine's report on an archive copy
// read as a title and its lines, whether the copy may be saved, the name the save panel proposes and
// the refusal of the open document's own file as the target. Pure.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::PdfAReport {

// A report as the dialog shows it: the result line, the detail lines, and whether "Save As…" may
// write the copy.
struct Shown {
  std::string title;
  std::vector<std::string> body;
  bool ready = false;
  bool operator==(const Shown&) const = default;
};

// The report dictionary (entries of another type count as absent): "Can't make a PDF/A copy" with the
// reason when it has a "refused" text; else "Ready: PDF/A-<part>b, <size of after>" and, in this order,
// the fonts embedded (always), markups flattened, notes given an icon, links dropped, attachments
// dropped, attachments kept, scripts and actions removed, hidden annotations dropped, then "Note: "
// with each warning.
Shown lines(const Json& report);

// The engine's answer to a run as the dialog shows it: a JSON object text through lines(); anything
// else (no value, another type, text that holds no object) is a failed check, "Couldn't make a PDF/A
// copy" / "The engine gave no report.", never ready. A "refused" entry of any type is never ready.
Shown fromEngine(const std::optional<Json>& value);

// The line written to the standard error stream after a check: "[pdfa] <title>: <lines joined ' | '>".
std::string logLine(const Shown& shown);

// The save panel's proposed name: "Plans PDF-A.pdf" for Plans.pdf, "Document PDF-A.pdf" without a file.
std::string proposedName(const std::optional<std::filesystem::path>& file);

// Whether the chosen file is the open document's own file (the copy never replaces it): the same path
// once both are made absolute and normal, or the same file on disk.
bool isOwnFile(const std::filesystem::path& chosen, const std::optional<std::filesystem::path>& document);

}  // namespace quova::PdfAReport

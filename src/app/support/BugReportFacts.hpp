#pragma once
// What the application hands a bug report, gathered on the main thread before the report is written on
// another: the facts of the reported document window's drawing, and this computer's facts with its
// displays, this run's error lines and the settings.
#include <optional>

#include "core/support/BugReport.hpp"

namespace quova {

class Doc;

namespace BugReportFacts {

// The document's facts: its file (read again with poppler for its pages as shown), its size, its page
// count and whether it has unsaved changes. None without a window, or for one with no file and no pages.
std::optional<BugReport::DocumentFacts> document(const Doc* doc);

// Everything the diagnostics read besides the document and the crash report.
BugReport::Sources sources();

}  // namespace BugReportFacts
}  // namespace quova

#pragma once
// The workbook export run ("--xlsx PATH", with "--xlsx-sort KEY", "--xlsx-csv PATH", "--xlsx-sheets",
// "--xlsx-summary KEY" and "--xlsx-takeoff-csv PATH"): once the document's markups are all listed it
// sorts the Markups List, writes the CSV, the workbook and the take-off CSV in that order, prints an
// error line for each export that failed and ends the application 0.3 s after the last one: status 0
// when every export was written, else 1. A run whose exports never answer ends after 90 s with
// "[list] hard timeout" and status 2.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace XlsxRun {

// False, doing nothing, unless "--xlsx" was given; else starts the run on this document.
bool run(Doc& doc);

}  // namespace XlsxRun
}  // namespace quova

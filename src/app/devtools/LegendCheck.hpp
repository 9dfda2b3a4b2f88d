#pragma once
// The legend developer check ("--legend", optionally with "--out COPY"). Once the file's markups are
// read, a fixed engine script detects the sheet labels and reports each legend markup: "id", "live",
// "scope", "groupBy", "rows" (how many), "names" (the rows' names), "heading" (the scope heading) and
// "rotate". Without "--out" it lets the pending legend updates finish and answers {"mode":"found",
// "legends":[…]}. With "--out" it inserts a legend, adds a rectangle with the subject "Legend Check",
// waits 400 ms, notes whether the legend followed (a row "Legend Check", one row more), saves the copy
// and answers {"mode":"inserted","followed":…, <the legend's report>}.
// Writes "[legend] <answer JSON>[ error <text>]" to standard error and ends: status 0 for a report of
// found legends, or once the inserted legend followed and its save completed; 1 otherwise.
//
// Main thread; the run holds the document weakly.
#include <string>

namespace quova {

class Doc;

namespace LegendCheck {

// The check's engine script, with the named argument `insert`.
const std::string& script();
// Starts the check on the document.
void run(Doc& doc);

}  // namespace LegendCheck
}  // namespace quova

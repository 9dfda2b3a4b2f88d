#pragma once
// The markups exchange's developer runs, on the first document opened: "--exportbax PATH" (with
// "--selection": the markups of the first group only) exports as the export dialog would and prints
// "[exchange] exported <report>"; "--importbax PATH" (with "--out": then saves) imports as Import
// Markups… does and prints "[exchange] imported <report>" or "[exchange] import error <text>";
// "--exportbtx PATH" (with "--chest FILE": that file's tool sets first) writes the document's tools as
// a Tool Chest file (".json") and reads it back, "[exchange] chest json …", or as a Revu tool set
// read back through the engine, "[exchange] btx <report>". Only the first of the three flags runs, 3 s
// after the first sheet shows, under the exchange watchdog; the application then ends: 0, or 1 after
// an error line, or 2 when the flag has no path.
//
// Main thread; the run holds the document weakly.
namespace quova {

class Doc;

namespace ExchangeRun {

// False, doing nothing, unless one of the three flags is on the command line.
bool run(Doc& doc);

}  // namespace ExchangeRun
}  // namespace quova

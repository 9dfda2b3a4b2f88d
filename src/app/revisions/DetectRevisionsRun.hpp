#pragma once
// The unattended Detect Revisions runs. On a document opened at launch with "--detectrevisions [OPTIONS]":
// detect, apply (unless the options' "apply" is false) with the options' "edits", undo, redo, and save with
// "--out"; its findings go to standard error as "[detectrevisions] …" lines and the application ends
// 0.5 s later. On a set: detect over every file, then apply as a set job with its report.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace DetectRevisionsRun {

// Nothing unless "--detectrevisions" is among the launch arguments; answers whether it started.
bool devLaunch(Doc& doc);
// The set run: `spec` is the options' JSON text after the set's folder; `done` runs at the end.
void devRunSet(Doc& doc, const std::optional<std::string>& spec, std::function<void()> done);

// The script of the single-document run, with the argument "o" (the run's options).
extern const char* const kDetectScript;
// The lines the single-document run writes for the script's result (or its error).
std::vector<std::string> reportLines(const std::optional<Json>& result, const std::optional<std::string>& error);

}  // namespace DetectRevisionsRun
}  // namespace quova

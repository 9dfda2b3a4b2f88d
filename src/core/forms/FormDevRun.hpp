#pragma once
// The form's developer flags: "--fillform <JSON map>" fills the named fields and saves, "--flattenform"
// flattens the form and saves, "--readform" reports the form and ends the application. What a launch
// asks for, the engine script that does it, and the lines its answer prints.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::forms {

struct DevRun {
  Json map = Json::object();  // the fill map; empty when the fill text is not a JSON object
  bool fill = false;          // a fill text was given (even one that is no object)
  bool flatten = false;
  bool read = false;
};

// The run a launch asks for; none when no form flag applies ("--fillform" with nothing after it counts
// as no fill).
std::optional<DevRun> devRun(const LaunchArgs& args);

// The asynchronous engine script, with the named arguments "map", "fill" and "flatten".
const std::string& devRunScript();
Json devRunArguments(const DevRun& run);

// What the engine's answer prints and whether the application then ends.
struct DevRunReport {
  std::vector<std::string> lines;  // without line breaks
  bool end = false;
};
DevRunReport devRunReport(const DevRun& run, const std::optional<Json>& value, const std::optional<std::string>& error);

// The sample form the screenshot aid fills in, and its script (named argument "values").
Json screenshotValues();
const std::string& screenshotScript();

}  // namespace quova::forms

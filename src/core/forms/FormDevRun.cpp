/*
 * Turns the launch flags into a DevRun, supplies the engine script and arguments that carry it
 * out, and turns the script's answer into printable lines. The DevRun links the steps: devRun
 * makes it, devRunArguments passes it to the script and devRunReport reads it again. The script
 * answers with an array, the result object first and the script text last, and devRunReport relies
 * on that order.
 */
#include "core/forms/FormDevRun.hpp"

namespace quova::forms {

std::optional<DevRun> devRun(const LaunchArgs& args) {
  DevRun run;
  // A value never begins with "--": "--fillform --readform" fills nothing.
  auto values = args.values("--fillform");
  std::optional<std::string> text;
  if (values && !values->empty()) text = values->front();
  run.fill = text.has_value();
  run.flatten = args.has("--flattenform");
  run.read = args.has("--readform");
  if (!run.fill && !run.flatten && !run.read) return std::nullopt;
  // Text that does not parse, or is no object, leaves run.map as the default {}, so the fill still
  // runs, with no values.
  if (text)
    if (auto parsed = json::parse(*text); parsed && parsed->is_object()) run.map = std::move(*parsed);
  return run;
}

const std::string& devRunScript() {
  // The field count and values are read after filling and flattening, so they describe the form as
  // the run left it. A plain read skips the save.
  static const std::string script =
      "const filled = fill ? window.quova.setFormValues(map) : 0; "
      "const flattened = flatten ? await window.quova.flattenForm() : 0; "
      "const result = { fields: JSON.parse(window.quova.formFields()).length, filled, flattened, "
      "values: JSON.parse(window.quova.getFormValues()) }; "
      "if (fill || flatten) await window.quova.save(); "
      "return [result, window.quova.formScripts()]";
  return script;
}

Json devRunArguments(const DevRun& run) { return Json{{"map", run.map}, {"fill", run.fill}, {"flatten", run.flatten}}; }

DevRunReport devRunReport(const DevRun& run, const std::optional<Json>& value, const std::optional<std::string>& error) {
  DevRunReport report;
  // An answer that is missing, no array or empty still prints a first line, "[form] {}".
  bool list = value && value->is_array() && !value->empty();
  std::string line = "[form] " + (list ? value->front().dump() : std::string("{}"));
  if (error) line += " error " + *error;
  report.lines.push_back(line);
  // In a one-element array front and back are the same value; the string test keeps a lone result
  // object from printing twice.
  if (value && value->is_array() && !value->empty() && value->back().is_string())
    report.lines.push_back("[form] scripts " + value->back().get<std::string>());
  report.end = run.read || error.has_value();
  return report;
}

Json screenshotValues() {
  return Json{
      {"Project", "Harbour Street Library"},
      {"ProjectNo", "2417"},
      {"Date", "2026-10-13"},
      {"To", "Wexford & Lane Builders"},
      {"Checked", true},
      {"Via", "Courier"},
      {"Items", Json::array({"Drawings", "Samples"})},
      {"Remarks", "Issued for coordination.\nPlease return marked-up sets by Friday."},
  };
}

const std::string& screenshotScript() {
  static const std::string script =
      "window.quova.setFormHighlight(true); window.quova.setFormValues(values); "
      "await window.quova.focusField('Attention'); return 0";
  return script;
}

}  // namespace quova::forms

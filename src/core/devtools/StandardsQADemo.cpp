/*
 * Builds a fixed set of demo data for a firm standard and wraps it in a profile captured from the
 * host. demo() holds one shared JSON value, and profile() copies it into a fresh capture under
 * "standards", so changing a returned profile leaves the shared value alone. editorRow() is
 * independent of both and maps a dialog id to the row the editor opens on.
 */
#include "core/devtools/StandardsQADemo.hpp"

#include "core/foundation/Theme.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/MeasureFormat.hpp"

namespace quova::StandardsQADemo {

namespace {

Json stdQaDemoBuild() {
  Json tools = {
      {"cloud", {{"style", {{"stroke", "#E00000"}, {"width", 2}, {"cloud", true}}}, {"locked", true}}},
      {"text",
       {{"style", {{"font", "Helvetica"}, {"fontSize", 10}, {"bold", true}, {"stroke", "#2563C9"}}},
        {"locked", true}}},
      {"measureLength",
       {{"style", {{"stroke", "#7C3AED"}, {"fontSize", 9}, {"lineStart", "slash"}, {"lineEnd", "slash"}}},
        {"locked", false}}},
  };
  // Started as an array so that an empty colour list still gives [] and not null.
  Json colours = Json::array();
  for (const auto& hot : Theme::builtInHot()) colours.push_back({{"name", hot.name}, {"hex", hot.hex}});
  // The architectural preset 1/8" = 1'-0".
  const Json scale = ScalePresets::all().at(2);
  const Json header = {
      {"name", "Issue for Construction"},
      {"spec",
       {{"footerLeft", "{file}"},
        {"footerCenter", "Sheet {label} \u00B7 {page} of {pages}"},
        {"footerRight", "{date}"},
        {"fontSize", 9},
        {"margin", 36},
        {"mode", "markups"}}},
  };
  const Json legend = {
      {"name", "Punch by status"}, {"title", "PUNCH LIST"},  {"groupBy", "status"},
      {"scope", "document"},       {"columns", {"swatch", "subject", "count"}},
  };
  // The tool styles carry a lock per tool, while the other nine groups carry a single "locked" for
  // the whole group.
  return {
      {"toolStyles", std::move(tools)},
      {"hotColours", {{"colours", std::move(colours)}, {"locked", false}}},
      {"subjects",
       {{"values", {"Door", "Window", "Wall type", "Ceiling", "RFI"}}, {"freeText", true}, {"locked", false}}},
      {"statuses",
       {{"values", {"None", "For Review", "Reviewed", "Revise and Resubmit", "Issued"}},
        {"freeText", false},
        {"locked", true}}},
      {"scale", {{"scale", scale}, {"volumeDepthUnit", "ft"}, {"locked", true}}},
      {"measureFormats",
       {{"imperial", {{"display", "ftin"}, {"precision", 16}}},
        {"metric", {{"display", "mm"}, {"precision", 0}}},
        {"locked", false}}},
      {"author", {{"rule", "initials"}, {"locked", true}}},
      {"headers", {{"presets", Json::array({header})}, {"locked", false}}},
      {"legends", {{"templates", Json::array({legend})}, {"locked", false}}},
      {"toolSets", {{"locked", false}}},
  };
}

}  // namespace

const Json& demo() {
  // Built on the first call, which is when the theme colours and scale presets are read; the
  // returned reference stays valid until the statics are destroyed at exit.
  static const Json standard = stdQaDemoBuild();
  return standard;
}

Json profile(ProfileHost& host) {
  Profiles::CaptureOptions options;
  options.name = std::string(profileName);
  options.firm = std::string(firmName);
  options.includeSignatures = false;
  options.includeStandards = false;
  Json captured = Profiles::capture(host, options);
  // Assigned after the capture, so the demo replaces whatever the capture holds under this key.
  captured["standards"] = demo();
  return captured;
}

// Ids match exactly, case included. An empty tool in the row means the item itself, as for the
// statuses.
std::optional<EditorRow> editorRow(std::string_view id) {
  if (id == "standardsedit") return EditorRow{StandardItem::toolStyles, "text"};
  if (id == "standardslist") return EditorRow{StandardItem::statuses, std::nullopt};
  return std::nullopt;
}

}  // namespace quova::StandardsQADemo

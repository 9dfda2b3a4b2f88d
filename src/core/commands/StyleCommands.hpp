#pragma once
// The commands that arm the engine's tools and change markup styles, with the window's per-tool style
// overrides: choosing a tool, using a tool-chest entry, changing a style, the options bar's input and
// the default volume depth. Every tool id and style reaches the engine as JSON.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class StyleCommands {
 public:
  // The style every tool starts from: stroke, width, opacity, font size and line ends.
  static const Json& baseStyle();

  // `doc` must outlive the commands. The overrides start empty; the window loads the saved tool
  // defaults into them with reloadDefaults().
  explicit StyleCommands(CommandDocument& doc) : doc_(doc) {}

  // The window's overrides: tool id -> style dictionary.
  const Json& toolStyles() const { return toolStyles_; }
  // Replaces the overrides wholesale with the saved tool defaults (at start and on settings changes).
  void reloadDefaults();
  void setToolStyles(Json styles);

  // The tool's effective style: the base style with the tool's override written over it.
  Json style(std::string_view tool) const;

  // Arms a tool (a sticky tool stays armed after one markup).
  void chooseTool(const std::string& tool, bool sticky);
  // Arms the engine's cut-out tool.
  void cutOutFromArea();
  // Arms a tool-chest entry's tool with its style and preset.
  void usePreset(const Json& entry);
  // Applies style changes (a null switches a property off) to the selection, or to the current tool.
  void changeStyle(const Json& changes);

  // What the options bar shows: the records of `records` (the selected markups' records when none
  // are given) and the style of the first of them, or the current tool's effective style.
  struct OptionsBarInput {
    Json records = Json::array();
    Json style = Json::object();
  };
  OptionsBarInput optionsBarInput(const std::optional<std::vector<Json>>& records = std::nullopt) const;

  // The engine call that sets the default volume depth of a window.
  static std::string defaultDepthScript(double depth, const std::string& unit);
  // Stores the default depth in the settings and sends it to every given window's engine.
  static void setDefaultDepth(double depth, const std::string& unit, const std::vector<EngineChannel*>& windows);

  // Whether a tool entry is a signature picture: a "snapshot" whose preset holds a picture as data.
  static bool isSignature(const Json& entry);

 private:
  // Opens the Set Scale dialog the first time a measuring tool is chosen on a sheet without a scale.
  void promptForScale();

  CommandDocument& doc_;
  Json toolStyles_ = Json::object();
};

}  // namespace quova

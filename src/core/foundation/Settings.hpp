#pragma once
// The user's settings: one getter and one setter per setting over the settings store, each with its
// default and normalisation. Settings are read and written only through these functions, never by key
// text elsewhere. Setters of settings that windows and panels follow post "QuovaSettingsChanged"
// (no object, no user information) after writing; observers re-read what they use.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/foundation/SettingsValue.hpp"

namespace quova::Settings {

// The store of the settings, made at first use and kept for the life of the process: the suite named
// by QUOVA_DEFAULTS_SUITE when it can be opened, else the standard settings. Other subsystems keep
// their own keys in it too.
SettingsStore& store();
// Whether the store is a suite of its own rather than the standard settings: QUOVA_DEFAULTS_SUITE
// names one that can be opened (a blank name, or the standard settings' own, is refused).
bool usesSuite();

inline constexpr std::string_view didChange = "QuovaSettingsChanged";

inline std::optional<Json> plistSafe(const Json& value) { return SettingsValue::plistSafe(value); }

// General.
std::string theme();  // "auto" follows the system, "dark" forces dark, anything else light
void setTheme(const std::string& value);
std::string authorName();  // the user's full name when unset; an empty name stays empty
void setAuthorName(const std::string& value);
bool checkSpelling();
void setCheckSpelling(bool value);
// The default scale of sheets: the stored JSON text of a scale preset, parsed; none when unset or when
// the text is no JSON.
std::optional<Json> defaultScale();
void setDefaultScale(const std::optional<std::string>& jsonText);  // none removes the key
std::int64_t autosaveMinutes();  // 0: no autosave
void setAutosaveMinutes(std::int64_t value);
std::int64_t compactAfter();  // 0: never
void setCompactAfter(std::int64_t value);
bool ocrAutomatic();
void setOcrAutomatic(bool value);
bool reopenDocuments();
void setReopenDocuments(bool value);
// Whether the application looks for a newer version on its own (off until the user turns it on).
bool automaticUpdateChecks();
void setAutomaticUpdateChecks(bool value);

// Measuring and drawing.
double volumeDepth();
void setVolumeDepth(double value);
std::string volumeDepthUnit();
void setVolumeDepthUnit(const std::string& value);
double fillGap();  // held to 0...12
void setFillGap(double value);
bool snap();
void setSnap(bool value);
// What drawing snaps to: the sources in their fixed order (of the menus, of the engine call and of the
// snap button's spoken value), each with its title.
struct SnapSourceTitle {
  std::string_view key;
  std::string_view title;
};
inline constexpr std::array<SnapSourceTitle, 6> snapSourceTitles{{{"linework", "Linework"},
                                                                 {"text", "Text"},
                                                                 {"images", "Images"},
                                                                 {"markups", "Markups"},
                                                                 {"guides", "Guides"},
                                                                 {"spacing", "Spacing"}}};
// Exactly the six source keys: a source is on unless the stored dictionary holds false for it (a missing
// dictionary, key or a value that is no Boolean reads as on); stored keys not among them are dropped.
std::map<std::string, bool> snapSources();
void setSnapSources(const std::map<std::string, bool>& value);  // stores the whole map, then posts
// The engine call that carries the whole choice, members in the fixed order:
// window.quova.setSnap({"on":true,"linework":true,...,"spacing":true}). Sources go as stored even when
// snapping is off.
std::string snapCall();
std::string snapCall(bool on, const std::map<std::string, bool>& sources);

// Window layout and panes; lengths in points.
bool sidebarVisible();
void setSidebarVisible(bool value);
bool inspectorVisible();
void setInspectorVisible(bool value);
bool listVisible();
void setListVisible(bool value);
bool listGroupHeaders();
void setListGroupHeaders(bool value);
double sidebarWidth();
void setSidebarWidth(double value);
double inspectorWidth();  // at most inspectorMaxWidth on reading; stored as given
void setInspectorWidth(double value);
double inspectorHeight();
void setInspectorHeight(double value);
std::vector<std::string> propertiesCollapsed();
void setPropertiesCollapsed(const std::vector<std::string>& value);
std::vector<std::string> propertiesShowEmpty();
void setPropertiesShowEmpty(const std::vector<std::string>& value);
std::string rowPitch();  // "compact" or "comfortable"
void setRowPitch(const std::string& value);
std::string rightColumnOrder();  // "list" or "properties"
void setRightColumnOrder(const std::string& value);
bool propertiesDetached();
void setPropertiesDetached(bool value);
bool listDetached();
void setListDetached(bool value);
bool popOutHintShown();
void setPopOutHintShown(bool value);
std::string sheetsPlacement();  // "left" or "bottom"
void setSheetsPlacement(const std::string& value);
double filmstripHeight();
void setFilmstripHeight(double value);
std::string sheetsListThumbnails();  // "small", "medium" or "large"
void setSheetsListThumbnails(const std::string& value);
std::string overlayPanels();  // "auto", "always" or "never"
void setOverlayPanels(const std::string& value);
double overlayPanelsBelow();
void setOverlayPanelsBelow(double value);
bool toolPaletteVisible();
void setToolPaletteVisible(bool value);

// Derived values.
inline constexpr double inspectorMaxWidth = 460;
bool compactRows();
bool sheetsAtBottom();
// QUOVA_AUTOSAVE_SECONDS when it reads as a number (0 when negative or not finite); else 0 in
// developer mode; else the minutes times 60.
double autosaveSeconds();
// The engine call that sets spell checking and its language.
std::string editingOptionsScript();
std::string editingOptionsScript(bool spellcheck, const std::vector<std::string>& preferredLanguages);

// Tool settings.
// The default style of each tool, by tool identifier; empty unless every entry is an object.
Json toolDefaults();
void setToolDefaults(const Json& value);
// Stores one tool's default style, under the firm standard's locks; replaces the previous one whole.
void setToolDefault(std::string_view tool, const Json& style);
// The saved tools, with signature pictures in the clear where they can be opened; empty unless every
// element is an object. Pictures stored in the clear are sealed in the store when a key is available.
std::vector<Json> toolChest();
// Seals signature pictures, removes nulls, stores and posts.
void setToolChest(const std::vector<Json>& entries);
// The tools shared by sync projects, by project key; empty unless every entry is an object.
Json projectTools();
void setProjectTools(const Json& value);
// The normalised server address, "|", and the project name.
std::string projectToolsKey(std::string_view server, std::string_view project);
// Colours most recently applied as a stroke, most recent first; the hot colours when unset.
std::vector<std::string> recentColors();
void setRecentColors(const std::vector<std::string>& value);  // keeps the first 12
// Puts a stroke colour first in the recent colours, dropping an equal entry further down.
void rememberRecentColor(const std::string& stroke);

}  // namespace quova::Settings

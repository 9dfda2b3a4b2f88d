#pragma once
// The names of the settings keys. Each key's text is its constant's name, and the Settings property that
// reads it bears the same name. Keys are compared exactly.
#include <array>
#include <string_view>

namespace quova::SettingsKey {

// General and drawing settings.
inline constexpr std::string_view theme = "theme";
inline constexpr std::string_view authorName = "authorName";
inline constexpr std::string_view volumeDepth = "volumeDepth";
inline constexpr std::string_view volumeDepthUnit = "volumeDepthUnit";
inline constexpr std::string_view fillGap = "fillGap";
inline constexpr std::string_view checkSpelling = "checkSpelling";
inline constexpr std::string_view defaultScale = "defaultScale";
inline constexpr std::string_view snap = "snap";
inline constexpr std::string_view snapSources = "snapSources";
inline constexpr std::string_view autosaveMinutes = "autosaveMinutes";
inline constexpr std::string_view compactAfter = "compactAfter";
inline constexpr std::string_view ocrAutomatic = "ocrAutomatic";
inline constexpr std::string_view reopenDocuments = "reopenDocuments";
inline constexpr std::string_view automaticUpdateChecks = "automaticUpdateChecks";
// Window layout.
inline constexpr std::string_view sidebarVisible = "sidebarVisible";
inline constexpr std::string_view inspectorVisible = "inspectorVisible";
inline constexpr std::string_view listVisible = "listVisible";
inline constexpr std::string_view listGroupHeaders = "listGroupHeaders";
inline constexpr std::string_view sidebarWidth = "sidebarWidth";
inline constexpr std::string_view inspectorWidth = "inspectorWidth";
inline constexpr std::string_view inspectorHeight = "inspectorHeight";
inline constexpr std::string_view propertiesCollapsed = "propertiesCollapsed";
inline constexpr std::string_view propertiesShowEmpty = "propertiesShowEmpty";
inline constexpr std::string_view rowPitch = "rowPitch";
inline constexpr std::string_view rightColumnOrder = "rightColumnOrder";
inline constexpr std::string_view propertiesDetached = "propertiesDetached";
inline constexpr std::string_view listDetached = "listDetached";
inline constexpr std::string_view popOutHintShown = "popOutHintShown";
inline constexpr std::string_view sheetsPlacement = "sheetsPlacement";
inline constexpr std::string_view filmstripHeight = "filmstripHeight";
inline constexpr std::string_view sheetsListThumbnails = "sheetsListThumbnails";
inline constexpr std::string_view overlayPanels = "overlayPanels";
inline constexpr std::string_view overlayPanelsBelow = "overlayPanelsBelow";
// Tools.
inline constexpr std::string_view toolDefaults = "toolDefaults";
inline constexpr std::string_view toolPaletteVisible = "toolPaletteVisible";
inline constexpr std::string_view toolChest = "toolChest";
inline constexpr std::string_view projectTools = "projectTools";
inline constexpr std::string_view recentColors = "recentColors";
// Welcome window.
inline constexpr std::string_view sampleCardHidden = "sampleCardHidden";
// Sync; kept in the standard settings whatever the suite.
inline constexpr std::string_view syncServers = "syncServers";
inline constexpr std::string_view syncClientID = "syncClientID";
// Settings profiles.
inline constexpr std::string_view activeProfile = "activeProfile";
inline constexpr std::string_view profileFirm = "profileFirm";
inline constexpr std::string_view firmProfilePath = "firmProfilePath";
inline constexpr std::string_view firmProfileApplied = "firmProfileApplied";
inline constexpr std::string_view profileColumns = "profileColumns";
inline constexpr std::string_view profileStatuses = "profileStatuses";
inline constexpr std::string_view profileScalePresets = "profileScalePresets";
// The installed firm standard (compact JSON text, keys sorted), the name of the profile it came from,
// and the canonical text of the standard as last applied to this computer's settings.
inline constexpr std::string_view profileStandards = "profileStandards";
inline constexpr std::string_view profileStandardsName = "profileStandardsName";
inline constexpr std::string_view profileStandardsApplied = "profileStandardsApplied";
// How author names are written into new markups: "fullName" or "initials".
inline constexpr std::string_view authorRule = "authorRule";

// Every key above, in the order of declaration.
inline constexpr std::array all{
    theme,           authorName,         volumeDepth,         volumeDepthUnit,     fillGap,
    checkSpelling,   defaultScale,       snap,                autosaveMinutes,     compactAfter,
    ocrAutomatic,    reopenDocuments,    sidebarVisible,      inspectorVisible,    listVisible,
    listGroupHeaders, sidebarWidth,      inspectorWidth,      inspectorHeight,     propertiesCollapsed,
    propertiesShowEmpty, rowPitch,       rightColumnOrder,    propertiesDetached,  listDetached,
    popOutHintShown, sheetsPlacement,    filmstripHeight,     sheetsListThumbnails, overlayPanels,
    overlayPanelsBelow, toolDefaults,    toolPaletteVisible,  toolChest,           projectTools,
    recentColors,    sampleCardHidden,   syncServers,         syncClientID,        activeProfile,
    profileFirm,     firmProfilePath,    firmProfileApplied,  profileColumns,      profileStatuses,
    profileScalePresets, automaticUpdateChecks, profileStandards, profileStandardsName,
    profileStandardsApplied, authorRule, snapSources,
};

}  // namespace quova::SettingsKey

#pragma once
// Where an engine call goes while the split view shows two panes: the first pane only, the pane that
// has the user's focus, or both. Decided by the engine function the script calls.
#include <array>
#include <string_view>

namespace quova {

enum class SplitTarget { primary, focused, both };

namespace SplitRouting {

// Navigation, zoom and fit, tool, style, selection and editing calls.
inline constexpr std::array<std::string_view, 26> focusedCalls = {
    "goTo(",        "nextPage(",       "fit(",           "fitWidth(",           "zoomBy(",
    "zoomTo(",      "setTool(",        "setStyle(",      "select(",             "reveal(",
    "deleteSelection(", "duplicateSelection(", "undo(",  "redo(",               "applyEdits(",
    "placeStamp(",  "placeSignature(", "restamp(",       "goToOutline(",        "goToHit(",
    "markupTextSelection(", "clearTextSelection(", "selectText(", "insertLegend(", "cutOut(",
    "followLink(",
};
// The engine's settings and display state.
inline constexpr std::array<std::string_view, 15> bothCalls = {
    "setReadOnly(",       "setAuthor(",        "setSnap(",         "setDefaultScale(", "setDefaultDepth(",
    "setPresenceVisible(", "setMarkupsVisible(", "setLayerVisible(", "setInvertDrawing(", "setDocumentName(",
    "highlightHits(",     "clearSearch(",      "setFormHighlight(", "standards?.set(",  "standards.set(",
};

// Skips leading spaces, line feeds and "("; a script that does not then call the engine is primary.
SplitTarget splitTarget(std::string_view js);

}  // namespace SplitRouting
}  // namespace quova

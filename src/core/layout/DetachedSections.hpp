#pragma once
// The panes of the right column that can leave the document window for a floating panel of their own
// (Properties and the Markups List), as decisions with no widgets: what each section is called, what
// detaching or docking does to the settings and to every window's column, what a panel does on a
// refresh, where a panel first stands, the pop-out hint's one-run state and the rule of which pane
// shows it, when a dragged caption tears its pane off, and the texts of the menu items and buttons.
// The panels themselves are app/layout/DetachedPanels. Lengths are in points; frames count from the
// bottom left of the screen (WindowFrame), pointer positions from the top left of the window.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/layout/LayoutRules.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova::layout {

enum class Section { properties, list };

struct SectionInfo {
  std::string_view raw;           // "properties", "list"
  std::string_view name;          // "Properties", "Markups List"
  std::string_view commandId;     // the pop-out command's id in the shortcut catalogue
  double height;                  // the panel's height when it is made
  std::string_view autosaveName;  // the key its frame is kept under, after "NSWindow Frame "
};

// Properties first, then the Markups List.
inline constexpr std::array<Section, 2> sections{Section::properties, Section::list};
const SectionInfo& info(Section section);
// The section of a raw value; none for anything else.
std::optional<Section> sectionFor(std::string_view raw);
// The standard defaults key a panel's frame is kept under: "NSWindow Frame QuovaPropertiesPanel".
std::string frameKey(Section section);

// A panel's size limits and its width when made (the column's width).
inline constexpr double panelMinWidth = 220, panelMinHeight = 200;
inline constexpr double panelMaxWidth = 640, panelMaxHeight = 4000;
// The panel stands this far from the window on its first placement, and the Markups List this far
// below the Properties panel.
inline constexpr double panelGap = 8;

bool isDetached(Section section, const PaneSettings& settings);
// The pane is switched on (docked or detached alike).
bool isVisible(Section section, const PaneSettings& settings);

// --- Detaching and docking ---------------------------------------------------------------------------

// The settings after a section is detached or docked: detaching also switches the pane on, so that a
// detached pane is always shown.
PaneSettings afterDetach(PaneSettings settings, Section section, bool detached);

// What a window's right column does after a section moved: it slides in or out as a whole when it
// gained its first pane or lost its last one, else it stays and only its panes are rearranged.
enum class ColumnStep { slideIn, slideOut, stay };
ColumnStep columnStep(bool wasOpen, const PaneSettings& after);

// --- A panel on a refresh ------------------------------------------------------------------------------

struct PanelFacts {
  bool hasDocument = false;     // a document to show (none when the last window closed)
  bool documentWindow = false;  // that document has a window whose frame is known
  bool onScreen = false;        // the panel is shown now
  bool savedFrame = false;      // a frame was kept for the panel
  bool placed = false;          // the section was given its first place in this run already
};
struct PanelStep {
  enum class Kind {
    none,          // docked and never made: nothing to do
    emptyAndHide,  // docked, or detached with no document: the panel lets go of its pane and hides
    hostHidden,    // detached but switched off: the document's pane goes in, the panel hides
    host,          // detached and shown: the document's pane goes in, the panel shows
  };
  Kind kind = Kind::none;
  bool firstPlacement = false;  // host: put the panel beside the window before showing it
  bool operator==(const PanelStep&) const = default;
};
PanelStep refreshStep(Section section, const PaneSettings& settings, bool panelMade, const PanelFacts& facts);

// Where a panel first stands (its frame's origin): 8 right of the window, pushed left to stay on the
// screen; Properties top-aligned with the window; the Markups List 8 below the Properties panel (its
// height when that panel was made, else nothing) and above the screen's bottom.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};
Point firstPlacement(Section section, const WindowFrame& window, const WindowFrame& screen, double panelWidth,
                     double panelHeight, std::optional<double> propertiesHeight);

// "docked", "detached" (its panel on screen) or "detached hidden".
enum class SectionState { docked, detached, detachedHidden };
// "properties docked list docked".
std::string panelsDescription(SectionState properties, SectionState list);

// --- Pop-out ---------------------------------------------------------------------------------------------

// How far beyond the window's edge, on any side, the pointer must go before a dragged caption tears its
// pane off; and where the panel's top-left corner then stands against the pointer.
inline constexpr double tearDistance = 24;
inline constexpr double tearGripX = 40;
inline constexpr double tearGripY = 18;
// `x`, `y`: the pointer from the window's top-left corner; the window is `width` × `height`.
bool tearsOff(double x, double y, double width, double height);

// The one-time invitation to pop the panes out: shown in one run of the application only, from the first
// layout of a window whose column holds a pane until it is dismissed, clicked or a pane is detached.
class PopOutHintState {
 public:
  // Begins the hint unless it began or ended before in this process. The screenshot switch shows it
  // always and records nothing; otherwise a hint shown in an earlier run, or a developer run, keeps it
  // away. Answers true when the setting "popOutHintShown" is to be recorded now.
  bool begin(bool screenshotSwitch, bool shownBefore, bool devMode);
  // Ends it for the rest of the process; answers true when it was showing (the windows then refresh).
  bool end();
  bool active() const { return active_; }
  bool started() const { return started_; }

 private:
  bool active_ = false;
  bool started_ = false;
};
// Whether a section's hint shows: at most one, in the upper pane of the column.
bool hintShows(Section section, bool active, const PaneSettings& settings);

// --- Texts ------------------------------------------------------------------------------------------------

// The menu item: "Pop Out Properties" while docked, "Dock Properties" while detached, and its tooltip.
std::string menuTitle(Section section, bool detached);
std::string menuTip(Section section, bool detached);
// A pop-out button's tooltip: "Pop out Properties" or "Dock Properties", then " (<key>)" when the command
// has a key.
std::string buttonTip(Section section, bool detached, std::string_view keyLabel);

}  // namespace quova::layout

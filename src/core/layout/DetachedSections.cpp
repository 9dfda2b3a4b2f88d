/*
 * Answers layout questions about the two detachable panes from the values passed in, without
 * touching widgets or stored settings. Callers apply the results: afterDetach gives the new
 * settings, columnStep compares them with the column's earlier state, and refreshStep says what a
 * panel must do. Only the hint object keeps state between calls.
 */
#include "core/layout/DetachedSections.hpp"

#include <algorithm>

namespace quova::layout {

namespace {
constexpr SectionInfo kProperties{"properties", "Properties", "view.detachProperties", 520, "QuovaPropertiesPanel"};
constexpr SectionInfo kList{"list", "Markups List", "view.detachMarkupsList", 460, "QuovaMarkupsListPanel"};

std::string_view stateText(SectionState state) {
  switch (state) {
    case SectionState::docked:
      return "docked";
    case SectionState::detached:
      return "detached";
    case SectionState::detachedHidden:
      break;
  }
  return "detached hidden";
}
}  // namespace

const SectionInfo& info(Section section) { return section == Section::properties ? kProperties : kList; }

// The match is exact and case-sensitive.
std::optional<Section> sectionFor(std::string_view raw) {
  for (Section s : sections)
    if (info(s).raw == raw) return s;
  return std::nullopt;
}

std::string frameKey(Section section) { return "NSWindow Frame " + std::string(info(section).autosaveName); }

bool isDetached(Section section, const PaneSettings& settings) {
  return section == Section::properties ? settings.propertiesDetached : settings.listDetached;
}

bool isVisible(Section section, const PaneSettings& settings) {
  return section == Section::properties ? settings.inspectorVisible : settings.listVisible;
}

PaneSettings afterDetach(PaneSettings settings, Section section, bool detached) {
  bool& flag = section == Section::properties ? settings.propertiesDetached : settings.listDetached;
  bool& visible = section == Section::properties ? settings.inspectorVisible : settings.listVisible;
  flag = detached;
  // Docking leaves visibility as it was, so a pane that was switched off stays off when docked.
  if (detached) visible = true;
  return settings;
}

// wasOpen must be taken before the settings change. Detaching the only docked pane turns open from
// true to false and gives slideOut; with a second pane still docked the answer is stay.
ColumnStep columnStep(bool wasOpen, const PaneSettings& after) {
  const bool open = after.columnHasInspector() || after.columnHasList();
  if (open == wasOpen) return ColumnStep::stay;
  return open ? ColumnStep::slideIn : ColumnStep::slideOut;
}

// The tests run from docked, through no document, to switched off, and each later one relies on
// the earlier ones having failed.
PanelStep refreshStep(Section section, const PaneSettings& settings, bool panelMade, const PanelFacts& facts) {
  if (!isDetached(section, settings)) return {panelMade ? PanelStep::Kind::emptyAndHide : PanelStep::Kind::none};
  if (!facts.hasDocument) return {PanelStep::Kind::emptyAndHide};
  if (!isVisible(section, settings)) return {PanelStep::Kind::hostHidden};
  PanelStep step{PanelStep::Kind::host};
  // A panel already on screen, with a saved frame or placed earlier in this run keeps its
  // position; a known document window is needed to place it beside.
  step.firstPlacement = !facts.onScreen && facts.documentWindow && !facts.savedFrame && !facts.placed;
  return step;
}

Point firstPlacement(Section section, const WindowFrame& window, const WindowFrame& screen, double panelWidth,
                     double panelHeight, std::optional<double> propertiesHeight) {
  Point p;
  // With a screen from 0 to 1440 and a panel 300 wide, a window ending at 900 gives 908, while one
  // ending at 1300 gives 1140, the last place that fits.
  p.x = std::min(screen.x + screen.width - panelWidth, window.x + window.width + panelGap);
  if (section == Section::properties) {
    p.y = window.maxY() - panelHeight;
  } else {
    // The y axis points up, so going below means subtracting. A window top of 900 and a Properties
    // height of 520 give a top of 372; a panel 460 high would start at -88 and is raised to the
    // screen's bottom.
    const double top = window.maxY() - propertiesHeight.value_or(0) - panelGap;
    p.y = std::max(screen.y, top - panelHeight);
  }
  return p;
}

std::string panelsDescription(SectionState properties, SectionState list) {
  return "properties " + std::string(stateText(properties)) + " list " + std::string(stateText(list));
}

bool tearsOff(double x, double y, double width, double height) {
  // The comparisons are strict, so a pointer exactly 24 outside does not tear the pane off.
  return x < -tearDistance || y < -tearDistance || x > width + tearDistance || y > height + tearDistance;
}

// A start refused for shownBefore or devMode leaves started_ unset, so a later call may still
// begin the hint.
bool PopOutHintState::begin(bool screenshotSwitch, bool shownBefore, bool devMode) {
  if (started_) return false;
  if (screenshotSwitch) {
    started_ = active_ = true;
    return false;
  }
  if (shownBefore || devMode) return false;
  started_ = active_ = true;
  return true;
}

bool PopOutHintState::end() {
  // Set even if the hint never began, so that a later begin cannot show it.
  started_ = true;
  if (!active_) return false;
  active_ = false;
  return true;
}

bool hintShows(Section section, bool active, const PaneSettings& settings) {
  if (!active) return false;
  const bool inspector = settings.columnHasInspector();
  const bool list = settings.columnHasList();
  if (section == Section::properties) return inspector && (!list || settings.inspectorOnTop);
  // The list gets the hint when it is alone in the column or stands above the inspector.
  return list && !(inspector && settings.inspectorOnTop);
}

std::string menuTitle(Section section, bool detached) {
  return std::string(detached ? "Dock " : "Pop Out ") + std::string(info(section).name);
}

std::string menuTip(Section section, bool detached) {
  const std::string name(info(section).name);
  if (detached) return "Put " + name + " back in the window's right column";
  return "Float " + name + " in a panel of its own (onto a second display, or beside the window)";
}

std::string buttonTip(Section section, bool detached, std::string_view keyLabel) {
  std::string tip = std::string(detached ? "Dock " : "Pop out ") + std::string(info(section).name);
  if (!keyLabel.empty()) tip += " (" + std::string(keyLabel) + ")";
  return tip;
}

}  // namespace quova::layout

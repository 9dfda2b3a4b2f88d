#pragma once
// The launch sequence as an ordered plan: which steps run, under which conditions, with which values.
// The delegate walks `steps` in order; a step for which endsLaunchWhenTrue() holds ends the launch
// when its own call answers true. What depends on the running application (whether any document is
// open after recovery) is answered by whenNothingIsOpen().
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/shell/LaunchArgs.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova {

enum class LaunchStep {
  BuildMenu,              // the main menu, then the shortcut catalogue
  KeyboardNavigation,     // shortcuts and focus navigation (before the tool-key monitor)
  Profiles,               // ends the launch when a profile flag ran
  SignatureVault,         // ends the launch when its self-test ran
  StoreSyncToken,         // "--sync-token SERVER TOKEN": keeps the token and remembers the server
  SampleDry,              // when it answers true the application terminates and the launch ends
  WelcomeForDevelopment,  // this and the next two end the launch when they answer true
  Corpus,
  DocToolsLaunch,
  NoSuchFile,             // write LaunchPlan::noSuchFileLine and exit with status 2; nothing follows
  OpenSet,                // a new window opens LaunchPlan::path as a set
  SetHooks,               // "--batchslip" for a set, then the set runner
  OpenDocument,           // a new window opens LaunchPlan::path as a document
  DocumentHooks,          // exchange, sheet index, redaction, revision detection
  CommonHooks,            // compare sets, search, split, overlay, doc tools, page tools, bug report, OCR
  FlagRuns,               // LaunchPlan::flagRuns, in order
  UnattendedRun,          // LaunchPlan::unattended
  ReopenSession,          // the saved session (Session::windowsToReopen)
  ReopenAutosaves,
  OfferCrashReport,
  WelcomeOrOpenPanel,     // whenNothingIsOpen() decides
  ToolPalette,            // only when "toolPaletteVisible" is on
  ToolKeyMonitor,
  AfterLaunchAids,        // the accessibility audit, then the keyboard development aids
};

bool endsLaunchWhenTrue(LaunchStep step);
std::string_view stepName(LaunchStep step);

// The entry points a launch step asks, in their order (empty for a step that has none): the launch
// entries (Profiles … DocToolsLaunch), the document hooks after the launch opened its path
// (SetHooks, DocumentHooks, CommonHooks) and the end of the launch (OfferCrashReport, AfterLaunchAids).
std::span<const std::string_view> entryOrder(LaunchStep step);
// The capture aids of a screenshot run, in their order.
std::span<const std::string_view> captureAidOrder();

enum class PathKind { Missing, File, Folder };

struct LaunchContext {
  // What is at a path on disk.
  std::function<PathKind(const std::string&)> probe;
  // An environment variable, absent when unset.
  std::function<std::optional<std::string>(std::string_view)> env;
  bool reopenDocuments = true;     // the setting "reopenDocuments"
  bool toolPaletteVisible = false; // the setting "toolPaletteVisible"
};

// One developer run of the flag table, started after the document window opened.
struct FlagRun {
  std::string flag;
  std::string value;        // the output or input path; empty for flags without one
  double delaySeconds = 3;  // counted from the moment the step runs
};

// The unattended window's bench timer (Watchdog::Kind::Bench).
struct UnattendedTimer {
  bool showWindows = false;  // "QUOVA_SHOW_WINDOWS" set: float the window instead of hiding the app
  int seconds = 60;          // 300 in the bench's full mode
};

struct LaunchPlan {
  std::optional<std::string_view> hardTimeoutFlag;  // arm one watchdog (Watchdog::Kind::App) when set
  std::vector<LaunchStep> steps;
  std::optional<std::string> path;                  // the first command-line path
  std::vector<FlagRun> flagRuns;
  std::optional<UnattendedTimer> unattended;
  std::string noSuchFileLine;                       // with LaunchStep::NoSuchFile

  bool has(LaunchStep s) const;
};

// The flag runs, after the document window opened, in this order: "--screenshot" (after 4 s),
// "--exportflat", "--importbtx", "--textsel" and "--printtest" (each after 3 s).
LaunchPlan planLaunch(const LaunchArgs& args, const LaunchContext& context);

// What shows when no document is open: at the end of the launch, and when the application is
// activated again with no visible window.
enum class WhenNothingOpen { Nothing, Welcome, OpenPanel };
WhenNothingOpen whenNothingIsOpen(bool anyDocumentOpen, bool showWelcomeAtLaunch);

// The appearance a screenshot is taken in (the "theme" setting is ThemeAppearance's to apply).
enum class LaunchAppearance { Light, Dark };
// "QUOVA_SCREENSHOT_APPEARANCE": dark when the value is "dark", light otherwise.
LaunchAppearance screenshotAppearance(std::string_view value);

// "QUOVA_SCREENSHOT_SIZE": "<width>x<height>"; split at "x" with empty parts dropped, each part read
// as a number and unreadable parts dropped; a size only when exactly two numbers remain.
struct ScreenshotSize {
  double width = 0;
  double height = 0;
};
std::optional<ScreenshotSize> parseScreenshotSize(std::string_view text);

// How the window takes a screenshot size: the frame keeps its top-left corner; the window is
// unconstrained when the size exceeds the visible area (0 x 0 without a screen); a size that fits
// is then fitted to the screen, a larger one resolves the layout for its width.
struct ScreenshotWindow {
  WindowFrame frame;
  bool unconstrained = false;
  bool fitToScreen = true;
};
ScreenshotWindow screenshotWindow(ScreenshotSize size, const WindowFrame& current,
                                  const std::optional<WindowFrame>& visibleArea);

// A whole decimal integer, as the screenshot switches read their counts ("QUOVA_SCREENSHOT_SHEET").
std::optional<long long> parseLaunchInteger(std::string_view text);

}  // namespace quova

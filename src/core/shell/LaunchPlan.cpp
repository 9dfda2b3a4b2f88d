/*
 * Works out what a launch will do as an ordered list of steps, without carrying any of them out.
 * planLaunch combines the arguments with the context, whose probe and env callbacks are how it
 * asks about the file and the environment, and returns the steps with the data they need. For each
 * step, endsLaunchWhenTrue and entryOrder tell whether a true answer ends the launch and which
 * named entries belong to it. The remaining functions are small decisions and parsers for
 * screenshot sizes and numbers, which keep no state.
 */
#include "core/shell/LaunchPlan.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/devtools/Watchdog.hpp"

namespace quova {

// The six steps named here are all among the opening ones, so each gets its chance to end the
// launch before a path is opened. A new step falls under default and does not end the launch
// unless it is added.
bool endsLaunchWhenTrue(LaunchStep step) {
  switch (step) {
    case LaunchStep::Profiles:
    case LaunchStep::SignatureVault:
    case LaunchStep::SampleDry:
    case LaunchStep::WelcomeForDevelopment:
    case LaunchStep::Corpus:
    case LaunchStep::DocToolsLaunch:
      return true;
    default:
      return false;
  }
}

// The switch has no default, which lets a compiler that checks enum switches point out a step
// without a name. The "?" after it is reached only by a value that has no case.
std::string_view stepName(LaunchStep step) {
  switch (step) {
    case LaunchStep::BuildMenu: return "BuildMenu";
    case LaunchStep::KeyboardNavigation: return "KeyboardNavigation";
    case LaunchStep::Profiles: return "Profiles";
    case LaunchStep::SignatureVault: return "SignatureVault";
    case LaunchStep::StoreSyncToken: return "StoreSyncToken";
    case LaunchStep::SampleDry: return "SampleDry";
    case LaunchStep::WelcomeForDevelopment: return "WelcomeForDevelopment";
    case LaunchStep::Corpus: return "Corpus";
    case LaunchStep::DocToolsLaunch: return "DocToolsLaunch";
    case LaunchStep::NoSuchFile: return "NoSuchFile";
    case LaunchStep::OpenSet: return "OpenSet";
    case LaunchStep::SetHooks: return "SetHooks";
    case LaunchStep::OpenDocument: return "OpenDocument";
    case LaunchStep::DocumentHooks: return "DocumentHooks";
    case LaunchStep::CommonHooks: return "CommonHooks";
    case LaunchStep::FlagRuns: return "FlagRuns";
    case LaunchStep::UnattendedRun: return "UnattendedRun";
    case LaunchStep::ReopenSession: return "ReopenSession";
    case LaunchStep::ReopenAutosaves: return "ReopenAutosaves";
    case LaunchStep::OfferCrashReport: return "OfferCrashReport";
    case LaunchStep::WelcomeOrOpenPanel: return "WelcomeOrOpenPanel";
    case LaunchStep::ToolPalette: return "ToolPalette";
    case LaunchStep::ToolKeyMonitor: return "ToolKeyMonitor";
    case LaunchStep::AfterLaunchAids: return "AfterLaunchAids";
  }
  return "?";
}

namespace {

// The order inside each of these arrays is the order of the step's entries. The names are matched
// as exact text when a LaunchHookList is built from them: its add refuses a hook whose name is not
// in the list, so rename both sides together.
constexpr std::string_view kProfiles[] = {"Profiles.launch"};
constexpr std::string_view kSignatureVault[] = {"SignatureVault.launch"};
constexpr std::string_view kSampleDry[] = {"SampleSet.launchDry"};
constexpr std::string_view kWelcome[] = {"Welcome.launchForDevelopment"};
constexpr std::string_view kCorpus[] = {"Corpus.launch"};
constexpr std::string_view kDocToolsLaunch[] = {"DocTools.launch"};
constexpr std::string_view kSetHooks[] = {"SetOps.devLaunch"};
constexpr std::string_view kDocumentHooks[] = {"Exchange.devLaunch", "SheetIndexUI.devLaunch", "Redaction.devLaunch",
                                               "DetectRevisionsMenu.devLaunch"};
constexpr std::string_view kCommonHooks[] = {"BatchCompare.devLaunch", "SearchController.devLaunch",
                                             "SplitMenu.devLaunch",    "OverlayMenu.devLaunch",
                                             "DocTools.devLaunch",     "PageTools.devLaunch",
                                             "BugReport.devLaunch",    "OCR.devLaunch"};
constexpr std::string_view kOfferCrashReport[] = {"BugReport.offerAfterCrash"};
constexpr std::string_view kAfterLaunchAids[] = {"AXAudit.afterLaunch"};

// The aids of the drawing window's features that come after the application's own.
constexpr std::string_view kCaptureAids[] = {
    "Doc.screenshotAid",         "Doc.revisionScreenshotAid",    "Doc.printScreenshotAid",
    "InvertDrawing.screenshotAid", "Tabs.screenshotAid",         "CommandPalette.screenshotAid",
    "Doc.signatureScreenshotAid", "SheetIndexSheet.screenshotAid", "SplitMenu.screenshotAid",
    "Redaction.screenshotAid",   "OverlayMenu.screenshotAid",    "Profiles.screenshotAid",
    "Doc.historyScreenshotAid",  "InspectorSections.screenshotAid", "QAShots.screenshotAid",
    "Help.screenshotAid",        "BugReport.screenshotAid",      "FilmstripController.screenshotAid",
    "MarkupsList.screenshotAid", "Legend.screenshotAid",       "KeyboardAids.screenshotAid",
};

}  // namespace

// The spans have the type LaunchHookList takes in its constructor. A step without named entries,
// such as BuildMenu, gets an empty span, and so does a new step until it has a case here.
std::span<const std::string_view> entryOrder(LaunchStep step) {
  switch (step) {
    case LaunchStep::Profiles: return kProfiles;
    case LaunchStep::SignatureVault: return kSignatureVault;
    case LaunchStep::SampleDry: return kSampleDry;
    case LaunchStep::WelcomeForDevelopment: return kWelcome;
    case LaunchStep::Corpus: return kCorpus;
    case LaunchStep::DocToolsLaunch: return kDocToolsLaunch;
    case LaunchStep::SetHooks: return kSetHooks;
    case LaunchStep::DocumentHooks: return kDocumentHooks;
    case LaunchStep::CommonHooks: return kCommonHooks;
    case LaunchStep::OfferCrashReport: return kOfferCrashReport;
    case LaunchStep::AfterLaunchAids: return kAfterLaunchAids;
    default: return {};
  }
}

std::span<const std::string_view> captureAidOrder() { return kCaptureAids; }

bool LaunchPlan::has(LaunchStep s) const { return std::find(steps.begin(), steps.end(), s) != steps.end(); }

namespace {

// The runs come out in the fixed order written here, not in that of the command line: "--textsel"
// given before "--screenshot" still follows it. Several flags give several runs, and only the
// first value of a flag is used.
std::vector<FlagRun> flagRuns(const LaunchArgs& args) {
  std::vector<FlagRun> out;
  // A flag whose value is missing does nothing.
  if (auto v = args.values("--screenshot"); v && !v->empty()) out.push_back({"--screenshot", v->front(), 4.0});
  for (std::string_view flag : {"--exportflat", "--importbtx"})
    if (auto v = args.values(flag); v && !v->empty()) out.push_back({std::string(flag), v->front(), 3.0});
  // These two are switches, so their presence is enough and the value stays empty.
  for (std::string_view flag : {"--textsel", "--printtest"})
    if (args.has(flag)) out.push_back({std::string(flag), "", 3.0});
  return out;
}

}  // namespace

// Steps are appended in the order they are to run. With no path, reopenDocuments set and the tool
// palette hidden, the plan has fourteen steps: the eight opening ones, ReopenSession, the three
// from ReopenAutosaves to WelcomeOrOpenPanel, then ToolKeyMonitor and AfterLaunchAids.
LaunchPlan planLaunch(const LaunchArgs& args, const LaunchContext& context) {
  LaunchPlan plan;
  // Set before the path is looked at, so that the plan that stops at a missing file carries it
  // too.
  plan.hardTimeoutFlag = args.hardTimeoutFlag();
  auto& s = plan.steps;
  s = {LaunchStep::BuildMenu,  LaunchStep::KeyboardNavigation,    LaunchStep::Profiles, LaunchStep::SignatureVault,
       LaunchStep::SampleDry, LaunchStep::WelcomeForDevelopment, LaunchStep::Corpus,   LaunchStep::DocToolsLaunch};
  // SampleDry was put into the list just above, so the search finds it and the token step lands
  // between SignatureVault and SampleDry.
  if (args.has("--sync-token")) s.insert(std::find(s.begin(), s.end(), LaunchStep::SampleDry), LaunchStep::StoreSyncToken);

  plan.path = args.firstPath();
  if (plan.path) {
    // Without a probe the path counts as missing.
    PathKind kind = context.probe ? context.probe(*plan.path) : PathKind::Missing;
    // A missing path ends the plan here only when a double-dash flag was given; none of the
    // closing steps, such as ReopenAutosaves, is then added. Without such a flag the path goes on
    // to OpenDocument like an existing file.
    if (kind == PathKind::Missing && args.hasDoubleDashFlag()) {
      plan.noSuchFileLine = "[open] no such file: " + *plan.path;
      s.push_back(LaunchStep::NoSuchFile);
      return plan;
    }
    if (kind == PathKind::Folder) s.insert(s.end(), {LaunchStep::OpenSet, LaunchStep::SetHooks});
    else s.insert(s.end(), {LaunchStep::OpenDocument, LaunchStep::DocumentHooks});
    s.push_back(LaunchStep::CommonHooks);
    plan.flagRuns = flagRuns(args);
    if (!plan.flagRuns.empty()) s.push_back(LaunchStep::FlagRuns);
    if (args.unattendedRun()) {
      UnattendedTimer t;
      // Only whether the variable is set counts, so an empty value or "0" shows the windows too.
      t.showWindows = context.env && context.env("QUOVA_SHOW_WINDOWS").has_value();
      t.seconds = Watchdog::benchSeconds(args.benchFull());
      plan.unattended = t;
      s.push_back(LaunchStep::UnattendedRun);
    }
  } else if (context.reopenDocuments) {
    s.push_back(LaunchStep::ReopenSession);
  }

  s.insert(s.end(), {LaunchStep::ReopenAutosaves, LaunchStep::OfferCrashReport, LaunchStep::WelcomeOrOpenPanel});
  if (context.toolPaletteVisible) s.push_back(LaunchStep::ToolPalette);
  s.insert(s.end(), {LaunchStep::ToolKeyMonitor, LaunchStep::AfterLaunchAids});
  return plan;
}

WhenNothingOpen whenNothingIsOpen(bool anyDocumentOpen, bool showWelcomeAtLaunch) {
  if (anyDocumentOpen) return WhenNothingOpen::Nothing;
  return showWelcomeAtLaunch ? WhenNothingOpen::Welcome : WhenNothingOpen::OpenPanel;
}

// Only the exact text "dark" gives Dark; "Dark" and an empty value give Light.
LaunchAppearance screenshotAppearance(std::string_view value) {
  return value == "dark" ? LaunchAppearance::Dark : LaunchAppearance::Light;
}

// Cuts the text at each "x" and keeps the parts that read as positive numbers; exactly two must
// remain. "1440x900" gives 1440 and 900, "1440" and "1440x900x2" give nothing, and so does
// "0x900", because the 0 is dropped.
std::optional<ScreenshotSize> parseScreenshotSize(std::string_view text) {
  std::vector<double> numbers;
  size_t start = 0;
  // The bound includes text.size(), where substr still answers an empty part; one further it would
  // throw. The last part sets start to size + 1, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('x', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (!part.empty()) {
      // from_chars does not accept a leading plus, so one is taken off. A part that was only "+"
      // is then empty and fails the check below.
      if (part.front() == '+') part.remove_prefix(1);
      double v = 0;
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      // A size is a finite, positive number of points; anything else counts as unreadable.
      if (!part.empty() && ec == std::errc() && ptr == part.data() + part.size() && std::isfinite(v) && v > 0)
        numbers.push_back(v);
    }
    start = end + 1;
  }
  if (numbers.size() != 2) return std::nullopt;
  return ScreenshotSize{numbers[0], numbers[1]};
}

// Keeps the maxY edge of the current frame in place while the size changes: with maxY() at 800 and
// a height of 900, the new y is -100. Without a visible area both limits are 0, so any positive
// size counts as unconstrained. A size equal to the visible area still fits.
ScreenshotWindow screenshotWindow(ScreenshotSize size, const WindowFrame& current,
                                  const std::optional<WindowFrame>& visibleArea) {
  double visibleWidth = visibleArea ? visibleArea->width : 0;
  double visibleHeight = visibleArea ? visibleArea->height : 0;
  ScreenshotWindow out;
  out.unconstrained = size.width > visibleWidth || size.height > visibleHeight;
  out.frame = {current.x, current.maxY() - size.height, size.width, size.height};
  out.fitToScreen = !out.unconstrained;
  return out;
}

// The whole text has to be one decimal number: "+12" gives 12 and "-5" gives -5, while "12px", "
// 12", an empty text and a number too large for long long give nothing.
std::optional<long long> parseLaunchInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Stops a lone "+" and a doubled one, as in "++5", once the first plus is gone.
  if (text.empty() || text.front() == '+') return std::nullopt;
  long long v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace quova

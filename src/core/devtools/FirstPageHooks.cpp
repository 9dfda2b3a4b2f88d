/*
 * Turns launch flags into the one developer action of a window. pick scans the fixed table, and
 * runChain asks the registered hooks of other subsystems. Only the caller's benched flag links the
 * two: pick does not touch it, so a caller that ran a picked hook has to set it to keep the chain
 * from running.
 */
#include "core/devtools/FirstPageHooks.hpp"

namespace quova::FirstPageHooks {

namespace {

struct Row {
  Hook hook;
  std::string_view flag;
  bool takesArgument;
};

// Row order is priority: with --legend and --bench both given, Bench is picked, whatever their
// order among the arguments.
constexpr Row kRows[] = {
    {Hook::Bench, "--bench", false},         {Hook::Autolink, "--autolink", false},
    {Hook::Slip, "--slip", true},            {Hook::Selftest, "--selftest", false},
    {Hook::Labels, "--labels", true},        {Hook::Outline, "--outline", false},
    {Hook::PageOps, "--pageops", true},      {Hook::Legend, "--legend", false},
    {Hook::RevisionCloud, "--revcloud", false}, {Hook::Stamp, "--stamp", true},
    {Hook::Compare, "--compare", true},
};

}  // namespace

std::optional<Pick> pick(const LaunchArgs& args) {
  for (const auto& row : kRows) {
    // A missing argument does not end the search: with --slip last and --legend before it, Slip is
    // passed over and Legend is picked.
    if (!row.takesArgument) {
      if (args.has(row.flag)) return Pick{row.hook, std::string(row.flag), std::nullopt};
    } else if (auto argument = args.after(row.flag)) {
      return Pick{row.hook, std::string(row.flag), std::move(argument)};
    }
  }
  return std::nullopt;
}

std::string selftestCall(const LaunchArgs& args) {
  auto flag = [&args](std::string_view f) { return args.has(f) ? std::string("true") : std::string("false"); };
  return "window.quova.selftest(" + flag("--flatten") + ", " + flag("--columns") + ", " + flag("--measure") + ")";
}

std::expected<Json, std::string> labelsMap(std::string_view text) {
  auto parsed = json::parseChecked(text);
  // Only excess depth is reported. Other unparsable text, and valid JSON that is no object, such
  // as [1], gives an empty object.
  if (!parsed && json::nestedDeeperThan(text, json::kMaxDepth)) return std::unexpected(parsed.error());
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

namespace {
constexpr std::string_view kChain[] = {
    "Doc.runFormDevFlags",     "Doc.runLinkDevFlags",    "Corpus.pageShown",         "Doc.runBookmarkDevFlag",
    "Doc.runSignatureDevFlag", "Doc.runEditOpsDevFlag",  "Doc.runSequenceDevFlags",  "Doc.runHistoryDevFlag",
    "DigitalSign.devLaunch",   "Doc.runPageScriptDevFlag", "Compact.runDevFlag",     "Doc.runXlsxDevFlag",
    "ListViews.runDevFlag",    "RevuProfiles.runDevFlag", "Doc.runDxfDevFlag",       "Doc.runModelDeltaDevFlag",
    "Doc.runPrintDevAid",
    "Doc.runExchangeDevFlag",
    "Doc.runSpaceDevFlags",
    "PageTools.devLaunch",
};
}  // namespace

std::span<const std::string_view> chainOrder() { return kChain; }

std::optional<std::string_view> runChain(bool& benched, const Chain& chain) {
  if (benched) return std::nullopt;
  auto taken = chain.first();
  // When no hook answers, benched stays false and a later call asks the chain again.
  if (taken) benched = true;
  return taken;
}

}  // namespace quova::FirstPageHooks

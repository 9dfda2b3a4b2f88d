#include "app/devtools/LaunchHookChain.hpp"

#include <cstdio>
#include <string>

#include "app/devtools/ModelDeltaCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/devtools/FirstPageHooks.hpp"

namespace quova::LaunchHookChain {

namespace {

// A developer check whose subsystem is not part of this build: the run ends with a failure status
// at once instead of waiting for the hard timeout.
void unavailable(const std::string& flag) {
  std::fprintf(stderr, "[devtools] %s has nothing to run in this build\n", flag.c_str());
  AppDelegate::shared().terminate(1);
}

// The checks of the table, each owned by its subsystem.
void runPageOps(Doc&, const std::string& spec, bool save) { unavailable("--pageops"); }
void runLegendDevCheck(Doc&) { unavailable("--legend"); }
void runRevisionDevCheck(Doc&) { unavailable("--revcloud"); }
void stampSelfTest(Doc&, const std::string& name) { unavailable("--stamp"); }
void runCompareDevCheck(Doc&, const std::string& other) { unavailable("--compare"); }

// The hooks of the other subsystems: each answers whether its flag was present and it ran.
bool runFormDevFlags(Doc&) { return false; }
bool runLinkDevFlags(Doc&) { return false; }
bool corpusPageShown(Doc&) { return false; }
bool runBookmarkDevFlag(Doc&) { return false; }
bool runSignatureDevFlag(Doc&) { return false; }
bool runEditOpsDevFlag(Doc&) { return false; }
bool runSequenceDevFlags(Doc&) { return false; }
bool runHistoryDevFlag(Doc&) { return false; }
bool digitalSignDevLaunch(Doc&) { return false; }
bool runPageScriptDevFlag(Doc&) { return false; }
bool compactRunDevFlag(Doc&) { return false; }
bool runXlsxDevFlag(Doc&) { return false; }
bool listViewsRunDevFlag(Doc&) { return false; }
bool revuProfilesRunDevFlag(Doc&) { return false; }
bool runDxfDevFlag(Doc&) { return false; }
bool runModelDeltaDevFlag(Doc& doc) { return ModelDeltaCheck::run(doc); }

}  // namespace

void firstPage(Doc& doc) {
  if (doc.benched) return;
  using FirstPageHooks::Hook;
  if (auto pick = FirstPageHooks::pick(AppDelegate::shared().args())) {
    const std::string argument = pick->argument.value_or("");
    switch (pick->hook) {
      case Hook::PageOps:
        doc.benched = true;
        return runPageOps(doc, argument, true);
      case Hook::Legend:
        doc.benched = true;
        return runLegendDevCheck(doc);
      case Hook::RevisionCloud:
        doc.benched = true;
        return runRevisionDevCheck(doc);
      case Hook::Stamp:
        doc.benched = true;
        return stampSelfTest(doc, argument);
      case Hook::Compare:
        doc.benched = true;
        return runCompareDevCheck(doc, argument);
      default:
        return;  // one of the controller's own hooks
    }
  }
  const FirstPageHooks::Seam chain[] = {
      {"Doc.runFormDevFlags", [&doc] { return runFormDevFlags(doc); }},
      {"Doc.runLinkDevFlags", [&doc] { return runLinkDevFlags(doc); }},
      {"Corpus.pageShown", [&doc] { return corpusPageShown(doc); }},
      {"Doc.runBookmarkDevFlag", [&doc] { return runBookmarkDevFlag(doc); }},
      {"Doc.runSignatureDevFlag", [&doc] { return runSignatureDevFlag(doc); }},
      {"Doc.runEditOpsDevFlag", [&doc] { return runEditOpsDevFlag(doc); }},
      {"Doc.runSequenceDevFlags", [&doc] { return runSequenceDevFlags(doc); }},
      {"Doc.runHistoryDevFlag", [&doc] { return runHistoryDevFlag(doc); }},
      {"DigitalSign.devLaunch", [&doc] { return digitalSignDevLaunch(doc); }},
      {"Doc.runPageScriptDevFlag", [&doc] { return runPageScriptDevFlag(doc); }},
      {"Compact.runDevFlag", [&doc] { return compactRunDevFlag(doc); }},
      {"Doc.runXlsxDevFlag", [&doc] { return runXlsxDevFlag(doc); }},
      {"ListViews.runDevFlag", [&doc] { return listViewsRunDevFlag(doc); }},
      {"RevuProfiles.runDevFlag", [&doc] { return revuProfilesRunDevFlag(doc); }},
      {"Doc.runDxfDevFlag", [&doc] { return runDxfDevFlag(doc); }},
      {"Doc.runModelDeltaDevFlag", [&doc] { return runModelDeltaDevFlag(doc); }},
  };
  FirstPageHooks::runChain(doc.benched, chain);
}

}  // namespace quova::LaunchHookChain

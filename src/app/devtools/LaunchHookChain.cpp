#include "app/devtools/LaunchHookChain.hpp"

#include <cstdio>
#include <string>

#include "app/shell/AppServices.hpp"
#include "core/devtools/FirstPageHooks.hpp"

namespace quova::LaunchHookChain {

namespace {

// A developer check whose subsystem is not part of this build: the run ends with a failure status
// at once instead of waiting for the hard timeout.
void unavailable(AppServices& app, const std::string& flag) {
  std::fprintf(stderr, "[devtools] %s has nothing to run in this build\n", flag.c_str());
  app.terminate(1);
}

// The hooks of the other subsystems, none of which is part of this build: each answers whether its
// flag was present and it ran.
bool notBuilt() { return false; }

}  // namespace

void firstPage(AppServices& app, bool& ran, const WindowHooks& hooks) {
  if (ran) return;
  using FirstPageHooks::Hook;
  if (auto pick = FirstPageHooks::pick(app.args())) {
    if (pick->hook == Hook::Legend && hooks.legend) {
      ran = true;
      return hooks.legend();
    }
    switch (pick->hook) {
      case Hook::PageOps:
      case Hook::Legend:
      case Hook::RevisionCloud:
      case Hook::Stamp:
      case Hook::Compare:
        // The checks of the table, each owned by its subsystem.
        ran = true;
        return unavailable(app, pick->flag);
      default:
        return;  // one of the window's own hooks
    }
  }
  const FirstPageHooks::Seam chain[] = {
      {"Doc.runFormDevFlags", notBuilt},      {"Doc.runLinkDevFlags", hooks.links ? hooks.links : std::function<bool()>(notBuilt)},
      {"Corpus.pageShown", notBuilt},         {"Doc.runBookmarkDevFlag", hooks.bookmarks ? hooks.bookmarks : std::function<bool()>(notBuilt)},
      {"Doc.runSignatureDevFlag", notBuilt},  {"Doc.runEditOpsDevFlag", hooks.editOps ? hooks.editOps : std::function<bool()>(notBuilt)},
      {"Doc.runSequenceDevFlags", hooks.sequence ? hooks.sequence : std::function<bool()>(notBuilt)},  {"Doc.runHistoryDevFlag", hooks.history ? hooks.history : std::function<bool()>(notBuilt)},
      {"DigitalSign.devLaunch", notBuilt},    {"Doc.runPageScriptDevFlag", notBuilt},
      {"Compact.runDevFlag", notBuilt},       {"Doc.runXlsxDevFlag", hooks.xlsx ? hooks.xlsx : std::function<bool()>(notBuilt)},
      {"ListViews.runDevFlag", hooks.listView ? hooks.listView : std::function<bool()>(notBuilt)},     {"RevuProfiles.runDevFlag", notBuilt},
      {"Doc.runDxfDevFlag", hooks.dxf ? hooks.dxf : std::function<bool()>(notBuilt)},      {"Doc.runModelDeltaDevFlag", hooks.modelDelta ? hooks.modelDelta : std::function<bool()>(notBuilt)},
      {"SplitMenu.devLaunch", hooks.split ? hooks.split : std::function<bool()>(notBuilt)},
  };
  FirstPageHooks::runChain(ran, chain);
}

}  // namespace quova::LaunchHookChain

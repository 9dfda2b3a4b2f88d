#pragma once
// The offer, once at launch, to report the crash report this application kept after its last crash:
// an alert ("Send…", "Not Now", "Never Ask") 2 s after the launch, as a sheet on the focused document
// window, or modal for the application when no document window is focused. While that window shows
// another sheet the alert waits, a second at a time; after 20 tries it shows on its own, never as a
// sheet over a sheet. "Send…" opens the Report a Bug sheet with the crash report.
//
// Main thread.
#include <memory>

#include "core/foundation/Lifetime.hpp"
#include "core/support/BugReportFollowUp.hpp"

namespace quova {

class AppServices;
class ListAlert;

namespace CrashOffer {

// Finds the crash report to offer (keeping its date, outside a developer run) and asks later. `alive`
// is the application's: nothing is asked once it has gone.
void offer(AppServices& app, Lifetime::Witness alive, const BugReportFollowUp::OfferRun& run);

// The alert shown now, if any.
ListAlert* shownAlert();

}  // namespace CrashOffer
}  // namespace quova

/*
 * Runs the crash offer as a chain of main loop callbacks: `offer` looks for a crash once and
 * starts a timer, `crashOfferAsk` decides how the alert can appear or starts another timer, and
 * `crashOfferAnswered` acts on the button. The alert lives in one static slot, which is also what
 * `shownAlert` reads. Each callback holds the application by plain reference, so the `alive`
 * witness has to be tested before that reference is used.
 */
#include "app/support/CrashOffer.hpp"

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "app/support/BugReportSheet.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova::CrashOffer {

namespace {

// A function static holds the alert between callbacks, since nothing else owns it. An empty slot
// means no alert is up.
std::unique_ptr<ListAlert>& crashOfferShown() {
  static std::unique_ptr<ListAlert> alert;
  return alert;
}

// Buttons answer as offsets from `ListAlert::first` in the order they were passed: +0 sends, +1 is
// Not Now and changes nothing, +2 stores the refusal. The refusal needs no `alive` test because it
// doesn't touch `app`.
void crashOfferAnswered(AppServices& app, Lifetime::Witness alive, const BugReport::Crash& crash, int response) {
  if (response == ListAlert::first) {
    if (alive) BugReportSheet::show(app.focusedDoc(), crash.url);
  } else if (response == ListAlert::first + 2) {
    BugReport::setNeverAskAfterCrash(Settings::store(), true);
  }
}

void crashOfferAsk(AppServices& app, Lifetime::Witness alive, BugReport::Crash crash, int attempt) {
  if (!alive) return;
  auto doc = app.focusedDoc();
  const bool sheet = doc && Sheet::isShowingSheet(doc->window());
  auto way = BugReportFollowUp::askWay(doc != nullptr, sheet, attempt);
  if (way == BugReportFollowUp::AskWay::later) {
    // The crash is copied into the timer, so it outlasts this call. A first try at attempt 0 that
    // must wait comes back as attempt 1, and that count is what lets `askWay` stop waiting.
    Glib::signal_timeout().connect_once([&app, alive, crash, attempt] { crashOfferAsk(app, alive, crash, attempt + 1); },
                                        static_cast<unsigned>(BugReportFollowUp::kAskAgain.count()));
    return;
  }
  const double millis = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(crash.date.time_since_epoch()).count());
  auto text = BugReportFollowUp::crashAlert(unicode::dateText(millis, unicode::DateStyle::mediumDate));
  Gtk::Window* parent = way == BugReportFollowUp::AskWay::sheet ? &doc->window() : nullptr;
  auto& shown = crashOfferShown();
  // An alert already up wins and this offer is dropped; assigning over the slot would destroy the
  // open one.
  if (shown) return;
  shown = std::make_unique<ListAlert>(parent, text.title, text.text, nullptr,
                                      std::vector<std::string>{std::string(BugReportFollowUp::kSendButton),
                                                               std::string(BugReportFollowUp::kNotNowButton),
                                                               std::string(BugReportFollowUp::kNeverAskButton)},
                                      1);
  ListAlert* alert = shown.get();
  alert->onEnd = [&app, alive, crash, alert](int response) {
    // This closure is stored inside the alert, so destroying the alert here would destroy the code
    // still running. Moving it out empties the slot at once, while the shared pointer keeps it
    // alive until the queued call is done.
    auto& current = crashOfferShown();
    // The alert goes on a later turn; the answer may open the report sheet now.
    if (current.get() == alert) runOnMain([gone = std::shared_ptr<ListAlert>(std::move(current))] {});
    crashOfferAnswered(app, alive, crash, response);
  };
  alert->begin();
}

}  // namespace

ListAlert* shownAlert() { return crashOfferShown().get(); }

void offer(AppServices& app, Lifetime::Witness alive, const BugReportFollowUp::OfferRun& run) {
  auto crash = BugReportFollowUp::crashToOffer(Settings::store(), run, BugReport::Clock::now());
  if (!crash) return;
  Glib::signal_timeout().connect_once([&app, alive, crash = *crash] { crashOfferAsk(app, alive, crash, 0); },
                                      static_cast<unsigned>(BugReportFollowUp::kFirstAsk.count()));
}

}  // namespace quova::CrashOffer

#include "app/devtools/AutosaveSelfTestRun.hpp"

#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/AutosaveSelfTest.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/ModelMirror.hpp"

namespace quova::AutosaveSelfTestRun {

namespace {

namespace fs = std::filesystem;
using WeakDoc = std::weak_ptr<Doc>;

void autosaveTestSay(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

double autosaveTestNow() { return static_cast<double>(g_get_monotonic_time()) / G_USEC_PER_SEC; }

void autosaveTestLater(double seconds, std::function<void()> fn) {
  Glib::signal_timeout().connect_once(std::move(fn), static_cast<unsigned>(seconds * 1000));
}

std::optional<fs::path> autosaveTestCopy(Doc& doc) {
  return doc.url() ? Autosave::existing(*doc.url()) : std::nullopt;
}

// Polls `holds` (the first time at once) until it is true, then runs `then`; past the limit it writes
// the failure and ends the run.
void autosaveTestWait(WeakDoc weak, std::string what, std::function<bool(Doc&)> holds, double began,
                      std::function<void(Doc&)> then) {
  auto doc = weak.lock();
  if (!doc) return;
  switch (AutosaveSelfTest::waitStep(holds(*doc), autosaveTestNow() - began)) {
    case AutosaveSelfTest::Wait::Done:
      then(*doc);
      return;
    case AutosaveSelfTest::Wait::GiveUp:
      autosaveTestSay(AutosaveSelfTest::timedOutLine(what));
      doc->app().terminate(1);
      return;
    case AutosaveSelfTest::Wait::Again:
      autosaveTestLater(AutosaveSelfTest::kPollSeconds, [weak, what = std::move(what), holds = std::move(holds), began,
                                                         then = std::move(then)]() mutable {
        autosaveTestWait(weak, std::move(what), std::move(holds), began, std::move(then));
      });
      return;
  }
}

void autosaveTestSaveAndReport(Doc& doc) {
  doc.save();
  autosaveTestWait(doc.weak_from_this(), "the save", [](Doc& d) { return !d.isDirty(); }, autosaveTestNow(),
                   [](Doc& d) {
                     WeakDoc weak = d.weak_from_this();
                     autosaveTestLater(AutosaveSelfTest::kReportDelaySeconds, [weak] {
                       auto doc = weak.lock();
                       if (!doc) return;
                       autosaveTestSay(AutosaveSelfTest::afterSaveLine(autosaveTestCopy(*doc).has_value()));
                       doc->app().terminate(0);
                     });
                   });
}

void autosaveTestRecoveryCheck(Doc& doc) {
  WeakDoc weak = doc.weak_from_this();
  doc.evaluateText(std::string(AutosaveSelfTest::contentsScript()), [weak](std::optional<std::string> contents) {
    auto d = weak.lock();
    if (!d) return;
    autosaveTestSay(AutosaveSelfTest::recoveredLine(d->isDirty(), contents));
    autosaveTestSaveAndReport(*d);
  });
}

void autosaveTestWriteCheck(Doc& doc, std::string mode) {
  doc.call(std::string(AutosaveSelfTest::markScript()));
  const double began = autosaveTestNow();
  autosaveTestWait(
      doc.weak_from_this(), "the autosave", [](Doc& d) { return d.isDirty() && autosaveTestCopy(d).has_value(); },
      began, [mode = std::move(mode), began](Doc& d) {
        const fs::path copy = *autosaveTestCopy(d);
        std::error_code ec;
        std::uintmax_t bytes = fs::file_size(copy, ec);
        if (ec) bytes = 0;
        const std::string line = AutosaveSelfTest::autosaveLine(copy, bytes, autosaveTestNow() - began);
        // An abrupt end: the copy stays behind and the document unsaved, for a later run to recover.
        if (AutosaveSelfTest::endsAfterWrite(mode)) Watchdog::fire(line, 0);
        autosaveTestSay(line);
        autosaveTestSaveAndReport(d);
      });
}

}  // namespace

bool pageShown(Doc& doc) {
  const auto mode = AutosaveSelfTest::mode(doc.app().args());
  switch (AutosaveSelfTest::take(mode, doc.url().has_value(), doc.recoveredFromAutosave())) {
    case AutosaveSelfTest::Take::Decline:
      return false;
    case AutosaveSelfTest::Take::TakeOnly:
      return true;
    case AutosaveSelfTest::Take::RecoveryCheck:
      // The sheet shows before the engine has handed over the recovered markups (much later on a busy
      // machine): the check waits until the window has them and knows the document is changed. One that
      // never becomes changed is a failure of the recovery, told as the wait running out.
      autosaveTestWait(
          doc.weak_from_this(), "the recovered markups",
          [](Doc& d) { return d.isDirty() && d.mirror().modelRev().has_value() && !d.mirror().modelLoading(); },
          autosaveTestNow(), autosaveTestRecoveryCheck);
      return true;
    case AutosaveSelfTest::Take::WriteCheck:
      autosaveTestWriteCheck(doc, *mode);
      return true;
  }
  return false;
}

}  // namespace quova::AutosaveSelfTestRun

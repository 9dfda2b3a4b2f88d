/*
 * Carries out a document's revision commands: it opens the dialog and the two sheets, gives them
 * their way to the engine, and applies what they return. The sheets get a host of callbacks that
 * hold the document weakly, so an answer arriving after it has closed does nothing. One dialog,
 * one schedule sheet and one detection sheet can be open at a time, and none opens while the
 * document shows a sheet. Each is released on a later turn after it ends, guarded by alive_
 * because those callbacks also hold a plain this.
 */
#include "app/revisions/DocRevisions.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/revisions/RevisionDialog.hpp"
#include "app/revisions/DetectRevisionsSheet.hpp"
#include "app/revisions/RevisionScheduleSheet.hpp"
#include "core/sets/SetJobs.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/sheetindex/DetectRevisions.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {

DocRevisions::DocRevisions(Doc& doc) : doc_(doc) {}

DocRevisions::~DocRevisions() = default;

void DocRevisions::beep() { gtk_widget_error_bell(GTK_WIDGET(doc_.window().gobj())); }

// Until the document is ready the answer is an empty object, given at once; otherwise it comes
// later from the page. Callers have to cope with both.
void DocRevisions::loadRevisions(std::function<void(Json)> done) {
  if (!doc_.isReady()) return done(Json::object());
  doc_.evaluateText(Revisions::readScript,
                    [done = std::move(done)](std::optional<std::string> answer) { done(Revisions::scheduleObject(answer)); });
}

void DocRevisions::chooseRevisionCloud() { doc_.commands().chooseTool("revcloud", false); }

void DocRevisions::insertRevisionSchedule() {
  if (!doc_.url()) return;
  doc_.call(Revisions::insertScheduleScript);
}

void DocRevisions::setTagRevision(const Json& patch) { doc_.call(Revisions::setTagScript(doc_.selection(), patch)); }

// Works in three steps: read the schedule to suggest a number, ask the user, then add the revision
// and tag the selection. The document is locked again at each step, since it may close while the
// dialog is open.
void DocRevisions::newRevisionForSelection() {
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  loadRevisions([weak](Json object) {
    auto doc = weak.lock();
    if (!doc) return;
    std::vector<Json> schedule;
    // Without a schedule the list stays empty, and the suggested number comes from that.
    if (const Json* list = json::array(object, "schedule")) schedule.assign(list->begin(), list->end());
    doc->revisions().askRevision("New Revision", Revisions::nextNumber(schedule), [weak](const Json& entry) {
      auto doc = weak.lock();
      if (!doc) return;
      // The selection is read when the dialog is confirmed, not when the command was chosen.
      doc->pageAsync(Revisions::addAndTagBody, {{"entry", entry}, {"ids", doc->selection()}},
                     [weak](std::optional<Json> value, std::optional<std::string> error) {
                       auto doc = weak.lock();
                       // An answer without an added number counts as a failure, just like an
                       // error.
                       if (doc && (error || !Revisions::addedNumber(value))) doc->revisions().beep();
                     });
    });
  });
}

void DocRevisions::askRevision(const std::string& title, const std::string& suggested,
                               std::function<void(const Json& entry)> done) {
  if (dialog_ || doc_.showsSheet()) return;
  dialog_ = std::make_unique<RevisionDialog>(&doc_.window(), title, "New revision clouds are tagged with this revision.",
                                             suggested, std::move(done));
  std::weak_ptr<bool> alive = alive_;
  dialog_->onEnded = [this, alive] {
    // Resetting here would destroy the dialog, and with it this very callback, while it is still
    // running. The weak alive is tested first, because this may have gone by the later turn.
    RevisionDialog::releaseLater([this, alive] {
      if (alive.lock()) dialog_.reset();
    });
  };
  dialog_->begin();
}

void DocRevisions::showRevisionSchedule() {
  if (!doc_.url() || doc_.showsSheet() || sheet_) return;
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  RevisionScheduleSheet::Host host;
  host.load = [weak](std::function<void(Json)> done) {
    if (auto doc = weak.lock()) doc->revisions().loadRevisions(std::move(done));
  };
  host.pageAsync = [weak](const std::string& body, const Json& arguments, RevisionScheduleSheet::AsyncDone done) {
    if (auto doc = weak.lock()) doc->pageAsync(body, arguments, std::move(done));
  };
  host.call = [weak](const std::string& js) {
    if (auto doc = weak.lock()) doc->call(js);
  };
  host.beep = [weak] {
    if (auto doc = weak.lock()) doc->revisions().beep();
  };
  sheet_ = std::make_shared<RevisionScheduleSheet>(doc_.window(), std::move(host));
  std::weak_ptr<bool> alive = alive_;
  sheet_->onEnded = [this, alive] {
    // The sheet is gone for the user at once; the object follows once its buttons are done with.
    closing_ = std::move(sheet_);
    RevisionDialog::releaseLater([this, alive] {
      if (alive.lock()) closing_.reset();
    });
  };
  sheet_->show();
}

bool DocRevisions::isSet() const { return doc_.set().folder().has_value() && !doc_.set().files().empty(); }

void DocRevisions::detectRevisions() {
  if (!doc_.url() || doc_.showsSheet() || detect_) return;
  // Decided once and captured by both read and apply, so a proposal read from a set is also
  // applied to the set, even if the files change in between.
  const bool set = isSet();
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  DetectRevisionsSheet::Host host;
  host.read = [weak, set](DetectRevisionsSheet::Answer done) {
    auto doc = weak.lock();
    if (!doc) return;
    // A single document is read from its open page, so it needs neither a save nor a place in the
    // job queue.
    if (!set) return doc->pageAsync(DetectRevisions::findBody, Json::object(), std::move(done));
    // The set is read from the saved files: a save that does not happen ends the reading with why.
    doc->saveThen([weak, done] {
      auto doc = weak.lock();
      if (!doc) return;
      doc->set().jobs().enqueue([weak, done](std::function<void()> finish) {
        auto doc = weak.lock();
        // The job has to finish even when the document has gone, or the queue would go on waiting
        // for it.
        if (!doc) return finish();
        Json files = doc->set().jobs().fileArgs(doc->set().files());
        doc->pageAsync(DetectRevisions::setFindBody, {{"files", std::move(files)}},
                       [done, finish](std::optional<Json> value, std::optional<std::string> error) {
                         // The sheet gets its answer before the job is finished and the queue is
                         // let go on.
                         done(std::move(value), std::move(error));
                         finish();
                       });
      });
    }, [done] { done(std::nullopt, std::string(DetectRevisions::notSavedError)); });
  };
  host.apply = [weak, set](const Json& args) {
    if (auto doc = weak.lock()) doc->revisions().applyDetected(args, set);
  };
  host.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  detect_ = std::make_shared<DetectRevisionsSheet>(doc_.window(), std::move(host), set, doc_.set().files().size());
  std::weak_ptr<bool> alive = alive_;
  detect_->onEnded = [this, alive] {
    // Keeps the object alive past this callback: applyAction() still calls the host's apply after
    // the sheet has ended.
    detectClosing_ = std::move(detect_);
    RevisionDialog::releaseLater([this, alive] {
      if (alive.lock()) detectClosing_.reset();
    });
  };
  detect_->start();
}

// One document is changed through its page, and the outcome goes to standard error alone. A set
// goes through a job over all its files, which ends with a report to the user.
void DocRevisions::applyDetected(const Json& args, bool set, std::function<void()> done) {
  if (!set) {
    doc_.pageAsync(DetectRevisions::applyBody, {{"o", args}}, [](std::optional<Json> value, std::optional<std::string> error) {
      std::string line = "[detectrevisions] applied " + Doc::json(value ? *value : Json::object());
      if (error) line += " error " + *error;
      std::fprintf(stderr, "%s\n", line.c_str());
    });
    return;
  }
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  auto& jobs = doc_.set().jobs();
  jobs.run("Applying revisions", "Updating", jobs.fileArgs(doc_.set().files()), args, DetectRevisions::setApplyBody,
           [weak, done = std::move(done)](std::vector<Json> results, Json info) {
             // Logged before the document is looked up, so the line is written even if the window
             // has closed; done also runs in that case.
             std::fprintf(stderr, "[detectrevisions] applied set %s\n", Doc::json(DetectRevisions::loggedInfo(info)).c_str());
             if (auto doc = weak.lock()) {
               const auto report = DetectRevisions::setReport(results, info);
               doc->set().jobs().report(report.title, report.message);
             }
             if (done) done();
           });
}

// Does nothing unless the environment variable is set. The schedule opens after 2.5 s and is
// captured at 3.6 s, which leaves it 1.1 s to load and draw.
void DocRevisions::screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (!g_getenv("QUOVA_SCREENSHOT_REVISIONS")) return;
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once(
      [weak] {
        if (auto d = weak.lock()) d->revisions().showRevisionSchedule();
      },
      2500);
  Glib::signal_timeout().connect_once(
      [weak, out] {
        auto d = weak.lock();
        RevisionScheduleSheet* sheet = d ? d->revisions().scheduleSheet() : nullptr;
        if (!sheet) return;
        auto texture = WidgetCapture::texture(sheet->window());
        if (!texture) return;
        std::string path = out;
        // Turns "a.png" into "a-sheet.png". The replacement is 10 characters long and itself ends
        // in ".png", so the search resumes 10 further on; resuming sooner would find it again
        // without end.
        for (auto at = path.find(".png"); at != std::string::npos; at = path.find(".png", at + 10)) path.replace(at, 4, "-sheet.png");
        texture->save_to_png(path);
        std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
        sheet->doneAction();
      },
      3600);
}

}  // namespace quova

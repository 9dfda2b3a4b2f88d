#include "app/revisions/DocRevisions.hpp"

#include <glibmm/main.h>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/revisions/RevisionDialog.hpp"
#include "app/revisions/RevisionScheduleSheet.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {

DocRevisions::DocRevisions(Doc& doc) : doc_(doc) {}

DocRevisions::~DocRevisions() = default;

void DocRevisions::beep() { gtk_widget_error_bell(GTK_WIDGET(doc_.window().gobj())); }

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

void DocRevisions::newRevisionForSelection() {
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  loadRevisions([weak](Json object) {
    auto doc = weak.lock();
    if (!doc) return;
    std::vector<Json> schedule;
    if (const Json* list = json::array(object, "schedule")) schedule.assign(list->begin(), list->end());
    doc->revisions().askRevision("New Revision", Revisions::nextNumber(schedule), [weak](const Json& entry) {
      auto doc = weak.lock();
      if (!doc) return;
      doc->pageAsync(Revisions::addAndTagBody, {{"entry", entry}, {"ids", doc->selection()}},
                     [weak](std::optional<Json> value, std::optional<std::string> error) {
                       auto doc = weak.lock();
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

}  // namespace quova

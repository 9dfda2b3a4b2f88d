#pragma once
// The revisions of a document window: reading the engine's revision schedule, the Revision Cloud tool,
// the live schedule table, re-tagging the selected clouds, a new revision for the selection, the
// revision dialog and the Revision Schedule sheet. The engine keeps the schedule, the current revision
// and the clouds' tags in the document; nothing here stores them.
//
// Main thread. One per document window, made and released with it; what outlives a turn of the main
// loop holds the document weakly and ends quietly once the window has gone.
#include <functional>
#include <memory>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;
class RevisionDialog;
class RevisionScheduleSheet;
class DetectRevisionsSheet;

class DocRevisions {
 public:
  explicit DocRevisions(Doc& doc);
  ~DocRevisions();
  DocRevisions(const DocRevisions&) = delete;
  DocRevisions& operator=(const DocRevisions&) = delete;

  // Hands `done` the schedule object: at once an empty one before the engine is ready, else the engine's
  // answer read as a JSON object (an empty object when it is none).
  void loadRevisions(std::function<void(Json)> done);
  // Arms the Revision Cloud tool for one cloud.
  void chooseRevisionCloud();
  // Places the live schedule table on the sheet shown; nothing without a file.
  void insertRevisionSchedule();
  // Re-tags the selected clouds: {"number"}, {"shape"} or {"description"}.
  void setTagRevision(const Json& patch);
  // Asks for a new revision (numbered after the latest) and tags the selected clouds with it; a
  // revision the engine does not add sounds the bell.
  void newRevisionForSelection();
  // The revision dialog on the window; `done` gets the entry on Add.
  void askRevision(const std::string& title, const std::string& suggested, std::function<void(const Json& entry)> done);
  // The Revision Schedule sheet; nothing without a file or while the window shows a sheet.
  void showRevisionSchedule();

  // The Detect Revisions sheet, reading the document or, when the window has a set open, every file of
  // the set; nothing without a file or while the window shows a sheet.
  void detectRevisions();
  // Applies a proposal's arguments: to the document as one undo step, or (`set`) to every file of the
  // window's set as a set job with its report; `done` runs after the report of a set.
  void applyDetected(const Json& args, bool set, std::function<void()> done = {});
  // Whether the window has a set open with files.
  bool isSet() const;
  DetectRevisionsSheet* detectSheet() { return detect_.get(); }

  // The Revision Schedule capture of a developer run: with QUOVA_SCREENSHOT_REVISIONS set, the sheet
  // opens 2.5 s after launch and 1.1 s later its window alone is written to `out` with ".png" made
  // "-sheet.png", "[screenshot] <path> <w>x<h>" goes to standard error and the sheet ends.
  static void screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out);

  // The sheet and the dialog shown now, if any.
  RevisionScheduleSheet* scheduleSheet() { return sheet_.get(); }
  RevisionDialog* dialog() { return dialog_.get(); }

 private:
  void beep();
  Doc& doc_;
  std::shared_ptr<RevisionScheduleSheet> sheet_;
  // A sheet that has ended, until GTK is done with its buttons.
  std::shared_ptr<RevisionScheduleSheet> closing_;
  std::unique_ptr<RevisionDialog> dialog_;
  std::shared_ptr<DetectRevisionsSheet> detect_;
  std::shared_ptr<DetectRevisionsSheet> detectClosing_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quova

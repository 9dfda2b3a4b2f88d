#include <gtest/gtest.h>

#include <set>

#include "core/navigation/SheetCommands.hpp"

namespace quova {
namespace {

using SheetCmdQuestion = SheetCommands::Question;
using SheetCmdPanel = SheetCommands::FilePanel;

// A window of `count` sheets around the commands: it answers questions and panels as told and keeps
// every engine call, alert and selection it is asked for.
struct SheetCmdWindow {
  // Script and arguments are kept apart, so a test can show that indexes and paths travel as data
  // and are not pasted into the script text.
  struct Call {
    std::string body;
    Json arguments;
  };
  // Also the source of the folder and name stem suggested when sheets are extracted. Resetting it
  // stands for a window without a document.
  std::optional<std::filesystem::path> file = std::filesystem::path("/plans/Plans.pdf");
  long long count = 5;
  long long current = 0;
  std::vector<Json> pages;
  std::vector<Json> markups;
  std::vector<long long> selected;
  bool allowed = true;              // false: the sync link refuses every kind of edit
  std::set<std::string> refusedKinds;  // the kinds it refuses besides
  std::optional<std::string> project;

  int beeps = 0;
  std::vector<std::pair<std::string, std::string>> alerts;
  std::vector<SheetCmdQuestion> questions;
  // The first value is the index of the button pressed, 0 being the one that goes ahead. The
  // second is the place picked in the list, if the question has one.
  SheetCommands::Answer answer{0, std::nullopt};
  std::vector<SheetCmdPanel> panels;
  // No value means the user closed the panel without choosing.
  std::optional<std::filesystem::path> chosen;
  std::vector<Call> calls;
  // When set, each engine call is still recorded but ends with this error.
  std::optional<std::string> engineError;
  // Two layers on purpose: an empty outer value means the commands never touched the selection, an
  // empty inner one that they cleared it.
  std::optional<std::optional<std::vector<long long>>> pending;
  std::optional<std::filesystem::path> exportTarget;
  std::vector<std::string> forgotten;
  bool dirty = false;
  int searchCleared = 0;
  // Missing values are recorded as well, so a test can tell "not given" from a number.
  std::vector<std::pair<std::optional<long long>, std::optional<long long>>> counts;

  // The callbacks capture this window by address, so it must outlive the commands and must not be
  // moved. Calling run on the temporary works because questions, panels and engine calls are
  // answered before run returns, while the shared pointer is still held.
  std::shared_ptr<SheetCommands> commands() {
    SheetCommands::Host h;
    h.file = [this] { return file; };
    h.pageCount = [this] { return count; };
    h.pageIndex = [this] { return current; };
    h.pages = [this] { return pages; };
    h.markups = [this] { return markups; };
    h.selectedSheets = [this] { return selected; };
    // The kind is repeated in the refusal text, which lets a test see which kind the command asked
    // about.
    h.syncRefusal = [this](const std::string& kind) -> std::optional<std::string> {
      if (allowed && !refusedKinds.contains(kind)) return std::nullopt;
      return "refused: " + kind;
    };
    h.syncProject = [this] { return project; };
    h.beep = [this] { ++beeps; };
    h.alert = [this](const std::string& m, const std::string& d) { alerts.emplace_back(m, d); };
    h.ask = [this](const SheetCmdQuestion& q, std::function<void(SheetCommands::Answer)> done) {
      questions.push_back(q);
      auto a = answer;
      // An answer without a place keeps the one the question had preselected, as a user would by
      // just pressing the button.
      if (!a.place) a.place = q.place;
      done(a);
    };
    h.chooseFile = [this](const SheetCmdPanel& p, std::function<void(std::optional<std::filesystem::path>)> done) {
      panels.push_back(p);
      done(chosen);
    };
    h.pageAsync = [this](const std::string& body, const Json& args, SheetCommands::Done done) {
      calls.push_back({body, args});
      if (engineError) done(std::nullopt, engineError);
      else done(Json(true), std::nullopt);
    };
    // A fixed name, so that tests can spell out the whole address built from it.
    h.registerInput = [](const std::filesystem::path&) { return std::string("ID-1"); };
    h.forgetInput = [this](const std::string& url) { forgotten.push_back(url); };
    h.setExportTarget = [this](const std::optional<std::filesystem::path>& p) { exportTarget = p; };
    h.setPendingSelection = [this](std::optional<std::vector<long long>> s) { pending = s; };
    // Folds "never set" and "cleared" into one empty answer, since the commands have no use for
    // the difference.
    h.pendingSelection = [this] { return pending ? *pending : std::nullopt; };
    h.markDirty = [this] { dirty = true; };
    // The current sheet is applied to the window, while the count is only recorded; tests set the
    // count themselves.
    h.setCountAndCurrent = [this](std::optional<long long> n, std::optional<long long> c) {
      counts.emplace_back(n, c);
      if (c) current = *c;
    };
    h.clearSearch = [this] { ++searchCleared; };
    return SheetCommands::make(std::move(h));
  }
};

// Keys without a value are left out, giving records that have no label or no sheet text at all.
Json sheetCmdPage(std::optional<std::string> label, std::optional<std::string> sheet = std::nullopt) {
  Json p = Json::object();
  if (label) p["label"] = *label;
  if (sheet) p["sheet"] = *sheet;
  return p;
}

TEST(SheetCommands, TurnsTheSelectedSheetsElseTheCurrentOne) {
  struct Case {
    std::vector<long long> selected;
    SheetCommand command;
    Json indexes;
    int degrees;
  };
  // With nothing selected the current sheet 2 is turned. The selection {3, 1} goes out as {1, 3},
  // so the click order does not reach the engine.
  const Case cases[] = {
      {{}, SheetCommand::rotateRight, {2}, 90},
      {{}, SheetCommand::rotateLeft, {2}, -90},
      {{3, 1}, SheetCommand::rotateRight, {1, 3}, 90},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.current = 2;
    w.selected = c.selected;
    w.commands()->run(c.command);
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0].body, "return await window.quova.rotatePages(indexes, degrees)");
    EXPECT_EQ(w.calls[0].arguments, (Json{{"indexes", c.indexes}, {"degrees", c.degrees}}));
    // Turning moves no sheet, so the pending selection is the very list that was sent.
    EXPECT_EQ(w.pending, std::optional<std::optional<std::vector<long long>>>(c.indexes.get<std::vector<long long>>()));
  }
}

TEST(SheetCommands, MovesUpAndDownAmongTheUnselectedSheetsAndBeepsAtEitherEnd) {
  struct Case {
    std::vector<long long> selected;
    SheetCommand command;
    std::optional<long long> to;  // nothing: a beep and no call
  };
  // The target counts positions among the unselected sheets. With {1, 3} of five, 0, 2 and 4 stay:
  // up goes before sheet 0, so 0; down goes past sheet 4, so 3. For {2} moved down, 0, 1, 3 and 4
  // stay and the target is 3. {0, 4} beeps because its last sheet is already at the end, although
  // sheet 0 could still move.
  const Case cases[] = {
      {{1, 3}, SheetCommand::moveUp, 0},   {{1, 3}, SheetCommand::moveDown, 3}, {{0}, SheetCommand::moveUp, std::nullopt},
      {{4}, SheetCommand::moveDown, std::nullopt}, {{3, 4}, SheetCommand::moveDown, std::nullopt},
      {{0, 4}, SheetCommand::moveDown, std::nullopt}, {{2}, SheetCommand::moveDown, 3},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.selected = c.selected;
    w.commands()->run(c.command);
    if (!c.to) {
      EXPECT_EQ(w.beeps, 1);
      EXPECT_TRUE(w.calls.empty());
      continue;
    }
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0].body, "return await window.quova.movePages(indexes, to)");
    EXPECT_EQ(w.calls[0].arguments, (Json{{"indexes", c.selected}, {"to", *c.to}}));
    // Moved sheets end up side by side, so the new selection is a run starting at the target: {1,
    // 3} moved down to 3 becomes sheets 3 and 4.
    EXPECT_EQ(*w.pending, SheetCommands::runFrom(*c.to, c.selected.size()));
  }
}

TEST(SheetCommands, MoveToOffersEveryUnmovedSheetAndTheEndStartingWhereTheSheetsAre) {
  SheetCmdWindow w;
  w.pages = {sheetCmdPage("A-1", "S1"), sheetCmdPage(std::nullopt), sheetCmdPage("A-3"), sheetCmdPage(std::nullopt, "S4"),
             sheetCmdPage("A-5")};
  w.selected = {1, 2};
  // Place 3 is the last of the four offered: three unselected sheets and the end.
  w.answer = {0, 3};  // At the End
  w.commands()->run(SheetCommand::moveTo);
  ASSERT_EQ(w.questions.size(), 1u);
  const auto& q = w.questions[0];
  EXPECT_EQ(q.message, "Move 2 Sheets");
  EXPECT_EQ(q.detail, "Where should they go?");
  // Sheets 2 and 3 are missing because they are the ones being moved. The numbers are the present
  // positions, and a sheet without a label is named by its number.
  EXPECT_EQ(q.places, (std::vector<std::string>{"Before 1 \u00B7 A-1", "Before 4 \u00B7 Sheet 4", "Before 5 \u00B7 A-5", "At the End"}));
  // One unselected sheet lies above the selection, so place 1, before sheet 4, is where the sheets
  // are now. Pressing Move at once would leave the order alone.
  EXPECT_EQ(q.place, 1u);
  EXPECT_EQ(q.buttons, (std::vector<std::string>{"Move", "Cancel"}));
  ASSERT_EQ(w.calls.size(), 1u);
  // References: the record's "sheet" text, else the index.
  EXPECT_EQ(w.calls[0].arguments["indexes"], (Json{1, 2}));
  // The target is an object here, either the end or a sheet to go before, unlike the plain
  // position that the up and down commands send.
  EXPECT_EQ(w.calls[0].arguments["to"], (Json{{"end", true}}));
  // Five sheets less two moved leave three, so the moved ones land at 3 and 4.
  EXPECT_EQ(*w.pending, (std::vector<long long>{3, 4}));

  // One sheet, moved before a sheet known by its sheet text; Cancel sends nothing.
  SheetCmdWindow one;
  one.pages = w.pages;
  one.selected = {4};
  one.answer = {0, 0};
  one.commands()->run(SheetCommand::moveTo);
  EXPECT_EQ(one.questions[0].message, "Move \u201CA-5\u201D");
  EXPECT_EQ(one.questions[0].detail, "Where should it go?");
  EXPECT_EQ(one.calls[0].arguments, (Json{{"indexes", {4}}, {"to", {{"before", "S1"}}}}));
  SheetCmdWindow cancelled;
  // A place is filled in together with Cancel to show that the button decides: no call goes out
  // and the pending selection is never touched.
  cancelled.answer = {1, 0};
  cancelled.commands()->run(SheetCommand::moveTo);
  EXPECT_TRUE(cancelled.calls.empty());
  EXPECT_FALSE(cancelled.pending);
}

TEST(SheetCommands, DeleteAsksWithTheMarkupCountAndTheUndoSentence) {
  auto markup = [](Json page, std::string type = "rect") { return Json{{"type", type}, {"page", page}}; };
  struct Case {
    std::vector<long long> selected;
    std::vector<Json> markups;
    std::optional<std::string> project;
    std::string message;
    std::string detail;
  };
  // The first case counts 1 because the "unknown" markup is skipped and another sits on sheet 2.
  // The second counts 3 because the page given as text "1" matches no sheet. With no markups that
  // sentence is dropped, and a project name adds the warning that others lose the sheet too.
  const Case cases[] = {
      {{1}, {markup(1), markup(1, "unknown"), markup(2)}, std::nullopt, "Delete \u201CA-2\u201D?",
       "1 markup on it goes too. Edit \u25B8 Undo brings it back until you close the document; saving writes the file "
       "without it."},
      {{0, 1}, {markup(0), markup(1), markup(1), markup("1")}, std::nullopt, "Delete 2 sheets?",
       "3 markups on them go too. Edit \u25B8 Undo brings them back until you close the document; saving writes the "
       "file without them."},
      {{0}, {}, std::string("Tower"), "Delete sheet 1?",
       "The document is synced: it goes for everyone in Tower. Edit \u25B8 Undo brings it back for everyone until you "
       "close the document."},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.count = 3;
    w.pages = {sheetCmdPage(std::nullopt), sheetCmdPage("A-2", "S2"), sheetCmdPage(std::nullopt)};
    w.selected = c.selected;
    w.markups = c.markups;
    w.project = c.project;
    w.commands()->run(SheetCommand::remove);
    ASSERT_EQ(w.questions.size(), 1u);
    EXPECT_EQ(w.questions[0].message, c.message);
    EXPECT_EQ(w.questions[0].detail, c.detail);
    EXPECT_EQ(w.questions[0].buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0].body, "return await window.quova.deletePages(indexes)");
    // Sheet 1 is sent as "S2" from its record, while sheet 0, having no sheet text, is sent by
    // index.
    EXPECT_EQ(w.calls[0].arguments, (Json{{"indexes", SheetCommands::sheetRefs(w.pages, c.selected)}}));
    EXPECT_FALSE(w.pending) << "the pages message chooses the selection";
  }
  // Selecting all three sheets brings an alert in place of the question. The page records are
  // empty here, so the check has to rest on the page count.
  SheetCmdWindow every;
  every.count = 3;
  every.selected = {0, 1, 2};
  every.commands()->run(SheetCommand::remove);
  EXPECT_TRUE(every.questions.empty());
  EXPECT_TRUE(every.calls.empty());
  ASSERT_EQ(every.alerts.size(), 1u);
  EXPECT_EQ(every.alerts[0].first, "Can\u2019t delete every sheet");
  EXPECT_EQ(every.alerts[0].second, "A document needs at least one sheet. Deselect one and try again.");
}

TEST(SheetCommands, ASheetIsNamedToTheEngineByItsOwnSheetTextElseByItsIndex) {
  const std::vector<Json> pages{sheetCmdPage("A-1", "S1"), sheetCmdPage(std::nullopt, "S2"), sheetCmdPage(std::nullopt, "S2"),
                                sheetCmdPage("A-4"), Json("not a record")};
  // S1 is used because it is unique, and the shared S2 gives way to indexes 1 and 2. A label alone
  // is no reference, so A-4 goes as 3; a record that is no object and an index past the end are
  // passed as indexes too.
  EXPECT_EQ(SheetCommands::sheetRefs(pages, {0, 1, 2, 3, 4, 7}), (Json{"S1", 1, 2, 3, 4, 7}))
      << "a sheet text two sheets share would name the first of them";
}

TEST(SheetCommands, InsertRegistersTheChosenPdfAndInsertsAfterTheLastChosenSheet) {
  SheetCmdWindow w;
  w.pages = {sheetCmdPage(std::nullopt), sheetCmdPage(std::nullopt), sheetCmdPage("A-3", "S3")};
  // With a gap in the selection the last selected sheet counts, so the pages go in after sheet 2,
  // known as S3.
  w.selected = {0, 2};
  w.chosen = "/elsewhere/Details.pdf";
  w.commands()->run(SheetCommand::insertAfter);
  ASSERT_EQ(w.panels.size(), 1u);
  EXPECT_FALSE(w.panels[0].save);
  EXPECT_EQ(w.panels[0].prompt, "Insert");
  EXPECT_EQ(w.panels[0].message, "Every page of the PDF you choose goes in after \u201CA-3\u201D, with its markups.");
  ASSERT_EQ(w.calls.size(), 1u);
  EXPECT_EQ(w.calls[0].body, "return await window.quova.insertPages(source, at)");
  // The engine gets the address of the registered file and not its path on disk.
  EXPECT_EQ(w.calls[0].arguments, (Json{{"source", "quova-doc://doc/ID-1"}, {"at", {{"after", "S3"}}}}));
  EXPECT_EQ(w.forgotten, std::vector<std::string>{"quova-doc://doc/ID-1"}) << "the file is let go once inserted";
  SheetCmdWindow failing;
  failing.chosen = "/elsewhere/Broken.pdf";
  failing.engineError = "The chosen file could not be read as a PDF: bad header";
  failing.commands()->run(SheetCommand::insertAfter);
  EXPECT_EQ(failing.forgotten, std::vector<std::string>{"quova-doc://doc/ID-1"}) << "and when the insert fails";
  EXPECT_EQ(failing.alerts.back().first, "Couldn\u2019t change the sheets");
  SheetCmdWindow none;
  none.commands()->run(SheetCommand::insertAfter);
  EXPECT_TRUE(none.calls.empty()) << "a closed panel inserts nothing";
}

TEST(SheetCommands, ExtractSuggestsANameWritesToTheChosenFileAndNeverOverTheDocument) {
  struct Case {
    std::vector<long long> selected;
    std::string name;
    std::string message;
  };
  // The name is the document's stem followed by the label, "sheet" and the number when there is no
  // label, or the number of sheets when several are selected.
  const Case cases[] = {
      {{1}, "Plans A-2.pdf", "A new PDF of \u201CA-2\u201D, markups included. This document stays as it is."},
      {{0}, "Plans sheet 1.pdf", "A new PDF of sheet 1, markups included. This document stays as it is."},
      {{0, 1, 2}, "Plans 3 sheets.pdf", "A new PDF of the 3 selected sheets, markups included. This document stays as it is."},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.pages = {sheetCmdPage(std::nullopt), sheetCmdPage("A-2"), sheetCmdPage(std::nullopt)};
    w.selected = c.selected;
    w.chosen = "/out/part.pdf";
    w.allowed = false;  // extracting leaves the document as it is: a sync server takes no part
    w.commands()->run(SheetCommand::extract);
    ASSERT_EQ(w.panels.size(), 1u);
    EXPECT_TRUE(w.panels[0].save);
    EXPECT_EQ(w.panels[0].name, c.name);
    EXPECT_EQ(w.panels[0].message, c.message);
    EXPECT_EQ(w.panels[0].folder, std::filesystem::path("/plans"));
    // The chosen path goes to the host as the export target, since the script itself carries
    // nothing but the indexes.
    EXPECT_EQ(w.exportTarget, std::filesystem::path("/out/part.pdf"));
    ASSERT_EQ(w.calls.size(), 1u);
    EXPECT_EQ(w.calls[0].body, "return await window.quova.extractPages(indexes)");
  }
  SheetCmdWindow own;
  // Spelled differently from the document's own path but naming the same file. Comparing the texts
  // would miss it and the extract would write over the open document.
  own.chosen = "/plans/./Plans.pdf";
  own.commands()->run(SheetCommand::extract);
  EXPECT_TRUE(own.calls.empty());
  EXPECT_FALSE(own.exportTarget);
  ASSERT_EQ(own.alerts.size(), 1u);
  EXPECT_EQ(own.alerts[0].first, "Choose another name: this document stays as it is.");

  SheetCmdWindow failing;
  failing.chosen = "/out/part.pdf";
  failing.engineError = "The sheets could not be read.";
  failing.commands()->run(SheetCommand::extract);
  EXPECT_FALSE(failing.exportTarget) << "a failed extract lets go of its target";
  EXPECT_EQ(failing.alerts.back(), (std::pair<std::string, std::string>{"Couldn\u2019t change the sheets", "The sheets could not be read."}));
}

TEST(SheetCommands, ASyncServerWithoutSheetEditsRefusesEveryCommandButExtract) {
  for (auto command : {SheetCommand::rotateRight, SheetCommand::moveUp, SheetCommand::moveTo, SheetCommand::remove,
                       SheetCommand::insertAfter}) {
    SheetCmdWindow w;
    w.allowed = false;
    // A sheet in the middle and a chosen file are set so that each command would otherwise go
    // through; an empty call list is then due to the refusal alone.
    w.selected = {2};
    w.chosen = "/x/y.pdf";
    w.commands()->run(command);
    EXPECT_TRUE(w.calls.empty());
    EXPECT_TRUE(w.questions.empty() && w.panels.empty());
    ASSERT_EQ(w.alerts.size(), 1u);
    EXPECT_EQ(w.alerts[0].first, "Sheets can\u2019t be changed on this sync server");
  }
  SheetCmdWindow dragged;
  dragged.allowed = false;
  // Dragging enters through moveSheets and not through run, so the refusal has to hold on that
  // path too.
  dragged.commands()->moveSheets({0}, 2);
  EXPECT_TRUE(dragged.calls.empty());
  EXPECT_EQ(dragged.alerts.size(), 1u);
}

// A link that refuses moves and deletes (the sheets' places are what the markups are shared by) says so
// before any question, and lets turns and inserts run.
TEST(SheetCommands, ARefusedKindIsToldBeforeItsQuestionAndTheOthersRun) {
  struct Case {
    SheetCommand command;
    const char* refused;  // the refusal's kind, or nothing when the command goes ahead
  };
  // All three move commands ask about the one kind "move" and remove asks about "delete". A null
  // kind marks the commands that must reach the engine.
  const Case cases[] = {
      {SheetCommand::moveUp, "move"},      {SheetCommand::moveDown, "move"},      {SheetCommand::moveTo, "move"},
      {SheetCommand::remove, "delete"},    {SheetCommand::rotateRight, nullptr},  {SheetCommand::insertAfter, nullptr},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.refusedKinds = {"move", "delete", "resize"};
    w.selected = {2};
    w.chosen = "/x/y.pdf";
    w.commands()->run(c.command);
    if (c.refused) {
      EXPECT_TRUE(w.calls.empty() && w.questions.empty() && w.panels.empty()) << c.refused;
      ASSERT_EQ(w.alerts.size(), 1u);
      // The title is the same for each kind; the link's own words go into the detail.
      EXPECT_EQ(w.alerts[0], (std::pair<std::string, std::string>{"Sheets can\u2019t be changed on this sync server",
                                                                  std::string("refused: ") + c.refused}));
    } else {
      EXPECT_TRUE(w.alerts.empty()) << static_cast<int>(c.command);
      EXPECT_EQ(w.calls.size(), 1u) << static_cast<int>(c.command);
    }
  }
}

TEST(SheetCommands, NothingHappensWithoutAFileOrSheets) {
  // The two ways of having nothing to work on: no file although sheets are counted, and a file
  // with zero sheets.
  for (auto [file, count] : {std::pair<bool, long long>{false, 5}, {true, 0}}) {
    SheetCmdWindow w;
    if (!file) w.file.reset();
    w.count = count;
    for (auto command : {SheetCommand::rotateRight, SheetCommand::moveDown, SheetCommand::remove, SheetCommand::extract})
      w.commands()->run(command);
    // One window serves all four commands, so this single check covers them together. Silence is
    // expected, without even a beep or an alert.
    EXPECT_TRUE(w.calls.empty() && w.questions.empty() && w.panels.empty() && w.alerts.empty() && w.beeps == 0);
  }
}

TEST(SheetCommands, AnEngineErrorClearsThePendingSelectionAndSaysWhy) {
  SheetCmdWindow w;
  // This selection can move up, so the command sets its pending selection and calls the engine
  // before the error comes back.
  w.selected = {1, 3};
  w.engineError = "No document is open.";
  w.commands()->run(SheetCommand::moveUp);
  // The outer value shows the selection was touched, the inner one that it was cleared again. Left
  // in place, it could select the wrong sheets on a later pages message.
  ASSERT_TRUE(w.pending.has_value());
  EXPECT_FALSE(*w.pending);
  EXPECT_EQ(w.alerts.back(), (std::pair<std::string, std::string>{"Couldn\u2019t change the sheets", "No document is open."}));
}

TEST(SheetCommands, AnAnswerAfterTheWindowWentDoesNothing) {
  SheetCmdWindow w;
  std::function<void(SheetCommands::Answer)> later;
  w.selected = {1};
  w.count = 3;
  // Some callbacks, syncRefusal among them, stay empty, so the command has to reach its question
  // without them.
  auto held = SheetCommands::make([&] {
    SheetCommands::Host host;
    host.file = [&] { return w.file; };
    host.pageCount = [&] { return w.count; };
    host.pageIndex = [] { return 0LL; };
    host.pages = [] { return std::vector<Json>{}; };
    host.markups = [] { return std::vector<Json>{}; };
    host.selectedSheets = [&] { return w.selected; };
    // Keeps the answer callback for later, unlike the window above, which answers on the spot.
    host.ask = [&](const SheetCmdQuestion&, std::function<void(SheetCommands::Answer)> done) { later = std::move(done); };
    host.pageAsync = [&](const std::string& body, const Json& args, SheetCommands::Done) { w.calls.push_back({body, args}); };
    return host;
  }());
  held->run(SheetCommand::remove);
  ASSERT_TRUE(later);
  // Drops the only owner while the question is still open. Button 0 means Delete, so a callback
  // that kept the commands alive would send the call and fail the test.
  held.reset();
  later({0, std::nullopt});
  EXPECT_TRUE(w.calls.empty());
}

TEST(SheetCommands, ThePagesMessageSetsCountCurrentSearchThumbnailsAndSelection) {
  using Sel = std::optional<std::vector<long long>>;
  struct Case {
    const char* message;
    // The selection waiting when the message arrives. A plain sync echo, which keeps count and
    // order, leaves it alone; in the trimmed case {0} gives way to the current sheet, {1}.
    Sel pendingBefore;
    // Empty when the message has no whole number for it: neither "3" as text nor 2.5 is taken.
    std::optional<long long> count;
    std::optional<long long> current;
    bool searchCleared;
    // Positions to redraw: new sheets, shown by an order entry that is no index, plus those turned
    // or resized. For rotated [1, 7] and resized [0] in a document of two, 7 is dropped and {0, 1}
    // is left.
    std::vector<long long> thumbnails;
    Sel pendingAfter;
    // Whether the window ends up marked unsaved. It does unless the message says "dirty": false,
    // so a message without the key still marks it.
    bool changed = true;
  };
  const Case cases[] = {
      // A sync echo: same count, same order.
      {R"({"reason":"sync","order":[0,1,2],"count":3,"current":1,"rotated":[2]})", Sel{{0}}, 3, 1, false, {2}, Sel{{0}}},
      // A sync that moved sheets is no echo.
      {R"({"reason":"sync","order":[1,0,2],"count":3,"current":1})", Sel{{0}}, 3, 1, true, {}, Sel{{1}}},
      {R"({"reason":"insert","order":[0,null,"x",1],"count":4,"current":1})", Sel{{1, 2}}, 4, 1, true, {1, 2}, Sel{{1, 2}}},
      {R"({"reason":"insert","order":[0,null,1],"count":3,"current":1})", std::nullopt, 3, 1, true, {1}, Sel{{1}}},
      {R"({"reason":"move","order":[1,0],"count":2,"current":0})", Sel{{0}}, 2, 0, true, {}, Sel{{0}}},
      {R"({"reason":"rotate","order":[0,1],"rotated":[1,7],"resized":[0]})", std::nullopt, std::nullopt, std::nullopt, true,
       {0, 1}, std::nullopt},
      {R"({"reason":"trimmed","order":[0,2],"count":2,"current":1})", Sel{{0}}, 2, 1, true, {}, Sel{{1}}},
      {R"({"order":"bad","count":"3","current":2.5,"reason":7})", Sel{{0}}, std::nullopt, std::nullopt, true, {}, Sel{{0}}},
      // A save made after the edit and before its message: the window stays saved.
      {R"({"reason":"crop","order":[0,1],"count":2,"current":0,"resized":[0],"dirty":false})", std::nullopt, 2, 0, true, {0},
       std::nullopt, false},
      {R"({"reason":"crop","order":[0,1],"count":2,"current":0,"resized":[0],"dirty":true})", std::nullopt, 2, 0, true, {0},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SheetCmdWindow w;
    w.current = 4;
    w.pending = c.pendingBefore;
    w.commands()->pagesChanged(*json::parse(c.message));
    EXPECT_EQ(w.dirty, c.changed) << c.message;
    // The host is told once per message even if neither number could be read, and the pair is then
    // empty on both sides.
    ASSERT_EQ(w.counts.size(), 1u);
    EXPECT_EQ(w.counts[0], std::make_pair(c.count, c.current)) << c.message;
    EXPECT_EQ(w.searchCleared == 1, c.searchCleared) << c.message;
    // Read from the parsed change itself, because the window has no callback that records
    // thumbnails.
    EXPECT_EQ(SheetCommands::pagesChange(*json::parse(c.message)).thumbnails, c.thumbnails) << c.message;
    // A selection never set and one that was cleared are treated alike here, since both leave
    // nothing to select.
    EXPECT_EQ(w.pending ? *w.pending : std::nullopt, c.pendingAfter) << c.message;
  }
}

}  // namespace
}  // namespace quova

// The command table: what each command does to a window and the application made of records, and the
// engine calls the commands make.
#include "core/shell/Commands.hpp"
#include "core/shell/EngineReadiness.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/commands/EditOps.hpp"
#include "core/commands/StyleCommands.hpp"
#include "core/inspector/SequenceMenus.hpp"
#include "core/shell/MenuActions.hpp"
#include "tests/unit/commands/CommandFakes.hpp"

namespace quova {
namespace {

// A window that records what the commands ask of it; its dialogs answer at once.
class FakeWindow : public CommandWindow {
 public:
  // Stands above the style commands because members are built in the order of their declaration
  // and the next one takes a reference to it.
  test::FakeDocument doc;
  StyleCommands styles{doc};
  // Holds what a command asks of the window. Calls to the engine are recorded in the document
  // instead, so a test can tell the two paths apart and check that one of them stayed empty.
  std::vector<std::string> events;
  // Unset means that no comparison is shown, which comparison() reports as a null pointer.
  std::optional<Json> compared;
  bool textFieldFocused = false;
  bool drawingText = false;
  bool drawingPaste = false;
  long long sheetAnswer = 1;
  // Set to false this plays a user who turns the question down: the question is still recorded,
  // but what follows it does not run.
  bool confirms = true;

  CommandDocument& document() override { return doc; }
  // The answer tells the command whether a text field took the edit. On false the command goes on
  // to the engine, so the event is written only when the field took it.
  bool editText(TextEdit edit) override {
    if (textFieldFocused) events.push_back("text field edit");
    return textFieldFocused;
  }
  bool copyDrawingText() override { return drawingText; }
  bool pasteIntoDrawing() override { return drawingPaste; }
  bool copySelectedText() override {
    events.push_back("copy selected text");
    return true;
  }
  void markupSelectedText(const std::string& kind) override { events.push_back("mark up " + kind); }
  void addSelectionToToolChest() override { events.push_back("add to tool chest"); }
  std::optional<std::string> fileName() const override { return "A-101 plan.pdf"; }
  void save() override { events.push_back("save"); }
  void saveAs() override { events.push_back("save as"); }
  void revert() override { events.push_back("revert"); }
  // The pointer leads into the optional member, so it holds only until a test assigns another
  // comparison.
  const Json* comparison() const override { return compared ? &*compared : nullptr; }
  // Choices are recorded by the number behind their enumerator. The expected events, such as sheet
  // command 2, therefore depend on the order in which those enumerations are declared.
  void change(WindowChange change) override { events.push_back("window change " + std::to_string(int(change))); }
  void togglePane(layout::Pane pane) override { events.push_back("toggle pane " + std::to_string(int(pane))); }
  void importToolSet() override { events.push_back("import tool set"); }
  // Not recorded as an event, but passed to real style commands working on the fake document. So
  // the calls for style and tool reach the recorder as they would from a real window.
  void chooseTool(const std::string& tool) override { styles.chooseTool(tool, false); }
  void cutOutFromArea() override { styles.cutOutFromArea(); }
  void bookmark(BookmarkCommand command) override { events.push_back("bookmark " + std::to_string(int(command))); }
  // The continuation runs before this returns, as in the other dialogs here, so a test can check
  // the result right after running the command.
  void askForSheet(std::function<void(CommandWindow&, long long)> then) override { then(*this, sheetAnswer); }
  void confirm(const std::string& title, const std::string&, const std::string& button,
               std::function<void(CommandWindow&)> then) override {
    // Recorded before the answer is looked at, so a refused question shows up too.
    events.push_back("asked " + title + " / " + button);
    if (confirms) then(*this);
  }
  void chooseOtherPdf(const std::string&, const std::string& accept,
                      std::function<void(CommandWindow&, const std::string&)> then) override {
    events.push_back("chose with " + accept);
    then(*this, "quova-doc://doc/d7");
  }
  void chooseFolder(const std::string& title, const std::string& accept,
                    std::function<void(CommandWindow&, const std::string&)> then) override {
    events.push_back("chose folder \"" + title + "\" with " + accept);
    then(*this, "/drawings/issue 2");
  }
  void slipSheetSet(const std::string& folder) override { events.push_back("slip-sheet set from " + folder); }
  // The continuation gets no path, just the window. The suggested name is recorded since it is the
  // part the command works out itself.
  void chooseExport(const std::string& title, const std::string& name, std::function<void(CommandWindow&)> then) override {
    events.push_back(title + ": " + name);
    then(*this);
  }
  // Questions to the engine are answered from `answers` by their script, at once.
  std::map<std::string, std::string> answers;
  // A question goes into the events and not into the recorder of engine calls, so calls() stays
  // free of it. A script without an entry in the answers gets no value, which plays an engine that
  // did not answer.
  void ask(const std::string& js, std::function<void(CommandWindow&, std::optional<std::string>)> then) override {
    events.push_back("asked " + js);
    auto it = answers.find(js);
    then(*this, it == answers.end() ? std::nullopt : std::optional<std::string>(it->second));
  }
  // Unset plays a cancelled sheet, while an empty text is an answer and is passed on like any
  // other name.
  std::optional<std::string> layerTyped;
  void askForLayer(const std::vector<std::string>& names, const std::string& initial,
                   std::function<void(CommandWindow&, const std::string&)> then) override {
    // Brackets around each name keep an empty name visible and show where a name with spaces ends.
    std::string listed;
    for (const auto& n : names) listed += "[" + n + "]";
    events.push_back("layer sheet " + listed + " starting with [" + initial + "]");
    if (layerTyped) then(*this, *layerTyped);
  }
  void exportList(ListExport kind) override { events.push_back("list export " + std::to_string(int(kind))); }
  void newSequence() override { events.push_back("new sequence"); }
  void slipSheetFromNewerIssue() override { events.push_back("slip-sheet from a newer issue"); }
  void selectedLink(SelectedLinkAction action) override { events.push_back("selected link " + std::to_string(int(action))); }
  void linkSheetReferences() override { events.push_back("link sheet references"); }
  void sheetCommand(SheetCommand command) override { events.push_back("sheet command " + std::to_string(int(command))); }
  void detectSheetNumbers() override { events.push_back("detect sheet numbers"); }
  std::vector<Json> layerRecords;
  std::vector<Json> layers() const override { return layerRecords; }
};

class FakeApp : public CommandApp {
 public:
  std::vector<std::string> events;
  // Starts as true, so the first toggle of a test hides the markups.
  bool shown = true;
  std::map<std::string, bool, std::less<>> checks;

  void quit() override { events.push_back("quit"); }
  void newWindow() override { events.push_back("new window"); }
  void openDocument() override { events.push_back("open"); }
  void openFolder() override { events.push_back("open folder"); }
  void bringAllToFront() override { events.push_back("front"); }
  void clipboard(ClipboardEdit edit) override { events.push_back("clipboard " + std::to_string(int(edit))); }
  bool markupsShown() const override { return shown; }
  void setMarkupsShown(bool on) override { shown = on; }
  // The view is copied into a string to be the key, so the map does not depend on how long the
  // text of the caller lives.
  void setChecked(std::string_view command, bool on) override { checks[std::string(command)] = on; }
  void show(AppPanel panel) override { events.push_back("show " + std::to_string(int(panel))); }
  void toggleToolPalette() override { events.push_back("tool palette"); }
  void setToolDefault(const std::string& tool, const Json& style) override {
    // The style is written out as JSON text, so a test compares the whole style together with the
    // tool in one string.
    events.push_back("default for " + tool + " " + style.dump());
  }
  void chooseLayout(LayoutChoice choice, const std::string& value) override {
    events.push_back("layout " + std::to_string(int(choice)) + " " + value);
  }
};

class CommandTable : public test::CommandsTest {
 protected:
  // Runs a command the way a menu item would. A parameter given by the test comes first; without
  // one the command's own default is used, which is how placeSheets ends with bottom. With the
  // last argument false the context has no window.
  void run(const Command& command, std::optional<std::string> parameter = std::nullopt, bool withWindow = true) {
    // A failed assertion leaves only this helper and not the test that called it, but it does keep
    // the empty function from being called.
    ASSERT_TRUE(command.perform) << command.id;
    CommandContext context{&app, withWindow ? &window : nullptr, parameter ? parameter : command.parameter};
    command.perform(context);
  }
  // Returns a reference, so the list has to be read before the recorder is cleared or another
  // command runs.
  const std::vector<std::string>& calls() { return window.doc.recorder.calls; }

  FakeWindow window;
  FakeApp app;
};

TEST_F(CommandTable, SimpleCommandsRunTheirScriptInTheFocusedWindow) {
  // A page other than the first, so that the 4 in the expected removeViewports call can come from
  // nowhere but here.
  window.doc.currentPage = 4;
  run(Commands::actualSize);
  run(Commands::removeViewports);
  run(Commands::flattenSelected);  // nothing selected: nothing to flatten
  window.doc.selected = {"m1", "m\"2"};
  run(Commands::flattenSelected);
  run(Commands::comparePrev);  // no comparison shown: nothing to page through
  // Paging starts at the first page: going back stays at 0 instead of giving -1, and going on
  // gives 1.
  window.compared = Json{{"pageIndex", 0}};
  run(Commands::comparePrev);
  run(Commands::compareNext);
  // A page that is not a number is treated as 0, so the next page is 1 again and the command does
  // not fail.
  window.compared = Json{{"pageIndex", "x"}};
  run(Commands::compareNext);
  EXPECT_EQ(calls(), (std::vector<std::string>{"window.quova.zoomTo(1.3333333333333333)",
                                               "window.quova.removeViewports(4)", R"(window.quova.flatten(["m1","m\"2"]))",
                                               "window.quova.compare.setPage(0)", "window.quova.compare.setPage(1)",
                                               "window.quova.compare.setPage(1)"}));
  // Emptied so that the check below sees just the commands run without a window.
  window.doc.recorder.calls.clear();
  run(Commands::saveDocument, std::nullopt, false);
  run(Commands::zoomIn, std::nullopt, false);
  EXPECT_TRUE(calls().empty()) << "without a window these commands do nothing";
  EXPECT_TRUE(window.events.empty());
}

TEST_F(CommandTable, ATextFieldTakesUndoRedoAndSelectAll) {
  // While a text field has the focus, undo and select all belong to it, so the drawing must not
  // change and the engine gets no call.
  window.textFieldFocused = true;
  run(Commands::undo);
  run(Commands::selectAll);
  EXPECT_TRUE(calls().empty());
  window.textFieldFocused = false;
  run(Commands::redo);
  EXPECT_EQ(calls(), std::vector<std::string>{"window.quova.redo()"});
}

TEST_F(CommandTable, CopyTakesTheDrawingsTextElseTheFocusedWidgetCopies) {
  // The window is asked first. When the drawing has text to copy the command is finished, and the
  // application's clipboard stays out of it.
  window.drawingText = true;
  run(Commands::copyCommand);
  EXPECT_TRUE(app.events.empty());
  window.drawingText = false;
  run(Commands::copyCommand);
  // With no window there is no drawing to ask, so the command goes straight to the focused widget,
  // as it does when the drawing has nothing to copy. That makes two equal events.
  run(Commands::copyCommand, std::nullopt, false);
  EXPECT_EQ(app.events, (std::vector<std::string>{"clipboard 1", "clipboard 1"}));
}

TEST_F(CommandTable, PasteGoesIntoTheDrawingWhenItTakesTheClipboardElseTheFocusedWidgetPastes) {
  // Works like copying: the drawing may take the clipboard, and if it declines or there is no
  // window, the edit goes to the application as one event each time.
  window.drawingPaste = true;
  run(Commands::paste);
  EXPECT_TRUE(app.events.empty());
  window.drawingPaste = false;
  run(Commands::paste);
  run(Commands::paste, std::nullopt, false);
  EXPECT_EQ(app.events, (std::vector<std::string>{"clipboard 2", "clipboard 2"}));
}

// Show Markups is the application's: it goes to the application (which tells every window), not only to
// the focused window, and flips also with no window open.
TEST_F(CommandTable, ShowMarkupsFlipsTheApplicationsStateAndCheck) {
  // The state starts as shown, so this run turns it off and the next one, without a window, turns
  // it on again. The check mark has to follow both times.
  run(Commands::toggleMarkups);
  EXPECT_FALSE(app.shown);
  EXPECT_EQ(app.checks["toggleMarkups"], false);
  // The command itself calls no engine. The script that tells an engine about the new state is
  // built by MenuActions and checked on its own below.
  EXPECT_EQ(calls(), std::vector<std::string>{});
  run(Commands::toggleMarkups, std::nullopt, false);
  EXPECT_TRUE(app.shown);
  EXPECT_EQ(app.checks["toggleMarkups"], true);
  EXPECT_EQ(MenuActions::markupsVisibleCall(false), "window.quova.setMarkupsVisible(false)");
}

// A layer item shows a hidden layer and hides a shown one (a layer without "visible" shows); an id that
// is no longer among the layers asks nothing.
TEST_F(CommandTable, ALayerItemFlipsItsLayerInTheEngine) {
  // The three layers are a shown one, a hidden one and one that does not say. The last also has
  // both kinds of quotes in its id.
  window.layerRecords = {{{"id", "12R"}, {"name", "Walls"}, {"visible", true}},
                         {{"id", "13R"}, {"name", "Furniture"}, {"visible", false}},
                         {{"id", "it's \"x\""}, {"name", "Quoted"}}};
  run(Commands::toggleLayer, "12R");
  run(Commands::toggleLayer, "13R");
  run(Commands::toggleLayer, "it's \"x\"");
  run(Commands::toggleLayer, "gone");
  // The id is placed in a JSON array from which the script takes the first item, so its quotes are
  // escaped by the JSON writer. Four commands give three calls, as the id that is gone sends
  // nothing.
  EXPECT_EQ(calls(), (std::vector<std::string>{"window.quova.setLayerVisible([\"12R\"][0], false)",
                                               "window.quova.setLayerVisible([\"13R\"][0], true)",
                                               "window.quova.setLayerVisible([\"it's \\\"x\\\"\"][0], false)"}));
}

// The Edit, Markups, Tools and Sheets items that the context menus also offer run the same code: the text
// markups of the selected text, the lock and status edits of the selection, and the sheets list's commands.
TEST_F(CommandTable, MenuItemsRunWhatTheContextMenusRun) {
  run(Commands::highlightText);
  run(Commands::strikeoutText);
  run(Commands::detectSheetNumbers);
  run(Commands::rotateSheetsRight);
  run(Commands::rotateSheetsLeft);
  run(Commands::moveSheetsUp);
  run(Commands::moveSheetsDown);
  // The two text markups differ in the kind they hand over, and the four sheet commands in their
  // number, so a swapped pair such as up and down would be noticed.
  EXPECT_EQ(window.events, (std::vector<std::string>{"mark up highlight", "mark up strikeout", "detect sheet numbers",
                                                     "sheet command 0", "sheet command 1", "sheet command 2",
                                                     "sheet command 3"}));
  window.doc.selected = {"m1", "m2"};
  // One markup is locked and the other is not, so the lock command has a mixed selection to deal
  // with.
  window.doc.markupRecords = {{{"id", "m1"}, {"type", "rect"}, {"locked", true}}, {{"id", "m2"}, {"type", "rect"}}};
  run(Commands::lockSelection);
  run(Commands::setStatus, "None");
  // The selection has two markups, but each command makes one call for both. The count is asserted
  // first because the lines below index into the list.
  ASSERT_EQ(calls().size(), 2u);
  for (const auto& js : calls()) EXPECT_TRUE(js.starts_with("window.quova.applyEdits(")) << js;
  EXPECT_NE(calls()[0].find("\"locked\":false"), std::string::npos) << calls()[0];
  EXPECT_NE(calls()[0].find("\"locked\":true"), std::string::npos) << calls()[0];
  // The menu value None is not stored as a text but sent as null, which means no status.
  EXPECT_NE(calls()[1].find("\"status\":null"), std::string::npos) << calls()[1];
}

// The layout choices go to the application with the item's value (or the default choice); the panes
// are the focused window's; the application's own panels open without a window.
TEST_F(CommandTable, LayoutChoicesPanesAndPanels) {
  run(Commands::placeSheets, "left");
  // Without a value the item falls back on the command's own parameter: bottom here, and auto for
  // the overlay choice further down.
  run(Commands::placeSheets);
  // The layout belongs to the application, so this choice is carried out even with no window.
  run(Commands::overlayPanels, "never", false);
  run(Commands::overlayPanels);
  run(Commands::showSettings, std::nullopt, false);
  run(Commands::showAbout, std::nullopt, false);
  run(Commands::checkForUpdates, std::nullopt, false);
  EXPECT_EQ(app.events, (std::vector<std::string>{"layout 0 left", "layout 0 bottom", "layout 1 never", "layout 1 auto",
                                                  "show 0", "show 1", "show 2"}));
  run(Commands::toggleList);
  run(Commands::toggleSidebar, std::nullopt, false);  // no window: nothing to show
  run(Commands::toggleInspector);
  // Three toggles were run and two events are expected, because the one without a window had no
  // pane to show or hide.
  EXPECT_EQ(window.events, (std::vector<std::string>{"toggle pane 1", "toggle pane 2"}));
}

TEST_F(CommandTable, CommandsThatAskRunTheirScriptOnceAnswered) {
  // The window answers with sheet 1, and that number goes to the engine as it is.
  run(Commands::goToSheet);
  run(Commands::flattenAll);
  // From here on the question is refused. The events hold the question twice while the calls hold
  // flatten() once, so flattening depends on the answer.
  window.confirms = false;
  run(Commands::flattenAll);
  // The comparison opens at the page being viewed, which is why 3 appears as the second argument
  // of its call.
  window.doc.currentPage = 3;
  run(Commands::compareWith);
  run(Commands::exportSummary);
  run(Commands::exportFlattened);
  EXPECT_EQ(calls(), (std::vector<std::string>{"window.quova.goTo(1)", "window.quova.flatten()",
                                               "window.quova.compare.open('quova-doc://doc/d7', 3)",
                                               "window.quova.exportSummary()", "window.quova.exportFlattened()"}));
  // The suggested names are made from the file name without its ending: A-101 plan.pdf becomes
  // A-101 plan flattened.pdf. The PDF ending must not stay in the middle.
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"asked Flatten all markups? / Flatten", "asked Flatten all markups? / Flatten",
                                      "chose with Compare", "Export Markups Summary PDF: A-101 plan markups summary.pdf",
                                      "Export Flattened Copy: A-101 plan flattened.pdf"}));
}

// Choose Tool (the Tools menu and the tool keys) arms the tool as the window's tool commands do: with the
// tool's saved style, the scale asked for once on a sheet without one, and the drawing focused.
TEST_F(CommandTable, ChooseToolArmsTheToolWithItsStyleAndAsksForTheScaleOnce) {
  // Only rect has a saved style, so a setStyle call comes before its setTool and before no other
  // tool.
  window.styles.setToolStyles({{"rect", {{"stroke", "#0000FF"}}}});
  // A sheet without a scale, which is what makes a measuring tool ask for one.
  window.doc.pageRecords = {{{"scaleSet", false}}};
  run(Commands::chooseTool, "rect");
  // A tool name with a quote in it shows that the name is sent as JSON and cannot end the script's
  // text early.
  run(Commands::chooseTool, "a\"b");
  run(Commands::chooseTool, "measureLength");
  // The second choice arms the tool again but must not ask again, so there are two equal calls and
  // one prompt.
  run(Commands::chooseTool, "measureLength");
  run(Commands::cutOutFromArea);
  EXPECT_EQ(calls(), (std::vector<std::string>{R"(window.quova.setStyle({"stroke":"#0000FF"}))",
                                               R"(window.quova.setTool(["rect"][0], {sticky: false}))",
                                               R"(window.quova.setTool(["a\"b"][0], {sticky: false}))",
                                               R"(window.quova.setTool(["measureLength"][0], {sticky: false}))",
                                               R"(window.quova.setTool(["measureLength"][0], {sticky: false}))",
                                               "window.quova.setTool('cutout', {sticky: false})"}));
  EXPECT_EQ(window.doc.scalePrompts.size(), 1u);
  // Five tools were armed and each gave the focus to the drawing. The sixth call, setStyle, adds
  // no request of its own.
  EXPECT_EQ(window.doc.focusRequests, 5);
}

TEST_F(CommandTable, OpenFolderAndTheSetsSlipSheetAskForAFolder) {
  run(Commands::openFolder, std::nullopt, false);
  // The chosen folder is handed on by the continuation, so the question and the command that
  // follows it both appear in the window's events, in that order.
  run(Commands::batchSlipSheet);
  EXPECT_EQ(app.events, std::vector<std::string>{"open folder"});
  EXPECT_EQ(window.events, (std::vector<std::string>{"chose folder \"Choose the folder with the newer issue. Files are "
                                                     "matched by name; revision suffixes are ignored.\" with Match Files",
                                                     "slip-sheet set from /drawings/issue 2"}));
  MenuState state;
  // An existing snapshot means there is a window. The command needs more than that, as the first
  // check shows; setting isSet is what switches it on.
  state.doc = DocSnapshot{};
  EXPECT_FALSE(Commands::batchSlipSheet.validate(state).enabled) << "a window that shows no set";
  state.doc->isSet = true;
  EXPECT_TRUE(Commands::batchSlipSheet.validate(state).enabled);
}

// The File menu's exports open the focused window's Markups List dialogs, and Tools ▸ Sequence… its New
// Sequence dialog; each is offered only once a document file is open in an engine that is ready.
TEST_F(CommandTable, ListExportsAndNewSequenceActOnTheWindowOnceItsDocumentIsReady) {
  run(Commands::exportCSV);
  run(Commands::exportExcel);
  run(Commands::exportTakeoff);
  run(SequenceMenus::newSequence);
  // Without a window neither command does anything, which is why the list below still has four
  // events.
  run(Commands::exportCSV, std::nullopt, false);
  run(SequenceMenus::newSequence, std::nullopt, false);
  EXPECT_EQ(window.events,
            (std::vector<std::string>{"list export 0", "list export 1", "list export 2", "new sequence"}));
  EXPECT_TRUE(calls().empty());

  // Each case describes one state of the window and the answer expected from all four commands. A
  // file alone is not enough, nor is a ready engine alone.
  struct Case {
    const char* what;
    bool window, file, ready, enabled;
  };
  for (const Case& c : {Case{"no window", false, false, false, false}, Case{"an empty window", true, false, true, false},
                        Case{"a file still loading", true, true, false, false}, Case{"a ready document", true, true, true, true}}) {
    MenuState state;
    // For the case with no window the snapshot stays empty, which the commands have to accept
    // before they look at its fields.
    if (c.window) {
      state.doc = DocSnapshot{};
      state.doc->hasFile = c.file;
      state.doc->ready = c.ready;
    }
    for (const Command* command : {&Commands::exportCSV, &Commands::exportExcel, &Commands::exportTakeoff, &SequenceMenus::newSequence})
      EXPECT_EQ(command->validate(state).enabled, c.enabled) << command->id << ", " << c.what;
  }
  auto registry = CommandRegistry::standard();
  // Being enabled in a given state and being available in the registry are separate questions, so
  // the commands have to pass both.
  for (const Command* command : {&Commands::exportCSV, &Commands::exportExcel, &Commands::exportTakeoff, &SequenceMenus::newSequence})
    EXPECT_TRUE(registry.available(command->id)) << command->id;
}

TEST_F(CommandTable, ContextMenuCommandsActOnTheWindowWithTheItemsValue) {
  run(Commands::contextMarkupText, "underline");
  // An empty kind falls back to highlight, so a menu item without a value still marks the text.
  run(Commands::contextMarkupText, "");
  run(Commands::contextCopyText);
  run(Commands::contextAddToToolChest);
  run(Commands::contextFitPage);
  EXPECT_EQ(window.events, (std::vector<std::string>{"mark up underline", "mark up highlight", "copy selected text",
                                                     "add to tool chest"}));
  // Of the five commands only fitting the page speaks to the engine directly; the others leave the
  // work to the window.
  EXPECT_EQ(calls(), std::vector<std::string>{"window.quova.fit()"});
}

TEST(CommandRegistry, EveryEntryOfTheMenuBarIsRegisteredOnce) {
  std::vector<KeyedTool> tools{{"rect", "Rectangle", "r"}, {"cloud", "Cloud", "c"}};
  auto registry = CommandRegistry::standard(tools);
  // Choose Tool becomes one item per tool.
  EXPECT_EQ(registry.all().size(), Commands::menuBar().size() - 1 + tools.size());
  std::set<std::string> contextIds;
  for (const Command* c : Commands::contextMenu()) {
    // A command of a context menu is not listed, and it must not be found in the registry either.
    EXPECT_FALSE(c->listed) << c->id;
    // An insert answers false for an id already in the set, which is how a doubled id is found.
    EXPECT_TRUE(contextIds.insert(c->id).second) << c->id;
    EXPECT_EQ(registry.findAny(c->id), nullptr) << "the context menu's commands are no menu bar actions: " << c->id;
  }
}

// The engine functions the commands call, for the engine's listing of what it offers.
TEST_F(CommandTable, TheEngineCallsOfAllCommands) {
  // The selection, the markup record and the comparison are here so that commands which need one
  // of them reach their engine call instead of stopping early.
  window.doc.selected = {"m1"};
  window.doc.markupRecords = {{{"id", "m1"}, {"type", "rect"}, {"page", 0}}};
  window.compared = Json{{"pageIndex", 2}};
  std::set<std::string> called;
  for (const auto* list : {&Commands::menuBar(), &Commands::contextMenu()})
    for (const Command* c : *list) {
      // An entry without a function has nothing to run and would fail the assertion in run.
      if (!c->perform) continue;
      // Emptied for each command, so that what is collected below comes from this one.
      window.doc.recorder.calls.clear();
      // A command without a parameter of its own gets the text select, so one that needs a value
      // has something to send.
      run(*c, c->parameter ? c->parameter : std::optional<std::string>("select"));
      for (const auto& js : calls()) {
        // Cuts the call at its first bracket: flatten() and flatten(["m1"]) both become the same
        // name, and the set keeps it once.
        auto name = js.substr(0, js.find('('));
        called.insert(name);
      }
    }
  // The list is compared as a whole, so a command that starts using another engine function, or
  // stops using one, fails here until the list follows.
  EXPECT_EQ(called, (std::set<std::string>{
                        "window.quova.alignSelection", "window.quova.distributeSelection", "window.quova.flipSelection",
                        "window.quova.groupSelection", "window.quova.matchSize", "window.quova.rotateSelection",
                        "window.quova.selectSimilar", "window.quova.ungroupSelection",
                        "window.quova.applyEdits", "window.quova.arrange", "window.quova.compare.close", "window.quova.compare.open",
                        "window.quova.compare.removeClouds",
                        "window.quova.compare.setPage", "window.quova.deleteSelection", "window.quova.duplicateSelection",
                        "window.quova.exportFlattened", "window.quova.exportSummary", "window.quova.fit",
                        "window.quova.fitWidth", "window.quova.flatten", "window.quova.goTo", "window.quova.links.drawFor",
                        "window.quova.nextPage", "window.quova.redo", "window.quova.removeViewports",
                        "window.quova.select", "window.quova.setTool",
                        "window.quova.undo", "window.quova.unflatten", "window.quova.zoomBy", "window.quova.zoomTo"}));
}

// A command that makes an engine call the engine does not build is known to wait for it, and its item
// stays disabled whatever its validation says; one that makes only built calls is offered.
TEST_F(CommandTable, ACommandWhoseEngineCallIsNotBuiltCannotAct) {
  window.doc.selected = {"m1"};
  window.doc.markupRecords = {{{"id", "m1"}, {"type", "rect"}, {"page", 0}}};
  window.compared = Json{{"pageIndex", 2}};
  // One keyed tool is enough to let Choose Tool become an item of the registry.
  auto registry = CommandRegistry::standard({{"rect", "Rectangle", "r"}});
  // Gathers the ids of the commands that wait, so the checks at the end can name single commands
  // that must not be among them.
  std::set<std::string> waiting;
  for (const auto* list : {&Commands::menuBar(), &Commands::contextMenu()})
    for (const Command* c : *list) {
      if (!c->perform) continue;
      window.doc.recorder.calls.clear();
      run(*c, c->parameter ? c->parameter : std::optional<std::string>("rect"));
      bool waits = false;
      for (const auto& js : calls()) {
        std::string name = js.substr(0, js.find('('));
        // built() is asked for the name without the common prefix, so window.quova.compare.open is
        // looked up as compare.open.
        name.erase(0, std::string_view("window.quova.").size());
        if (!EngineReadiness::built(name)) waits = true;
        // A tool armed by name is one the stage must draw with.
        if (const std::string armed = "window.quova.setTool('"; js.starts_with(armed)) {
          // Takes the text between the two single quotes: the search for the closing one starts
          // after the opening part, so setTool('cutout', {sticky: false}) gives cutout.
          std::string tool = js.substr(armed.size(), js.find('\'', armed.size()) - armed.size());
          if (!EngineReadiness::toolBuilt(tool)) waits = true;
        }
      }
      // Holds in both directions. A command that makes a call not yet built has to be known as
      // waiting, and one marked as waiting must really make such a call.
      EXPECT_EQ(EngineReadiness::waits(c->id), waits) << c->id;
      if (waits) waiting.insert(c->id);
      // The registry does not know all of the commands run here, as those of the context menu are
      // left out of it, so availability is compared only for those it finds.
      if (registry.findAny(c->id)) {
        EXPECT_EQ(registry.available(c->id), !waits) << c->id;
      }
    }
  EXPECT_FALSE(waiting.contains(Commands::flattenAll.id)) << "the engine flattens markups";
  EXPECT_FALSE(waiting.contains(Commands::exportFlattened.id));
  EXPECT_FALSE(waiting.contains(Commands::contextAddLink.id)) << "the engine draws a link's area for a markup";
  EXPECT_FALSE(waiting.contains(Commands::cutOutFromArea.id)) << "the engine arms its cut-out tool";
  EXPECT_FALSE(waiting.contains(Commands::zoomIn.id));
  EXPECT_TRUE(registry.available(Commands::printDocument.id)) << "Print… opens the Print sheet";
}

TEST_F(CommandTable, LinkItemsActOnTheWindowsSelectedLink) {
  // The expected events are built from the enumerators, so these cases stay right if the order of
  // the actions changes.
  const std::pair<const Command*, std::string> cases[] = {
      {&Commands::contextFollowLink, "selected link " + std::to_string(int(SelectedLinkAction::follow))},
      {&Commands::contextEditLink, "selected link " + std::to_string(int(SelectedLinkAction::edit))},
      {&Commands::contextRemoveLink, "selected link " + std::to_string(int(SelectedLinkAction::remove))},
      {&Commands::autoLink, "link sheet references"},
  };
  for (const auto& [command, event] : cases) {
    // Emptied before each command, since each is compared with a list of exactly one event.
    window.events.clear();
    run(*command);
    EXPECT_EQ(window.events, std::vector<std::string>{event}) << command->id;
    EXPECT_TRUE(calls().empty()) << command->id << ": the window's link editing calls the engine";
  }
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

// Finds an edit command by its id. An unknown id throws, which fails the test with the id in the
// message; a reference has no way to say that nothing was found.
const Command& editOp(std::string_view id) {
  for (const Command* c : EditOps::commands())
    if (c->id == id) return *c;
  throw std::logic_error("no command " + std::string(id));
}

// The copied style is kept outside any window, so it would live on from one test to the next. It
// is emptied before each test, so that none begins with a style, and after it, so that none is
// left for tests of another fixture.
class EditOpsCommands : public CommandTable {
 protected:
  void SetUp() override {
    CommandTable::SetUp();
    EditOps::styleClipboard().reset();
  }
  void TearDown() override {
    EditOps::styleClipboard().reset();
    CommandTable::TearDown();
  }
};

TEST_F(EditOpsCommands, EachItemSendsOneQuotedCall) {
  run(editOp("align"), "left");
  run(editOp("distribute"), "vertical");
  run(editOp("match"), "size");
  run(editOp("rotate"), "-90");
  // A value that is no number turns to 90, while -90 above it is passed on with its sign.
  run(editOp("rotate"), "sideways");
  run(editOp("flip"), "horizontal");
  run(editOp("selectSimilar"), "similar");
  run(editOp("group"));
  run(editOp("ungroup"));
  run(editOp("arrange"), "forward");
  // An ordinary command of the table that ends in the same arrange call as the edit item, with
  // front as its value.
  run(Commands::bringToFront);
  // The value contains a quote and script text. It has to arrive inside the quoted text of the
  // call as one value, which the last expected string shows.
  run(editOp("align"), "left\")+alert(1");
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         R"(window.quova.alignSelection(["left"][0]))", R"(window.quova.distributeSelection(["vertical"][0]))",
                         R"(window.quova.matchSize(["size"][0]))", "window.quova.rotateSelection(-90)",
                         "window.quova.rotateSelection(90)", R"(window.quova.flipSelection(["horizontal"][0]))",
                         R"(window.quova.selectSimilar(["similar"][0]))", "window.quova.groupSelection()",
                         "window.quova.ungroupSelection()", R"(window.quova.arrange(["forward"][0]))",
                         R"(window.quova.arrange(["front"][0]))", R"(window.quova.alignSelection(["left\")+alert(1"][0]))"}));
  // Emptied so that the check shows the run without a window alone.
  window.doc.recorder.calls.clear();
  run(editOp("align"), "left", false);
  EXPECT_TRUE(calls().empty()) << "no focused window";
}

TEST_F(EditOpsCommands, CopiedStylePastesInAnyWindowAndAnUnreadableAnswerBeeps) {
  window.answers["window.quova.copyStyle()"] = "not json";
  run(editOp("copyStyle"));
  // An answer that cannot be read ends in one beep, and the clipboard of styles stays empty
  // instead of holding half a style.
  EXPECT_EQ(window.doc.beeps, 1);
  EXPECT_FALSE(EditOps::styleClipboard());
  // With nothing copied, pasting makes no call, so the engine is not asked to apply an empty
  // style.
  run(editOp("pasteStyle"));
  EXPECT_TRUE(calls().empty()) << "nothing copied";

  window.answers["window.quova.copyStyle()"] = R"({"color":"#FF0000","width":3})";
  run(editOp("copyStyle"));
  // The rest has no meaning without a copied style, so the test stops here if the clipboard is
  // empty.
  ASSERT_TRUE(EditOps::styleClipboard());
  FakeWindow other;  // another window pastes what this one copied
  // Built by hand because run() uses the window of the fixture, and here the second window must be
  // the one that receives the paste.
  CommandContext context{&app, &other, std::nullopt};
  editOp("pasteStyle").perform(context);
  EXPECT_EQ(other.doc.recorder.calls, std::vector<std::string>{R"(window.quova.pasteStyle({"color":"#FF0000","width":3}))"});
}

TEST_F(EditOpsCommands, SetAsDefaultHandsTheToolAndStyleToTheApplication) {
  // The null in the style has to be kept and not dropped on the way, so the application is handed
  // the style as the engine gave it.
  window.answers["window.quova.toolStyleFrom()"] = R"({"tool":"rect","style":{"color":"#00FF00","dash":null}})";
  run(editOp("setDefaultForTool"));
  EXPECT_EQ(app.events, std::vector<std::string>{R"(default for rect {"color":"#00FF00","dash":null})"});
  // A tool without a style is not a usable answer: the command beeps and the application keeps the
  // single event from before.
  window.answers["window.quova.toolStyleFrom()"] = R"({"tool":"rect"})";
  run(editOp("setDefaultForTool"));
  EXPECT_EQ(window.doc.beeps, 1);
  EXPECT_EQ(app.events.size(), 1u);
}

TEST_F(EditOpsCommands, MoveToLayerOffersTheLayersAndSendsTheTrimmedName) {
  // Both selected markups lie on the same layer, so the sheet can start with its name.
  window.doc.markupRecords = {{{"id", "a"}, {"layer", "Fire"}}, {{"id", "b"}, {"layer", "Fire"}}};
  window.doc.selected = {"a", "b"};
  window.answers["window.quova.markupLayers()"] = R"(["Electrical","Fire"])";
  // The tab and the spaces around the name go before it is sent, while the space inside it stays.
  window.layerTyped = "\tFire alarm  ";
  run(editOp("moveToLayer"));
  // The last event is the one compared, because the question to the engine for the layer names is
  // recorded before it.
  EXPECT_EQ(window.events.back(), "layer sheet [Electrical][Fire] starting with [Fire]");
  EXPECT_EQ(calls(), std::vector<std::string>{R"(window.quova.moveToLayer(["Fire alarm"][0]))"});

  window.doc.recorder.calls.clear();
  // Removing the entry means the engine gives no answer. The sheet still opens, with no names to
  // choose from.
  window.answers.erase("window.quova.markupLayers()");
  window.doc.markupRecords.push_back({{"id", "c"}, {"layer", "Electrical"}});
  // These two markups lie on different layers, Fire and Electrical, so there is no shared name and
  // the sheet starts empty.
  window.doc.selected = {"a", "c"};
  // An empty name counts as an answer and not as a cancelled sheet, so the call is still made with
  // an empty text.
  window.layerTyped = "";
  run(editOp("moveToLayer"));
  EXPECT_EQ(window.events.back(), "layer sheet  starting with []") << "an unreadable answer lists no layers";
  EXPECT_EQ(calls(), std::vector<std::string>{R"(window.quova.moveToLayer([""][0]))"});
}

}  // namespace
}  // namespace quova

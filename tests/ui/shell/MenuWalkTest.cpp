// Every menu item a user can choose with the sample drawing open acts: each has an effect the walk can
// see (an engine call answered, a dialog or window, a check mark or choice, the window's state or its
// panes, a stored setting), none reaches an engine call that fails or answers that it "isn't available";
// and the View menu's zoom, fit and sheet items change what the engine shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/foundation/Sheet.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/doctools/MarkupsExchange.hpp"
#include "core/layout/SplitMenu.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// What the process writes to standard error while it lives.
class StderrCapture {
 public:
  explicit StderrCapture(fs::path file) : file_(std::move(file)) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrCapture() { restore(); }
  // Stops capturing and answers what was written.
  std::string restore() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      ::dup2(saved_, 2);
      ::close(saved_);
      saved_ = -1;
    }
    std::ifstream in(file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  fs::path file_;
  int saved_ = -1;
};

// The lines of `text` that tell of a failed engine call.
std::vector<std::string> failures(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("[js]") || line.find("isn't available") != std::string::npos) out.push_back(line);
  return out;
}

class MenuWalk : public test::ShellTest {
 protected:
  void TearDown() override {
    closeDialogs();
    ShellTest::TearDown();
  }

  // A window showing a private copy of `source`, focused, with the menu bar built.
  std::shared_ptr<Doc> openCopy(const fs::path& source) {
    fs::path file = dir / source.filename();
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    delegate->openIn(*doc, file);
    EXPECT_TRUE(test::runUntil([&] { return doc->pageCount() > 0 && doc->mirror().modelRev().has_value(); }, 60));
    doc->window().present();
    EXPECT_TRUE(test::runUntil([&] { return delegate->focusedDoc() == doc; }, 10));
    delegate->menus().refresh();
    return doc;
  }

  // Closes every window but the documents': dialogs are cancelled, other windows hidden.
  void closeDialogs() {
    std::set<Gtk::Window*> documents;
    if (delegate)
      for (const auto& d : delegate->docs()) documents.insert(&d->window());
    // One window at a time: answering a dialog may free it and others.
    for (int round = 0; round < 12; ++round) {
      Gtk::Window* open = nullptr;
      for (auto* w : Gtk::Window::list_toplevels())
        if (w->get_visible() && !documents.contains(w)) open = w;
      if (!open) break;
      if (auto* dialog = dynamic_cast<Gtk::Dialog*>(open)) dialog->response(Gtk::ResponseType::CANCEL);
      else open->close();
      test::pump(0.1);
      for (auto* w : Gtk::Window::list_toplevels())
        if (w == open && w->get_visible()) w->hide();
    }
  }

  Json engineState(Doc& doc) { return test::evaluate(doc, "JSON.stringify(window.quova.state)").value_or(Json::object()); }

  // What an item may change, as the walk sees it.
  struct Observed {
    size_t engineCalls = 0;             // the calls the engine received
    std::set<GtkWidget*> windows;       // the visible windows: dialogs, panels, palettes
    std::string checks;                 // the check marks and choices of the menu bar, and Open Recent's list
    std::string window;                 // the window's state and the widgets it shows
    std::string settings;               // the stored settings, and how often a change was announced
  };
  Observed observe(Doc& doc, const MainMenuBar& bar) {
    Observed o;
    o.engineCalls = test::recordedCalls(doc).size();
    for (auto* w : Gtk::Window::list_toplevels())
      if (w->get_visible()) o.windows.insert(GTK_WIDGET(w->gobj()));
    for (const Command& c : bar.registry().all()) {
      if (auto on = bar.checked(c.id)) o.checks += c.id + (*on ? "+" : "-");
      if (auto value = bar.choice(c.id)) o.checks += c.id + "=" + *value;
    }
    o.checks += bar.filled("recent");
    Gtk::Window& window = doc.window();
    auto surface = window.get_surface();
    auto toplevel = std::dynamic_pointer_cast<Gdk::Toplevel>(surface);
    o.window = std::to_string(window.is_fullscreen()) + std::to_string(window.is_maximized()) +
               std::to_string(toplevel ? int(toplevel->get_state()) : 0) + shown(GTK_WIDGET(window.gobj()));
    const char* config = g_getenv("XDG_CONFIG_HOME");
    if (config && fs::is_directory(fs::path(config) / "quova-pdf"))
      for (const auto& file : fs::directory_iterator(fs::path(config) / "quova-pdf")) {
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        o.settings += file.path().filename().string() + text.str();
      }
    o.settings += std::to_string(settingsChanges);
    for (const auto& [key, value] : stored) o.settings += key + value.dump();
    return o;
  }
  // The widgets of a window that are shown, by type, in order.
  static std::string shown(GtkWidget* widget) {
    std::string out;
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c)) {
      if (!gtk_widget_get_mapped(c)) continue;
      out += G_OBJECT_TYPE_NAME(c);
      out += "(" + shown(c) + ")";
    }
    return out;
  }
  // What changed between two observations; empty when nothing did.
  static std::string changes(const Observed& before, const Observed& after) {
    std::string out;
    if (after.engineCalls > before.engineCalls) out += "engine ";
    if (after.windows != before.windows) out += "windows ";
    if (after.checks != before.checks) out += "checks ";
    if (after.window != before.window) out += "window ";
    if (after.settings != before.settings) out += "settings ";
    return out;
  }

  int settingsChanges = 0;
  NotificationCenter::Observation settingsObserver = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), [this](const Notification&) { ++settingsChanges; });

  test::TempFolder folder{"quova-menuwalk"};
  const fs::path dir = folder.path();
};

// Items skipped, and why: Quit ends the application; New Window, Open…, Open Folder as Set…, Save As…
// Import Tool Set… and Import Markups… open the desktop's modal file chooser, which a test cannot answer; Check for
// Updates reaches the network; Close closes the window the walk runs in. Open Another File in Second
// Pane… opens the file chooser too. Online Documentation starts the desktop's browser (the help window's
// tests follow links to a program of their own).
// Items that act on what the walk does not make: Cut, Copy and Paste act on the focused widget's selection
// and the clipboard (their own tests cover them); Bring All to Front brings forward the one window, which is
// in front already.
const std::map<std::string, std::string>& withoutVisibleEffect() {
  static const std::map<std::string, std::string> ids = {
      {Commands::cut.id, "acts on the focused widget's selection"},
      {Commands::copyCommand.id, "acts on the focused widget's selection"},
      {Commands::paste.id, "acts on the focused widget and the clipboard"},
      {Commands::selectAll.id, "with the find field focused it selects the field's text"},
      {Commands::arrangeInFront.id, "the walk's window is in front already"},
      {Commands::findPrevious.id, "with no search shown it rings the bell"},
      {Commands::syncDisconnectDoc.id, "the walk's drawing is linked to no sync project"},
      {Commands::syncForget.id, "the walk's process remembers no sync server"},
  };
  return ids;
}

const std::set<std::string>& skipped() {
  static const std::set<std::string> ids = {
      Commands::quit.id,           Commands::newWindow.id,     Commands::openDocument.id,    Commands::openFolder.id,
      Commands::saveDocumentAs.id, Commands::importToolSet.id, Commands::checkForUpdates.id, Commands::closeWindow.id,
      SplitMenu::openOther.id,     Commands::showOnlineDocs.id,
      MarkupsExchange::importMarkups.id,
  };
  return ids;
}

TEST_F(MenuWalk, EveryEnabledMenuItemHasAnEffectAndNoFailedEngineCall) {
  auto doc = openCopy(test::kSample);
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);

  StderrCapture captured(dir / "stderr.txt");
  std::vector<std::string> walked, noEffect;
  // The items of the bar as a user finds them (the Layers menu's, filled from the drawing, apart).
  std::vector<MenuNode> items;
  std::function<void(const MenuNode&)> collect = [&](const MenuNode& node) {
    for (const auto& child : node.children) {
      if (child.kind == MenuNode::Kind::Item && !child.command.empty()) items.push_back(child);
      collect(child);
    }
  };
  collect(bar->tree());
  std::set<std::string> seen;
  for (const MenuNode& c : items) {
    std::string item = c.command + (c.parameter ? "(" + *c.parameter + ")" : "");
    if (skipped().contains(c.command) || !seen.insert(item).second) continue;
    // A dialog an earlier item brought up late (once the engine answered it) goes before this item is
    // chosen, and a sheet closed just now may still be on its way out (longer on a loaded machine): this
    // item, which may open one, waits for it. The walk's window is then the focused one with the menu's
    // enabling current.
    closeDialogs();
    test::runUntil([&] { return !doc->showsSheet(); }, 15);
    doc->window().present();
    delegate->menus().refresh();
    if (!bar->enabled(c.command)) continue;
    // A choice already in force (its item marked) leaves things as they are.
    if (c.parameter && bar->choice(c.command) == *c.parameter) continue;
    walked.push_back(item);
    Observed before = observe(*doc, *bar);
    auto action = bar->action(c.command);
    if (c.parameter) action->activate(Glib::Variant<Glib::ustring>::create(*c.parameter));
    else action->activate();
    // The item's effect: what changed within two seconds of choosing it.
    std::string changed;
    auto effect = [&] {
      changed = changes(before, observe(*doc, *bar));
      return !changed.empty();
    };
    test::runUntil(effect, 2);
    // An item that should show an effect is given longer on a loaded machine before it counts as none.
    if (changed.empty() && !withoutVisibleEffect().contains(c.command)) test::runUntil(effect, 8);
    if (changed.empty() && !withoutVisibleEffect().contains(c.command)) {
      Gtk::Window* front = Sheet::shownBy(doc->window());
      noEffect.push_back(item + (front ? " (in front: \"" + std::string(front->get_title()) + "\")" : ""));
    }
    closeDialogs();
    // Revert to Saved opens the file again: the next item waits until the engine shows it, and until the
    // window is active again after a dialog or alert of the item went.
    test::runUntil([&] { return engineState(*doc).value("pageCount", 0) > 0; }, 20);
    test::runUntil([&] { return doc->window().is_active(); }, 5);
  }
  // The answers of the last calls.
  test::pump(1.5);
  closeDialogs();
  std::string text = captured.restore();
  EXPECT_EQ(failures(text), std::vector<std::string>{}) << text;
  EXPECT_EQ(noEffect, std::vector<std::string>{}) << "enabled items that did nothing the walk could see";
  EXPECT_GT(walked.size(), 40u);
  // The walk reached items of every kind: engine calls, tools, checks, dialogs and the window's panes.
  for (std::string item : {"zoomIn", "nextSheet", "chooseTool(rect)", "toggleMarkups", "toggleInvertDrawing",
                           "goToSheet", "setScale", "toggleList", "undo"})
    EXPECT_NE(std::find(walked.begin(), walked.end(), item), walked.end()) << item;
  EXPECT_NE(std::find(walked.begin(), walked.end(), "chooseTool(stamp)"), walked.end()) << "the Stamp tool places stamps";
}

// Zoom In, Fit Width and Next Sheet, chosen in the View menu, each change what the engine shows.
TEST_F(MenuWalk, ZoomFitWidthAndNextSheetThroughTheViewMenu) {
  auto doc = openCopy(test::kFixtures / "outline.pdf");
  ASSERT_EQ(doc->pageCount(), 2);
  Json before = engineState(*doc);
  ASSERT_TRUE(before.contains("zoom")) << before;
  double zoom = before["zoom"].get<double>();
  EXPECT_EQ(before["pageIndex"], 0);

  app->activate_action(Commands::zoomIn.id);
  ASSERT_TRUE(test::runUntil([&] { return std::abs(engineState(*doc)["zoom"].get<double>() - zoom * 1.25) < 1e-6; }, 10))
      << engineState(*doc);

  app->activate_action(Commands::fitWidth.id);
  ASSERT_TRUE(test::runUntil([&] { return std::abs(engineState(*doc)["zoom"].get<double>() - zoom * 1.25) > 1e-6; }, 10))
      << "fitting the sheet's width sets a zoom of its own: " << engineState(*doc);
  double fitted = engineState(*doc)["zoom"].get<double>();

  app->activate_action(Commands::nextSheet.id);
  ASSERT_TRUE(test::runUntil([&] { return engineState(*doc)["pageIndex"] == 1; }, 10)) << engineState(*doc);
  EXPECT_TRUE(test::runUntil([&] { return doc->pageIndex() == 1; }, 10)) << "the window hears of the sheet shown";

  // At the last sheet Next Sheet stays; Previous Sheet goes back.
  app->activate_action(Commands::nextSheet.id);
  test::pump(0.3);
  EXPECT_EQ(engineState(*doc)["pageIndex"], 1);
  app->activate_action(Commands::previousSheet.id);
  EXPECT_TRUE(test::runUntil([&] { return engineState(*doc)["pageIndex"] == 0; }, 10)) << engineState(*doc);
  EXPECT_GT(fitted, 0);
}

}  // namespace

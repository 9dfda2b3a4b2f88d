#pragma once
// The application: its launch arguments and launch sequence, its open documents and their windows,
// the tool keys, and how it ends. Where windows stand (WindowPlacement), how the menus follow the
// application (MenuRefresh), what the commands act on (AppCommands) and the appearance
// (ThemeAppearance) are classes of their own.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/devtools/DevEntries.hpp"
#include "app/shell/AppCommands.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/shell/DefaultsAccess.hpp"
#include "core/shell/DocumentWindows.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "core/shell/LaunchPlan.hpp"
#include "core/shell/SingleKeyChoice.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova {

class Doc;
class DocWindow;

class AppDelegate : public AppServices {
 public:
  // The one delegate of the process.
  static AppDelegate& shared();
  AppDelegate();
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // Runs the application until it ends; returns the process's exit status.
  int run(int argc, char** argv);
  // Takes a registered application and the launch arguments without running the main loop.
  void attach(Glib::RefPtr<Gtk::Application> app, LaunchArgs args);
  // Answers the attached application's requests: its first activation or open runs the launch; later
  // ones (a second launch, the file manager, `gio open`) reach this running instance.
  void listen();
  // The launch sequence; it runs once.
  void launch();

  const LaunchArgs& args() const override { return args_; }
  // A developer or test launch: alerts become diagnostic lines, quitting saves no session.
  bool devMode() const override { return args_.devMode(); }
  // Tells whether this application object still exists, for work that may outlive it.
  Lifetime::Witness alive() const { return lifetime_.witness(); }
  Glib::RefPtr<Gtk::Application> application() const { return app_; }

  // Document windows, in the order they were made.
  std::shared_ptr<Doc> newDoc();
  // A document window was made: the application, its menus and its tool keys follow it.
  void watchWindow(DocWindow& window);
  // The files chosen with the tab bar's new-tab button: an open file comes to the front, each other
  // file opens in a new tab of `anchor` when that is a document window.
  void openInNewTabs(const std::vector<std::string>& chosen, DocWindow* anchor);
  std::shared_ptr<Doc> focusedDoc() const override;
  void docClosed(Doc& doc);
  const std::vector<std::shared_ptr<Doc>>& docs() const override { return docs_; }
  // Opens files handed to the application: an open file's window comes to the front, a single empty
  // window is reused, every other file gets a window of its own.
  void openFiles(const std::vector<std::string>& paths);
  // Hands a file to a document and remembers it as the file that window is opening.
  void openIn(Doc& doc, const std::filesystem::path& file) override;
  // The file a document shows or is about to show; none for an empty window.
  std::optional<std::string> openingPath(const Doc& doc) const;
  // The open panel (free-standing).
  void openDocument();
  // The folder panel; the folder chosen opens as a set.
  void openFolder();
  // The application was activated again: with no visible window, what shows when nothing is open.
  void reopen();

  // The developer entry points of the features built, asked by the launch and the screenshot run.
  DevEntries& devEntries() { return devEntries_; }

  // Where the document windows stand.
  WindowPlacement& placement() { return placement_; }

  // The Invert Drawing switch: kept in the standard settings, applied to every document window.
  void wireInvertDrawing();

  // Quitting: saves the session, then asks each document with unsaved changes in turn, going on once
  // the one asked has closed; cancelling a question cancels the quit. Answers whether the application
  // ends now.
  bool requestQuit();
  // Developer use after a screen capture: ends open dialogs and quits, with a fallback that ends the
  // process two seconds later should the normal end not finish.
  void quitAfterCapture();
  // Ends the application with this exit status (the first status asked for wins). Every way out writes
  // the session of the documents open at that moment (none once the last window has closed), except a
  // quit, which wrote it when it began, a developer run, which writes none, and a launch that ended
  // before it opened anything.
  void terminate(int status = 0) override;
  std::optional<int> exitStatus() const { return exitStatus_; }

  // Where the session and the view memory are kept.
  const DefaultsAccess& defaults() const override { return defaults_; }
  void setDefaults(DefaultsAccess defaults) { defaults_ = std::move(defaults); }

  // The menu bar, whose actions run the command table's commands.
  void buildMenu();
  MenuRefresh& menus() { return menus_; }
  bool markupsShown() const { return markupsShown_; }
  void setMarkupsShown(bool on) { markupsShown_ = on; }

  // The floating tool palette: out (every window's toolbar band and options bar hidden, the palette beside
  // the focused window) or in; the setting "toolPaletteVisible" keeps the choice for the next launch.
  void setToolPalette(bool out);
  void toggleToolPalette() override;
  // The user closed the palette's window.
  void toolPaletteClosed();

  // Tool keys: a press that chooses a tool in the focused document (answers true) or goes on.
  bool handleToolShortcut(const KeyPress& press, Gtk::Window& window);
  bool keyMonitorInstalled() const { return keyMonitorInstalled_; }

 private:
  // Shows the document's window with its tab selected.
  void presentDoc(Doc& doc);
  // Renders the first sheet of a file that opens in a new tab of `window`, for the stage the tab will have.
  void renderAheadInTab(DocWindow& window, const std::filesystem::path& file);
  void runStep(LaunchStep step, const LaunchPlan& plan, bool& endLaunch);
  void reopenSession();
  // Opens every document with an autosaved copy newer than its file, so that the recovery question is asked.
  void reopenAutosaves();
  void showWhenNothingIsOpen();
  // Fills the menus whose items were deferred once the first document window has drawn its first frames
  // (at once without a document window).
  void fillMenusAfterFirstFrame();
  void watch(const std::shared_ptr<Doc>& doc);
  std::vector<DocumentWindows::QuitSnapshot> quitSnapshots() const;

  LaunchArgs args_;
  Glib::RefPtr<Gtk::Application> app_;
  std::vector<std::shared_ptr<Doc>> docs_;
  std::map<const Doc*, std::string> opening_;
  std::optional<int> exitStatus_;
  DefaultsAccess defaults_;
  WindowPlacement placement_;
  MenuRefresh menus_{*this};
  AppCommands commands_{*this};
  DevEntries devEntries_ = DevEntries::built();
  // The window the launch opened its command-line path in.
  std::weak_ptr<Doc> launchDoc_;
  bool launched_ = false;
  bool held_ = false;
  bool keyMonitorInstalled_ = false;
  bool markupsShown_ = true;
  // The document a quit in progress is asking about its unsaved changes.
  std::weak_ptr<Doc> quitAsking_;
  bool quitResuming_ = false;
  // The quit going on has written the session; a cancelled question clears it.
  bool sessionSavedByQuit_ = false;
  // The launch ran to its end; one that ended early leaves the stored session as it was.
  bool launchRan_ = false;
  Lifetime lifetime_;
};

}  // namespace quova

#pragma once
// The controller of one document window. It coordinates: the window and its web view with the drawing
// engine, the engine bridge (calls out, messages in through the window's message router), the file with
// its dirty state, opening, saving and closing, the native mirror of the engine's model and the panes
// that follow it. Each feature of the window is a member made with it and released with it; it sees the
// window through a narrow interface of its own and registers the engine messages it handles.
//
// Main thread only. Made by create(), held by the application until its window closes; closures that
// outlive a turn of the main loop hold it weakly.
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document/DocWindow.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/layout/OptionsBar.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "core/document/EngineRestarts.hpp"
#include "core/document/FirstSheetFrame.hpp"
#include "core/document/MessageRouter.hpp"
#include "core/document/ModelMirror.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/Json.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

class AppServices;
class DocSync;
class Comparison;
class DocCommands;
class DocBookmarks;
class DocForms;
class DocLinks;
class DocLinkEditing;
class DocRevisions;
class DocPrint;
class DocSearch;
class DocSets;
class FirstSheetPaint;
class LaunchHooks;
class RecentsReporter;
class SheetThumbnails;
class SplitView;
class WindowSet;

class Doc : public std::enable_shared_from_this<Doc> {
 public:
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  using Work = std::function<void()>;

  // Builds the window and its web view and starts loading the engine page (for the launch's window
  // that paints its first sheet natively, right after the window's first frame). Without an
  // application, the window belongs to the application of this process.
  static std::shared_ptr<Doc> create(int width = 1280, int height = 860);
  static std::shared_ptr<Doc> create(AppServices& app, int width, int height);
  ~Doc();
  // Document controllers alive in the process (a closed window's is freed with it).
  static int liveCount();
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  AppServices& app() const { return app_; }
  // The window whose tab shows this document; it changes when the tab moves to another window.
  DocWindow& window() { return *window_; }
  std::shared_ptr<DocWindow> sharedWindow() const { return window_; }
  // The document view its window's tab holds.
  Gtk::Widget& view();
  // Moves the document's tab into another window, after the tab of `after` when given.
  void moveTo(std::shared_ptr<DocWindow> window, Doc* after = nullptr);
  // Its tab was dragged into another window, which already shows it.
  void tabArrived(std::shared_ptr<DocWindow> window);
  // Its window is the active window and its tab the selected one.
  bool isKey() const;
  // Selects its tab and brings its window to the front.
  void present();
  // Its window became active, or its tab was selected in the active window.
  void windowDidBecomeKey();
  // The engine's web view; none only in the launch's first window until its first frame is drawn.
  WebKitWebView* web() const { return web_; }
  // What shows the drawing in the stage: the web view, or the stand-in that holds its place (and the keys
  // meant for the drawing) until the view is made.
  Gtk::Widget* drawingWidget() const { return webWidget_; }
  DocumentSchemeHandler& schemes() { return *schemes_; }

  // Engine calls.
  void call(const std::string& js);
  static std::string json(const Json& value);
  // Runs `body` in the engine's page as an async function of `arguments`; asked for while the page is
  // still loading, it runs once the page is ready.
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done);
  // Evaluates a synchronous engine function that returns JSON text; `done` gets the parsed value
  // only when the result was a string holding an object or an array.
  void evaluateJSON(const std::string& js, std::function<void(std::optional<Json>)> done);
  // Evaluates a script and hands back its result when that is a string; `done` runs on a later turn.
  void evaluateText(const std::string& js, std::function<void(std::optional<std::string>)> done);

  // One message from the engine, handed to whoever registered its type.
  void receive(const Json& body);
  MessageRouter& messages() { return messages_; }

  // The file, and what the engine shows of it.
  const std::optional<std::filesystem::path>& url() const { return url_; }
  const std::optional<std::string>& docID() const { return docID_; }
  // Whether the engine page has posted "ready".
  bool isReady() const { return ready_; }
  // Whether the drawing takes no markups: a file encrypted without a user password shows its sheets,
  // but its markups can be neither read nor saved. Set when the engine says so, cleared by the next file.
  bool readOnly() const { return readOnly_; }
  long long pageIndex() const { return pageIndex_; }
  long long pageCount() const { return pageCount_; }
  // The engine changed the sheets: their new number and the sheet shown, each when known.
  void sheetsChanged(std::optional<long long> count, std::optional<long long> current);
  // The engine's current tool, zoom and whether it edits a text markup.
  const std::string& tool() const { return tool_; }
  double zoom() const { return zoom_; }
  bool editingText() const { return editingText_; }
  // The open file came from its autosaved copy.
  bool recoveredFromAutosave() const { return recoveredFromAutosave_; }

  // Opening.
  void open(const std::filesystem::path& file);
  // Runs `work` once the file opened next shows its first sheet and its model has been read.
  void afterNextOpen(Work work);
  // Closing and the title.
  void setDirty(bool value);
  bool isDirty() const { return dirty_; }
  void updateTitle();
  // The title: the file name, the separator and the sheet detail.
  const std::string& title() const { return title_; }
  bool shouldClose();
  // Closes the document's tab (and the window with its last tab) without asking.
  void close();
  // Closes the tab after asking about unsaved changes; answers whether it closed now.
  bool closeTab();
  // Called when the window has closed and the controller can be released.
  void setClosedHandler(std::function<void(Doc&)> handler) { onClosed_ = std::move(handler); }
  // Called when the unsaved-changes question ends with the document still open (cancelled, or the save
  // it started did not complete).
  void setCloseCancelledHandler(std::function<void(Doc&)> handler) { onCloseCancelled_ = std::move(handler); }
  // Saving.
  bool save();
  void saveAs(bool allowSignedRewrite = false, std::optional<std::filesystem::path> to = std::nullopt);
  // Saves when there are unsaved changes, then runs `work`; when the save does not happen (it failed
  // or was cancelled), runs `notSaved` instead.
  void saveThen(Work work, Work notSaved = {});
  void fileMoved(const std::filesystem::path& to);
  // The engine changed the file itself: it counts as edited and the model is read again.
  void engineEdited();

  // How the Invert Drawing switch sees this window.
  InvertDrawing::Window invertWindow();

  // The window's features.
  DocCommands& commands() { return *commands_; }
  WindowSet& set();
  SheetThumbnails& thumbnails() { return *thumbnails_; }
  Comparison& comparison() { return *comparison_; }
  DocBookmarks& bookmarks() { return *bookmarks_; }
  DocForms& forms() { return *forms_; }
  DocSync& sync() { return *sync_; }
  SplitView& split() { return *split_; }
  const SplitView& split() const { return *split_; }
  DocLinkEditing& linkEditing() { return *linkEditing_; }
  DocRevisions& revisions() { return *revisions_; }
  // Printing: the window's print copies and print operations.
  DocPrint& print() { return *print_; }
  // Where the print copies the document scheme receives go while one is awaited (the print composer
  // sets it); a copy that comes while it is empty is deleted.
  std::function<void(const std::filesystem::path&)> printCopyReady;
  DocSearch& search() { return *search_; }

  // The window's panes.
  static constexpr int bandHeight = 32;
  ToolbarView& toolbar() { return *toolbar_; }
  OptionsBar& optionsBar() { return *optionsBar_; }
  SidebarController& sidebar() { return *sidebar_; }
  FilmstripController& filmstrip() { return *filmstrip_; }
  InspectorController& inspector() { return *inspector_; }
  MarkupsListController& list() { return *list_; }
  Gtk::Button& statusLeft() { return statusLeft_; }
  Gtk::Label& statusRight() { return statusRight_; }
  Gtk::Widget& statusBand() { return *statusBand_; }
  Gtk::Widget& rightPane() { return layout_->rightPane(); }
  // The arrangement of the window's panes.
  LayoutController& layout() { return *layout_; }
  void bandLayout();
  void setToolBandsHidden(bool hidden);
  // The window's layout, one line each, for developer runs.
  std::vector<std::string> layoutReport();

  // Status band texts.
  void updateStatus();
  std::string statusLeftText() const { return statusLeftText_; }
  std::string statusRightText() const { return statusRightText_; }

  // The native copy of the engine's model, and what follows it.
  ModelMirror& mirror() { return *mirror_; }
  const std::vector<Json>& pages() const { return mirror_->pages(); }
  const std::vector<Json>& markups() const { return mirror_->markups(); }
  const std::vector<std::string>& selection() const { return mirror_->selection(); }
  void scheduleRefresh() { mirror_->scheduleRefresh(); }
  // Sends the autosave interval (nothing before the engine is ready).
  void pushAutosave();
  void updateInspector();
  // A deleted box left a gap in its numbered sequence ("sequenceGap"): asks whether to renumber the
  // boxes that are left, or under a developer flag writes the gap to standard error.
  void sequenceGap(const Json& message);
  void loadOutline();

  // What the floating panels cover of the stage, as its first sheet is fitted.
  firstsheet::Insets firstSheetInsets();
  // Whether the window shows a modal dialog of its own right now.
  bool showsSheet() const;
  // The window's keyboard focus is in the drawing (its web view or a view inside it).
  bool drawingHasFocus() const;
  // An alert on the window (a diagnostic line instead in a developer run).
  void alert(const std::string& message, const std::string& detail);

 private:
  friend class DocTestAccess;
  explicit Doc(AppServices& app);
  void build(int width, int height);
  void load(const std::filesystem::path& file, std::optional<std::filesystem::path> recoveredFrom);
  void openChecked(const std::filesystem::path& file);
  void offerRecovery(const std::filesystem::path& file, const std::filesystem::path& autosave,
                     std::filesystem::file_time_type date);
  void askToSave(const std::string& detail, std::function<void(int response)> done);
  void saveCheckingSignature(bool copy, Work onCancel);
  // The questions before a save that would break a certification or a signature, as sheets; under
  // "--signed-answer" the answer comes from the command line instead (DocSaveGuard.cpp).
  void askCertified(const Json& certified, Work onCancel);
  void askSignedRewrite(const std::vector<std::string>& reasons, Work onCancel);
  void actOnSaveAnswer(const std::string& answer, Work onCancel);
  void forgetRecoveryCopy();
  void finishSaveAs(bool written);
  void appendSaveLog(const std::filesystem::path& written);
  void windowWillClose();
  void releaseAfterClose();

  void buildLayout();
  // Makes the web view and asks for the engine's page (once); a view made after the window was built
  // takes the stand-in's place in the stage.
  void startEngine();
  // Puts the web view in the stand-in's place in the stage, its keys refused until the engine is ready.
  void placeView();
  // Runs `step` once the window's first frame is on screen.
  void afterFirstFrame(std::function<void()> step);
  // Refuses visibly the keys that would reach the web view before the engine is ready.
  void gateEngineKeys();
  // Gives the Properties pane the document functions it uses.
  void connectInspector();

  // The engine's web process ended unexpectedly: the page is loaded again and the file reopened, its
  // unsaved changes taken back from the autosave copy, unless it keeps ending (EngineCrash.cpp).
  void watchEngine();
  static void onEngineEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data);
  void engineEnded(WebKitWebProcessTerminationReason reason);
  void reloadEngine();
  void reopenAfterCrash(const std::filesystem::path& file);
  void askAfterRepeatedCrashes();
  EngineRestarts restarts_;
  // Set while the page loads again after its process ended: whether the file had unsaved changes then.
  std::optional<bool> reopenAfterCrash_;

  // The engine's messages the window handles itself.
  void handleCoreMessages();
  void onReady();
  void onPage(const Json& body);
  void onSaved(const Json& body);
  void onSaveFailed(const Json& body);

  AppServices& app_;
  MessageRouter messages_;
  std::vector<Subscription> coreMessages_;

  // State that follows the engine and the file.
  std::optional<std::filesystem::path> url_;
  std::optional<std::string> docID_;
  bool ready_ = false;
  long long pageIndex_ = 0;
  long long pageCount_ = 0;
  // The page count the file itself gave with its first sheet, which the band tells until the engine counts.
  long long fileSheetCount_ = 0;
  std::string tool_ = "select";
  double zoom_ = 1.0;
  // The engine has told its zoom: the first sheet painted natively no longer tells the band its own.
  bool zoomFromEngine_ = false;
  bool editingText_ = false;
  bool recoveredFromAutosave_ = false;
  bool dirty_ = false;
  bool readOnly_ = false;
  std::optional<std::filesystem::path> pendingURL_;
  // Page work asked for while the engine's page was still loading: its functions exist only once it
  // said "ready", and then the work runs, in the order asked.
  struct PageWork {
    std::string body;
    Json arguments;
    AsyncDone done;
  };
  std::vector<PageWork> beforeReady_;
  // The private copy an autosave was recovered from; removed when the window moves on.
  std::optional<std::filesystem::path> recoveryCopy_;
  // Work waiting for the next file's first sheet, and for the next save.
  std::optional<Work> afterOpen_;
  bool awaitingFirstPage_ = false;
  std::optional<Work> afterSave_;
  Work afterSaveFailed_;
  // The save the work waits for did not happen: the work is dropped and told.
  void saveNotDone();
  bool closeAfterSave_ = false;
  // Save As in progress: what to restore when the bytes are not written.
  struct SaveAsUndo {
    std::optional<std::filesystem::path> url;
    std::optional<std::filesystem::path> target;
  };
  std::optional<SaveAsUndo> saveAsUndo_;
  std::function<void(Doc&)> onClosed_;
  std::function<void(Doc&)> onCloseCancelled_;
  // The save that was to close the document did not complete: the document stays open.
  void abandonClose();

  std::string statusLeftText_;
  std::string statusRightText_;
  std::unique_ptr<ToolbarView> toolbar_;
  std::unique_ptr<OptionsBar> optionsBar_;
  std::unique_ptr<SidebarController> sidebar_;
  std::unique_ptr<FilmstripController> filmstrip_;
  std::unique_ptr<InspectorController> inspector_;
  std::unique_ptr<MarkupsListController> list_;
  // After the panes it places, so that it lets go of them before they go.
  std::unique_ptr<LayoutController> layout_;
  Gtk::Widget* statusBand_ = nullptr;
  Gtk::Widget* invertButton_ = nullptr;
  Gtk::Box* bandStack_ = nullptr;
  Gtk::Button statusLeft_;
  Gtk::Label statusRight_;
  std::unique_ptr<EngineChannel> engineChannel_;
  std::unique_ptr<ModelScheduler> scheduler_;
  std::unique_ptr<ModelPanes> panes_;
  // Before the mirror, which tells it, so that it goes after it.
  std::unique_ptr<RecentsReporter> recents_;
  std::unique_ptr<ModelMirror> mirror_;
  std::unique_ptr<DocumentSchemeHandler> schemes_;
  std::unique_ptr<ResourceSchemeHandler> resources_;
  std::shared_ptr<DocWindow> window_;
  std::string title_;
  WebKitWebView* web_ = nullptr;
  Gtk::Widget* webWidget_ = nullptr;
  std::shared_ptr<Gtk::Dialog> sheet_;
  bool closing_ = false;
  bool closed_ = false;
  // Shows a dialog of this window; it is released once it has answered.
  void showSheet(const std::shared_ptr<Gtk::Dialog>& dialog, std::function<void(int)> answered);

  // The features, released before the window they show in.
  std::unique_ptr<Comparison> comparison_;
  std::unique_ptr<DocCommands> commands_;
  std::unique_ptr<DocSets> sets_;
  std::unique_ptr<DocLinks> links_;
  std::unique_ptr<DocBookmarks> bookmarks_;
  std::unique_ptr<DocForms> forms_;
  std::unique_ptr<DocSync> sync_;
  std::unique_ptr<DocSearch> search_;
  std::unique_ptr<LaunchHooks> launchHooks_;
  std::unique_ptr<SheetThumbnails> thumbnails_;
  std::unique_ptr<DocRevisions> revisions_;
  std::unique_ptr<DocPrint> print_;
  // The second pane beside the drawing; made before the window's layout, whose band shows its controls.
  std::unique_ptr<SplitView> split_;
  // Last, so that it goes first: its sheet and panel stand on the window.
  std::unique_ptr<DocLinkEditing> linkEditing_;
  // The first sheet painted natively over the stage until the engine has drawn it; it goes first.
  std::unique_ptr<FirstSheetPaint> firstSheet_;
};

}  // namespace quova

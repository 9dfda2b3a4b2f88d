#pragma once
// The controller of one document window: its window, its web view with the drawing engine, its
// document scheme handler, the state that follows the engine's messages and the commands on the file.
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
#include "core/document/ModelMirror.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/Json.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

class Doc : public std::enable_shared_from_this<Doc> {
 public:
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  using Work = std::function<void()>;

  // Builds the window and its web view and starts loading the engine page.
  static std::shared_ptr<Doc> create(int width = 1280, int height = 860);
  ~Doc();
  // Document controllers alive in the process (a closed window's is freed with it).
  static int liveCount();
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  DocWindow& window() { return *window_; }
  WebKitWebView* web() const { return web_; }
  DocumentSchemeHandler& schemes() { return *schemes_; }

  // Engine calls.
  void call(const std::string& js);
  static std::string json(const Json& value);
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done);
  // Evaluates a synchronous engine function that returns JSON text; `done` gets the parsed value
  // only when the result was a string holding an object or an array.
  void evaluateJSON(const std::string& js, std::function<void(std::optional<Json>)> done);
  // Evaluates a script and hands back its result when that is a string; `done` runs on a later turn.
  void evaluateText(const std::string& js, std::function<void(std::optional<std::string>)> done);

  // Opening.
  void open(const std::filesystem::path& file);
  // Closing and the title.
  void setDirty(bool value);
  bool isDirty() const { return dirty_; }
  void updateTitle();
  bool shouldClose();
  void close();
  // Saving.
  bool save();
  void saveAs(bool allowSignedRewrite = false, std::optional<std::filesystem::path> to = std::nullopt);
  void saveThen(Work work);
  void fileMoved(const std::filesystem::path& to);
  void appendSaveLog(const std::filesystem::path& written);

  // One message from the engine.
  void receive(const Json& body);

  // How the Invert Drawing switch sees this window.
  InvertDrawing::Window invertWindow();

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
  void loadOutline();

  // Whether the window shows a modal dialog of its own right now.
  bool showsSheet() const;
  // An alert on the window (or a diagnostic line when a developer flag is active and `devLine` is set).
  void alert(const std::string& message, const std::string& detail);

  // State that follows the engine and the file.
  std::optional<std::filesystem::path> url;
  std::optional<std::string> docID;
  bool ready = false;
  bool benched = false;
  long long pageIndex = 0;
  long long pageCount = 0;
  std::string selectedText;
  std::optional<Json> compareState;
  bool slipFromSync = false;
  std::function<void(const std::filesystem::path&)> printCopyReady;
  std::optional<Work> afterOpen;
  bool awaitingFirstPage = false;
  std::string tool = "select";
  double zoom = 1.0;
  bool editingText = false;
  bool recoveredFromAutosave = false;
  std::set<long long> scalePrompted;
  std::optional<Work> afterSave;
  bool closeAfterSave = false;

  // Called when the window has closed and the controller can be released.
  std::function<void(Doc&)> onClosed;

 private:
  friend class DocTestAccess;
  Doc();
  void build(int width, int height);
  void load(const std::filesystem::path& file, std::optional<std::filesystem::path> recoveredFrom);
  void openChecked(const std::filesystem::path& file);
  void offerRecovery(const std::filesystem::path& file, const std::filesystem::path& autosave,
                     std::filesystem::file_time_type date);
  void askToSave(const std::string& detail, std::function<void(int response)> done);
  void saveCheckingSignature(bool copy, Work onCancel);
  void forgetRecoveryCopy();
  void finishSaveAs(bool written);
  void windowWillClose();
  void releaseAfterClose();

  void buildLayout();

  // Message handlers.
  void onReady();
  void onPage(const Json& body);
  void onSaved(const Json& body);
  void onSaveFailed(const Json& body);

  std::optional<std::filesystem::path> pendingURL_;
  // The private copy an autosave was recovered from; removed when the window moves on.
  std::optional<std::filesystem::path> recoveryCopy_;
  // Save As in progress: what to restore when the bytes are not written.
  struct SaveAsUndo {
    std::optional<std::filesystem::path> url;
    std::optional<std::filesystem::path> target;
  };
  std::optional<SaveAsUndo> saveAsUndo_;
  bool dirty_ = false;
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
  std::unique_ptr<ModelMirror> mirror_;
  std::unique_ptr<DocumentSchemeHandler> schemes_;
  std::unique_ptr<ResourceSchemeHandler> resources_;
  std::unique_ptr<DocWindow> window_;
  WebKitWebView* web_ = nullptr;
  Gtk::Widget* webWidget_ = nullptr;
  std::shared_ptr<Gtk::Dialog> sheet_;
  bool closing_ = false;
  bool closed_ = false;
  // Shows a dialog of this window; it is released once it has answered.
  void showSheet(const std::shared_ptr<Gtk::Dialog>& dialog, std::function<void(int)> answered);
};

}  // namespace quova

#pragma once
// A document window's split view: a second drawing pane beside (or below) the window's own web view,
// in a second web view with its own engine, its own user content manager and the engine page's
// navigation policy. The second pane reads its document through its own read-only "quova-doc" handler:
// the window's own file, a copy of the first pane's document when its sheets differ from the file, or
// another file (read-only). For the window's own document it is seeded with the first pane's markups and
// edits pass between the panes; the routing of calls and messages, the mirroring, view sync and reloads
// are SplitFlow's, which this view serves with the two web views. It owns the window's split state, the
// stage while open, the split controls of the status band, the tracking of which pane has the user's
// focus, and the insets each pane is told. What the View ▸ Split View menu asks goes through
// SplitControl.
//
// One per document window, made with its Doc (which it sees as a reference: the Doc owns it) and
// released before the Doc's window; main thread only. Work that outlives a call holds it through its
// Lifetime and does nothing once it is gone.
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/foundation/FlatButton.hpp"
#include "app/layout/SplitStageView.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/layout/SplitControl.hpp"
#include "core/layout/SplitFlow.hpp"
#include "core/layout/SplitState.hpp"
#include "platform/loop/MainLoopScheduler.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"
#include "platform/web/SplitDocumentSchemeHandler.hpp"

namespace quova {

class Doc;

class SplitView : public SplitControl, private SplitPanes {
 public:
  explicit SplitView(Doc& doc);
  ~SplitView() override;
  SplitView(const SplitView&) = delete;
  SplitView& operator=(const SplitView&) = delete;

  // The menu's view of the split view.
  SplitSnapshot snapshot() const override;
  void open(SplitOrientation orientation) override { openSplit(orientation, std::nullopt); }
  void close() override;
  void toggle() override;
  void chooseFileForSecondPane() override;
  void showInSecondPane(const std::optional<std::filesystem::path>& file) override;
  void setSync(bool on) override { flow_.setSync(on); }
  void setSyncSheets(bool on) override { flow_.setSyncSheets(on); }
  void nudge(double dx, double dy) override;

  // Opens the split view, or turns the open one (and with a file shows it in the second pane). Without
  // a ready engine in the first pane or a file, it only beeps.
  void openSplit(SplitOrientation orientation, const std::optional<std::filesystem::path>& otherFile);
  // The window closes: the second pane stops at once.
  void tearDown();

  const SplitState& state() const { return state_; }
  bool isOpen() const { return state_.isOpen(); }
  SplitStageView* stage() const { return stage_.get(); }
  WebKitWebView* second() const { return second_; }
  // The drawing the user works in: the second pane while open and focused, else the first.
  WebKitWebView* focusedWeb() const;
  // The widget is one of the panes' web views or lies inside one.
  bool isDrawingView(GtkWidget* widget) const;

  // The status band's split controls, made once with the window's band; hidden while closed.
  Gtk::Widget& bandControls();
  void refreshBand();
  // Moves the focus ring to the pane that now has the keyboard focus; focus moves elsewhere change nothing.
  void focusChanged();
  // Tells each pane what the floating panels cover of it (`left` and `right` of the layout's stage);
  // false when the split view is not showing two panes and the caller tells the single engine.
  bool pushInsets(int left, int right);

  // An engine call of the window, offered before the first pane runs it: true when it went to the
  // second pane only.
  bool routeCall(const std::string& js) { return flow_.routeCall(js); }
  // A message of the first pane's engine, offered before the window's dispatcher: true when taken.
  bool interceptFirst(const Json& body) { return flow_.intercept(SplitSource::first, body); }
  // A message of the engine in `web`, which the second pane's handler received.
  void fromSecondPane(WebKitWebView* web, const Json& body);
  // Work to run once, after the second pane is next seeded (or has opened another file).
  void whenSeeded(std::function<void()> work) { state_.whenSeeded.push_back(std::move(work)); }
  // The sheet the second pane drew last since it last opened a document; none before.
  std::optional<long long> secondDrawn() const { return secondDrawn_; }
  // Whether the second pane has drawn the sheet since it last opened a document.
  bool secondHasDrawn(long long index) const { return secondDrawnSheets_.contains(index); }

 private:
  SplitSettings::Store store() const;
  void makeSecondPane();
  void dropSecondPane();
  void loadSecondPane();
  void openInSecond(const std::string& id, const std::string& name, SplitFlow::Start start);
  void secondPaneOpened(long long page);
  // Runs a script in a pane; a failure is written as "[split] js <script>: <error>".
  static void eval(WebKitWebView* web, const std::string& js);
  WebKitWebView* pane(bool second) const;
  // Whether an answer for `web` may still act: the split view is open and `web` is its second pane.
  bool current(WebKitWebView* web) const { return isOpen() && second_ && second_ == web; }

  // What the flow asks of the panes.
  bool hasSecond() const override { return second_ != nullptr; }
  std::optional<std::filesystem::path> documentFile() const override;
  void run(bool second, const std::string& js) override;
  void call(bool second, const std::string& body, const Json& arguments) override;
  void evaluate(bool second, const std::string& js, std::function<void(std::optional<std::string>)> done) override;
  void focus(bool second) override;
  void ringOnFirst() override;
  void secondReady() override;
  void reloadSecond() override { loadSecondPane(); }
  void beep() override;
  void updateBand() override { refreshBand(); }
  void log(const std::string& line) override;
  void styleToggle(FlatButton* button, std::string_view symbol, bool on);

  Doc& doc_;
  SplitState state_;
  MainLoopScheduler scheduler_;
  SplitFlow flow_{state_, *this, scheduler_};
  SplitDocumentSchemeHandler schemes_;  // kept for the window's life: registrations survive a reopening
  std::unique_ptr<ResourceSchemeHandler> resources_;
  WebKitWebView* second_ = nullptr;
  Gtk::Widget* secondWidget_ = nullptr;
  std::unique_ptr<SplitStageView> stage_;
  // The first web view's minimum width, let go while two panes share the stage.
  std::optional<int> webMinWidth_;
  sigc::connection focusWatch_;
  Gtk::Box* band_ = nullptr;
  FlatButton* syncButton_ = nullptr;
  FlatButton* sheetsButton_ = nullptr;
  Gtk::Button* offsetButton_ = nullptr;
  Gtk::Label* offsetLabel_ = nullptr;
  std::optional<long long> secondDrawn_;
  std::set<long long> secondDrawnSheets_;
  Lifetime lifetime_;
};

}  // namespace quova

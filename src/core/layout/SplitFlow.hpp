#pragma once
// How a document window with two drawing panes talks to its two engines: which pane an engine call goes
// to, which pane's messages the window follows, how an edit made in one pane reaches the other (and
// waits until the second pane has its copy of the document), how the view and the sheet follow between
// the panes with the nudge offset, when the second pane is reloaded (0.4 s after the last change of the
// first pane's sheets), and what a load of the second pane opens and where it starts.
//
// It works on the window's SplitState and acts through SplitPanes, which the window's split view
// implements over the two web views and tests implement with a recorder. Values one pane answers never
// become script text for the other: they travel as named arguments. Main thread only; the split view
// owns it for the window's life.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/ModelScheduler.hpp"
#include "core/foundation/Json.hpp"
#include "core/layout/SplitState.hpp"

namespace quova {

// What the flow asks of the window's two panes.
class SplitPanes {
 public:
  virtual ~SplitPanes() = default;
  // The second web view exists.
  virtual bool hasSecond() const = 0;
  // The window's document file (none for a window without one).
  virtual std::optional<std::filesystem::path> documentFile() const = 0;
  // Runs a script in a pane; a failure is written as "[split] js <first 80 characters>: <error>".
  virtual void run(bool second, const std::string& js) = 0;
  // Runs an async function body with named arguments in a pane, failures written as for `run`.
  virtual void call(bool second, const std::string& body, const Json& arguments) = 0;
  // Evaluates a script in a pane; `done` gets its value when it is a string, else none.
  virtual void evaluate(bool second, const std::string& js, std::function<void(std::optional<std::string>)> done) = 0;
  // The window moves the keyboard focus into a pane; the focus ring and the state follow.
  virtual void focus(bool second) = 0;
  // Only the focus ring goes back to the first pane (the keyboard focus stays where it is).
  virtual void ringOnFirst() = 0;
  // The second pane's engine has posted "ready".
  virtual void secondReady() = 0;
  // Opens the window's document or the other file in the second pane again.
  virtual void reloadSecond() = 0;
  virtual void beep() = 0;
  virtual void updateBand() = 0;
  // A diagnostic line for the standard error stream (without its line end).
  virtual void log(const std::string& line) = 0;
};

// Where a message came from: the first pane, the second pane, or a web view that is neither (one that
// is being torn down).
enum class SplitSource { first, second, stray };

// What a load of the second pane opens.
enum class SplitLoad { otherFile, documentFile, snapshot };

// The user's settings the second pane's engine is told once it is ready.
struct SplitPaneSettings {
  std::string author;
  std::string snapCall;  // the engine call that sets snapping; none sent when empty
  bool invertDrawing = false;
  std::optional<Json> defaultScale;  // as stored; only an object reaches the engine
  double volumeDepth = 0;
  std::string volumeDepthUnit;
  double fillGap = 4.0;
  std::optional<Json> standard;
  // Show Collaborators: when off, the pane's engine is told so.
  bool showCollaborators = true;
};

class SplitFlow {
 public:
  // How long the first pane's sheets must stay unchanged before the second pane is reloaded.
  static constexpr double reloadDelay = 0.4;

  SplitFlow(SplitState& state, SplitPanes& panes, ModelScheduler& scheduler);

  // Offered every engine call of the window before it runs in the first pane: true when the call has
  // gone to the second pane only; false when the first pane runs it (the second may have it too).
  bool routeCall(std::string_view js);
  // Offered every engine message first: true when the split view takes it and the window's dispatcher
  // does not see it.
  bool intercept(SplitSource source, const Json& body);

  void relayMirror(const Json& body, bool fromSecond);
  void relayView(const Json& body, bool fromSecond);
  // Makes one pane show the other's view (shifted by the offset).
  void align(bool leaderSecond);
  // Tells both engines the sync choices and aligns the panes.
  void applySync();
  void setSync(bool on);
  void setSyncSheets(bool on);
  // Moves the second pane's view against the first by unit steps (0, 0 resets); the document's zoom
  // sets the step.
  void nudge(double dx, double dy, double zoom);

  // Loading the second pane: what it opens, the sheet to show after it (`keep`: the sheet the second
  // pane showed before the open, which the open answers), and the start of a load.
  SplitLoad loadSource(bool recoveredAndDirty) const;
  struct Start {
    bool keep = false;
    long long page = 0;
  };
  Start startPage(long long firstPanePage) const;
  void beginLoad();
  // The second pane has opened (and, for the window's document, been seeded) and shows `page`.
  void finish(long long page);

  // The reload 0.4 s after the last call; a newer call replaces a pending one.
  void scheduleReload();
  void cancelReload();

  // "window.quova.viewsync.setRole({ pane: 2, role: '…' }); window.quova.setReadOnly(…)".
  static std::string roleScript(bool otherFile);
  // The script that starts the second pane's engine: its role and the user's settings.
  static std::string readyScript(bool otherFile, const SplitPaneSettings& settings);
  // Whether a "pages" message moved or renumbered the sheets.
  static bool renumbers(const Json& body);

 private:
  bool own() const { return !state_.otherFile.has_value(); }
  Json shift(double sign) const;

  SplitState& state_;
  SplitPanes& panes_;
  std::unique_ptr<ModelTimer> reload_;
};

}  // namespace quova

#pragma once
// The document commands of one window: tools and styles, markup edits, totals and reveal, the Set
// Scale and Calibrate sheets and the drawing's context menu. One per document, made at first use and
// released with its window; it holds the document weakly and does nothing once the window is gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document/DocPanes.hpp"
#include "core/commands/CommandDocument.hpp"
#include "core/commands/MarkupEdits.hpp"
#include "core/commands/ScaleCommands.hpp"
#include "core/commands/StyleCommands.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {

class Doc;
class ScaleSheet;
class CalibrateSheet;
class ContextMenu;

// What the commands hand to other subsystems once those are there; an unset service does nothing.
struct CommandServices {
  std::function<void(Doc&, const Json& entry)> useSignature;
  std::function<void(Doc&)> bookmarkSelectedMarkup;
  std::function<bool(Doc&)> linkSelected;
  std::function<void(Doc&)> followSelectedLink;
  std::function<void(Doc&)> editSelectedLink;
  std::function<void(Doc&)> removeSelectedLink;
  std::function<void(Doc&)> markTextForRedaction;
  // Shows the sidebar when it is hidden and searches the document for the query in its current scope.
  std::function<void(Doc&, const std::string& query)> search;
  // The status choices of markups; the standard statuses and the user's own when unset.
  std::function<std::vector<std::string>()> statuses;
};

class DocCommands : public CommandDocument {
 public:
  // The commands of this document window.
  static DocCommands& of(Doc& doc);
  static CommandServices& services();

  explicit DocCommands(Doc& doc);
  ~DocCommands() override;
  DocCommands(const DocCommands&) = delete;
  DocCommands& operator=(const DocCommands&) = delete;

  // --- Tools and styles ---------------------------------------------------------------------------
  StyleCommands& styles() { return styles_; }
  Json style(const std::string& tool) const { return styles_.style(tool); }
  void chooseTool(const std::string& tool, bool sticky) { styles_.chooseTool(tool, sticky); }
  void cutOutFromArea() { styles_.cutOutFromArea(); }
  void usePreset(const Json& entry) { styles_.usePreset(entry); }
  void changeStyle(const Json& changes) { styles_.changeStyle(changes); }
  void updateOptionsBar(const std::optional<std::vector<Json>>& records);
  // Stores the default volume depth and sends it to every open window.
  static void setDefaultDepth(Doc& doc, double depth, const std::string& unit);

  // --- Markup edits, totals and reveal ------------------------------------------------------------
  void edit(const std::vector<std::string>& ids, const MarkupEdits::Change& change) {
    MarkupEdits::edit(*this, ids, change);
  }
  void editSelection(const MarkupEdits::Change& change) { MarkupEdits::editSelection(*this, change); }
  void totals(const MarkupEdits::Batches& batches, MarkupEdits::TotalsDone done) {
    MarkupEdits::totals(*this, batches, std::move(done));
  }
  void showAndSelect(std::int64_t page, const std::vector<std::string>& ids) {
    MarkupEdits::showAndSelect(*this, page, ids);
  }

  // --- Scale and calibration ----------------------------------------------------------------------
  // Opens the Set Scale sheet once the engine has said which presets there are.
  void showSetScale(std::optional<ScaleRegion> region, bool forMeasuring) override;
  // Opens the Calibrate sheet once the engine has said how many sheets share the sheet's size.
  void calibrateDialog(std::int64_t page, const Json& points);
  void calibrateDialog(std::int64_t page, const Json& points, std::int64_t sameCount);
  ScaleSheet* scaleSheet() { return scaleSheet_.get(); }
  CalibrateSheet* calibrateSheet() { return calibrateSheet_.get(); }

  // --- Context menu -------------------------------------------------------------------------------
  // Pops the menu up over the drawing at the engine's point (origin at the top left); a text that is
  // not empty, with no ids, gives the menu of the selected PDF text.
  void showContextMenu(double x, double y, const std::vector<std::string>& ids, const std::string& text);
  ContextMenu* contextMenu() { return contextMenu_.get(); }
  // Runs one of the menu's commands; `value` is the item's represented value.
  void perform(const std::string& action, const std::string& value);
  // Writes the selected PDF text to the clipboard (the display's own by default); false when empty.
  bool copySelectedText(Glib::RefPtr<Gdk::Clipboard> clipboard = {});
  void markupSelectedText(const std::string& kind);
  void searchSelectedText();

  // --- Engine messages ----------------------------------------------------------------------------
  // "viewport": a region drawn for a scale of its own.
  void viewportMessage(const Json& body);
  // "calibrate": the two points of a known length.
  void calibrateMessage(const Json& body);
  // "context": keeps a message text as the selected text, then shows the menu.
  void contextMessage(const Json& body);
  // "tool": the options bar follows the engine's current tool.
  void toolMessage() { updateOptionsBar(std::nullopt); }

  // --- CommandDocument ----------------------------------------------------------------------------
  EngineChannel& engine() override { return engine_; }
  const std::vector<Json>& pages() const override;
  const std::vector<std::string>& selection() const override;
  const Json* markup(const std::string& id) const override;
  std::int64_t pageIndex() const override;
  std::int64_t pageCount() const override;
  std::string tool() const override;
  bool ready() const override;
  std::set<long long>& scalePrompted() override;
  bool showsSheet() const override;
  void beep() override;
  void alert(const std::string& title, const std::string& text) override;
  void focusDrawing() override;
  void useSignature(const Json& entry) override;
  void updateOptionsBar() override { updateOptionsBar(std::nullopt); }

 private:
  std::shared_ptr<Doc> doc() const { return doc_.lock(); }
  void openCalibrate(ScaleCommands::CalibrateDialog dialog);
  // Releases a sheet that has ended, after the signal that ended it has returned.
  void releaseLater(std::function<void()> release);

  std::weak_ptr<Doc> doc_;
  DocEngineChannel engine_;
  StyleCommands styles_;
  NotificationCenter::Observation settingsObserver_;
  std::unique_ptr<ScaleSheet> scaleSheet_;
  std::unique_ptr<CalibrateSheet> calibrateSheet_;
  std::unique_ptr<ContextMenu> contextMenu_;
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace quova

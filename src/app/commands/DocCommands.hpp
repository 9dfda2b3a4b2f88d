#pragma once
// The document commands of one window: tools and styles, markup edits, totals and reveal, the Set
// Scale and Calibrate sheets, the drawing's context menu and the text selected in the drawing. It is
// how the command logic sees the window (CommandDocument). One per document window, made and released
// with it; it takes the engine's "viewport", "calibrate", "context", "textSelection", "typedLength",
// "cutout" and "pages".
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
#include "core/document/MessageRouter.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"

namespace quova {

class Doc;
class ScaleSheet;
class CalibrateSheet;
class ContextMenu;

class DocCommands : public CommandDocument {
 public:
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
  void setDefaultDepth(double depth, const std::string& unit);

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
  // not empty, with no ids, gives the menu of the selected PDF text. Its items run the command table's
  // commands on this window, with the item's represented value as the parameter.
  void showContextMenu(double x, double y, const std::vector<std::string>& ids, const std::string& text);
  ContextMenu* contextMenu() { return contextMenu_.get(); }
  // Writes the selected PDF text to the clipboard (the display's own by default); false when empty.
  bool copySelectedText(Glib::RefPtr<Gdk::Clipboard> clipboard = {});
  void markupSelectedText(const std::string& kind);

  // The PDF text selected in the drawing ("textSelection", or the text of a "context" message).
  const std::string& selectedText() const { return selectedText_; }

  // --- Engine messages ----------------------------------------------------------------------------
  // "context": keeps a message text as the selected text, then shows the menu.
  void contextMessage(const Json& body);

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
  void openCalibrate(ScaleCommands::CalibrateDialog dialog);
  // Releases a sheet that has ended, after the signal that ended it has returned.
  void releaseLater(std::function<void()> release);

  Doc& doc_;
  DocEngineChannel engine_;
  StyleCommands styles_;
  std::string selectedText_;
  std::set<long long> scalePrompted_;
  NotificationCenter::Observation settingsObserver_;
  std::unique_ptr<ScaleSheet> scaleSheet_;
  std::unique_ptr<CalibrateSheet> calibrateSheet_;
  std::unique_ptr<ContextMenu> contextMenu_;
  std::vector<Subscription> messages_;
  Lifetime lifetime_;
};

}  // namespace quova

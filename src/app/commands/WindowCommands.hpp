#pragma once
// A document window as the command table acts on it: its commands' view of the document, its text
// fields, the clipboard, and its own dialogs and panels. Made for one run of a command; what follows a
// dialog's answer holds the window weakly and is dropped once the window has closed.
#include <filesystem>

#include "core/shell/CommandTarget.hpp"

namespace quova {

class Doc;

class WindowCommands : public CommandWindow {
 public:
  explicit WindowCommands(Doc& doc) : doc_(doc) {}

  CommandDocument& document() override;
  bool editText(TextEdit edit) override;
  bool copyDrawingText() override;
  bool pasteIntoDrawing() override;
  bool copySelectedText() override;
  void markupSelectedText(const std::string& kind) override;
  void addSelectionToToolChest() override;
  std::optional<std::string> fileName() const override;
  void save() override;
  void saveAs() override;
  void revert() override;
  const Json* comparison() const override;
  void change(WindowChange change) override;
  void togglePane(layout::Pane pane) override;
  void importToolSet() override;
  void chooseTool(const std::string& tool) override;
  void cutOutFromArea() override;
  void bookmark(BookmarkCommand command) override;
  void askForSheet(std::function<void(CommandWindow&, long long index)> then) override;
  void confirm(const std::string& title, const std::string& detail, const std::string& confirm,
               std::function<void(CommandWindow&)> then) override;
  void chooseOtherPdf(const std::string& prompt, const std::string& accept,
                      std::function<void(CommandWindow&, const std::string& url)> then) override;
  void chooseFolder(const std::string& title, const std::string& accept,
                    std::function<void(CommandWindow&, const std::string& folder)> then) override;
  void slipSheetSet(const std::string& folder) override;
  void chooseExport(const std::string& title, const std::string& name, std::function<void(CommandWindow&)> then) override;
  void ask(const std::string& js, std::function<void(CommandWindow&, std::optional<std::string>)> then) override;
  void askForLayer(const std::vector<std::string>& names, const std::string& initial,
                   std::function<void(CommandWindow&, const std::string&)> then) override;
  void exportList(ListExport kind) override;
  void exportDxf() override;
  void newSequence() override;
  void showChangesSince() override;
  void clearChanges() override;
  void insertLegend() override;
  void slipSheetFromNewerIssue() override;
  // The same once the newer issue is chosen.
  void slipSheetFrom(const std::filesystem::path& newer);
  SplitControl* split() override;
  void selectedLink(SelectedLinkAction action) override;
  void linkSheetReferences() override;
  void sheetCommand(SheetCommand command) override;
  void detectSheetNumbers() override;
  void renameSetFiles() override;
  void undoSetRename() override;
  void setStatusForSelection() override;
  void setApplyColumns() override;
  void setFlatten() override;
  void setExport(SetExport kind) override;
  void setCompareWithFolder() override;
  void printSet() override;
  void compareSets() override;
  std::vector<Json> layers() const override;
  void compareDocuments() override;
  void useStamp(const Json& entry) override;
  void createStamp() override;
  void addSignature() override;
  void overlayPages() override;
  void revisions(RevisionCommand command) override;
  void showSheetIndex() override;
  void printDocument() override;
  void formCommand(FormCommand command) override;
  void pageTool(const std::string& command) override;
  void exchange(ExchangeCommand command) override;
  void syncCommand(const std::string& command) override;
  void findInWindow() override;
  bool stepSearch(int delta) override;
  void searchSelectedText() override;
  void bell() override;

 private:
  // Asks the engine to match the newer issue the engine reads at `url`, then asks the user.
  void matchNewerIssue(const std::string& url);
  Doc& doc_;
};

}  // namespace quova

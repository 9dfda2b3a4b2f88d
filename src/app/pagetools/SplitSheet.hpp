#pragma once
// File ▸ Split Document…: how the document is cut (sheet ranges, every N sheets, top-level bookmarks,
// sheet-name prefixes), what the file names start with and the folder; the engine's plan in a table
// with its summary, refreshed 0.15 s after the last edit; Split writes the files under a progress
// panel and reports them, with Show in File Manager.
//
// Main thread. What answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/pagetools/SplitPlan.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class SplitSheet : public PageToolSheet {
 public:
  // Builds the dialog for the document and asks for its first plan; the caller shows it.
  static std::shared_ptr<SplitSheet> make(Doc& doc);
  ~SplitSheet() override;

  PopUpChoice& mode() { return *mode_; }
  Gtk::Entry& ranges() { return ranges_; }
  Gtk::Entry& every() { return every_; }
  Gtk::Entry& base() { return base_; }
  Gtk::Label& folderLabel() { return folderLabel_; }
  Gtk::Label& summary() { return summary_; }
  Gtk::Button& splitButton() { return *split_; }
  Gtk::Button& chooseButton() { return *choose_; }
  Gtk::ListBox& table() { return table_; }
  // The rows as shown: file name, sheets, and whether the name is refused.
  struct ShownRow {
    std::string file;
    std::string sheets;
    bool refused = false;
  };
  std::vector<ShownRow> rows() const;
  const std::optional<std::filesystem::path>& folder() const { return folder_; }
  bool summaryIsError() const { return summaryError_; }
  // The plan requests sent to the engine so far.
  int plansAsked() const { return plansAsked_; }
  bool rowVisible(bool rangesRow) const;

  // Sets the folder, as the folder chooser does on OK.
  void setFolder(const std::filesystem::path& folder);

  // Writes the planned files (the plan's entries) into `folder` under a progress panel and tells `then`
  // the engine's answer (an object, else empty) and its error text; a name that can't be written into
  // the folder is an error, with nothing written.
  static void split(Doc& doc, const std::vector<Json>& files, const std::filesystem::path& folder,
                    std::function<void(Doc&, const Json&, const std::optional<std::string>&)> then);

 private:
  explicit SplitSheet(Doc& doc);
  void build(Doc& doc);
  void updateRows();
  void replan();
  void planned(const std::optional<Json>& value, const std::optional<std::string>& error);
  void refreshFolder();
  void chooseFolder();
  void run();

  PopUpChoice* mode_ = nullptr;
  Gtk::Entry ranges_, every_, base_;
  Gtk::Label folderLabel_, summary_;
  Gtk::Button* choose_ = nullptr;
  Gtk::Button* split_ = nullptr;
  Gtk::ListBox table_;
  std::unique_ptr<FormGrid> grid_;
  int rangesRow_ = -1, everyRow_ = -1;
  std::vector<Json> files_;
  std::vector<size_t> refused_;
  std::optional<std::filesystem::path> folder_;
  bool summaryError_ = false;
  int plansAsked_ = 0;
  WorkItem planWork_;
};

}  // namespace quova

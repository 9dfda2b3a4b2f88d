#pragma once
// File ▸ Combine Files…: a sheet on a document window holding the ordered list of PDFs to join (a
// column view of file and folder with several rows selectable, reordered by dragging rows, files
// added with Add Files… or dropped from the file manager), how markups, sheet names and bookmarks come
// along, and whether the result opens afterwards; Combine… asks where to save and runs
// DocTools::combine. The input files never change. The options are remembered when Combine… is
// pressed, except in a developer run.
//
// Main thread. Every dialog whose sheet is up is kept alive until that sheet ends (a second window may
// show one of its own); what answers later holds the dialog and the document weakly.
#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/foundation/Sheet.hpp"
#include "core/doctools/CombineList.hpp"

namespace quova {

class AppDelegate;
class Doc;
class FormGrid;
class PopUpChoice;

class CombineSheet : public std::enable_shared_from_this<CombineSheet> {
 public:
  // Builds the dialog for the document with the starting list; the caller shows it.
  static std::shared_ptr<CombineSheet> make(Doc& doc, std::vector<std::filesystem::path> files);
  // The dialog for the window that is focused now (an empty window is made when none is open), shown.
  static void open(AppDelegate& app);
  ~CombineSheet();
  CombineSheet(const CombineSheet&) = delete;
  CombineSheet& operator=(const CombineSheet&) = delete;

  // The dialogs on screen now, the latest last.
  static std::vector<CombineSheet*> shown();

  void show();
  bool isShown() const;

  // The actions of the dialog's buttons.
  void addFiles();
  void removeFiles();
  void useSet();
  void cancel();
  void combine();

  // Files added where the open dialog puts them (after the highest selected row, else at the end),
  // and files dropped above row `row`: only PDFs join; answers whether any did.
  bool add(const std::vector<std::filesystem::path>& chosen);
  bool drop(const std::vector<std::filesystem::path>& dropped, std::size_t row);
  // What the save dialog answers: refused with "Choose another name" when it is one of the inputs,
  // else the sheet ends and the run starts.
  void saveTo(const std::filesystem::path& file);

  const std::vector<std::filesystem::path>& files() const { return files_; }
  CombineList::Options options() const;
  std::vector<std::size_t> selectedRows() const;
  Sheet& window() { return *sheet_; }
  Gtk::ColumnView& table() { return *table_; }
  Gtk::Label& summary() { return summary_; }
  Gtk::Button& addButton() { return *add_; }
  Gtk::Button& removeButton() { return *remove_; }
  Gtk::Button& setButton() { return *useSet_; }
  Gtk::Button& combineButton() { return *combine_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  Gtk::CheckButton& bookmarks() { return bookmarks_; }
  Gtk::CheckButton& openAfter() { return openAfter_; }
  PopUpChoice& markups() { return *markups_; }
  PopUpChoice& labels() { return *labels_; }
  // The open or save dialog this dialog shows now, if any.
  Gtk::FileChooserNative* chooser() { return chooser_.get(); }

 private:
  class Cell;
  explicit CombineSheet(Doc& doc, std::vector<std::filesystem::path> files);
  void build(Doc& doc);
  void refresh();
  void fill(Cell& cell) const;
  void endSheet();
  std::size_t dropRowAt(double y) const;
  void dropped(const Glib::RefPtr<Gdk::Drop>& drop, double y);
  static void finished(const std::weak_ptr<Doc>& weak, const std::vector<std::filesystem::path>& files,
                       const std::filesystem::path& out, bool openAfter, const Json& result, const std::optional<std::string>& error);

  std::weak_ptr<Doc> doc_;
  std::vector<std::filesystem::path> files_;
  std::unique_ptr<Sheet> sheet_;
  std::unique_ptr<FormGrid> grid_;
  Glib::RefPtr<Gtk::StringList> model_;
  Glib::RefPtr<Gtk::MultiSelection> selection_;
  Gtk::ColumnView* table_ = nullptr;
  Gtk::ScrolledWindow scroller_;
  Gtk::CheckButton bookmarks_{"A bookmark per file (its sheets under it)"};
  Gtk::CheckButton openAfter_{"Open the combined file"};
  PopUpChoice* markups_ = nullptr;
  PopUpChoice* labels_ = nullptr;
  Gtk::Label summary_;
  Gtk::Button* add_ = nullptr;
  Gtk::Button* remove_ = nullptr;
  Gtk::Button* useSet_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  Gtk::Button* combine_ = nullptr;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  // The cells on screen, for the row under a drop; the drag this dialog started and its rows.
  std::set<Cell*> cells_;
  Glib::RefPtr<Gdk::Drag> drag_;
  std::vector<std::string> dragRows_;
};

}  // namespace quova

/*
 * Lets the user gather, order and join PDFs in a sheet on a document window. `files_` is the
 * truth: adding, dropping, removing and reordering change it and then call `refresh`, which brings
 * the table and buttons into line. The list behind `combineSheetsUp` owns each dialog on show,
 * while callbacks hold it weakly and do nothing once it has gone. Combining goes from `combine`
 * (where to save) through `saveTo`, which ends the sheet and starts the engine, to `finished`,
 * which needs only the document.
 */
#include "app/doctools/CombineSheet.hpp"

#include <gdk/gdk.h>
#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/CombineRun.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "core/sets/WindowSet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/doctools/DocTools.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova {

namespace fs = std::filesystem;
namespace CL = CombineList;

namespace {

constexpr const char* kCombineNote =
    "The files are joined in this order into one PDF. Drag to reorder; drop PDFs from the file manager to add them. Markups, "
    "page labels, bookmarks, layers and form fields come along.";

// Every dialog whose sheet is up, in the order they were shown.
std::vector<std::shared_ptr<CombineSheet>>& combineSheetsUp() {
  // These pointers keep the dialogs alive: `open` drops its own as soon as `show` has returned.
  static std::vector<std::shared_ptr<CombineSheet>> up;
  return up;
}

// Lets go of a dialog on a later turn: its sheet may still be ending.
void combineSheetRelease(CombineSheet* sheet) {
  auto& up = combineSheetsUp();
  auto it = std::find_if(up.begin(), up.end(), [sheet](const auto& s) { return s.get() == sheet; });
  // Both `onEnd` and `endSheet` come here for the same dialog; the later call finds no entry and
  // does nothing.
  if (it == up.end()) return;
  auto held = std::move(*it);
  up.erase(it);
  // The empty function only carries the pointer; the reference goes when the main loop discards
  // it.
  Glib::signal_idle().connect_once([held = std::move(held)] {});
}

Glib::RefPtr<Gtk::FileFilter> combinePdfFilter() {
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PDF documents (.pdf)");
  filter->add_suffix("pdf");
  filter->add_suffix("PDF");
  return filter;
}

// Whether the document's window shows neither a file nor a set: the empty window made for the dialog.
bool combineWindowEmpty(Doc& doc) { return !doc.url() && !doc.set().folder(); }

}  // namespace

// A cell of the table: its text, the row it shows, and the drag that carries its row (or, when it is
// selected, every selected row).
class CombineSheet::Cell : public Gtk::Box {
 public:
  explicit Cell(CombineSheet& owner) : owner_(&owner) {
    label.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    label.set_xalign(0);
    label.set_hexpand(true);
    append(label);
    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE);
    drag->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
          // An empty provider means no drag starts, as for a cell that shows no row.
          if (position < 0 || !owner_) return {};
          auto selected = owner_->selectedRows();
          const auto row = static_cast<std::size_t>(position);
          // With rows 1 and 3 selected, dragging row 3 carries both, while dragging row 2 carries
          // row 2 alone and leaves the selection as it is.
          if (std::find(selected.begin(), selected.end(), row) == selected.end()) selected = {row};
          std::string text;
          // A drop on the same table reads `dragRows_`, not the text below; the text gives the
          // drag a content type that the table's drop target accepts.
          owner_->dragRows_.clear();
          for (auto r : selected) {
            owner_->dragRows_.push_back(std::to_string(r));
            text += (text.empty() ? "" : "\n") + std::to_string(r);
          }
          return Gdk::ContentProvider::create(std::string(CL::rowType), Glib::Bytes::create(text.data(), text.size()));
        },
        false);
    drag->signal_drag_begin().connect([this](const Glib::RefPtr<Gdk::Drag>& d) {
      // Remembered so that `drag_motion` and `dropped` can tell the table's own drag from one that
      // comes from elsewhere.
      if (owner_) owner_->drag_ = d;
    });
    drag->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) {
      if (!owner_) return;
      owner_->drag_.reset();
      owner_->dragRows_.clear();
    });
    add_controller(drag);
    // The dialog keeps plain pointers to its cells, so each cell enters itself here and takes
    // itself out in its destructor.
    owner_->cells_.insert(this);
  }
  ~Cell() override {
    if (owner_) owner_->cells_.erase(this);
  }

  Gtk::Label label;
  // The row shown, counted from 0, or -1 while the cell is not bound; users of `cells_` skip the
  // negative ones.
  int position = -1;
  bool fileColumn = true;
  // None once the dialog has gone: the table may outlive it by a moment.
  CombineSheet* owner_;
};

std::shared_ptr<CombineSheet> CombineSheet::make(Doc& doc, std::vector<fs::path> files) {
  std::shared_ptr<CombineSheet> sheet(new CombineSheet(doc, std::move(files)));
  // Not part of the constructor: `weak_from_this` gives a usable pointer only once a shared
  // pointer owns the object.
  sheet->build(doc);
  return sheet;
}

void CombineSheet::open(AppDelegate& app) {
  auto doc = app.focusedDoc();
  if (!doc) doc = app.newDoc();
  if (!doc) return;
  // A folder set wins over the window's own file, which is the fallback when the set is missing or
  // empty.
  std::vector<fs::path> files = doc->set().folder() ? doc->set().files() : std::vector<fs::path>{};
  if (files.empty() && doc->url()) files.push_back(*doc->url());
  make(*doc, std::move(files))->show();
}

CombineSheet::CombineSheet(Doc& doc, std::vector<fs::path> files) : doc_(doc.weak_from_this()), files_(std::move(files)) {}

CombineSheet::~CombineSheet() {
  // An open file chooser would otherwise stay on screen without its dialog.
  if (chooser_) chooser_->hide();
  // The cells go with the table, after this dialog's fields: they no longer report to it.
  for (auto* cell : cells_) {
    cell->position = -1;
    cell->owner_ = nullptr;
  }
  cells_.clear();
}

std::vector<CombineSheet*> CombineSheet::shown() {
  std::vector<CombineSheet*> all;
  // Plain pointers without ownership: each is good only while its dialog is kept alive elsewhere.
  for (const auto& s : combineSheetsUp()) all.push_back(s.get());
  return all;
}

void CombineSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  std::weak_ptr<CombineSheet> weak = weak_from_this();
  // Turns a method into a button callback that holds the dialog weakly. The locked pointer keeps
  // the dialog alive until the method returns, even if that method releases it.
  auto act = [weak](void (CombineSheet::*step)()) {
    return [weak, step] {
      if (auto self = weak.lock()) ((*self).*step)();
    };
  };

  // The model sets how many rows there are. The cells take their text from `files_` by position,
  // so the strings in the model may lag behind after a reorder.
  model_ = Gtk::StringList::create({});
  selection_ = Gtk::MultiSelection::create(model_);
  table_ = Gtk::make_managed<Gtk::ColumnView>(selection_);
  table_->set_show_row_separators(false);
  table_->add_css_class("data-table");
  auto column = [this, weak](const char* title, int width, bool fileColumn) {
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([weak](const Glib::RefPtr<Gtk::ListItem>& item) {
      if (auto self = weak.lock()) item->set_child(*Gtk::make_managed<Cell>(*self));
    });
    factory->signal_bind().connect([weak, fileColumn](const Glib::RefPtr<Gtk::ListItem>& item) {
      auto self = weak.lock();
      auto* cell = dynamic_cast<Cell*>(item->get_child());
      if (!self || !cell) return;
      // GTK reuses cells for other rows as the table scrolls, so position and column are set again
      // on each bind.
      cell->position = static_cast<int>(item->get_position());
      cell->fileColumn = fileColumn;
      self->fill(*cell);
    });
    factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
      // Takes the cell out of filling, dragging and drop placement until it is bound again.
      if (auto* cell = dynamic_cast<Cell*>(item->get_child())) cell->position = -1;
    });
    auto c = Gtk::ColumnViewColumn::create(title, factory);
    c->set_fixed_width(width);
    c->set_resizable(true);
    if (fileColumn) c->set_expand(true);
    table_->append_column(c);
  };
  column("File", 360, true);
  column("Folder", 140, false);
  // This concerns the columns; rows are moved by the drag handling below.
  table_->set_reorderable(false);
  axLabel(*table_, std::string("Files to combine, in order"));
  selection_->signal_selection_changed().connect([weak](guint, guint) {
    if (auto self = weak.lock()) self->remove_->set_sensitive(!self->selectedRows().empty());
  });

  // Rows dragged within the table, and files from the file manager.
  GdkContentFormatsBuilder* formats = gdk_content_formats_builder_new();
  gdk_content_formats_builder_add_mime_type(formats, std::string(CL::rowType).c_str());
  gdk_content_formats_builder_add_gtype(formats, GDK_TYPE_FILE_LIST);
  // Turning the builder into formats also frees it, so `formats` must not be used after this.
  auto drop = Gtk::DropTargetAsync::create(Glib::wrap(gdk_content_formats_builder_free_to_formats(formats)),
                                           Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
  drop->signal_drag_motion().connect(
      [weak](const Glib::RefPtr<Gdk::Drop>& d, double, double) {
        auto self = weak.lock();
        if (!self) return Gdk::DragAction(0);
        // The first test matters: a drag from another program has no drag object here, and would
        // otherwise equal an empty `drag_` and count as a move.
        return d->get_drag() && d->get_drag() == self->drag_ ? Gdk::DragAction::MOVE : Gdk::DragAction::COPY;
      },
      false);
  drop->signal_drop().connect(
      [weak](const Glib::RefPtr<Gdk::Drop>& d, double, double y) {
        auto self = weak.lock();
        if (!self) return false;
        // Returning true accepts the drop, which obliges `dropped` to finish it on every path.
        self->dropped(d, y);
        return true;
      },
      false);
  table_->add_controller(drop);

  scroller_.set_child(*table_);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(true);
  scroller_.set_size_request(-1, 180);
  scroller_.set_vexpand(true);

  add_ = FormKit::button(style, "Add Files\u2026", act(&CombineSheet::addFiles));
  remove_ = FormKit::button(style, "Remove", act(&CombineSheet::removeFiles));
  remove_->set_sensitive(false);
  useSet_ = FormKit::button(style, "Combine the Set", act(&CombineSheet::useSet));
  setTooltipText(*useSet_, "Every file of the folder set open in this window, in the set's order");
  // Decided once, when the sheet is built.
  useSet_->set_visible(!doc.set().files().empty());
  summary_.add_css_class("dim-label");
  auto* buttonsLine = FormKit::line(style, {add_, remove_, useSet_, &summary_}, style.buttonSpacing, false);

  const CL::Options remembered = CL::fromRemembered(PageTools::remembered(doc.app().defaults(), CL::optionsKey));
  // Item order matters: `options()` reads index 1 as flatten here, and as names from the files in
  // the next pop-up.
  markups_ = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"Keep markups (editable)", "keep"}, {"Flatten markups into the sheets", "flatten"}},
      remembered.flatten ? 1 : 0);
  labels_ = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"Each file's own sheet names", "own"}, {"Names made from the file names", "files"}},
      remembered.fileNames ? 1 : 0);
  bookmarks_.set_active(remembered.bookmarks);
  openAfter_.set_active(remembered.open);
  markups_->setAccessibleLabel("Markups");
  labels_->setAccessibleLabel("Page labels");
  axLabel(bookmarks_, std::string("A bookmark per file"));
  axLabel(openAfter_, std::string("Open the combined file"));

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Markups:", *markups_, FormWidth::natural());
  grid_->row("Page labels:", *labels_, FormWidth::natural());
  grid_->row("", bookmarks_, FormWidth::natural());
  grid_->row("", openAfter_, FormWidth::natural());

  cancel_ = FormKit::button(style, "Cancel", act(&CombineSheet::cancel));
  combine_ = FormKit::button(style, "Combine\u2026", act(&CombineSheet::combine));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, combine_}, cancel_, combine_);
  auto* title = FormKit::title(style, "Combine Files");
  auto* note = FormKit::note(style, kCombineNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &scroller_, buttonsLine, &grid_->sized(), buttons}, {note, &scroller_, buttons});
  FormKit::header(style, *stack, *title);
  stack->set_spacing(static_cast<int>(style.sectionSpacing));
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Combine Files", *stack);
  sheet_->set_resizable(true);
  sheet_->set_default_size(560, 470);
  // Covers an end that doesn't come through `endSheet`; without it the list would keep the dialog.
  sheet_->onEnd = [weak](int) {
    if (auto self = weak.lock()) combineSheetRelease(self.get());
  };
  // Comes last because it uses the model, the summary and both the Remove and Combine buttons.
  refresh();
}

void CombineSheet::show() {
  if (doc_.expired() || !sheet_) return;
  auto& up = combineSheetsUp();
  // Enters the list before the sheet begins, so something owns the dialog while it is up; a second
  // `show` adds no second entry.
  if (std::none_of(up.begin(), up.end(), [this](const auto& s) { return s.get() == this; })) up.push_back(shared_from_this());
  sheet_->begin();
}

bool CombineSheet::isShown() const {
  const auto& up = combineSheetsUp();
  // Both tests are needed: a dialog that was let go may live until a later turn, and one in the
  // list may have its sheet hidden.
  return sheet_ && sheet_->get_visible() && std::any_of(up.begin(), up.end(), [this](const auto& s) { return s.get() == this; });
}

void CombineSheet::fill(Cell& cell) const {
  // `files_` changes before the rows do, so a cell can briefly hold a position past the end.
  if (cell.position < 0 || static_cast<std::size_t>(cell.position) >= files_.size()) return;
  const fs::path& file = files_[static_cast<std::size_t>(cell.position)];
  if (cell.fileColumn) {
    // Positions count from 0 and the display from 1: position 0 with `a.pdf` shows "1.  a.pdf".
    cell.label.set_text(std::to_string(cell.position + 1) + ".  " + file.filename().string());
    cell.label.remove_css_class("dim-label");
  } else {
    cell.label.set_text(file.parent_path().filename().string());
    cell.label.add_css_class("dim-label");
  }
}

void CombineSheet::refresh() {
  // Equal counts are taken as the same rows with new contents, so a set with as many files as the
  // list also goes this way.
  if (model_->get_n_items() == files_.size()) {
    // The same number of rows (a reorder): the rows stay and show their new files, so that the row a
    // drag started from is not taken away under it.
    for (auto* cell : cells_) fill(*cell);
  } else {
    std::vector<Glib::ustring> rows;
    for (const auto& f : files_) rows.emplace_back(f.string());
    // Replaces all the rows, which drops their selection; Remove is therefore worked out again
    // below.
    model_->splice(0, model_->get_n_items(), rows);
  }
  summary_.set_text(CL::summary(files_.size()));
  // One file alone can't be combined.
  combine_->set_sensitive(files_.size() >= 2);
  remove_->set_sensitive(!selectedRows().empty());
}

std::vector<std::size_t> CombineSheet::selectedRows() const {
  std::vector<std::size_t> rows;
  // Goes upward, so the result is sorted without further work.
  for (guint i = 0; i < model_->get_n_items(); ++i)
    if (selection_->is_selected(i)) rows.push_back(i);
  return rows;
}

CL::Options CombineSheet::options() const {
  CL::Options o;
  o.bookmarks = bookmarks_.get_active();
  // A pop-up with nothing selected counts as its first item.
  o.flatten = markups_->selectedIndex().value_or(0) == 1;
  o.fileNames = labels_->selectedIndex().value_or(0) == 1;
  o.open = openAfter_.get_active();
  return o;
}

bool CombineSheet::add(const std::vector<fs::path>& chosen) {
  const auto pdfs = CL::pdfsOnly(chosen);
  // A cancelled chooser arrives here as an empty list and changes nothing.
  if (pdfs.empty()) return false;
  // The place depends on the selected rows, so it is worked out before `refresh` can replace them.
  files_ = CL::inserted(files_, pdfs, CL::insertionIndex(files_.size(), selectedRows()));
  refresh();
  return true;
}

bool CombineSheet::drop(const std::vector<fs::path>& dropped, std::size_t row) {
  const auto pdfs = CL::pdfsOnly(dropped);
  if (pdfs.empty()) return false;
  files_ = CL::inserted(files_, pdfs, row);
  refresh();
  return true;
}

// Gives the index to insert before, from 0 to the number of files. The cells come in no particular
// row order, so all of them may have to be looked at.
std::size_t CombineSheet::dropRowAt(double y) const {
  std::optional<std::size_t> above;
  for (auto* cell : cells_) {
    // Cells that are unbound or not on screen have no useful place to compare with.
    if (cell->position < 0 || !cell->get_mapped()) continue;
    double x0 = 0, y0 = 0;
    if (!cell->translate_coordinates(*table_, 0, 0, x0, y0)) continue;
    const double h = std::max(1, cell->get_height());
    // The upper half of a cell means before its row, the lower half after it. For row 2 at y 60
    // with height 24, y 70 gives 2 and y 72 gives 3.
    if (y >= y0 && y < y0 + h) return static_cast<std::size_t>(cell->position) + (y >= y0 + h / 2 ? 1 : 0);
    // Keeps the lowest row that starts below the pointer. It decides when no cell is hit: over the
    // header, with row 5 the first one shown, the result is 5.
    if (y < y0) above = std::min(above.value_or(files_.size()), static_cast<std::size_t>(cell->position));
  }
  // Above the first row shown (the header) or below the last.
  return above.value_or(files_.size());
}

void CombineSheet::dropped(const Glib::RefPtr<Gdk::Drop>& d, double y) {
  const std::size_t row = std::min(dropRowAt(y), files_.size());
  // The table's own rows: nothing has to be read, because `dragRows_` already holds them.
  if (d->get_drag() && d->get_drag() == drag_) {
    files_ = CL::reorder(files_, dragRows_, row);
    refresh();
    d->finish(Gdk::DragAction::MOVE);
    return;
  }
  // What the read needs when it completes, which may be after the dialog has gone; hence the weak
  // pointer, and a reference that keeps the drop.
  struct CombineDropRead {
    std::weak_ptr<CombineSheet> sheet;
    Glib::RefPtr<Gdk::Drop> drop;
    std::size_t row;
  };
  // Handed to the C callback as plain data; the callback takes ownership first, so it is freed on
  // each way out.
  auto* read = new CombineDropRead{weak_from_this(), d, row};
  gdk_drop_read_value_async(
      d->gobj(), GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<CombineDropRead> held(static_cast<CombineDropRead*>(data));
        const GValue* value = gdk_drop_read_value_finish(GDK_DROP(source), result, nullptr);
        std::vector<fs::path> files;
        if (value && G_VALUE_HOLDS(value, GDK_TYPE_FILE_LIST)) {
          for (GSList* l = static_cast<GSList*>(g_value_get_boxed(value)); l; l = l->next) {
            // Null for a file without a local path, which is then left out; `g_free` accepts the
            // null.
            char* path = g_file_get_path(G_FILE(l->data));
            if (path) files.emplace_back(path);
            g_free(path);
          }
        }
        auto self = held->sheet.lock();
        // The list may have become shorter during the read, so the row is limited again. From row
        // 5 with 3 files left, the drop goes to the end.
        const bool taken = self && self->drop(files, std::min(held->row, self->files_.size()));
        // Finished even if the dialog has gone or no PDF was among the files; no action tells the
        // source that nothing was taken.
        held->drop->finish(taken ? Gdk::DragAction::COPY : Gdk::DragAction(0));
      },
      read);
}

void CombineSheet::addFiles() {
  auto doc = doc_.lock();
  if (!doc) return;
  // Held in a member because no window owns a native chooser; a local pointer would end it when
  // this method returns.
  chooser_ = Gtk::FileChooserNative::create("Add Files", *sheet_, Gtk::FileChooser::Action::OPEN, "Add", "Cancel");
  chooser_->set_modal(true);
  chooser_->set_select_multiple(true);
  chooser_->add_filter(combinePdfFilter());
  std::optional<fs::path> folder;
  // Starts where the last file of the list lies, or else beside the document's own file.
  if (!files_.empty()) folder = files_.back().parent_path();
  else if (doc->url()) folder = doc->url()->parent_path();
  if (folder) chooser_->set_current_folder(Gio::File::create_for_path(folder->string()));
  std::weak_ptr<CombineSheet> weak = weak_from_this();
  chooser_->signal_response().connect([weak](int response) {
    auto self = weak.lock();
    if (!self || !self->chooser_) return;
    std::vector<fs::path> chosen;
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
      // Read as GFiles: the list's items are GLib's own file objects, which gtkmm does not wrap.
      GListModel* list = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(self->chooser_->gobj()));
      for (guint i = 0; list && i < g_list_model_get_n_items(list); ++i) {
        // Each item comes with a reference of its own, released below, as does the list itself.
        auto* file = static_cast<GFile*>(g_list_model_get_item(list, i));
        if (char* path = file ? g_file_get_path(file) : nullptr) {
          chosen.emplace_back(path);
          g_free(path);
        }
        if (file) g_object_unref(file);
      }
      if (list) g_object_unref(list);
    }
    // Let go on a later turn: the dialog is still emitting this signal.
    Glib::signal_idle().connect_once([held = std::move(self->chooser_)] {});
    // `chooser_` is empty by now, so another chooser can be opened.
    self->add(chosen);
  });
  chooser_->show();
}

void CombineSheet::removeFiles() {
  // Row numbers fit `files_` only while the two are in step, so they are read before the list
  // changes.
  const auto selected = selectedRows();
  std::vector<fs::path> kept;
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) kept.push_back(files_[i]);
  files_ = std::move(kept);
  refresh();
}

void CombineSheet::useSet() {
  auto doc = doc_.lock();
  if (!doc || !doc->set().folder()) return;
  // Replaces the list and does not append to it; files added by hand are gone.
  files_ = doc->set().files();
  refresh();
}

void CombineSheet::endSheet() {
  if (sheet_ && sheet_->get_visible()) sheet_->end(0);
  // The object lives on until a later turn, so callers may still finish their own work after this.
  combineSheetRelease(this);
}

void CombineSheet::cancel() {
  // Taken before the sheet ends, since the window may have to be closed afterwards.
  auto doc = doc_.lock();
  endSheet();
  // The empty window made for the dialog goes with it.
  if (doc && combineWindowEmpty(*doc)) doc->close();
}

void CombineSheet::combine() {
  auto doc = doc_.lock();
  if (!doc || files_.empty()) return;
  // The options are stored before the name is asked for, so they are remembered even if the user
  // cancels the save.
  PageTools::remember(doc->app().defaults(), CL::optionsKey, CL::rememberedOptions(options()), doc->app().devMode());
  chooser_ = Gtk::FileChooserNative::create(CL::saveMessage(files_.size()), *sheet_, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser_->set_modal(true);
  chooser_->add_filter(combinePdfFilter());
  // Folder and name are proposed from the first file; `front()` relies on the empty check above.
  chooser_->set_current_folder(Gio::File::create_for_path(files_.front().parent_path().string()));
  chooser_->set_current_name(CL::proposedName(files_.front()));
  std::weak_ptr<CombineSheet> weak = weak_from_this();
  chooser_->signal_response().connect([weak](int response) {
    auto self = weak.lock();
    if (!self || !self->chooser_) return;
    std::optional<fs::path> file;
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
      if (auto f = self->chooser_->get_file(); f && !f->get_path().empty()) file = fs::path(f->get_path());
    Glib::signal_idle().connect_once([held = std::move(self->chooser_)] {});
    // With no file chosen the sheet stays up and its list is unchanged.
    if (file) self->saveTo(*file);
  });
  chooser_->show();
}

void CombineSheet::saveTo(const fs::path& file) {
  auto doc = doc_.lock();
  if (!doc || files_.empty()) return;
  // Tested before the sheet ends, so that the user still has the list and can pick another name.
  // `DocTools::combine` refuses the same case, but by then the sheet would be gone.
  if (CL::inputAsOutput(files_, file)) return DocTools::alert(*doc, "Choose another name", CL::chooseAnotherMessage(file));
  // Files and settings are copied while the dialog is whole; the engine's answer comes later, when
  // the dialog may no longer exist.
  const auto files = files_;
  const bool openAfter = openAfter_.get_active();
  const Json engine = CL::engineOptions(options());
  endSheet();
  std::weak_ptr<Doc> weak = doc->weak_from_this();
  DocTools::combine(*doc, files, file, engine, [weak, files, file, openAfter](const Json& result, const std::optional<std::string>& error) {
    finished(weak, files, file, openAfter, result, error);
  });
}

// Works without a dialog object and gets all it needs as arguments.
void CombineSheet::finished(const std::weak_ptr<Doc>& weak, const std::vector<fs::path>& files, const fs::path& out, bool openAfter,
                            const Json& result, const std::optional<std::string>& error) {
  auto doc = weak.lock();
  if (!doc) return;
  if (error) return DocTools::alert(*doc, "Couldn't combine the files", *error);
  // The user stopped the run and needs no message about it.
  if (result.value("cancelled", false) == true) return;
  auto number = [&](const char* key) -> std::int64_t {
    // A missing or non-integer entry counts as 0, so a sparse result still gives a full message.
    auto it = result.find(key);
    return it != result.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
  };
  std::fprintf(stderr, "[combine] wrote %s: %lld pages\n", out.c_str(), static_cast<long long>(number("pages")));
  std::fflush(stderr);
  // Whether the window is empty is asked now and not at the start, because a document may have
  // been opened in it during the run.
  if (openAfter) {
    // The empty window made for the dialog shows the combined file; any other window stays as it is.
    if (combineWindowEmpty(*doc)) doc->app().openIn(*doc, out);
    else if (auto* app = dynamic_cast<AppDelegate*>(&doc->app())) app->openFiles({out.string()});
    return;
  }
  // Shown only when the file is not opened, as the sole notice in the window that the run
  // succeeded.
  DocTools::alert(*doc, "Combined " + std::to_string(files.size()) + " files",
                  "\u201c" + out.filename().string() + "\u201d: " + std::to_string(number("pages")) + " sheets, " +
                      DocTools::size(number("bytes")) + ", " + std::to_string(number("bookmarks")) + " bookmarks.");
}

}  // namespace quova

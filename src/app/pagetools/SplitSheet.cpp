/*
 * Cuts a document into several files from a plan that the engine makes and this dialog shows. An
 * edit leads through replan() to a delayed request, and planned() takes the answer, checks it
 * against the folder, and fills the table, the summary and the state of the Split button. It also
 * leaves `files_`, `refused_` and `summaryError_` behind, which run() tests before it remembers
 * the options, closes the dialog and passes the files to split(). From there on the work depends
 * on the document and on copies, no longer on the dialog.
 */
#include "app/pagetools/SplitSheet.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/pagetools/PageTools.hpp"
#include "platform/support/ReportDelivery.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSplitOptionsKey = "splitOptions";
// Spares the engine a plan for each keystroke: typing "1-3" changes the field three times but,
// typed quickly, asks once.
constexpr unsigned kSplitPlanDelayMs = 150;
constexpr const char* kSplitNote =
    "Each file holds its sheets with their markups, bookmarks, sheet names and scales, as Extract Sheets writes them. This "
    "document stays as it is.";

fs::path splitSheetHome() { return fs::path(g_get_home_dir()); }

// The result alert: "Show in File Manager" shows the written files, "OK" only closes it.
void splitSheetReport(Doc& doc, const SplitPlan::Result& result, std::vector<fs::path> files) {
  auto alert = std::make_shared<ListAlert>(&doc.window(), result.message, result.detail, nullptr,
                                           std::vector<std::string>{"Show in File Manager", "OK"}, 1);
  ListAlert* raw = alert.get();
  // The callback holds the alert's own shared pointer, which keeps the alert alive after this
  // function returns. On the response that pointer moves into an idle handler, so the cycle is
  // broken and the alert is destroyed only after its callback has finished, not while it is still
  // running.
  raw->onEnd = [alert, files = std::move(files)](int response) mutable {
    if (response == ListAlert::first) ReportDelivery::reveal(files);
    Glib::signal_idle().connect_once([held = std::move(alert)] {});
  };
  raw->begin();
}
}  // namespace

// build() needs weak_from_this(), so it can run only after the shared pointer exists.
std::shared_ptr<SplitSheet> SplitSheet::make(Doc& doc) {
  std::shared_ptr<SplitSheet> sheet(new SplitSheet(doc));
  sheet->build(doc);
  return sheet;
}

SplitSheet::SplitSheet(Doc& doc) : PageToolSheet(doc, "Split Document", 580) {}

SplitSheet::~SplitSheet() = default;

void SplitSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), kSplitOptionsKey);
  std::vector<PopUpChoice::Item> modes;
  for (const auto& m : SplitPlan::modes()) modes.push_back({std::string(m.title), std::string(m.id)});
  mode_ = Gtk::make_managed<PopUpChoice>(std::move(modes), SplitPlan::modeIndex(remembered));
  mode_->setAccessibleLabel("Split by");
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Turns a member function into a handler that does nothing once the dialog is gone. The downcast
  // is sound because the weak pointer was taken from this very SplitSheet.
  auto again = [weak](void (SplitSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<SplitSheet>(weak.lock())) ((*self).*step)();
    };
  };
  // The rows switch at once, while the new plan follows after the delay.
  mode_->onChoose = [weak] {
    if (auto self = std::static_pointer_cast<SplitSheet>(weak.lock())) {
      self->updateRows();
      self->replan();
    }
  };

  ranges_.set_placeholder_text("1-3, 4-6, 7-");
  ranges_.set_text(json::str(remembered, "ranges").value_or(""));
  setTooltipText(ranges_, "Each range becomes a file: 1-3, 4-6, 7- (to the last sheet)");
  axLabel(ranges_, std::string("Sheet ranges"));
  // Without a remembered number the field starts at 1, one sheet per file.
  const auto every = json::integer(remembered, "every");
  every_.set_text(std::to_string(every ? *every : 1));
  axLabel(every_, std::string("Sheets per file"));
  base_.set_text(doc.url() ? doc.url()->stem().string() : "Document");
  axLabel(base_, std::string("File names start with"));
  // Connected after the fields have their starting texts, so filling them in doesn't count as an
  // edit. The first plan is asked for at the end of build().
  for (auto* field : {&ranges_, &every_, &base_}) field->signal_changed().connect(again(&SplitSheet::replan));
  // A document without a file has no folder to start from. `folder_` then stays empty, and run()
  // returns early until the user has chosen one.
  if (doc.url()) folder_ = doc.url()->parent_path();

  folderLabel_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  folderLabel_.set_xalign(0);
  folderLabel_.set_hexpand(true);
  folderLabel_.add_css_class("dim-label");
  choose_ = FormKit::button(style, "Choose\u2026", again(&SplitSheet::chooseFolder));

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Split by:", *mode_, FormWidth::natural());
  // The indexes of these two rows are kept because updateRows() shows or hides them by mode. They
  // start at -1, which the row functions treat as no row.
  rangesRow_ = grid_->row("Sheets:", ranges_, FormWidth::full()).second->index();
  everyRow_ = grid_->inlineRow("Every:", {FormPair::view(nullptr, every_, FormWidth::number()),
                                               FormPair::view(nullptr, *FormKit::sublabel(style, "sheets"), FormWidth::natural())})
                  .row->index();
  grid_->row("Names start:", base_, FormWidth::full());
  grid_->row("Folder:", *FormKit::line(style, {&folderLabel_, choose_}), FormWidth::full());

  // The column titles, laid out as the rows are.
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
  // The widths 330 and 170 and the spacing of 12 are repeated in planned() for each row. Change
  // them in both places, or the titles no longer stand over their columns. Only the file column
  // takes up extra width.
  for (auto [text, width] : {std::pair{"File", 330}, std::pair{"Sheets", 170}}) {
    auto* column = FormKit::title(style, text);
    column->set_xalign(0);
    column->set_size_request(width, -1);
    column->set_hexpand(width == 330);
    header->append(*column);
  }
  header->set_margin_start(7);
  header->set_margin_end(7);
  table_.set_selection_mode(Gtk::SelectionMode::NONE);
  table_.add_css_class("rich-list");
  axLabel(table_, std::string("The files the split makes"));
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller->set_has_frame(true);
  scroller->set_min_content_height(170);
  scroller->set_vexpand(true);
  scroller->set_child(table_);

  summary_.set_wrap(true);
  summary_.set_xalign(0);
  summary_.add_css_class("dim-label");

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  split_ = FormKit::button(style, "Split", again(&SplitSheet::run));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, split_}, cancel, split_);
  auto* title = FormKit::title(style, "Split Document");
  auto* note = FormKit::note(style, kSplitNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), header, scroller, &summary_, buttons},
                                    {note, &grid_->sized(), header, scroller, &summary_, buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 580, 520);
  updateRows();
  refreshFolder();
  // Takes the same delayed route as an edit. Until an answer arrives `files_` is empty, so run()
  // does nothing.
  replan();
}

// A row counts as visible when at least one of its cells is. An index outside the grid, such as
// the initial -1, gives false.
bool SplitSheet::rowVisible(bool rangesRow) const {
  const int index = rangesRow ? rangesRow_ : everyRow_;
  auto& grid = const_cast<FormGrid&>(*grid_);
  if (index < 0 || index >= grid.rowCount()) return false;
  for (auto* cell : grid.rowAt(index).cells())
    if (cell && cell->get_visible()) return true;
  return false;
}

// With nothing selected the first mode counts. A mode other than "ranges" and "every" hides both
// rows, since it needs neither field.
void SplitSheet::updateRows() {
  const std::string_view id = SplitPlan::modeId(static_cast<int>(mode_->selectedIndex().value_or(0)));
  auto show = [this](int index, bool on) {
    if (index < 0 || index >= grid_->rowCount()) return;
    for (auto* cell : grid_->rowAt(index).cells())
      if (cell) cell->set_visible(on);
  };
  show(rangesRow_, id == "ranges");
  show(everyRow_, id == "every");
}

void SplitSheet::replan() {
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // The weak pointer is checked twice, because the dialog can close during the delay as well as
  // while the engine works.
  planWork_.schedule(kSplitPlanDelayMs, [weak] {
    auto self = std::static_pointer_cast<SplitSheet>(weak.lock());
    auto doc = self ? self->document() : nullptr;
    if (!doc) return;
    // Counts requests, not edits: several edits within one delay raise it by one.
    ++self->plansAsked_;
    // The fields are read when the delay ends, not when the edit happened, so the request carries
    // the latest text.
    const Json o = SplitPlan::planOptions(static_cast<int>(self->mode_->selectedIndex().value_or(0)), self->ranges_.get_text(),
                                          self->every_.get_text(), self->base_.get_text());
    doc->pageAsync("return await window.quova.split.plan(o)", Json{{"o", o}},
                   [weak](std::optional<Json> value, std::optional<std::string> error) {
                     if (auto again = std::static_pointer_cast<SplitSheet>(weak.lock())) again->planned(value, error);
                   });
  });
}

void SplitSheet::planned(const std::optional<Json>& value, const std::optional<std::string>& error) {
  auto doc = document();
  // What the engine's plan is judged against: the target folder, the document's own file, its
  // number of sheets and a test for existing files. That test uses the error_code form, so a path
  // that can't be examined counts as absent instead of throwing.
  SplitPlan::Place place{folder_, doc ? doc->url() : std::nullopt, doc ? doc->pageCount() : 0,
                         [](const fs::path& p) {
                           std::error_code ec;
                           return fs::exists(p, ec);
                         }};
  auto view = SplitPlan::readPlan(value, error, place);
  // `files_` and `refused_` are replaced together, since `refused_` holds indexes into `files_`.
  // With three files and `refused_` = {1}, only the second name is drawn in the error style.
  files_ = view.files;
  refused_ = view.refused;
  while (auto* row = table_.get_row_at_index(0)) table_.remove(*row);
  for (size_t i = 0; i < files_.size(); ++i) {
    const bool bad = std::find(refused_.begin(), refused_.end(), i) != refused_.end();
    auto* name = Gtk::make_managed<Gtk::Label>(json::str(files_[i], "name").value_or(""));
    auto* sheets = Gtk::make_managed<Gtk::Label>(SplitPlan::sheetsText(files_[i]));
    name->set_xalign(0);
    name->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    name->set_size_request(330, -1);
    name->set_hexpand(true);
    axLabel(*name, std::string(name->get_text()));
    sheets->set_xalign(0);
    sheets->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    sheets->set_size_request(170, -1);
    sheets->add_css_class("dim-label");
    axLabel(*sheets, std::string("Sheets: " + sheets->get_text()));
    if (bad) name->add_css_class("error");
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    line->set_margin_start(6);
    line->set_margin_end(6);
    line->append(*name);
    line->append(*sheets);
    // GTK wraps the box in a ListBoxRow of its own. That is why rows() goes from the row to its
    // child and then to the two labels, name first.
    table_.append(*line);
  }
  summary_.set_text(view.summary);
  // Kept for run(), which refuses to split while the summary reports an error. Below, one style
  // class is removed before the other is added, so the summary never carries both.
  summaryError_ = view.error;
  if (view.error) {
    summary_.remove_css_class("dim-label");
    summary_.add_css_class("error");
  } else {
    summary_.remove_css_class("error");
    summary_.add_css_class("dim-label");
  }
  split_->set_sensitive(view.splitEnabled);
}

// Reads the table's widgets back rather than `files_`, so it reports what is on screen. The error
// class that planned() sets on a name is what makes a row refused. The loop ends at the first
// index without a row.
std::vector<SplitSheet::ShownRow> SplitSheet::rows() const {
  std::vector<ShownRow> out;
  for (int i = 0;; ++i) {
    auto* row = const_cast<Gtk::ListBox&>(table_).get_row_at_index(i);
    if (!row) break;
    auto* line = row->get_child();
    auto* name = line ? dynamic_cast<Gtk::Label*>(line->get_first_child()) : nullptr;
    auto* sheets = name ? dynamic_cast<Gtk::Label*>(name->get_next_sibling()) : nullptr;
    if (!name || !sheets) continue;
    out.push_back({name->get_text(), sheets->get_text(), name->has_css_class("error")});
  }
  return out;
}

void SplitSheet::refreshFolder() {
  folderLabel_.set_text(SplitPlan::folderText(folder_, splitSheetHome()));
  if (folder_) setTooltipText(folderLabel_, folder_->string());
  else folderLabel_.set_has_tooltip(false);
}

// The folder is part of what planned() checks the names against, so the shown plan has to be made
// again.
void SplitSheet::setFolder(const fs::path& folder) {
  folder_ = folder;
  refreshFolder();
  replan();
}

void SplitSheet::chooseFolder() {
  chooseOutputFolder(folder_, [this](const fs::path& folder) { setFolder(folder); });
}

void SplitSheet::run() {
  auto doc = document();
  // Checks for itself what the button's state should already ensure: a folder, at least one file,
  // no refused name and no error in the summary.
  if (!doc || !folder_ || files_.empty() || !refused_.empty() || summaryError_) return;
  // Only the mode, the ranges and the number per file are stored. The start of the names and the
  // folder come from the document each time the dialog opens.
  PageTools::remember(doc->app().defaults(), kSplitOptionsKey,
                      SplitPlan::rememberedOptions(static_cast<int>(mode_->selectedIndex().value_or(0)), ranges_.get_text(),
                                                   every_.get_text()),
                      doc->app().devMode());
  // Copied before close(), because the answer arrives later and its callback must not reach into
  // the dialog.
  const fs::path folder = *folder_;
  const std::vector<Json> files = files_;
  close();
  split(*doc, files, folder, [files, folder](Doc& d, const Json& answer, const std::optional<std::string>& error) {
    // An error is told first. A cancelled split ends without a report; an answer lacking the
    // "cancelled" field doesn't equal true, so it goes on to the result.
    if (error) return DocTools::alert(d, "Couldn't split the document", *error);
    if (json::boolean(answer, "cancelled") == true) return;
    auto shown = SplitPlan::written(files, folder);
    // The count has to be taken here, before `shown` is moved into the report.
    const auto result = SplitPlan::result(answer, shown.size(), folder);
    std::fputs(result.line.c_str(), stderr);
    std::fflush(stderr);
    splitSheetReport(d, result, std::move(shown));
  });
}

void SplitSheet::split(Doc& doc, const std::vector<Json>& files, const fs::path& folder,
                       std::function<void(Doc&, const Json&, const std::optional<std::string>&)> then) {
  auto entries = SplitPlan::runEntries(files, folder, [&doc](const fs::path& target) { return DocTools::docURL(doc, target); });
  // Here `then` runs before split() returns, with an empty object, whereas otherwise it runs when
  // the engine answers. Callers must cope with both.
  if (!entries) return then(doc, Json::object(), std::string("A file\u2019s name can\u2019t be written into the folder."));
  // The waiting callback gets the document as a weak pointer, so a long split doesn't keep a
  // closed document alive.
  DocTools::withProgress(doc, "Splitting", "window.quova.split.cancel()", "return await window.quova.split.run(files)",
                         Json{{"files", *entries}},
                         whileAlive(doc.weak_from_this(), [then = std::move(then)](Doc& d, std::optional<Json> value,
                                                                                  std::optional<std::string> error) {
                           then(d, DocTools::parse(value), error);
                         }));
}

}  // namespace quova

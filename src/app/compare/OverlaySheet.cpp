/*
 * Lets the user put together an overlay of several sheets, shows a live preview and starts the
 * render. The state is sources_, points_ and the alignment choice; spec() turns it into the
 * request used by both preview and render. Each edit changes that state first and then schedules a
 * preview, and an edit that changes which sheets are overlaid also drops the picked points, since
 * they belong to the sheets they were picked on. Asynchronous answers compare current() with their
 * own sheet before acting. close() gives up ownership at once, but the object is deleted on a
 * later turn of the main loop.
 */
#include "app/compare/OverlaySheet.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/shell/AppServices.hpp"
#include "core/doctools/CombineList.hpp"
#include "app/compare/OverlayPointsWindow.hpp"
#include "app/compare/OverlayRun.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "platform/pdf/PdfPageLabels.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

constexpr int kOverlaySheetWidth = 700;
constexpr int kOverlayPreviewHeight = 250;
constexpr int kOverlayFilePopupWidth = 190;
constexpr int kOverlaySheetPopupWidth = 230;
constexpr int kOverlayWellWidth = 38;
constexpr const char* kOverlayChooseValue = "choose";
constexpr const char* kOverlayAlignTooltip =
    "Automatic finds the offset between the sheets (plot shifts up to 48 pt); None lays the top left corners "
    "together; Pick Points lines up points you click on each sheet (two: move, turn and scale; three: also skew)";

// Owns the open sheet. close() moves it out, and from then on current() no longer matches the
// sheet that late callbacks were made for.
std::unique_ptr<OverlaySheet>& overlayCurrent() {
  static std::unique_ptr<OverlaySheet> sheet;
  return sheet;
}

// One cache for the whole program, so titles read for one sheet are still there for the next. It
// reads a file through PdfPageLabels.
OverlayPages::TitleCache& overlayTitleCache() {
  static OverlayPages::TitleCache cache([](const fs::path& f) { return PdfPageLabels::read(f); });
  return cache;
}

// Clamps each channel to 0..1 and rounds it to a byte: red 1, green 0.5, blue 0 gives 255, 128, 0
// and so "#FF8000". The buffer holds exactly the seven characters and the closing null.
std::string overlayHexOf(const Gdk::RGBA& c) {
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.get_red()), byte(c.get_green()), byte(c.get_blue()));
  return text;
}

}  // namespace

// The list lives as long as the program, so files in it are offered again when the sheet is opened
// anew.
std::vector<fs::path>& OverlaySheet::files() {
  static std::vector<fs::path> chosen;
  return chosen;
}

OverlaySheet* OverlaySheet::current() { return overlayCurrent().get(); }

// Refuses with the bell when an overlay sheet is open, when the document window already shows a
// sheet, or when there are too few sources.
void OverlaySheet::show(Doc& doc, std::vector<OverlaySource> sources) {
  if (current() || Sheet::isShowingSheet(doc.window()) || sources.size() < OverlayPages::minSources) {
    doc.window().error_bell();
    return;
  }
  // The constructor runs before the holder is filled, so current() is still null inside it.
  overlayCurrent().reset(new OverlaySheet(doc, std::move(sources)));
  overlayCurrent()->sheet_->begin();
}

OverlaySheet::OverlaySheet(Doc& doc, std::vector<OverlaySource> sources)
    : doc_(doc.weak_from_this()), sources_(std::move(sources)) {
  const FormStyle style = FormStyle::sheet();
  auto* title = FormKit::title(style, "Overlay Pages");
  auto* note = FormKit::note(style,
                             "Draws the sheets on top of each other, each in its own colour. Ink that only one sheet "
                             "has keeps its colour; where the sheets agree the colours multiply to black.");
  note->set_max_width_chars(90);

  rowsBox_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  add_ = FormKit::button(style, "Add Sheet", [this] { addSource(); });
  add_->set_icon_name("list-add-symbolic");
  add_->set_label("Add Sheet");
  add_->set_halign(Gtk::Align::START);
  axLabel(*add_, "Add a sheet to the overlay (up to four)");
  auto* sheets = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  sheets->append(*rowsBox_);
  sheets->append(*add_);

  std::vector<PopUpChoice::Item> aligns;
  for (const auto& a : OverlayPages::alignments()) aligns.push_back({a.title, a.key, true});
  align_ = Gtk::make_managed<PopUpChoice>(aligns, 0);
  align_->setAccessibleLabel("Alignment");
  setTooltipText(*align_, kOverlayAlignTooltip);
  align_->onChoose = [this] {
    updateAlignControls();
    // Pick Points with no points yet opens the picker at once; its answer schedules the preview.
    if (OverlayPages::alignmentKey(align_->selectedIndex().value_or(0)) == "points" && !points_) pickPoints();
    else schedulePreview();
  };
  pick_ = FormKit::button(style, "Pick Points\u2026", [this] { pickPoints(); });
  axLabel(*pick_, "Pick matching points on each sheet");
  pointsLabel_ = Gtk::make_managed<Gtk::Label>();
  pointsLabel_->add_css_class("dim-label");
  auto* alignLine = FormKit::line(style, {align_, pick_, pointsLabel_}, style.pairGap);

  insert_ = Gtk::make_managed<Gtk::CheckButton>("Insert as New Sheet");
  insert_->set_active(true);
  setTooltipText(*insert_, "A new sheet right after the first sheet, named \u201COverlay of \u2026\u201D; Edit \u25B8 Undo takes it out");
  save_ = Gtk::make_managed<Gtk::CheckButton>("Save as PDF\u2026");
  // Grouping makes the two check buttons exclude each other, so ok() needs to look at save_ alone.
  save_->set_group(*insert_);
  auto* outputLine = FormKit::line(style, {insert_, save_}, style.pairGap);

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Sheets:", *sheets);
  grid_->section();
  grid_->row("Alignment:", *alignLine);
  grid_->section();
  grid_->row("Output:", *outputLine);

  preview_ = Gtk::make_managed<Gtk::Picture>();
  preview_->set_content_fit(Gtk::ContentFit::CONTAIN);
  preview_->set_can_shrink(true);
  preview_->set_margin(8);
  axLabel(*preview_, "Preview of the overlay");
  spinner_ = Gtk::make_managed<Gtk::Spinner>();
  spinner_->set_halign(Gtk::Align::CENTER);
  spinner_->set_valign(Gtk::Align::CENTER);
  // The picture scales into a box of a fixed height: its own size never widens or heightens the sheet.
  auto* fitted = Gtk::make_managed<Gtk::ScrolledWindow>();
  fitted->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::NEVER);
  fitted->set_propagate_natural_width(false);
  fitted->set_propagate_natural_height(false);
  fitted->set_min_content_height(kOverlayPreviewHeight - 2);
  fitted->set_max_content_height(kOverlayPreviewHeight - 2);
  fitted->set_child(*preview_);
  auto* box = Gtk::make_managed<Gtk::Overlay>();
  box->set_child(*fitted);
  box->add_overlay(*spinner_);
  box->add_css_class("view");
  box->add_css_class("frame");
  box->set_size_request(-1, kOverlayPreviewHeight);
  previewLabel_ = Gtk::make_managed<Gtk::Label>();
  previewLabel_->set_xalign(0);
  previewLabel_->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  previewLabel_->add_css_class("dim-label");
  auto* previewStack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.captionSpacing));
  previewStack->append(*FormKit::caption(style, "Preview"));
  previewStack->append(*box);
  previewStack->append(*previewLabel_);

  ok_ = FormKit::button(style, "Overlay", [this] { ok(); });
  cancel_ = FormKit::button(style, "Cancel", [this] { close(); });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, ok_}, cancel_, ok_);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), previewStack, buttons}, {note, previewStack, buttons});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(kOverlaySheetWidth, -1);
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Overlay Pages", *stack);
  // Covers an end that did not come from close(), which clears this handler before it hides the
  // sheet.
  sheet_->onEnd = [this](int) {
    if (current() == this) close();
  };

  updateAlignControls();
  rebuildRows();
  // The first preview is asked for with a delay of zero, as there is no edit to wait for.
  schedulePreview(0);
}

OverlaySheet::~OverlaySheet() {
  previewWork_.cancel();
  if (sheet_) {
    // Cleared first, so that destroy() can't call back into an object that is being torn down.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

// No file stands for the document itself. For another PDF the count is the number of its titles; a
// document that is gone counts zero sheets.
long long OverlaySheet::sheetCount(const std::optional<fs::path>& file) {
  if (!file) {
    auto doc = doc_.lock();
    return doc ? doc->pageCount() : 0;
  }
  return static_cast<long long>(titlesOf(file).size());
}

std::vector<std::string> OverlaySheet::titlesOf(const std::optional<fs::path>& file) {
  if (file) return overlayTitleCache().titles(*file);
  auto doc = doc_.lock();
  return doc ? OverlayPages::docTitles(doc->pageCount(), doc->pages()) : std::vector<std::string>{};
}

// Registers each file once per sheet and returns the same address afterwards, so repeated previews
// don't register it again. The answer given without a document is not cached.
std::string OverlaySheet::urlOf(const fs::path& file) {
  if (auto it = urls_.find(file); it != urls_.end()) return it->second;
  auto doc = doc_.lock();
  if (!doc) return DocumentSchemeHandler::url("");
  return urls_[file] = DocumentSchemeHandler::url(doc->schemes().registerFile(file));
}

// Reads the sources, alignment and points as they are at the moment of the call. With no alignment
// selected it takes the first.
Json OverlaySheet::spec() {
  return OverlayPages::spec(sources_, OverlayPages::alignmentKey(align_->selectedIndex().value_or(0)), points_,
                            [this](const fs::path& f) { return urlOf(f); });
}

// Builds every row anew from sources_. The handlers capture the row's index, so rows must be
// rebuilt after sources are added or removed, or a control would act on the wrong source. Don't
// call it straight from a handler of a control inside a row: that control is removed here.
void OverlaySheet::rebuildRows() {
  auto doc = doc_.lock();
  if (!doc) return;
  const FormStyle style = FormStyle::sheet();
  while (auto* child = rowsBox_->get_first_child()) rowsBox_->remove(*child);
  rows_.clear();
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    auto* number = Gtk::make_managed<Gtk::Label>(n);
    number->add_css_class("dim-label");
    number->add_css_class("numeric");
    number->set_size_request(12, -1);
    Row row;
    row.color = Gtk::make_managed<Gtk::ColorButton>(Gdk::RGBA(sources_[i].color));
    row.color->set_size_request(kOverlayWellWidth, -1);
    axLabel(*row.color, "Colour of sheet " + n);
    // Looks the button up through rows_ when the colour is set, because `row` is a local that is
    // gone by then.
    row.color->signal_color_set().connect([this, i] { colorChanged(i, overlayHexOf(rows_.at(i).color->get_rgba())); });

    const auto menu = OverlayPages::fileMenu(files(), doc->url(), sources_[i].file);
    std::vector<PopUpChoice::Item> fileItems;
    // An empty value marks the document itself; fileChanged() turns it back into "no file".
    for (const auto& item : menu.items) fileItems.push_back({item.title, item.file ? item.file->string() : "", true});
    fileItems.push_back({std::string(OverlayPages::chooseFileTitle), kOverlayChooseValue, true});
    row.file = Gtk::make_managed<PopUpChoice>(fileItems, menu.selected);
    row.file->setAccessibleLabel("File of sheet " + n);
    setTooltipText(*row.file, menu.items[menu.selected].tooltip);
    FormKit::pinWidth(*row.file, kOverlayFilePopupWidth);
    row.file->onChoose = [this, i] { fileChanged(i); };

    std::vector<PopUpChoice::Item> sheetItems;
    const auto titles = titlesOf(sources_[i].file);
    // Values count from 0 and titles from 1: the third sheet has the value "2" and a title that
    // starts with "3. ".
    for (std::size_t k = 0; k < titles.size(); ++k)
      sheetItems.push_back({std::to_string(k + 1) + ". " + titles[k], std::to_string(k), true});
    const auto page = static_cast<std::size_t>(sources_[i].page);
    // A page outside the file selects nothing: page 7 of a file with five sheets leaves the choice
    // empty. A negative page becomes a huge number in the cast and ends the same way.
    row.sheet = Gtk::make_managed<PopUpChoice>(sheetItems, page < titles.size() ? std::optional(page) : std::nullopt);
    row.sheet->setAccessibleLabel("Sheet " + n);
    FormKit::pinWidth(*row.sheet, kOverlaySheetPopupWidth);
    row.sheet->onChoose = [this, i] { sheetChanged(i, rows_.at(i).sheet->selectedIndex().value_or(0)); };

    row.remove = Gtk::make_managed<Gtk::Button>();
    row.remove->set_icon_name("list-remove-symbolic");
    // The button is off at the minimum number of sources, and its tooltip gives the reason.
    row.remove->set_sensitive(sources_.size() > OverlayPages::minSources);
    setTooltipText(*row.remove, sources_.size() > OverlayPages::minSources ? "Remove sheet " + n + " from the overlay"
                                                                            : "An overlay needs two sheets at least");
    axLabel(*row.remove, "Remove sheet " + n + " from the overlay");
    row.remove->signal_clicked().connect([this, i] { removeSource(i); });

    rowsBox_->append(*FormKit::line(style, {number, row.color, row.file, row.sheet, row.remove}, style.gutter));
    rows_.push_back(row);
  }
  add_->set_sensitive(sources_.size() < OverlayPages::maxSources);
  setTooltipText(*add_, sources_.size() < OverlayPages::maxSources ? "" : "An overlay draws four sheets at most");
}

// Sets the points label, the pick button and "Overlay" together from alignment, points and number
// of sources. Call it after a change to any of these, or the buttons show an outdated state.
void OverlaySheet::updateAlignControls() {
  const auto c = OverlayPages::alignControls(OverlayPages::alignmentKey(align_->selectedIndex().value_or(0)), points_,
                                             sources_.size());
  pointsLabel_->set_text(c.pointsLabel);
  ok_->set_sensitive(c.overlayEnabled);
  pick_->set_visible(c.pickShown);
  pick_->set_label(c.pickTitle);
}

void OverlaySheet::pickPoints() {
  auto doc = doc_.lock();
  if (!doc) return;
  // There is one picker at a time, so a second request brings the open one to the front instead of
  // replacing it and losing its markers.
  if (auto* open = OverlayPickWindow::current()) {
    open->window().present();
    return;
  }
  std::vector<Json> specs;
  std::vector<std::string> colours;
  for (const auto& s : sources_) {
    // Specs and colours are filled in the order of sources_, because the picker matches them, and
    // the earlier points, by index.
    specs.push_back(OverlayPages::sourceSpec(s, [this](const fs::path& f) { return urlOf(f); }));
    colours.push_back(s.color);
  }
  OverlayPickWindow::show(*doc, *sheet_, specs, colours, points_, [this](std::optional<OverlayPages::Points> picked) {
    // The picker may answer after this sheet has closed; close() itself brings that about when it
    // cancels an open picker.
    if (current() != this) return;
    // A cancelled pick keeps points from an earlier one. If there are none, the alignment goes
    // back to the first choice, since Pick Points has nothing to work with.
    if (picked) points_ = std::move(picked);
    else if (!points_) align_->choose(0);
    updateAlignControls();
    schedulePreview();
  });
}

void OverlaySheet::addSource() {
  if (!OverlayPages::addSource(sources_, [this](const std::optional<fs::path>& f) { return sheetCount(f); })) return;
  // Rebuilding at once is fine here: the Add button sits outside rowsBox_ and survives it.
  rebuildRows();
  points_.reset();
  updateAlignControls();
  schedulePreview();
}

void OverlaySheet::removeSource(std::size_t index) {
  if (!OverlayPages::removeSource(sources_, index)) return;
  // The rows are rebuilt on the next turn: this runs in the handler of the button that goes.
  Glib::signal_idle().connect_once([this] {
    if (current() == this) rebuildRows();
  });
  // The points are one list per source, so they no longer fit after a source is taken out.
  points_.reset();
  updateAlignControls();
  schedulePreview();
}

// Keeps the picked points, because a new colour moves nothing on the sheets. The row needs no
// rebuild either: its button already shows the colour.
void OverlaySheet::colorChanged(std::size_t index, const std::string& hex) {
  if (index >= sources_.size()) return;
  sources_[index].color = hex;
  schedulePreview();
}

void OverlaySheet::sheetChanged(std::size_t index, std::size_t page) {
  // When setSheet() reports false, the points and the preview are left alone.
  if (!OverlayPages::setSheet(sources_, index, static_cast<long long>(page))) return;
  points_.reset();
  updateAlignControls();
  schedulePreview();
}

void OverlaySheet::fileChanged(std::size_t index) {
  if (index >= rows_.size() || index >= sources_.size()) return;
  const std::string value = rows_[index].file->selectedValue();
  // "Choose File…" is a command and not a file: nothing changes until the dialog answers.
  if (value == kOverlayChooseValue) {
    chooseFile(index);
    return;
  }
  const std::optional<fs::path> file = value.empty() ? std::nullopt : std::optional<fs::path>(value);
  OverlayPages::setFile(sources_, index, file, [this](const std::optional<fs::path>& f) { return sheetCount(f); });
  // The sheet list of the row has to follow the new file. It waits for the next turn because this
  // runs in the handler of a control that the rebuild removes.
  Glib::signal_idle().connect_once([this] {
    if (current() == this) rebuildRows();
  });
  points_.reset();
  updateAlignControls();
  schedulePreview();
}

void OverlaySheet::chooseFile(std::size_t index) {
  auto doc = doc_.lock();
  // A native file chooser is not owned by the widget tree, so chooser_ has to keep it alive while
  // it is shown.
  chooser_ = Gtk::FileChooserNative::create("Choose the PDF that has the sheet to overlay.", *sheet_,
                                            Gtk::FileChooser::Action::OPEN, "Choose", "Cancel");
  chooser_->set_modal(true);
  chooser_->add_filter(pdfFilter());
  if (doc && doc->url()) chooser_->set_current_folder(Gio::File::create_for_path(doc->url()->parent_path().string()));
  chooser_->signal_response().connect([this, index](int response) {
    // Moved to a local, the dialog is let go when this handler ends.
    auto chooser = std::move(chooser_);
    if (current() != this) return;
    auto held = doc_.lock();
    auto file = chooser ? chooser->get_file() : nullptr;
    // The points are dropped only when a file was really chosen; cancelling the dialog keeps them.
    if (response == Gtk::ResponseType::ACCEPT && file && !file->get_path().empty() && held) {
      OverlayPages::chooseSourceFile(sources_, files(), index, file->get_path(), held->url());
      points_.reset();
      updateAlignControls();
      schedulePreview();
    }
    // Chosen or not, the row shows the source's file again instead of "Choose File…".
    Glib::signal_idle().connect_once([this] {
      if (current() == this) rebuildRows();
    });
  });
  chooser_->show();
}

void OverlaySheet::schedulePreview(unsigned delayMs) {
  // The spec is built when the delay is over and not when the preview is scheduled, so it includes
  // edits made in between.
  previewWork_.schedule(delayMs, [this] { runPreview(); });
}

void OverlaySheet::runPreview() {
  auto doc = doc_.lock();
  if (!doc) return;
  // Numbers the request so that only the newest answer is shown. If request 5 starts while 4 is
  // running, the answer to 4 finds 5 in previewGen_ and is dropped, and the spinner goes on until
  // 5 is answered.
  const int generation = ++previewGen_;
  spinner_->start();
  // The old picture stays, dimmed, while the new one is made.
  preview_->set_opacity(0.5);
  doc->pageAsync(std::string(OverlayPages::previewBody()), Json{{"spec", spec().dump()}},
                 [this, generation](std::optional<Json> value, std::optional<std::string> error) {
                   // A sheet closed meanwhile has raised no generation of its own: it is gone.
                   if (current() != this || generation != previewGen_) return;
                   // Comes before the check for an ignored answer, so that the spinner stops in
                   // that case too and the old picture gets its full opacity back.
                   spinner_->stop();
                   preview_->set_opacity(1);
                   const auto answer = OverlayPages::previewAnswer(value, error);
                   if (answer.kind == OverlayPages::PreviewAnswer::Kind::ignore) return;
                   Glib::RefPtr<Gdk::Texture> picture;
                   if (answer.png) {
                     try {
                       // Creating the bytes copies the image data, so the texture doesn't depend
                       // on `answer`, which ends with this callback.
                       picture = Gdk::Texture::create_from_bytes(Glib::Bytes::create(answer.png->data(), answer.png->size()));
                     } catch (const Glib::Error&) {
                       // Data that can't be decoded leaves a null picture: the preview is emptied,
                       // the label is still set and onPreview gets false.
                       picture.reset();
                     }
                   }
                   preview_->set_paintable(picture);
                   previewLabel_->set_text(answer.label);
                   if (onPreview) onPreview(picture != nullptr);
                 });
}

// Inserting starts the render straight away. Saving first asks for a file and leaves the sheet
// open until saveTo() accepts it.
void OverlaySheet::ok() {
  auto doc = doc_.lock();
  if (!doc) return;
  if (!save_->get_active()) {
    // The spec is taken before close(), while the sheet is still the current one; the later turn
    // gets a copy and needs nothing from the sheet.
    Json made = spec();
    close();
    // Queued behind the release that close() has queued, so the render starts after the sheet is
    // done with. If the document goes away in between, nothing is rendered.
    Glib::signal_idle().connect_once([weak = std::weak_ptr<Doc>(doc), made] {
      if (auto held = weak.lock()) OverlayRun::run(*held, made, std::nullopt);
    });
    return;
  }
  chooser_ = Gtk::FileChooserNative::create("Save the Overlay", *sheet_, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser_->set_modal(true);
  chooser_->add_filter(pdfFilter());
  if (doc->url()) chooser_->set_current_folder(Gio::File::create_for_path(doc->url()->parent_path().string()));
  // The suggested name is made from the preview's label, so it follows the last preview that was
  // shown.
  chooser_->set_current_name(OverlayPages::saveName(previewLabel_->get_text()));
  chooser_->signal_response().connect([this](int response) {
    auto chooser = std::move(chooser_);
    // Cancelling the dialog leaves the sheet open with all its settings.
    if (current() != this || response != Gtk::ResponseType::ACCEPT || !chooser) return;
    auto file = chooser->get_file();
    if (file && !file->get_path().empty()) saveTo(file->get_path());
  });
  chooser_->show();
}

// Last step of saving: checks the chosen file against the open documents, then closes the sheet
// and queues the render.
void OverlaySheet::saveTo(const fs::path& file) {
  auto doc = doc_.lock();
  if (!doc) return;
  // The overlay never replaces a document that is open, under whatever name it is reached.
  CombineList::Files open;
  // The sheet's own document is added first, and again if docs() lists it; a duplicate makes no
  // difference to the check.
  if (doc->url()) open.push_back(*doc->url());
  for (const auto& d : doc->app().docs())
    if (d->url()) open.push_back(*d->url());
  // Returns before close(), so after the alert the sheet is still there and another name can be
  // chosen.
  if (auto taken = CombineList::inputAsOutput(open, file))
    return DocTools::alert(*doc, std::string(OverlayPages::openFileTitle), OverlayPages::openFileMessage(taken->filename().string()));
  Json made = spec();
  close();
  Glib::signal_idle().connect_once([weak = std::weak_ptr<Doc>(doc), made, file] {
    if (auto held = weak.lock()) OverlayRun::run(*held, made, file);
  });
}

// Ends the sheet once: a second call finds that current() is no longer this sheet and does
// nothing. Ownership is given up before the picker is cancelled, because the picker's answer would
// otherwise still find this sheet and schedule a new preview.
void OverlaySheet::close() {
  if (current() != this) return;
  // Makes the number of a preview still under way outdated; the next line cancels one that is only
  // scheduled.
  ++previewGen_;
  previewWork_.cancel();
  if (auto doc = doc_.lock()) doc->call(std::string(OverlayPages::closeCall()));
  // Without this, hiding the sheet could run onEnd and enter close() again while this sheet is
  // still the current one.
  sheet_->onEnd = nullptr;
  sheet_->hide();
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<OverlaySheet>(std::move(overlayCurrent()))] {});
  // A picker still open ends with the sheet (its answer then finds no sheet).
  if (auto* picker = OverlayPickWindow::current()) picker->cancel();
}

}  // namespace quova

/*
 * Runs the form in which the user chooses how a document or a set is printed, with a live preview
 * beside it. PrintSheetForm holds the rules: load() fills controls_ from choices_ and show() puts
 * them in the widgets, while read() goes the other way after an edit and enable() then sets what
 * can be used. Edits also restart a timer that leads to refreshPreview(), which composes one page
 * and draws it. Printing composes the full copy for a document, or hands a job to the document for
 * a set. Callbacks that come later hold weak pointers, so the sheet and its document may go first.
 */
#include "app/print/PrintSheet.hpp"

#include <poppler.h>

#include <algorithm>
#include <cmath>

#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/print/DocPrint.hpp"
#include "app/print/PrintOperation.hpp"
#include "app/print/PrintPreviewView.hpp"
#include "core/foundation/Theme.hpp"
#include "core/print/PrintJob.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/WindowSet.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/print/CupsPrinters.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// Both delays are in seconds. Typing waits longer than a click, so that a preview isn't composed
// for each keystroke.
constexpr double kPrintSheetChoiceDelay = 0.2;
constexpr double kPrintSheetTypingDelay = 0.4;
constexpr int kPrintSheetPictureSide = 480;
constexpr std::string_view kPrintSheetNoPrinter = "No printer installed (Save as PDF in the next dialog)";

// Uses the overload with an error code, so a file that is already gone or can't be deleted raises
// no exception; the result is ignored.
void printSheetRemove(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Sets a control's tooltip and its description for assistive technologies together.
void printSheetHelp(Gtk::Widget& view, const std::string& text) {
  setTooltipText(view, text);
  axHelp(view, text.empty() ? std::nullopt : std::optional<std::string>(text));
}

// Enables a control or not, with the tooltip that says why.
void printSheetEnable(Gtk::Widget& view, bool enabled, const std::string& tooltip) {
  view.set_sensitive(enabled);
  printSheetHelp(view, tooltip);
}

// The row order matters: show() and read() pass the selected row as a plain index, so the titles
// must stay in the order PrintSheetForm expects.
Gtk::DropDown* printSheetDropDown(const std::vector<std::string>& titles, const std::string& label) {
  std::vector<Glib::ustring> items(titles.begin(), titles.end());
  auto* popup = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(items));
  axLabel(*popup, label);
  return popup;
}

// The preview copy's first page: its picture (at most 480 × 480), its size as shown, and the copy's
// page count. None when the file is no PDF or has no page.
struct PrintSheetPicture {
  Glib::RefPtr<Gdk::Texture> texture;
  double width = 0;
  double height = 0;
  int pages = 0;
};

// Renders the page into memory, so the caller may delete the file as soon as this returns. The
// document and the page are each a reference owned here and released on the way out. A page with a
// zero side gives no picture.
std::optional<PrintSheetPicture> printSheetPicture(const fs::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  PopplerDocument* document = poppler_document_new_from_file(uri.get(), nullptr, nullptr);
  if (!document) return std::nullopt;
  std::optional<PrintSheetPicture> out;
  const int pages = poppler_document_get_n_pages(document);
  if (PopplerPage* page = pages > 0 ? poppler_document_get_page(document, 0) : nullptr) {
    // The page as shown: its crop box, turned by its rotation.
    double shownW = 0, shownH = 0;
    poppler_page_get_size(page, &shownW, &shownH);
    const double w = shownW, h = shownH;
    if (w > 0 && h > 0) {
      // One scale for both sides, set by the longer one. A 612 by 792 page gives min(0.784, 0.606)
      // = 0.606, so the picture is 371 by 480 pixels. A very thin page still gets at least one
      // pixel each way.
      const double k = std::min(kPrintSheetPictureSide / shownW, kPrintSheetPictureSide / shownH);
      const int pw = std::max(1, static_cast<int>(std::lround(shownW * k)));
      const int ph = std::max(1, static_cast<int>(std::lround(shownH * k)));
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
      cairo_t* cr = cairo_create(surface);
      // A new ARGB surface is transparent and poppler paints only the page's content, so the white
      // has to be laid down first.
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_scale(cr, k, k);
      poppler_page_render(page, cr);
      cairo_destroy(cr);
      // Cairo must finish its pending drawing before the pixels are read directly.
      cairo_surface_flush(surface);
      // Glib::Bytes::create copies the pixels, which is why the surface can be destroyed before
      // the texture is used. The length counts whole rows by stride, as cairo may pad a row beyond
      // its width times four.
      auto bytes = Glib::Bytes::create(cairo_image_surface_get_data(surface),
                                       static_cast<gsize>(cairo_image_surface_get_stride(surface)) * static_cast<gsize>(ph));
      auto texture = Gdk::MemoryTexture::create(pw, ph, Gdk::MemoryTexture::Format::B8G8R8A8_PREMULTIPLIED, bytes,
                                                static_cast<gsize>(cairo_image_surface_get_stride(surface)));
      cairo_surface_destroy(surface);
      out = PrintSheetPicture{texture, w, h, pages};
    }
    g_object_unref(page);
  }
  g_object_unref(document);
  return out;
}

// The print system's name for the paper of the shared page setup ("system" paper).
std::optional<std::string> printSheetSystemPaperName() {
  auto setup = PrintOperation::sharedPageSetup();
  if (!setup) return std::nullopt;
  auto size = setup->get_paper_size();
  auto name = size.get_display_name();
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

}  // namespace

// Picks the printer in this order: the last one used, the system default, then the first in the
// list, the first two only if still installed. A preset replaces the remembered choices, and a
// printer it names wins without being checked against the list. The widgets must be built before
// load() fills them.
PrintSheet::PrintSheet(Doc& doc, const std::optional<Json>& preset, bool set) : doc_(doc.weak_from_this()), isSet_(set) {
  const auto destinations = CupsPrinters::list();
  printerNames_ = destinations.names;
  auto known = [&](const std::optional<std::string>& name) {
    return name && std::ranges::find(printerNames_, *name) != printerNames_.end();
  };
  if (auto last = doc.print().lastPrinter(); known(last)) printer_ = *last;
  else if (known(destinations.defaultName)) printer_ = *destinations.defaultName;
  else if (!printerNames_.empty()) printer_ = printerNames_.front();
  const bool hasPreset = preset && preset->is_object();
  choices_ = hasPreset ? PrintChoices(*preset) : doc.print().rememberedChoices(printer_);
  if (hasPreset)
    if (auto named = json::str(*preset, "printer")) printer_ = *named;
  build();
  load();
}

// The preview timer and the file chooser are stopped here. The progress timer needs nothing, as it
// ends itself once its weak pointer is empty.
PrintSheet::~PrintSheet() {
  previewWork_.disconnect();
  if (chooser_) chooser_->hide();
}

// Creates the controls, lays them out for a document or a set, and connects the signals last, so
// that setting up the widgets here doesn't run the handlers.
void PrintSheet::build() {
  auto doc = doc_.lock();
  const FormStyle style = FormStyle::sheet();

  std::vector<std::string> printerTitles = printerNames_;
  if (printerTitles.empty()) printerTitles.emplace_back(kPrintSheetNoPrinter);
  printerPopup_ = printSheetDropDown(printerTitles, "Printer");
  if (printerNames_.empty()) printSheetEnable(*printerPopup_, false, std::string(PrintSheetForm::noPrinterTooltip));
  else if (auto it = std::ranges::find(printerNames_, printer_); it != printerNames_.end())
    printerPopup_->set_selected(static_cast<guint>(it - printerNames_.begin()));

  rCurrent_ = Gtk::make_managed<Gtk::CheckButton>("This sheet");
  rAll_ = Gtk::make_managed<Gtk::CheckButton>("All sheets");
  rRange_ = Gtk::make_managed<Gtk::CheckButton>("Range");
  rSelected_ = Gtk::make_managed<Gtk::CheckButton>("Selected in the sidebar");
  // Grouping makes the four buttons exclusive: switching one on switches the others off.
  for (auto* b : {rAll_, rRange_, rSelected_}) b->set_group(*rCurrent_);
  rangeField_ = Gtk::make_managed<Gtk::Entry>();
  rangeField_->set_placeholder_text("1-3, 7 or A-101");
  axLabel(*rangeField_, "Sheet range");
  markupsBox_ = Gtk::make_managed<Gtk::CheckButton>("Print markups");
  summaryBox_ = Gtk::make_managed<Gtk::CheckButton>("Markups summary at the end");
  formsBox_ = Gtk::make_managed<Gtk::CheckButton>("Form fields");
  scalePopup_ = printSheetDropDown({"Fit to paper", "Actual size (100%)", "Custom"}, "Scale");
  percentField_ = Gtk::make_managed<Gtk::Entry>();
  percentField_->set_alignment(1.0);
  percentField_->set_input_purpose(Gtk::InputPurpose::NUMBER);
  percentField_->set_max_length(6);
  axLabel(*percentField_, "Scale percentage");
  percentLabel_ = Gtk::make_managed<Gtk::Label>("%");
  tileBox_ = Gtk::make_managed<Gtk::CheckButton>("Tile large sheets (\u00BD in overlap, crop marks)");
  rotateBox_ = Gtk::make_managed<Gtk::CheckButton>("Auto-rotate to fit");

  // The paper list: a disabled row shows its reason as its tooltip and cannot be chosen.
  paperItems_ = Gtk::StringList::create({});
  paperPopup_ = Gtk::make_managed<Gtk::DropDown>(paperItems_);
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_xalign(0);
    item->set_child(*label);
  });
  // Runs when a row comes into view, and looks the paper up by position in controls_.papers. That
  // list and paperItems_ must therefore match row for row, with controls_ filled before show()
  // replaces the rows. A position past the end gives an empty, enabled row.
  factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
    if (!label) return;
    const auto at = static_cast<std::size_t>(item->get_position());
    const auto& papers = controls_.papers;
    const bool enabled = at >= papers.size() || papers[at].enabled;
    label->set_text(at < papers.size() ? papers[at].title : std::string());
    label->set_sensitive(enabled);
    setTooltipText(*label, at < papers.size() ? papers[at].tooltip : std::string());
    item->set_selectable(enabled);
    item->set_activatable(enabled);
  });
  paperPopup_->set_factory(factory);
  axLabel(*paperPopup_, "Paper");

  colourPopup_ = printSheetDropDown({"Colour", "Grayscale", "Markups in colour, drawing in grayscale"}, "Colour");
  rasterBox_ = Gtk::make_managed<Gtk::CheckButton>("Print as image");
  setTooltipText(*rasterBox_, 
      "Send each page as one picture (JPEG; CCITT G4 for black-and-white pages in grayscale) for drivers and print "
      "shops that trip on transparency, unusual fonts or very large vector drawings");
  std::vector<std::string> dpis;
  // The dpi rows follow the order of PrintChoices::rasterDpis, since the selection is stored as a
  // row number.
  for (int dpi : PrintChoices::rasterDpis) dpis.push_back(std::to_string(dpi) + " dpi");
  rasterDpiPopup_ = printSheetDropDown(dpis, "Image resolution");
  coverBox_ = Gtk::make_managed<Gtk::CheckButton>("Transmittal cover first");
  eachBox_ = Gtk::make_managed<Gtk::CheckButton>("One job per file");
  printSheetHelp(*eachBox_, "Send each file as its own print job instead of one job for the whole set");
  eachRange_ = Gtk::make_managed<Gtk::Entry>();
  eachRange_->set_placeholder_text("All, or 1-2");
  axLabel(*eachRange_, "Sheets of each file");
  copies_ = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(1, 1, 999, 1, 10, 0), 1, 0);
  copies_->set_numeric(true);
  copies_->set_alignment(1.0);
  axLabel(*copies_, "Copies");

  preview_ = Gtk::make_managed<PrintPreviewView>();
  status_ = Gtk::make_managed<Gtk::Label>();
  status_->set_wrap(true);
  status_->set_justify(Gtk::Justification::CENTER);
  status_->set_max_width_chars(36);
  status_->set_size_request(250, -1);
  status_->add_css_class("dim-label");
  note_ = FormKit::note(style, "");
  note_->set_xalign(0);
  note_->set_max_width_chars(44);
  note_->set_wrap(true);
  spinner_ = Gtk::make_managed<Gtk::Spinner>();
  spinner_->set_halign(Gtk::Align::CENTER);
  spinner_->set_valign(Gtk::Align::CENTER);
  spinner_->set_visible(false);

  printButton_ = FormKit::button(style, "Print\u2026", [this] { print(false); });
  pdfButton_ = FormKit::button(style, "Print as PDF\u2026", [this] { print(true); });
  cancelButton_ = FormKit::button(style, "Cancel", [this] { close(); });

  grid_ = std::make_unique<FormGrid>(style, 2);
  FormGrid& grid = *grid_;
  grid.row("Printer:", *printerPopup_);
  grid.section();
  // Some controls are placed in one mode only, such as the range and summary for a document or the
  // cover for a set. They are created in both modes all the same, because show() and read() touch
  // them without asking which mode it is.
  if (isSet_) {
    grid.inlineRow("Sheets:", {FormPair::view(nullptr, *rAll_), FormPair::view(nullptr, *rSelected_)}, "sheets", true);
    grid.inlineRow("", {FormPair("Sheets of each file", *eachRange_, FormWidth::shortWidth())}, "each", true);
  } else {
    grid.inlineRow("Sheets:", {FormPair::view(nullptr, *rCurrent_), FormPair::view(nullptr, *rAll_)}, "sheets", true);
    grid.inlineRow("",
                   {FormPair::view(nullptr, *rRange_), FormPair::view(nullptr, *rangeField_, FormWidth::shortWidth()),
                    FormPair::view(nullptr, *rSelected_)},
                   "sheets", true);
  }
  grid.section();
  grid.inlineRow("Markups:", {FormPair::view(nullptr, *markupsBox_), FormPair::view(nullptr, *formsBox_)}, std::nullopt, true);
  if (isSet_) {
    grid.value(*coverBox_);
    grid.value(*eachBox_);
  } else {
    grid.value(*summaryBox_);
  }
  grid.section();
  grid.inlineRow("Scale:", {FormPair::view(nullptr, *scalePopup_),
                            FormPair::view(nullptr, *FormKit::line(style, {&FormKit::fit(style, *percentField_, FormWidth::number()), percentLabel_}))},
                 std::nullopt, true);
  grid.value(*tileBox_);
  grid.value(*rotateBox_);
  grid.section();
  grid.row("Paper:", *paperPopup_);
  grid.row("Colour:", *colourPopup_);
  grid.value(*rasterBox_);
  grid.inlineRow("", {FormPair("Resolution", *rasterDpiPopup_)}, std::nullopt, true);
  grid.row("Copies:", *FormKit::line(style, {&FormKit::fit(style, *copies_, FormWidth::number())}));
  grid.value(*note_, FormWidth::full());

  auto* previewColumn = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  auto* well = Gtk::make_managed<Gtk::Overlay>();
  well->set_child(*preview_);
  well->add_overlay(*spinner_);
  previewColumn->append(*well);
  previewColumn->append(*status_);
  previewColumn->set_halign(Gtk::Align::CENTER);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.sectionSpacing + style.gutter));
  body->set_valign(Gtk::Align::START);
  body->append(*previewColumn);
  body->append(grid.sized());

  std::string name = isSet_ ? "set" : "document";
  if (isSet_ && doc && doc->set().folder()) name = doc->set().folder()->filename().string();
  else if (!isSet_ && doc && doc->url()) name = doc->url()->stem().string();
  auto* title = FormKit::title(style, (isSet_ ? "Print the set \u201C" : "Print \u201C") + name + "\u201D");
  title->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  auto* buttons = FormKit::buttonRow(style, {pdfButton_}, {cancelButton_, printButton_}, cancelButton_, printButton_);
  auto* stack = FormKit::sheetStack(style, {title, body, buttons}, {body, buttons});
  stack->set_size_request(760, -1);
  sheet_ = std::make_unique<Sheet>(doc ? &doc->window() : nullptr, isSet_ ? "Print Set" : "Print", *stack);
  sheet_->onEnd = [this](int) {
    previewWork_.disconnect();
    // The callback is moved into a local before it is called, so the sheet no longer holds it
    // while it runs.
    if (auto done = std::move(onClose_)) done();
  };

  // Wiring.
  for (auto* radio : {rCurrent_, rAll_, rRange_, rSelected_})
    radio->signal_toggled().connect([this, radio] {
      // A click toggles two buttons, the one switched off and the one switched on. Only the active
      // one reports, so a click counts as one change.
      if (radio->get_active()) sheetsChanged(*radio);
    });
  for (auto* box : {markupsBox_, summaryBox_, formsBox_, tileBox_, rotateBox_, rasterBox_, coverBox_, eachBox_})
    box->signal_toggled().connect([this] { changed(kPrintSheetChoiceDelay); });
  for (auto* popup : {scalePopup_, colourPopup_, rasterDpiPopup_})
    popup->property_selected().signal_changed().connect([this] { changed(kPrintSheetChoiceDelay); });
  paperPopup_->property_selected().signal_changed().connect([this] {
    if (loading_) return;
    const auto at = paperPopup_->get_selected();
    // A row the printer does not list is never chosen, whatever chose it.
    if (at < controls_.papers.size() && !controls_.papers[at].enabled) {
      // This fires the same handler again, nested, with the earlier row. If row 2 was held and a
      // disabled row 5 gets chosen, the nested call sees row 2 and this one just returns. The max
      // keeps a negative index from turning into a huge unsigned one.
      paperPopup_->set_selected(static_cast<guint>(std::max(controls_.paper, 0)));
      return;
    }
    changed(kPrintSheetChoiceDelay);
  });
  printerPopup_->property_selected().signal_changed().connect([this] { printerChanged(); });
  for (auto* field : {rangeField_, percentField_, eachRange_})
    field->signal_changed().connect([this] { changed(kPrintSheetTypingDelay); });
  // Typed or stepped: the status under the preview names the copies.
  copies_->signal_value_changed().connect([this] { changed(kPrintSheetTypingDelay); });
}

// Writes the controls into the widgets with loading_ set. Each setter below can fire a change
// signal, and without the flag the handlers would call read() on a half-filled form and overwrite
// choices_ with a mix of old and new values.
void PrintSheet::show(const PrintSheetForm::Controls& c) {
  loading_ = true;
  rCurrent_->set_label(c.currentTitle);
  rAll_->set_label(c.allTitle);
  rSelected_->set_label(c.selectedTitle);
  printSheetEnable(*rSelected_, c.selectedEnabled, c.selectedTooltip);
  using Sheets = PrintChoices::Sheets;
  (c.sheets == Sheets::range ? rRange_ : c.sheets == Sheets::all ? rAll_ : c.sheets == Sheets::selected ? rSelected_ : rCurrent_)
      ->set_active(true);
  FormKit::setText(*rangeField_, c.range);
  markupsBox_->set_active(c.markups);
  summaryBox_->set_active(c.summary);
  formsBox_->set_active(c.forms);
  printSheetEnable(*formsBox_, c.formsEnabled, c.formsTooltip);
  scalePopup_->set_selected(static_cast<guint>(c.scale));
  FormKit::setText(*percentField_, c.percent);
  tileBox_->set_active(c.tile);
  rotateBox_->set_active(c.autoRotate);
  std::vector<Glib::ustring> titles;
  for (const auto& p : c.papers) titles.emplace_back(p.title);
  // Replacing the rows can move the selection, so the chosen paper is set after the splice.
  paperItems_->splice(0, paperItems_->get_n_items(), titles);
  paperPopup_->set_selected(static_cast<guint>(c.paper));
  colourPopup_->set_selected(static_cast<guint>(c.colour));
  rasterBox_->set_active(c.raster);
  rasterDpiPopup_->set_selected(static_cast<guint>(c.rasterDpi));
  copies_->set_value(c.copies);
  loading_ = false;
}

// Refills the whole form from choices_ and printer_, at the start and after a change of printer.
// The sheet reads the document's pages, current page and sidebar selection at this moment, so
// later changes there don't show in the labels until the next load().
void PrintSheet::load() {
  auto doc = doc_.lock();
  if (!doc) return;
  PrintSheetForm::Document d;
  d.pageCount = doc->pageCount();
  d.pageIndex = doc->pageIndex();
  d.pages = doc->pages();
  d.selected = doc->sidebar().selectedSheets();
  d.formFieldCount = doc->forms().state().fieldCount;
  // Papers are asked for only when the printer is in the installed list; otherwise the form gets a
  // null list. The local owns the papers and the form receives a bare pointer, good only for the
  // length of this call.
  auto papers = printer_.empty() || std::ranges::find(printerNames_, printer_) == printerNames_.end()
                    ? nullptr
                    : CupsPrinters::papers(printer_);
  if (isSet_) {
    loadSet(papers.get());
    return;
  }
  controls_ = PrintSheetForm::load(choices_, d, printer_, papers.get());
  show(controls_);
  enable();
}

// Copies the widgets into controls_ and merges them into choices_. It must run before anything
// that relies on choices_ being current, which is why print() and printSet() call it again before
// they act.
void PrintSheet::read() {
  using Sheets = PrintChoices::Sheets;
  controls_.sheets = rRange_->get_active()      ? Sheets::range
                     : rAll_->get_active()      ? Sheets::all
                     : rSelected_->get_active() ? Sheets::selected
                                                : Sheets::current;
  controls_.range = rangeField_->get_text();
  controls_.markups = markupsBox_->get_active();
  controls_.summary = summaryBox_->get_active();
  controls_.forms = formsBox_->get_active();
  controls_.formsEnabled = formsBox_->get_sensitive();
  // A drop-down with nothing selected reports the largest unsigned number. The min turns that into
  // row 2 rather than letting it become a negative index.
  controls_.scale = static_cast<int>(std::min<guint>(scalePopup_->get_selected(), 2));
  controls_.percent = percentField_->get_text();
  controls_.tile = tileBox_->get_active();
  controls_.autoRotate = rotateBox_->get_active();
  const auto paper = paperPopup_->get_selected();
  // An index outside the paper list, including no selection, falls back to the first row.
  controls_.paper = paper < controls_.papers.size() ? static_cast<int>(paper) : 0;
  controls_.colour = static_cast<int>(std::min<guint>(colourPopup_->get_selected(), 2));
  controls_.raster = rasterBox_->get_active();
  controls_.rasterDpi = static_cast<int>(std::min<guint>(rasterDpiPopup_->get_selected(), 2));
  // Text typed into the spin button isn't its value until it is committed. With "12" typed but not
  // confirmed, get_value() would still give the old number without this call.
  copies_->update();
  controls_.copies = static_cast<int>(copies_->get_value());
  if (isSet_) {
    // Every sheet of each file, no summary; the range stays as it was.
    controls_.sheets = PrintChoices::Sheets::all;
    controls_.summary = false;
  }
  // The current choices go in as the base and the merged result replaces them.
  choices_ = PrintSheetForm::read(choices_, controls_);
}

// The set counterpart of the end of load(). It shows the common controls first and then puts the
// set's own labels, selection and cover choice over them.
void PrintSheet::loadSet(const PrinterPapers* papers) {
  auto doc = doc_.lock();
  if (!doc) return;
  PrintSheetForm::SetDocument d;
  d.fileCount = static_cast<long long>(doc->set().files().size());
  d.selectedCount = static_cast<long long>(doc->sidebar().selectedSetFiles().size());
  d.hasIndex = SetOps::storedIndex(doc->set().folder()).has_value();
  const auto set = PrintSheetForm::loadSet(choices_, controls_, d, printer_, papers);
  show(controls_);
  // show() has cleared the flag on its way out, so it is raised again for these setters; otherwise
  // switching a radio button here would count as an edit by the user.
  loading_ = true;
  rAll_->set_label(set.allTitle);
  rSelected_->set_label(set.selectedTitle);
  printSheetEnable(*rSelected_, set.selectedEnabled, set.selectedTooltip);
  (set.selected ? rSelected_ : rAll_)->set_active(true);
  coverBox_->set_active(set.cover);
  loading_ = false;
  enable();
}

// The files the job would cover now. When "selected" is on but the sidebar selection is empty,
// this falls back to every file of the set, so an empty result means that the set has no files or
// the document is gone.
std::vector<fs::path> PrintSheet::setFiles() const {
  auto doc = doc_.lock();
  if (!doc) return {};
  if (rSelected_->get_active())
    if (auto selected = doc->sidebar().selectedSetFiles(); !selected.empty()) return selected;
  return doc->set().files();
}

// Callers treat a missing value as no explicit list: printSet() then leaves the page list out of
// its options, and the preview takes the first sheet.
std::optional<std::vector<long long>> PrintSheet::perFileSheets() const {
  return PrintSheetForm::perFileSheets(eachRange_->get_text().raw());
}

// Works out from choices_ and the composing flag which controls can be used, and why not. It
// doesn't read most widgets itself, so read() must come first after an edit. With the document
// gone, the form is told so and gets no sheets.
void PrintSheet::enable() {
  auto doc = doc_.lock();
  const auto e = isSet_ ? PrintSheetForm::enableSet(choices_, setFiles().size(), perFileSheets(), eachBox_->get_active(),
                                                    coverBox_->get_active(), composing_)
                        : PrintSheetForm::enable(choices_, doc ? doc->print().sheets(choices_) : std::nullopt,
                                                 composing_, doc != nullptr);
  // A set has no range of its own to enable, and only a set has the transmittal cover box.
  if (!isSet_) printSheetEnable(*rangeField_, e.range, e.rangeTooltip);
  printSheetEnable(*percentField_, e.percent, e.percentTooltip);
  percentLabel_->set_sensitive(e.percentDark);
  printSheetEnable(*tileBox_, e.tile, e.tileTooltip);
  printSheetEnable(*rasterDpiPopup_, e.rasterDpi, e.rasterDpiTooltip);
  printSheetEnable(*printButton_, e.print, e.printTooltip);
  printSheetEnable(*pdfButton_, e.pdf, e.pdfTooltip);
  if (isSet_) printSheetEnable(*coverBox_, e.cover, e.coverTooltip);
  setNote(e.note);
}

// enable() calls this after each edit, so an unchanged note is left alone. An empty note is hidden
// and takes no room in the grid.
void PrintSheet::setNote(const std::string& text) {
  if (note_->get_text().raw() == text) return;
  note_->set_text(text);
  note_->set_visible(!text.empty());
}

std::string PrintSheet::statusText() const { return status_->get_text(); }
std::string PrintSheet::noteText() const { return note_->get_text(); }

// The common path for an edit: widgets to choices, choices to enabled state, then a preview after
// the delay. The order matters, as enable() and the preview both work from choices_. A negative
// delay would skip the preview.
void PrintSheet::changed(double delay) {
  if (loading_) return;
  read();
  enable();
  if (delay >= 0) schedulePreview(delay);
}

// The loading check comes first, so the range field takes the focus only for a click and not when
// show() selects the range button.
void PrintSheet::sheetsChanged(Gtk::CheckButton& sender) {
  if (loading_) return;
  if (&sender == rRange_) rangeField_->grab_focus();
  changed(kPrintSheetChoiceDelay);
}

// Each printer has its own remembered choices, but what to print stays with the user. With "All
// sheets" and 3 copies set, moving to a printer remembered at actual size keeps the sheets, the
// range and the 3 copies and takes the scale and the rest from that printer. read() runs first so
// that edits still in the widgets are among those kept.
void PrintSheet::printerChanged() {
  if (loading_ || printerNames_.empty()) return;
  read();
  const auto kept = choices_;
  const auto at = printerPopup_->get_selected();
  printer_ = at < printerNames_.size() ? printerNames_[at] : std::string();
  if (auto doc = doc_.lock()) {
    auto remembered = doc->print().rememberedChoices(printer_);
    remembered.sheets = kept.sheets;
    remembered.range = kept.range;
    remembered.copies = kept.copies;
    choices_ = remembered;
  }
  // The new printer may offer other papers, so the whole form is loaded again and not just the
  // changed choices.
  load();
  schedulePreview(kPrintSheetChoiceDelay);
}

// With the document already gone nothing opens, and onClose is neither kept nor called.
void PrintSheet::begin(std::function<void()> onClose) {
  if (doc_.expired()) return;
  onClose_ = std::move(onClose);
  sheet_->begin();
  schedulePreview(0);
}

void PrintSheet::close() {
  // Set before the sheet ends, so that a copy still being composed is dropped when it arrives.
  closed_ = true;
  previewWork_.disconnect();
  if (chooser_) chooser_->hide();
  sheet_->end(0);
}

// Restarts the wait each time, so only the last edit in a burst leads to a preview: three keys
// typed 0.1 s apart give one refresh, 400 ms after the third. The weak pointer works only once a
// shared_ptr owns the sheet, so this can't be used from the constructor; begin() asks for the
// first preview.
void PrintSheet::schedulePreview(double seconds) {
  previewWork_.disconnect();
  std::weak_ptr<PrintSheet> weak = weak_from_this();
  previewWork_ = Glib::signal_timeout().connect(
      [weak] {
        if (auto self = weak.lock()) self->refreshPreview();
        // Returning false makes the timer fire once.
        return false;
      },
      static_cast<unsigned>(std::lround(seconds * 1000)));
}

// Composes the first chosen sheet alone, as a temporary file, and shows it when the composer
// answers. The answer may come after further edits or after the sheet has gone, so what it needs
// is captured by value here.
void PrintSheet::refreshPreview() {
  auto doc = doc_.lock();
  if (!doc) return;
  auto sheets = doc->print().sheets(choices_);
  if (isSet_) {
    // The sheet of each file, as the open document shows it.
    const auto perFile = perFileSheets();
    long long index = perFile && !perFile->empty() ? perFile->front() : 0;
    // The open document may be shorter than the range asks for. With index 4 and three pages this
    // gives 2, the last page; with no pages the upper bound is held at 0, as clamp needs a range
    // that isn't reversed.
    index = std::clamp(index, 0LL, std::max(doc->pageCount() - 1, 0LL));
    sheets = std::vector<long long>{index};
  }
  if (!sheets || sheets->empty()) {
    preview_->set({}, 0, 0);
    status_->set_text("No sheets");
    if (onPreview) onPreview();
    return;
  }
  const long long index = sheets->front();
  // Copies, so that the picture is laid out with the paper and scale it was composed for even if
  // the controls change in the meantime.
  const PrintChoices choices = choices_;
  const PrintInfo info = DocPrint::jobInfo(printer_, choices);
  spinner_->set_visible(true);
  spinner_->start();
  const Json options = doc->print().pageOptions(choices, {index}, printer_, true);
  const int request = ++previewRequest_;
  std::weak_ptr<PrintSheet> weak = weak_from_this();
  const auto sheetCount = static_cast<long long>(sheets->size());
  // Set mode's second line: the files and the sheets of each.
  std::optional<std::string> setLine;
  if (isSet_) {
    const auto perFile = perFileSheets();
    setLine = PrintSheetForm::setCount(static_cast<long long>(setFiles().size()),
                                        perFile ? std::optional<std::string>(eachRange_->get_text().raw()) : std::nullopt,
                                        coverBox_->get_active() && !eachBox_->get_active(), choices.copies);
  }
  doc->print().composer().compose(
      options, true,
      [weak, choices, info, index, sheetCount, request, setLine](std::optional<fs::path> file, std::optional<std::string> error) {
        // The file belongs to this callback from here on, so each way out has to delete it, also
        // when there is no sheet left to show it.
        auto self = weak.lock();
        auto doc = self ? self->doc_.lock() : nullptr;
        if (!self || !doc) {
          if (file) printSheetRemove(*file);
          return;
        }
        ++self->previewsComposed_;
        // Only the newest request stops the spinner. If requests 4 and 5 are both running and 4
        // answers first, it keeps turning until 5 is in.
        if (request == self->previewRequest_) {
          self->spinner_->stop();
          self->spinner_->set_visible(false);
        }
        // The picture is rendered before the file is removed, and it keeps no tie to the file.
        auto picture = file ? printSheetPicture(*file) : std::nullopt;
        if (file) printSheetRemove(*file);
        if (!picture) {
          self->status_->set_text(error && !error->empty() ? *error : "No preview");
          if (self->onPreview) self->onPreview();
          return;
        }
        auto& view = *self->preview_;
        const auto [paperW, paperH] =
            PrintSheetForm::previewPaper(choices, info.paper.width, info.paper.height, picture->width, picture->height);
        view.paperWidth = paperW;
        view.paperHeight = paperH;
        // The margin only matters for fitting; at actual or custom scale the page is placed
        // without it.
        view.margin = choices.scale == PrintChoices::Scale::fit ? PrintJob::margin(info) : 0;
        view.fit = choices.scale == PrintChoices::Scale::fit;
        view.set(picture->texture, picture->width, picture->height);
        PrintSheetForm::Preview p;
        p.pages = doc->pages();
        p.index = index;
        p.pageWidth = picture->width;
        p.pageHeight = picture->height;
        p.copyPages = picture->pages;
        p.fitScale = view.fitScale();
        p.printerPaperName = printSheetSystemPaperName();
        p.sheetCount = sheetCount;
        std::string text = PrintSheetForm::status(choices, p);
        // Keeps the first line of the status and puts the set's count below it. A status without a
        // line break is kept whole, because find() then returns npos and substr() takes
        // everything.
        if (setLine) text = text.substr(0, text.find('\n')) + "\n" + *setLine;
        self->status_->set_text(text);
        if (self->onPreview) self->onPreview();
      });
}

// Entry point of both print buttons. A second call while a copy is being composed is ignored.
// Printing goes straight on, while a PDF first asks for a file and continues in the chooser's
// response.
void PrintSheet::print(bool toFile) {
  auto doc = doc_.lock();
  if (!doc || composing_) return;
  read();
  if (!toFile) {
    if (isSet_) printSet(std::nullopt);
    else composeAndPrint(std::nullopt);
    return;
  }
  // A native chooser isn't kept alive by being shown, so the sheet holds it in a member; this also
  // lets close() hide it.
  chooser_ = Gtk::FileChooserNative::create("Print as PDF", *sheet_, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  if (isSet_) {
    // "<set> print.pdf" beside the set folder.
    const auto& folder = doc->set().folder();
    chooser_->set_current_name((folder ? folder->filename().string() : std::string("Set")) + " print.pdf");
    if (folder) chooser_->set_current_folder(Gio::File::create_for_path(folder->parent_path().string()));
  } else {
    const std::string stem = doc->url() ? doc->url()->stem().string() : std::string("Print");
    chooser_->set_current_name(stem + " print.pdf");
    if (doc->url()) chooser_->set_current_folder(Gio::File::create_for_path(doc->url()->parent_path().string()));
  }
  std::weak_ptr<PrintSheet> weak = weak_from_this();
  chooser_->signal_response().connect([weak](int response) {
    auto self = weak.lock();
    if (!self || !self->chooser_) return;
    auto file = self->chooser_->get_file();
    self->chooser_->hide();
    if (response != static_cast<int>(Gtk::ResponseType::ACCEPT) || !file) return;
    // The copy never goes over the document it is made from.
    auto doc = self->doc_.lock();
    // equivalent() compares the files themselves and not the spelling of their paths, so a link to
    // the open document is recognised as well. With the error code a target that doesn't exist yet
    // counts as different and doesn't throw.
    std::error_code ec;
    if (doc && doc->url() && fs::equivalent(*doc->url(), fs::path(file->get_path()), ec)) {
      doc->alert("Couldn't print as PDF", "The print copy can't replace the open document. Choose another name.");
      return;
    }
    // Nor over a drawing of the window's set.
    if (doc)
      for (const fs::path& drawing : doc->set().files())
        if (fs::equivalent(drawing, fs::path(file->get_path()), ec)) {
          doc->alert("Couldn't print as PDF", "The print copy can't replace a drawing of the set. Choose another name.");
          return;
        }
    if (self->isSet_) self->printSet(fs::path(file->get_path()));
    else self->composeAndPrint(file->get_path());
  });
  chooser_->show();
}

void PrintSheet::printSet(const std::optional<fs::path>& pdf) {
  // The chooser may have been open since print() read the form, so the widgets are read once more.
  read();
  auto doc = doc_.lock();
  if (!doc) return;
  const auto files = setFiles();
  if (files.empty()) {
    doc->window().error_bell();
    return;
  }
  const bool each = eachBox_->get_active();
  // Separate jobs take precedence over the cover: with both boxes ticked, no cover is printed. The
  // status line in refreshPreview() follows the same rule.
  const bool cover = coverBox_->get_active() && !each;
  doc->print().remember(choices_, printer_);
  Json options = doc->print().pageOptions(choices_, {}, printer_, false);
  // The options were made with an empty page list, which is replaced by the sheets wanted from
  // each file. Without such a list the key is removed altogether, so that no empty list is passed
  // on.
  if (auto perFile = perFileSheets()) options["pages"] = *perFile;
  else options.erase("pages");
  options.erase("summary");
  close();
  // The set job starts on the next turn, with the sheet gone.
  Glib::signal_idle().connect_once([weak = std::weak_ptr<Doc>(doc), options, files, cover, each, pdf,
                                    choices = choices_, printer = printer_] {
    if (auto doc = weak.lock()) doc->print().printSet(options, files, cover, each, pdf, choices, printer);
  });
}

// Composes the full copy while the sheet stays open, then hands it to the print operation. With
// saveTo the copy goes to that file, and without it to the print dialog. Nothing happens when the
// choices give no sheets.
void PrintSheet::composeAndPrint(const std::optional<std::string>& saveTo) {
  auto doc = doc_.lock();
  if (!doc) return;
  const auto sheets = doc->print().sheets(choices_);
  if (!sheets || sheets->empty()) return;
  // The flag goes up before enable(), which passes it to the form's rules, and it also makes
  // print() turn away another request.
  composing_ = true;
  enable();
  spinner_->set_visible(true);
  spinner_->start();
  status_->set_text(PrintSheetForm::composingStatus(static_cast<long long>(sheets->size())));
  // The copy is printed with the choices it was composed from, so they are captured now; the
  // widgets can still be edited while the composer works.
  const PrintChoices choices = choices_;
  const std::string printer = printer_;
  std::weak_ptr<PrintSheet> weak = weak_from_this();
  std::weak_ptr<Doc> weakDoc = doc;
  // The engine's progress, every 0.4 s while the copy is composed.
  progressWork_.disconnect();
  progressWork_ = Glib::signal_timeout().connect(
      [weak] {
        auto self = weak.lock();
        auto doc = self ? self->doc_.lock() : nullptr;
        // Returning false removes the timer, so it stops by itself when the sheet or the document
        // goes or the copy is ready.
        if (!self || !doc || !self->composing_) return false;
        doc->evaluateText("window.quova.printProgress()", [weak](std::optional<std::string> report) {
          auto self = weak.lock();
          // The report comes back later than it was asked for. Checking the flag again keeps a
          // late one from overwriting the status set when composing ended.
          if (!self || !self->composing_ || !report) return;
          if (auto text = PrintSheetForm::progressStatus(*report)) self->status_->set_text(*text);
        });
        return true;
      },
      400);
  doc->print().composer().compose(
      doc->print().pageOptions(choices, *sheets, printer, false), false,
      [weak, weakDoc, choices, printer, saveTo](std::optional<fs::path> file, std::optional<std::string> error) {
        auto doc = weakDoc.lock();
        auto self = weak.lock();
        // The sheet is made usable again before the outcome is looked at, because after a failure
        // it stays open for another try.
        if (self) {
          self->progressWork_.disconnect();
          self->composing_ = false;
          self->spinner_->stop();
          self->spinner_->set_visible(false);
          self->enable();
        }
        // A sheet cancelled while its copy was composed prints nothing and writes nothing.
        if (!doc || !self || self->closed_) {
          if (file) printSheetRemove(*file);
          return;
        }
        if (!file) {
          // The sheet stays open to change the choices.
          self->status_->set_text(std::string(PrintSheetForm::composeFailedStatus));
          doc->alert(std::string(PrintSheetForm::composeFailedTitle), error.value_or(""));
          return;
        }
        // The choices are remembered only once a copy exists, so a failed or cancelled attempt
        // leaves the printer's earlier ones in place.
        doc->print().remember(choices, printer);
        if (saveTo) {
          // From here the copy is in the hands of the print operation, and this code no longer
          // deletes it.
          doc->print().runPrintOperation(*file, choices, printer, fs::path(*saveTo), std::nullopt, false);
          self->close();
          return;
        }
        // The sheet closes, and the print dialog opens on the next turn.
        self->close();
        // Only the weak document pointer is carried over, not the sheet. If the document closes
        // before the next turn, nobody else would take the copy, so it is deleted here.
        Glib::signal_idle().connect_once([weakDoc, file = *file, choices, printer] {
          if (auto doc = weakDoc.lock()) doc->print().runPrintOperation(file, choices, printer, std::nullopt, std::nullopt, false);
          else printSheetRemove(file);
        });
      });
}

}  // namespace quova

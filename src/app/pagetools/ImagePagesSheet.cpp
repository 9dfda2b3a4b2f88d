/*
 * Builds the dialog for inserting pictures as sheets and the file panel that feeds it. The chosen
 * files live in files_; refreshList shows them and decides whether Insert can be pressed, while
 * changed keeps the orientation in step with the sheet size. Insert gathers the fields into one
 * options object, remembers it, closes the dialog and leaves the work to ImagePages::insert.
 * Callbacks hold the dialog weakly, because its own widgets store them and a strong pointer would
 * keep it alive forever.
 */
#include "app/pagetools/ImagePagesSheet.hpp"

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/pagetools/ImagePages.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/pagetools/ImagePagesChoices.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {
// The open panel shown now; it lives until it answers.
Glib::RefPtr<Gtk::FileChooserNative>& imagePagesChooser() {
  static Glib::RefPtr<Gtk::FileChooserNative> chooser;
  return chooser;
}
}  // namespace

// Returns at once; the answer arrives in the response handler. `chosen` is not called after Cancel
// or when no file has a usable path, so callers need no case for an empty list.
void ImagePagesSheet::choosePictures(Gtk::Window* parent, std::function<void(std::vector<fs::path>)> chosen) {
  auto chooser = parent ? Gtk::FileChooserNative::create("Insert Image Pages", *parent, Gtk::FileChooser::Action::OPEN,
                                                         "Choose", "Cancel")
                        : Gtk::FileChooserNative::create("Insert Image Pages", Gtk::FileChooser::Action::OPEN, "Choose",
                                                         "Cancel");
  chooser->set_select_multiple(true);
  // The panel's own line of text: GTK's file dialog shows its title.
  chooser->set_title(ImagePages::kChooseMessage);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Pictures (JPEG, PNG, HEIC, HEIF, TIFF, BMP, GIF)");
  for (const char* type : {"image/jpeg", "image/png", "image/heic", "image/heif", "image/tiff", "image/bmp", "image/gif"})
    filter->add_mime_type(type);
  for (const char* suffix : {"jpg", "jpeg", "jpe", "png", "heic", "heif", "tif", "tiff", "bmp", "gif"}) filter->add_suffix(suffix);
  chooser->add_filter(filter);
  // A native chooser isn't kept alive by being shown, and the local reference ends with this
  // function. The shared slot holds it until the response.
  imagePagesChooser() = chooser;
  chooser->signal_response().connect([chosen = std::move(chosen)](int response) {
    // Taking the panel out of the slot empties it for the next one, while the local reference
    // keeps this panel valid until its files have been read.
    auto panel = std::move(imagePagesChooser());
    if (response != Gtk::ResponseType::ACCEPT || !panel) return;
    std::vector<fs::path> files;
    // The chosen files are read as GFiles: gtkmm's list of objects can't wrap the local file type that
    // the panel answers with, and would give none.
    GListModel* list = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(panel->gobj()));
    const guint n = list ? g_list_model_get_n_items(list) : 0;
    for (guint i = 0; i < n; ++i) {
      // Each item comes with a reference of its own, released at the end of the round, and the
      // list itself is released after the loop. g_file_get_path gives null for a file without a
      // local path; such a file is left out.
      auto* file = static_cast<GFile*>(g_list_model_get_item(list, i));
      if (!file) continue;
      if (char* path = g_file_get_path(file)) {
        files.emplace_back(path);
        g_free(path);
      }
      g_object_unref(file);
    }
    if (list) g_object_unref(list);
    if (!files.empty()) chosen(std::move(files));
  });
  chooser->show();
}

std::shared_ptr<ImagePagesSheet> ImagePagesSheet::make(Doc& doc, std::vector<PageTools::Frame> frames,
                                                       std::vector<fs::path> files) {
  // Built in two steps: weak_from_this gives an empty pointer until a shared_ptr owns the object,
  // so build can't be part of the constructor. The files go in first because build ends by listing
  // them.
  std::shared_ptr<ImagePagesSheet> sheet(new ImagePagesSheet(doc));
  sheet->files_ = std::move(files);
  sheet->build(doc, frames);
  return sheet;
}

ImagePagesSheet::ImagePagesSheet(Doc& doc) : PageToolSheet(doc, "Insert Image Pages", 480) {}

ImagePagesSheet::~ImagePagesSheet() = default;

void ImagePagesSheet::build(Doc& doc, const std::vector<PageTools::Frame>& frames) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), ImagePages::kOptionsKey);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Wraps a method as a callback that does nothing once the dialog has gone. The cast down is
  // sound because this weak pointer was taken from an ImagePagesSheet.
  auto again = [weak](void (ImagePagesSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<ImagePagesSheet>(weak.lock())) ((*self).*step)();
    };
  };

  const auto fits = ImagePages::fitItems(frames, doc.pageIndex(), PageToolsActions::papers());
  const auto chosen = ImagePages::fitIndex(fits, remembered);
  std::vector<PopUpChoice::Item> items;
  std::optional<std::size_t> selected;
  bool lineNext = false;
  // An entry without a fit is a dividing line, not a choice: it only marks the next real item with
  // separatorBefore. Positions therefore shift, and the remembered index has to be translated.
  // With two choices, a line and a third choice, chosen is 3 but selected becomes 2, the number of
  // items added so far.
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (!fits[i].fit) {
      lineNext = true;
      continue;
    }
    if (i == chosen) selected = items.size();
    items.push_back({.title = fits[i].title, .value = *fits[i].fit, .separatorBefore = lineNext});
    lineNext = false;
  }
  // Falls back to the first item when the remembered index pointed at no real choice.
  fit_ = Gtk::make_managed<PopUpChoice>(std::move(items), selected.value_or(0));
  fit_->setAccessibleLabel("Sheet size");
  orientation_ = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"As the picture", "auto"}, {"Portrait", "portrait"}, {"Landscape", "landscape"}},
      ImagePages::orientationIndex(remembered));
  orientation_->setAccessibleLabel("Orientation");
  std::vector<PopUpChoice::Item> positions;
  for (const auto& title : ImagePages::positionTitles(PageTools::label(Json(doc.pages()), doc.pageIndex())))
    positions.push_back({title, title});
  position_ = Gtk::make_managed<PopUpChoice>(std::move(positions), ImagePages::positionIndex(remembered));
  position_->setAccessibleLabel("Insert");
  dpi_.set_text(ImagePages::dpiText(remembered));
  axLabel(dpi_, std::string("Resolution when the file gives none, in dots per inch"));
  fit_->onChoose = again(&ImagePagesSheet::changed);

  list_.set_xalign(0);
  list_.set_ellipsize(Pango::EllipsizeMode::END);
  list_.set_hexpand(true);
  list_.add_css_class("dim-label");
  // One point smaller than the form's text.
  Pango::AttrList listAttrs;
  // Pango takes absolute sizes in units of PANGO_SCALE, which is 1024: a form size of 13 gives 12
  // × 1024 = 12288.
  auto listSize = Pango::Attribute::create_attr_size_absolute(static_cast<int>((style.fontSize - 1) * PANGO_SCALE));
  listAttrs.insert(listSize);
  list_.set_attributes(listAttrs);
  choose_ = FormKit::button(style, "Choose\u2026", again(&ImagePagesSheet::choose));

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Pictures:", *FormKit::line(style, {&list_, choose_}, -1, false), FormWidth::full());
  grid_->section();
  grid_->row("Sheet size:", *fit_, FormWidth::natural());
  grid_->row("Orientation:", *orientation_, FormWidth::natural());
  grid_->inlineRow("Resolution:", {FormPair::view(nullptr, dpi_, FormWidth::number())});
  grid_->value(*FormKit::note(style, "dpi, for pictures whose file doesn\u2019t say"), FormWidth::natural());
  grid_->section();
  grid_->row("Insert:", *position_, FormWidth::natural());

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  insert_ = FormKit::button(style, "Insert", again(&ImagePagesSheet::insert));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, insert_}, cancel, insert_);
  auto* title = FormKit::title(style, "Insert Image Pages");
  auto* note = FormKit::note(style, ImagePages::kNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 520);
  // Enter in the resolution field runs the same step as the button, without passing through the
  // button's enabled state.
  dpi_.signal_activate().connect(again(&ImagePagesSheet::insert));
  // Both calls read widgets made above, insert_ and orientation_ among them, so they have to come
  // last.
  refreshList();
  changed();
}

// To be called after every change of files_: the list text, its tooltip and the state of Insert
// all follow from it. The disabled button says in its tooltip what is missing.
void ImagePagesSheet::refreshList() {
  std::vector<std::string> names;
  for (const auto& f : files_) names.push_back(f.filename().string());
  list_.set_text(ImagePages::listText(names));
  const auto tip = ImagePages::listTooltip(names);
  if (tip.empty()) list_.set_has_tooltip(false);
  else setTooltipText(list_, tip);
  insert_->set_sensitive(!files_.empty());
  if (files_.empty()) setTooltipText(*insert_, "Choose the pictures first.");
  else insert_->set_has_tooltip(false);
}

// An empty popup value is read as "picture", so changed and insert work from the same default.
std::string ImagePagesSheet::fitValue() const {
  auto value = fit_->selectedValue();
  return value.empty() ? std::string("picture") : value;
}

// The orientation is disabled rather than reset when the sheet size doesn't use it, so the choice
// is still there when a size that does is picked again. The reason goes both into the tooltip and
// into the accessible help, and both are cleared together.
void ImagePagesSheet::changed() {
  const bool used = ImagePages::orientationUsed(fitValue());
  orientation_->set_sensitive(used);
  if (!used) {
    setTooltipText(*orientation_, ImagePages::kOrientationNote);
    axHelp(*orientation_, std::string(ImagePages::kOrientationNote));
  } else {
    orientation_->set_has_tooltip(false);
    axHelp(*orientation_, std::nullopt);
  }
}

// The panel can outlive the dialog, so its answer is dropped when the dialog has gone. New files
// replace the earlier ones instead of being added; after Cancel the earlier list stays.
void ImagePagesSheet::choose() {
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  choosePictures(&window(), [weak](std::vector<fs::path> files) {
    auto self = std::static_pointer_cast<ImagePagesSheet>(weak.lock());
    if (!self) return;
    self->files_ = std::move(files);
    self->refreshList();
  });
}

void ImagePagesSheet::insert() {
  auto doc = document();
  // Needed although the button is disabled without files, because Enter in the resolution field
  // comes here directly.
  if (!doc || files_.empty()) return;
  const bool atEnd = position_->selectedIndex().value_or(0) == 1;
  const Json options = ImagePages::options(fitValue(), orientation_->selectedIndex(), dpi_.get_text().raw(), atEnd);
  PageTools::remember(doc->app().defaults(), ImagePages::kOptionsKey, options, doc->app().devMode());
  // The files are copied and the position worked out before close(), so nothing after it reads the
  // dialog. The current sheet is the one at the time of Insert, not the one at which the dialog
  // was opened; for the end, no sheet is passed.
  const auto files = files_;
  const std::optional<long long> after = atEnd ? std::nullopt : std::optional<long long>(doc->pageIndex());
  close();
  ImagePages::insert(*doc, files, after, options);
}

}  // namespace quova

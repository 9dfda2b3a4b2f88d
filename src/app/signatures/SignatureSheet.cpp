/*
 * Builds the sheet in which a signature is drawn, typed or taken from a scan, and turns its state
 * into tool chest entries. Edits of the name, face, ink, threshold and initials switch run through
 * refreshPreviews(), which renders the visible panel's pictures and ends in validate() for the
 * save button; the pads report to validate() directly. Saving renders afresh from the controls
 * through entries(), not from the previews. The flag building_ holds the previews back until the
 * constructor has made the widgets. A static holder owns the sheet until finish() moves it out.
 */
#include "app/signatures/SignatureSheet.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glibmm/main.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <filesystem>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/signatures/SignaturePad.hpp"
#include "app/signatures/SignatureRender.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova {

namespace {

std::unique_ptr<SignatureSheet>& sigSheetOpen() {
  static std::unique_ptr<SignatureSheet> open;
  return open;
}

// Installed font families in the font map's order.
std::vector<std::string> sigSheetFamilies() {
  // Pango hands over an array for the caller to free, while the families in it stay with the font
  // map. The names are copied into strings before the array goes.
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(pango_font_family_get_name(families[i]));
  g_free(families);
  return out;
}

}  // namespace

// A preview: white paper with a border, the picture scaled down to fit it (never enlarged), centred.
class SigSheetPaper : public Gtk::DrawingArea {
 public:
  SigSheetPaper(int width, int height) {
    set_content_width(width);
    set_content_height(height);
    set_size_request(width, height);
    set_halign(Gtk::Align::START);
    set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
      // The half-pixel inset puts the one-pixel border on whole pixels, so it is drawn sharp.
      // fill_preserve() keeps the rectangle as the path that stroke() needs afterwards.
      cr->rectangle(0.5, 0.5, w - 1, h - 1);
      cr->set_source_rgb(1, 1, 1);
      cr->fill_preserve();
      const Colour border = Theme::colour(Theme::Token::border);
      cr->set_source_rgba(border.red, border.green, border.blue, border.alpha);
      cr->set_line_width(1);
      cr->stroke();
      if (!picture_) return;
      const double pw = picture_->get_width(), ph = picture_->get_height();
      // The picture keeps its proportions and at least 4 pixels of paper around it. On paper of
      // 450 by 110, a picture of 884 by 204 gives k = min(1, 442/884, 102/204) = 0.5, is drawn 442
      // by 102 and starts at (4, 4); one of 100 by 50 keeps k = 1.
      const double k = std::min({1.0, (w - 8) / pw, (h - 8) / ph});
      cr->translate((w - pw * k) / 2, (h - ph * k) / 2);
      cr->scale(k, k);
      Gdk::Cairo::set_source_pixbuf(cr, picture_, 0, 0);
      cr->paint();
    });
  }
  void show(const std::optional<SignatureRender::Picture>& picture) {
    // The old picture goes first, so nullopt and data that cannot be decoded both leave blank
    // paper, not a stale preview. Closing the loader marks the end of the data and must precede
    // taking the pixbuf.
    picture_.reset();
    if (picture) {
      try {
        auto loader = Gdk::PixbufLoader::create();
        loader->write(reinterpret_cast<const guint8*>(picture->png.data()), picture->png.size());
        loader->close();
        picture_ = loader->get_pixbuf();
      } catch (const Glib::Error&) {
        picture_.reset();
      }
    }
    queue_draw();
  }
  bool showsPicture() const { return static_cast<bool>(picture_); }

 private:
  Glib::RefPtr<Gdk::Pixbuf> picture_;
};

namespace {

void sigSheetBeep(Gtk::Widget& widget) {
  if (auto display = widget.get_display()) display->beep();
}

}  // namespace

SignatureSheet& SignatureSheet::show(const std::shared_ptr<Doc>& doc, Mode mode) {
  if (auto* open = shown()) {
    open->window().present();
    return *open;
  }
  sigSheetOpen().reset(new SignatureSheet(doc));
  SignatureSheet& sheet = *sigSheetOpen();
  // The constructor leaves all three panels visible, so setMode() has to run before the sheet
  // begins; it hides two of them and lets the height follow the third.
  sheet.setMode(mode);
  sheet.sheet_->begin();
  sheet.name_->grab_focus();
  return sheet;
}

SignatureSheet* SignatureSheet::shown() {
  auto& open = sigSheetOpen();
  return open && open->sheet_ && open->sheet_->get_visible() ? open.get() : nullptr;
}

// The panels are built from top to bottom and put into the window last. GTK parents own the
// managed widgets, so the raw pointers kept in the members are good as long as the window holds
// them.
SignatureSheet::SignatureSheet(const std::shared_ptr<Doc>& doc) : doc_(doc) {
  const FormStyle st = FormStyle::sheet();
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(st.rowSpacing + 2));
  stack->set_margin(20);
  auto* title = FormKit::title(st, "Add Signature");
  stack->append(*title);
  auto* note = FormKit::note(st,
                             "Saved in the Tool Chest under Signatures. Placed, it is a picture of your signature, not a "
                             "certified digital signature.");
  note->set_max_width_chars(60);
  note->set_size_request(450, -1);
  // The stack already puts rowSpacing + 2 between its children, and this margin brings the gap to
  // sectionSpacing. With a row spacing of 8 and a section spacing of 18, that is 10 from the stack
  // and 8 from the margin.
  note->set_margin_bottom(static_cast<int>(st.sectionSpacing - st.rowSpacing - 2));
  stack->append(*note);

  // The modes: three linked toggles, one on at a time.
  auto* modes = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  modes->add_css_class("linked");
  const char* modeTitles[] = {"Draw", "Type", "Image"};
  for (int i = 0; i < 3; ++i) {
    modes_[i] = Gtk::make_managed<Gtk::ToggleButton>(modeTitles[i]);
    if (i > 0) modes_[i]->set_group(*modes_[0]);
    modes_[i]->signal_toggled().connect([this, i] {
      if (modes_[i]->get_active() && !building_) modeChanged();
    });
    modes->append(*modes_[i]);
  }
  modes_[0]->set_active(true);
  stack->append(*modes);

  auto* nameGrid = grids_.emplace_back(std::make_unique<FormGrid>(st)).get();
  name_ = Gtk::make_managed<Gtk::Entry>();
  name_->set_placeholder_text("Your name");
  name_->signal_changed().connect([this] { refreshPreviews(); });
  nameGrid->row("Name:", *name_, FormWidth::wide());
  stack->append(nameGrid->sized());

  // Draw: the signature pad, and the initials pad beside "Clear".
  drawBox_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(st.rowSpacing));
  pad_ = Gtk::make_managed<SignaturePad>(450, 140);
  initialsPad_ = Gtk::make_managed<SignaturePad>(150, 96);
  initialsPad_->setPlaceholder("Initials (optional)");
  axLabel(*initialsPad_, "Initials pad: draw with the trackpad or mouse");
  for (auto* p : {pad_, initialsPad_}) p->onChange = [this] { validate(); };
  drawBox_->append(*pad_);
  auto* initialsLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(st.pairGap));
  initialsLine->set_valign(Gtk::Align::END);
  initialsLine->append(*initialsPad_);
  auto* clear = FormKit::button(st, "Clear", [this] {
    pad_->clear();
    initialsPad_->clear();
  });
  clear->set_valign(Gtk::Align::END);
  initialsLine->append(*clear);
  drawBox_->append(*initialsLine);
  stack->append(*drawBox_);

  // Type: the face, the typed name and the typed initials.
  typeBox_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(st.rowSpacing));
  std::vector<std::string_view> scripts(Signatures::scriptFaces.begin(), Signatures::scriptFaces.end());
  // faces_ and the titles run in parallel, so the drop-down's index also picks the face. An empty
  // name in the list is the separator and is shown as a line.
  faces_ = SignatureSheetRules::faceList(sigSheetFamilies(), scripts);
  std::vector<Glib::ustring> titles;
  for (const auto& f : faces_) titles.emplace_back(f.empty() ? "\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500" : f);
  face_ = Gtk::make_managed<Gtk::DropDown>(Gtk::StringList::create(titles));
  face_->set_enable_search(true);
  axLabel(*face_, "Font");
  face_->property_selected().signal_changed().connect([this] {
    // The separator is no face: the choice goes back to the first one.
    const auto i = face_->get_selected();
    // Going back to the first face notifies again, and that nested call does the refresh. It
    // cannot loop, since choosing the index already selected gives no notification.
    if (i < faces_.size() && faces_[i].empty()) face_->set_selected(0);
    else refreshPreviews();
  });
  auto* faceGrid = grids_.emplace_back(std::make_unique<FormGrid>(st)).get();
  faceGrid->row("Font:", *face_);
  typeBox_->append(faceGrid->sized());
  typedPreview_ = Gtk::make_managed<SigSheetPaper>(450, 110);
  typeBox_->append(*typedPreview_);
  auto* initialsRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(st.pairGap));
  initialsPreview_ = Gtk::make_managed<SigSheetPaper>(120, 70);
  initialsRow->append(*initialsPreview_);
  auto* initialsLabel = Gtk::make_managed<Gtk::Label>("Initials");
  initialsLabel->add_css_class("dim-label");
  initialsLabel->set_valign(Gtk::Align::CENTER);
  initialsRow->append(*initialsLabel);
  typeBox_->append(*initialsRow);
  stack->append(*typeBox_);

  // Image: the scan, its preview and the paper threshold.
  imageBox_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  auto* choose = FormKit::button(st, "Choose Image\u2026", [this] { pickImage(); });
  choose->set_halign(Gtk::Align::START);
  imageBox_->append(*choose);
  imagePreview_ = Gtk::make_managed<SigSheetPaper>(450, 140);
  imageBox_->append(*imagePreview_);
  threshold_ = Gtk::make_managed<Gtk::Scale>(Gtk::Adjustment::create(205, 150, 254, 1, 10), Gtk::Orientation::HORIZONTAL);
  threshold_->set_draw_value(false);
  threshold_->set_size_request(200, -1);
  axLabel(*threshold_, "Remove paper lighter than");
  threshold_->signal_value_changed().connect([this] { refreshPreviews(); });
  thresholdValue_ = Gtk::make_managed<Gtk::Label>("205");
  thresholdValue_->add_css_class("numeric");
  thresholdValue_->add_css_class("dim-label");
  thresholdValue_->set_width_chars(3);
  imageBox_->append(*FormKit::line(st, {FormKit::sublabel(st, "Remove paper lighter than"), threshold_, thresholdValue_}));
  stack->append(*imageBox_);

  // Ink and initials.
  auto* inkLine = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  inkLine->add_css_class("linked");
  // inks_ has room for exactly two buttons and inkIndex() reads the second unchecked, so a change
  // to the number of inks in Signatures::inks must reach both.
  for (std::size_t i = 0; i < Signatures::inks.size(); ++i) {
    inks_[i] = Gtk::make_managed<Gtk::ToggleButton>(std::string(Signatures::inks[i].title));
    if (i > 0) inks_[i]->set_group(*inks_[0]);
    inks_[i]->signal_toggled().connect([this, i] {
      if (inks_[i]->get_active() && !building_) inkChanged();
    });
    inkLine->append(*inks_[i]);
  }
  inks_[0]->set_active(true);
  withInitials_ = Gtk::make_managed<Gtk::CheckButton>("Save initials too");
  withInitials_->set_active(true);
  withInitials_->signal_toggled().connect([this] { refreshPreviews(); });
  auto* inkGrid = grids_.emplace_back(std::make_unique<FormGrid>(st)).get();
  inkGrid->row("Ink:", *FormKit::line(st, {inkLine, withInitials_}, st.pairGap));
  auto& inkView = inkGrid->sized();
  inkView.set_margin_bottom(static_cast<int>(st.sectionSpacing - st.rowSpacing - 2));
  stack->append(inkView);

  auto* cancel = FormKit::button(st, "Cancel", [this] { sheet_->end(0); });
  save_ = FormKit::button(st, "Save Signature", [this] { save(); });
  auto* row = FormKit::buttonRow(st, {}, {cancel, save_}, cancel, save_);
  row->set_size_request(456, -1);
  stack->append(*row);

  sheet_ = std::make_unique<Sheet>(doc ? &doc->window() : nullptr, "Add Signature", *stack);
  sheet_->set_default_size(500, 430);
  sheet_->onEnd = [this](int) { finish(); };
  name_->set_text(Settings::authorName());
  building_ = false;
  refreshPreviews();
}

SignatureSheet::~SignatureSheet() {
  // The callback is cleared before the window is destroyed, so that finish() cannot run from
  // inside the destructor. When show() replaces a hidden sheet, the holder already owns the new
  // one by then, and finish() would take that one away.
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

Gtk::Window& SignatureSheet::window() { return *sheet_; }

SignatureSheet::Mode SignatureSheet::mode() const {
  if (modes_[1]->get_active()) return Mode::type;
  if (modes_[2]->get_active()) return Mode::image;
  return Mode::draw;
}

void SignatureSheet::setMode(Mode mode) {
  // The mode's number is the button's index, so the enum and the titles must keep the same order.
  // Activating a button that is already on emits nothing, hence the direct call: a first
  // setMode(Mode::draw) would otherwise leave every panel visible.
  modes_[static_cast<int>(mode)]->set_active(true);
  modeChanged();
}

void SignatureSheet::modeChanged() {
  // renderImage() takes no ink and entries() makes no initials from a scan, so image mode disables
  // the inks and hides the initials switch.
  const Mode m = mode();
  drawBox_->set_visible(m == Mode::draw);
  typeBox_->set_visible(m == Mode::type);
  imageBox_->set_visible(m == Mode::image);
  for (auto* ink : inks_) ink->set_sensitive(m != Mode::image);
  withInitials_->set_visible(m != Mode::image);
  withInitials_->set_label(SignatureSheetRules::initialsTitle(m));
  refreshPreviews();
  // The sheet grows and shrinks with the panel shown.
  if (sheet_) sheet_->set_default_size(500, -1);
}

std::size_t SignatureSheet::inkIndex() const { return inks_[1]->get_active() ? 1 : 0; }

std::string SignatureSheet::faceName() const {
  // With nothing selected GTK gives an index beyond the list. That case and the separator both
  // fall back to the default face, so the renderer still gets a name.
  const auto i = face_->get_selected();
  if (i < faces_.size() && !faces_[i].empty()) return faces_[i];
  return SignatureRender::defaultFace();
}

void SignatureSheet::inkChanged() {
  const std::string hex(Signatures::inks[inkIndex()].hex);
  pad_->setInk(hex);
  initialsPad_->setInk(hex);
  refreshPreviews();
}

void SignatureSheet::refreshPreviews() {
  if (building_) return;
  const int level = static_cast<int>(threshold_->get_value());
  thresholdValue_->set_text(std::to_string(level));
  const std::string text = name_->get_text();
  const Mode m = mode();
  if (m == Mode::type) {
    const auto ink = SignatureRender::colourOf(Signatures::inks[inkIndex()].hex);
    typedPreview_->show(SignatureRender::renderTyped(text, faceName(), ink));
    initialsPreview_->show(withInitials_->get_active()
                                        ? SignatureRender::renderTyped(Signatures::initials(text), faceName(), ink)
                                        : std::nullopt);
  } else if (m == Mode::image) {
    imagePreview_->show(source_ ? SignatureRender::renderImage(source_->gobj(), level) : std::nullopt);
  }
  validate();
}

// Judges the state of the controls without rendering, so it may pass input that turns out to have
// no ink; save() meets that case with a beep. The initials pad has no say.
void SignatureSheet::validate() {
  save_->set_sensitive(SignatureSheetRules::canSave(mode(), name_->get_text().raw(), static_cast<bool>(source_), !pad_->isEmpty()));
}

void SignatureSheet::pickImage() {
  // show() returns before the user answers, so the member keeps the chooser alive until the
  // response handler lets it go.
  chooser_ = Gtk::FileChooserNative::create("Choose a scan or photo of your signature on white paper.", *sheet_,
                                            Gtk::FileChooser::Action::OPEN, "Choose", "Cancel");
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PNG or JPEG image");
  filter->add_mime_type("image/png");
  filter->add_mime_type("image/jpeg");
  chooser_->add_filter(filter);
  chooser_->signal_response().connect([this](int response) {
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
      if (auto file = chooser_->get_file()) loadImage(file->get_path());
    chooser_.reset();
  });
  chooser_->show();
}

bool SignatureSheet::loadImage(const std::string& path) {
  int width = 0, height = 0;
  // The size is read from the file's header first: a scan too large is refused before it is decoded.
  if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || !SignatureSheetRules::acceptsScan(width, height)) {
    sigSheetBeep(*sheet_);
    return false;
  }
  GError* error = nullptr;
  // The scan is fitted into a square of scanSide with its proportions kept: one twice as wide as
  // high becomes scanSide wide and half that high. A failure up to here leaves the previous
  // source_ in place.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale(path.c_str(), SignatureSheetRules::scanSide,
                                                        SignatureSheetRules::scanSide, TRUE, &error);
  if (!pixbuf) {
    if (error) g_error_free(error);
    sigSheetBeep(*sheet_);
    return false;
  }
  // wrap() takes over the reference returned by the load, so it is not released here. An empty
  // name is filled from the file, "lane.png" giving "lane".
  source_ = Glib::wrap(pixbuf);
  if (name_->get_text().empty()) name_->set_text(std::filesystem::path(path).stem().string());
  refreshPreviews();
  return true;
}

// The signature comes first and is required: without a picture of it the result is empty. Initials
// are an extra, and when they have no ink the signature is stored alone. Both entries carry the
// full trimmed name.
std::vector<Json> SignatureSheet::entries() const {
  const std::string name(unicode::trimmed(name_->get_text().raw(), true));
  if (name.empty()) return {};
  const std::string hex(Signatures::inks[inkIndex()].hex);
  const auto ink = SignatureRender::colourOf(hex);
  std::vector<Json> out;
  switch (mode()) {
    case Mode::type: {
      auto picture = SignatureRender::renderTyped(name, faceName(), ink);
      if (!picture) return {};
      out.push_back(Signatures::entry(name, picture->png, picture->aspect, "typed", false, hex));
      if (withInitials_->get_active())
        if (auto initials = SignatureRender::renderTyped(Signatures::initials(name), faceName(), ink))
          out.push_back(Signatures::entry(name, initials->png, initials->aspect, "typed", true, hex));
      break;
    }
    case Mode::image: {
      if (!source_) return {};
      auto picture = SignatureRender::renderImage(source_->gobj(), static_cast<int>(threshold_->get_value()));
      if (!picture) return {};
      out.push_back(Signatures::entry(name, picture->png, picture->aspect, "image", false, Signatures::inks[0].hex));
      break;
    }
    case Mode::draw: {
      // The strokes are in the pad's own coordinates, so its content size goes along with them. A
      // content size of 450 by 140 is drawn on 1350 by 420 and then cropped to the ink.
      auto picture = SignatureRender::renderStrokes(pad_->renderStrokes(), pad_->get_content_width(), pad_->get_content_height(), ink, 2.4);
      if (!picture) return {};
      out.push_back(Signatures::entry(name, picture->png, picture->aspect, "drawn", false, hex));
      if (withInitials_->get_active())
        if (auto initials = SignatureRender::renderStrokes(initialsPad_->renderStrokes(), initialsPad_->get_content_width(),
                                                           initialsPad_->get_content_height(), ink, 2.4))
          out.push_back(Signatures::entry(name, initials->png, initials->aspect, "drawn", true, hex));
      break;
    }
  }
  return out;
}

void SignatureSheet::save() {
  auto made = entries();
  if (made.empty()) {
    sigSheetBeep(*sheet_);
    return;
  }
  Signatures::save(made);
  // The document is locked before the sheet ends, and after end() nothing but the locals `doc` and
  // `made` is used, because ending leads to finish(), which gives up this object. The front entry
  // is the signature, not its initials. With the document gone, it stays saved and no tool is
  // armed.
  auto doc = doc_.lock();
  sheet_->end(1);
  if (doc) doc->commands().useSignature(made.front());
}

void SignatureSheet::finish() {
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<SignatureSheet>(std::move(sigSheetOpen()))] {});
}

}  // namespace quova

/*
 * Shows the style options for the current tool or selection as groups of controls, in a single row
 * or a labelled column. The constructor builds all groups once and hides them; update() then asks
 * OptionsBarModel which to show, writes the style into the controls and applies the locks, in that
 * order. Style edits leave through change() as small JSON objects, while the fill gap is stored in
 * the settings and sent to every document. updating_ is held while code writes into the controls,
 * so that their signals are not taken for edits. In row mode an OptionsRow places the groups and
 * drops some when room is short.
 */
#include "app/layout/OptionsBar.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormRules.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ThemeText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/Tool.hpp"
#include "core/standards/Standards.hpp"
#include "core/ui/Pill.hpp"

namespace quova {

namespace {
// A widget's bounds in another widget's coordinates.
std::optional<Rect> boundsIn(const Gtk::Widget& widget, const Gtk::Widget& target) {
  graphene_rect_t r;
  // This fails when the two widgets have no common ancestor. The callers then leave out whatever
  // needed the bounds.
  if (!gtk_widget_compute_bounds(const_cast<GtkWidget*>(widget.gobj()), const_cast<GtkWidget*>(target.gobj()), &r))
    return std::nullopt;
  return Rect{r.origin.x, r.origin.y, r.size.width, r.size.height};
}
}  // namespace

namespace M = OptionsBarModel;
using Opt = OptionsBar::Opt;

// The row mode's strip of groups: lays them out side by side from the left, lets groups go, in the
// give-way order, while the shown ones are wider than its room, draws a tray under each group it keeps,
// and wipes its content in from the left when the bar reveals new groups.
class OptionsRow : public Gtk::Widget {
 public:
  static constexpr int spacing = 6;
  static constexpr int inset = 2;

  OptionsRow() : Glib::ObjectBase("QuovaOptionsRow") {
    set_overflow(Gtk::Overflow::HIDDEN);
    axRole(*this, Gtk::Accessible::Role::GROUP);
    axLabel(*this, "Tool options");
    // The groups are let go here or in the destructor, whichever comes first; release() empties
    // the list, so a second call finds nothing to do.
    signal_destroy().connect([this] { release(); });
  }
  ~OptionsRow() override { release(); }

  // The groups leave with the row (a widget must not be finalized with children).
  void release() {
    for (auto& [opt, view] : groups_) view->unparent();
    groups_.clear();
  }

  // The order of the calls is the order on screen. Which group goes first when room is short is a
  // separate order, M::giveWayOrder().
  void add(Opt opt, Gtk::Widget& view) {
    view.set_parent(*this);
    groups_.emplace_back(opt, &view);
  }

  const std::vector<Opt>& gaveWay() const { return gaveWay_; }
  // A group is kept when the tool shows it (visible), the last allocation left it in (child
  // visible) and it has a width. Before the first layout the width is 0, so no group counts as
  // kept.
  bool kept(const Gtk::Widget& view) const {
    return view.get_visible() && view.get_child_visible() && view.get_width() > 0;
  }
  Gtk::Widget* firstKept() const {
    for (auto& [opt, view] : groups_)
      if (kept(*view)) return view;
    return nullptr;
  }

  // Runs the wipe, or shows everything at once when the window is hidden or motion is reduced.
  bool reveal() {
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    const bool animate = window && window->get_visible() && get_mapped() && !Motion::isReduced() && get_width() > 0;
    // A new number retires a wipe that is still running: its callbacks carry the old number and
    // return without touching fraction_. It is raised before the early return too, so that an old
    // wipe cannot clip content that was just shown at once.
    ++generation_;
    if (!animate) {
      fraction_ = 1;
      queue_draw();
      return false;
    }
    fraction_ = 0;
    queue_draw();
    Motion::animate(
        Theme::Duration::base, Theme::Easing::standard,
        lifetime_.guard([this, g = generation_](double t) {
          if (g != generation_) return;
          fraction_ = t;
          queue_draw();
        }),
        lifetime_.guard([this, g = generation_] {
          if (g != generation_) return;
          fraction_ = 1;
          queue_draw();
        }));
    // True means that a wipe was started, not merely that the groups are shown;
    // OptionsBar::reveal() counts on this.
    return true;
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

  void measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
      minimum = natural = OptionsBar::height;
      return;
    }
    // The row asks for no width of its own: groups give way instead of widening the window.
    minimum = 0;
    // Visible groups of 100, 80 and 60 ask for 2 * 2 + 240 + 2 * 6 = 256. The first one adds no
    // spacing, and hidden ones add neither width nor spacing.
    natural = 2 * inset;
    int count = 0;
    for (auto& [opt, view] : groups_) {
      if (!view->get_visible()) continue;
      natural += naturalWidth(*view) + (count++ ? spacing : 0);
    }
  }

  void size_allocate_vfunc(int width, int height, int) override {
    std::vector<std::pair<Opt, Gtk::Widget*>> shown;
    for (auto& g : groups_)
      if (g.second->get_visible()) shown.push_back(g);
    auto total = [&] {
      int sum = 2 * inset, count = 0;
      for (auto& [opt, view] : shown) sum += naturalWidth(*view) + (count++ ? spacing : 0);
      return sum;
    };
    gaveWay_.clear();
    // Groups go one at a time until the rest fits. With groups of 100, 80 and 60 the total is 256;
    // in a width of 200, if the group of 80 goes first, 4 + 160 + 6 = 170 remains and the loop
    // stops. Should the order run out before the rest fits, what remains is still laid out and the
    // hidden overflow cuts it off at the edge.
    for (Opt opt : M::giveWayOrder()) {
      if (total() <= width) break;
      auto it = std::find_if(shown.begin(), shown.end(), [opt](auto& g) { return g.first == opt; });
      // A group that is hidden for this tool is not in the list, so it is passed over and not
      // recorded as having given way.
      if (it == shown.end()) continue;
      gaveWay_.push_back(opt);
      shown.erase(it);
    }
    // The groups are reported in the order of Opt's values, not in the order in which they went.
    std::sort(gaveWay_.begin(), gaveWay_.end());
    int x = inset;
    for (auto& [opt, view] : groups_) {
      const bool keep = std::any_of(shown.begin(), shown.end(), [view = view](auto& g) { return g.second == view; });
      if (!view->get_visible()) continue;
      // Dropping a group uses the child-visible flag and leaves its visible flag alone. The
      // visible flag belongs to update() and says what the tool wants, so a dropped group comes
      // back at the next allocation with enough room.
      if (view->get_child_visible() != keep) view->set_child_visible(keep);
      if (!keep) continue;
      const int w = naturalWidth(*view);
      int minH = 0, natH = 0, mb = -1, nb = -1;
      view->measure(Gtk::Orientation::VERTICAL, w, minH, natH, mb, nb);
      // The lowest pixel is kept free, since the bar draws its bottom line there. With a height of
      // 40 and a natural height of 24 the group stands at y = (40 - 1 - 24) / 2 = 7.
      const int h = std::min(natH, height - 1);
      view->size_allocate(Gtk::Allocation(x, (height - 1 - h) / 2, w, h), -1);
      x += w + spacing;
    }
  }

  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    // The decision is taken once, so that the push below and the pop at the end stay paired.
    const bool clip = fraction_ < 1;
    if (clip) {
      // At a fraction of 0.5 a row 600 wide shows its left 300 pixels. The clamp keeps a fraction
      // below 0 from giving a negative width.
      auto r = Painter::rect({0, 0, get_width() * std::clamp(fraction_, 0.0, 1.0), static_cast<double>(get_height())});
      gtk_snapshot_push_clip(snapshot->gobj(), &r);
    }
    for (auto& [opt, view] : groups_) {
      if (!kept(*view)) continue;
      auto bounds = boundsIn(*view, *this);
      if (!bounds) continue;
      const double x = bounds->x, w = bounds->width;
      const double midY = bounds->y + bounds->height / 2;
      // Bounds that start at x 10 and are 100 wide give a tray from 8.5 to 111.5. The tray is 26
      // high whatever the group's height, centred on the group's middle with its top rounded to a
      // whole pixel.
      Rect tray{x - 1.5, std::round(midY - 13), w + 3, 26};
      Painter::fill(snapshot, tray, Theme::Radius::md + 1, Theme::sunken());
      Painter::stroke(snapshot, tray.inset(0.5, 0.5), Theme::Radius::md + 0.5, Theme::borderSubtle(), 1);
    }
    // The groups are drawn in a second pass, after all the trays, so that no tray can cover a
    // neighbour's controls.
    for (auto& [opt, view] : groups_)
      if (kept(*view)) snapshot_child(*view, snapshot);
    if (clip) gtk_snapshot_pop(snapshot->gobj());
  }

 private:
  // The measuring, the give-way sum and the allocation all take their widths from here. They have
  // to agree: a row that gets its natural width then drops no group.
  static int naturalWidth(const Gtk::Widget& view) {
    int min = 0, nat = 0, mb = -1, nb = -1;
    view.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, mb, nb);
    return std::max(min, nat);
  }

  std::vector<std::pair<Opt, Gtk::Widget*>> groups_;
  std::vector<Opt> gaveWay_;
  double fraction_ = 1;
  int generation_ = 0;
  Lifetime lifetime_;
};

namespace {

// A label in the 11-point system font and a theme colour.
void styleLabel(Gtk::Label& label, const Colour& c) {
  Pango::AttrList attrs;
  auto font = Pango::Attribute::create_attr_font_desc(Painter::systemFont(11));
  attrs.insert(font);
  // Pango takes colour channels of 16 bits, so 0..1 is scaled to 0..65535; 0.5 becomes 32767.
  auto fg = Pango::Attribute::create_attr_foreground(static_cast<guint16>(c.red * 65535),
                                                     static_cast<guint16>(c.green * 65535),
                                                     static_cast<guint16>(c.blue * 65535));
  attrs.insert(fg);
  // This replaces the label's whole attribute list, so a label can be styled again in another
  // colour, as update() does with the title.
  label.set_attributes(attrs);
}

Gtk::Label* optionsMutedLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  styleLabel(*label, Theme::textMuted());
  axElement(*label, false);
  return label;
}

// Adds the style sheet once, however many bars are made. Without a display it returns before
// setting the flag, so that a later bar tries again.
void installStyle() {
  static bool done = false;
  if (done) return;
  auto display = Gdk::Display::get_default();
  if (!display) return;
  done = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      ".options-bar checkbutton, .options-bar checkbutton label { font-size: 11px; min-height: 0; padding: 0; }"
      ".options-bar checkbutton check { min-width: 12px; min-height: 12px; margin: 0 4px 0 0; }"
      ".options-bar scale { padding: 0; min-height: 0; }"
      ".options-bar scale trough { min-height: 3px; }"
      ".options-bar scale slider { min-width: 12px; min-height: 12px; margin: -5px; }");
  Gtk::StyleContext::add_provider_for_display(display, css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// A template image for a text-style button: the desktop's symbolic icon, else a drawn glyph.
Glib::RefPtr<Gdk::Paintable> styleImage(const std::string& icon, const std::string& glyph, bool italic) {
  if (auto themed = Glyphs::icon(icon, 14)) return themed;
  return Glyphs::drawn(14, 14, [glyph, italic](const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    cr->select_font_face("Sans", italic ? Cairo::ToyFontFace::Slant::ITALIC : Cairo::ToyFontFace::Slant::NORMAL,
                         Cairo::ToyFontFace::Weight::BOLD);
    cr->set_font_size(12);
    Cairo::TextExtents e;
    cr->get_text_extents(glyph, e);
    // Centres the glyph by its ink. Cairo draws from the glyph's origin, so the bearing is taken
    // off: ink 8 wide with a bearing of 1 in a width of 14 starts from 3 - 1 = 2 and covers 3 to
    // 11.
    cr->move_to((w - e.width) / 2 - e.x_bearing, (h - e.height) / 2 - e.y_bearing);
    cr->show_text(glyph);
  });
}

std::string upper(std::string text) {
  // std::toupper is undefined for negative values other than EOF, which a plain char can hold;
  // hence the cast to unsigned char first.
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// The width of the widest title that the caption can need, so that the options start at the same x
// whichever tool is chosen. It is measured on the first call and kept for all bars.
int OptionsBar::titleColumnWidth() {
  static std::optional<int> cached;
  if (cached) return *cached;
  // One layout in the caption style, measured for every title (as a caption field measures its text).
  Gtk::Label probe;
  auto layout = probe.create_pango_layout("");
  auto attributes = ThemeText::captionAttributes(Theme::textFaint());
  layout->set_attributes(attributes);
  int widest = 0;
  auto measure = [&](const std::string& title) {
    layout->set_text(ThemeText::captionText(title));
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    widest = std::max(widest, w + 1);
  };
  for (const auto& tool : Tool::all()) measure(tool.title);
  for (const auto& tool : Tool::offMenu()) measure(tool.title);
  for (const auto& title : M::typeTitles()) measure(title);
  // Each measured title counts for at least 1, so widest is 0 only when there was no title at all;
  // 120 stands in then.
  cached = widest > 0 ? widest : 120;
  return *cached;
}

OptionsBar::OptionsBar(Mode mode)
    : Gtk::Box(mode == Mode::row ? Gtk::Orientation::HORIZONTAL : Gtk::Orientation::VERTICAL, 0),
      mode_(mode),
      fillCheck_(mode == Mode::row ? "Fill" : ""),
      cloudCheck_("Cloud") {
  installStyle();
  add_css_class("options-bar");
  build();
  standardsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Standards::didChange), lifetime_.guard([this](const Notification&) { standardsChanged(); }));
}

OptionsBar::~OptionsBar() {
  // The guarded callbacks are ended first, before the members they use are taken down.
  lifetime_.end();
  standardsObserver_.reset();
}

// Runs once, from the constructor. The controls are set up first, then labelled() puts them into
// groups, and the calls to labelled() give the groups their order on screen.
void OptionsBar::build() {
  const bool row = mode_ == Mode::row;
  swatchRow_.set_orientation(Gtk::Orientation::HORIZONTAL);
  swatchRow_.set_spacing(row ? 1 : 2);
  swatchRow_.set_valign(Gtk::Align::CENTER);
  // The swatches are handed over through a function and not as a fixed list, because
  // makeSwatches() can replace them later.
  swatchKeys_ = std::make_shared<RovingFocus>([this] {
    std::vector<Gtk::Widget*> out(swatches_.begin(), swatches_.end());
    return out;
  });
  makeSwatches();

  setTooltipText(strokeWell_, "Colour\u2026 (stroke and text)");
  axLabel(strokeWell_, "Stroke colour");
  strokeWell_.signalColourChanged().connect([this](const Colour& c) { change(M::strokeChange(c)); });
  setTooltipText(fillWell_, "Fill colour");
  axLabel(fillWell_, "Fill colour");
  fillWell_.signalColourChanged().connect([this](const Colour& c) {
    if (updating_) return;
    // Picking a fill colour also turns the fill on. The tick is set under updating_ so that its
    // own signal reports nothing, and a single change carries both flag and colour. updating_ must
    // be cleared before change(), which drops everything while it is set.
    updating_ = true;
    fillCheck_.set_active(true);
    updating_ = false;
    change(M::fillChange(true, c));
  });
  for (auto* well : {&strokeWell_, &fillWell_}) {
    well->set_valign(Gtk::Align::CENTER);
    if (!row) well->set_size_request(columnPill, static_cast<int>(ColourPill::height));
  }
  setTooltipText(fillCheck_, "Fill on / off");
  axLabel(fillCheck_, "Fill on");
  fillCheck_.signal_toggled().connect([this] { change(M::fillChange(fillCheck_.get_active(), fillWell_.colour())); });

  // The pop-ups report an index, which goes on to the model as it is. Their titles must therefore
  // keep the order of the model's lists.
  std::vector<std::string> titles;
  for (double w : M::widths()) titles.push_back(M::widthTitle(w));
  widthPopup_.setItems(titles);
  widthPopup_.signalChanged().connect([this](int index) { change(M::widthChange(index)); });
  titles.clear();
  for (int p : M::opacities()) titles.push_back(std::to_string(p) + "%");
  opacityPopup_.setItems(titles);
  opacityPopup_.signalChanged().connect([this](int index) { change(M::opacityChange(index)); });
  titles.clear();
  for (const auto& [title, value] : M::endings()) titles.push_back(title);
  startPopup_.setItems(titles);
  endPopup_.setItems(titles);
  startPopup_.signalChanged().connect([this](int index) { change(M::endingChange(true, index)); });
  endPopup_.signalChanged().connect([this](int index) { change(M::endingChange(false, index)); });
  const std::vector<std::pair<PillPopUpButton*, std::string>> tips{
      {&widthPopup_, "Line width"}, {&opacityPopup_, "Opacity"}, {&startPopup_, "Line start"},
      {&endPopup_, "Line end"},     {&fontPopup_, "Font"}};
  for (auto& [popup, tip] : tips) {
    setTooltipText(*popup, tip);
    axLabel(*popup, tip);
    popup->set_valign(Gtk::Align::CENTER);
  }
  if (!row) {
    FormRules::pinWidth(widthPopup_, columnPill);
    FormRules::pinWidth(opacityPopup_, columnPill);
    FormRules::pinWidth(startPopup_, 124);
    FormRules::pinWidth(endPopup_, 124);
  }

  setTooltipText(cloudCheck_, "Cloudy border");
  axLabel(cloudCheck_, "Cloud border");
  cloudCheck_.signal_toggled().connect([this] { change({{"cloud", cloudCheck_.get_active()}}); });

  makeFontMenu();
  FormRules::pinWidth(fontPopup_, 150);
  fontPopup_.signalChanged().connect([this](int index) {
    // Headers and the separator have an empty value, and an index outside the list means no row;
    // neither is a font, so nothing is reported.
    if (index >= 0 && index < static_cast<int>(fontValues_.size()) && !fontValues_[static_cast<size_t>(index)].empty())
      change({{"font", fontValues_[static_cast<size_t>(index)]}});
  });

  titles.clear();
  for (double s : M::sizes()) titles.push_back(M::sizeTitle(s));
  sizeBox_.setItems(titles);
  FormRules::pinWidth(sizeBox_, 56);
  sizeBox_.set_valign(Gtk::Align::CENTER);
  setTooltipText(sizeBox_, "Font size (pt)");
  axLabel(sizeBox_, "Font size");
  sizeBox_.signalChosen().connect([this] {
    // Tested before the text is read, so that the bell cannot ring while setStyle() is writing.
    // Text typed by the user that M::sizeChange() turns down rings it and changes nothing.
    if (updating_) return;
    if (auto c = M::sizeChange(sizeBox_.text()))
      change(*c);
    else
      error_bell();
  });

  // Bold, italic and the alignment buttons share one RovingFocus. The buttons do not exist yet at
  // this point, so the function must not be called before they are made below.
  styleKeys_ = std::make_shared<RovingFocus>([this] {
    std::vector<Gtk::Widget*> out{boldButton_.get(), italicButton_.get()};
    out.insert(out.end(), alignButtons_.begin(), alignButtons_.end());
    return out;
  });
  auto styleButton = [this](Glib::RefPtr<Gdk::Paintable> image, const std::string& tip,
                            std::function<void(FlatButton&)> click) {
    auto button = std::make_unique<FlatButton>(std::move(image), tip, std::move(click), true);
    button->setButtonType(FlatButton::ButtonType::onOff);
    button->tintsWhenOn = false;
    button->set_size_request(24, 24);
    button->set_valign(Gtk::Align::CENTER);
    button->roving = styleKeys_;
    return button;
  };
  boldButton_ = styleButton(styleImage("format-text-bold-symbolic", "B", false), "Bold",
                            [this](FlatButton& b) { change({{"bold", b.isOn()}}); });
  italicButton_ = styleButton(styleImage("format-text-italic-symbolic", "I", true), "Italic",
                              [this](FlatButton& b) { change({{"italic", b.isOn()}}); });
  const std::vector<std::tuple<std::string, std::string, std::string, std::string>> aligns{
      {"format-justify-left-symbolic", "\u21E4", "Align Left", "left"},
      {"format-justify-center-symbolic", "\u2261", "Align Center", "center"},
      {"format-justify-right-symbolic", "\u21E5", "Align Right", "right"}};
  for (const auto& [icon, glyph, tip, id] : aligns) {
    auto button = styleButton(styleImage(icon, glyph, false), tip, [this, id = id](FlatButton& clicked) {
      // The alignments work as radio buttons: the clicked one is set on and the others off. A
      // second click on the button that is already on therefore leaves it on.
      for (auto* b : alignButtons_) {
        const bool on = b == &clicked;
        b->setState(on ? ControlState::on : ControlState::off);
        axValue(*b, on ? AxValue(1.0) : AxValue(0.0));
      }
      change({{"align", id}});
    });
    axRole(*button, Gtk::Accessible::Role::RADIO);
    // The widget name holds the alignment's id. setStyle() compares it with the style's value to
    // find the button to turn on, so the two must stay the same text.
    button->set_name(id);
    // The plain pointer has to be taken before the button is moved into alignOwned_, which keeps
    // it alive.
    alignButtons_.push_back(button.get());
    alignOwned_.push_back(std::move(button));
  }

  gapSlider_.set_orientation(Gtk::Orientation::HORIZONTAL);
  gapSlider_.set_range(0, 12);
  // Set before the handler is connected, so that this starting value is not stored as the setting.
  // setStyle() later puts in the stored gap.
  gapSlider_.set_value(4);
  gapSlider_.set_draw_value(false);
  gapSlider_.set_size_request(row ? 90 : 96, -1);
  gapSlider_.set_valign(Gtk::Align::CENTER);
  setTooltipText(gapSlider_, "Fill gap: openings narrower than this (doors) count as closed");
  axLabel(gapSlider_, "Fill gap");
  gapSlider_.signal_value_changed().connect([this] {
    if (!updating_) gapMoved();
  });
  gapValue_.set_text("4 pt");
  gapValue_.set_size_request(34, -1);
  gapValue_.set_xalign(0);
  styleLabel(gapValue_, Theme::textMuted());
  axElement(gapValue_, false);

  // The groups, in display order.
  if (row) {
    labelled(Opt::colour, {{std::nullopt, {&swatchRow_, &strokeWell_}}}, 6, std::nullopt);
    labelled(Opt::fill, {{std::nullopt, {&fillCheck_, &fillWell_}}}, 4, std::nullopt);
  } else {
    // The last argument, 0, names the swatch line as the one without a label cell. Only column
    // mode reads it.
    labelled(Opt::colour, {{std::nullopt, {&swatchRow_}}, {"Stroke", {&strokeWell_}}}, 4, 0);
    labelled(Opt::fill, {{"Fill", {&fillWell_, &fillCheck_}}}, 4, std::nullopt);
  }
  labelled(Opt::width, {{"Width", {&widthPopup_}}}, 4, std::nullopt);
  labelled(Opt::opacity, {{"Opacity", {&opacityPopup_}}}, 4, std::nullopt);
  labelled(Opt::ends, {{"Start", {&startPopup_}}, {"End", {&endPopup_}}}, 4, std::nullopt);
  if (row)
    labelled(Opt::cloud, {{std::nullopt, {&cloudCheck_}}}, 4, std::nullopt);
  else
    labelled(Opt::cloud, {{"Border", {&cloudCheck_}}}, 4, std::nullopt);
  labelled(Opt::font, {{"Font", {&fontPopup_}}}, 4, std::nullopt);
  labelled(Opt::size, {{"Size", {&sizeBox_}}}, 4, std::nullopt);
  std::vector<Gtk::Widget*> aligned(alignButtons_.begin(), alignButtons_.end());
  if (row) {
    labelled(Opt::emphasis, {{std::nullopt, {boldButton_.get(), italicButton_.get()}}}, 1, std::nullopt);
    labelled(Opt::align, {{std::nullopt, aligned}}, 1, std::nullopt);
  } else {
    labelled(Opt::emphasis, {{"Text", {boldButton_.get(), italicButton_.get()}}}, 1, std::nullopt);
    labelled(Opt::align, {{"Align", aligned}}, 1, std::nullopt);
  }
  labelled(Opt::gap, {{"Fill gap", {&gapSlider_, &gapValue_}}}, 4, std::nullopt);
  // No tool is known yet. update() shows the groups it needs and hides the others, without making
  // any control anew.
  for (auto& [opt, view] : groups_) view->set_visible(false);

  if (row) {
    set_size_request(-1, height);
    caption_.setShowsTick(false);
    caption_.set_size_request(titleColumnWidth(), -1);
    caption_.set_margin_start(titleX);
    caption_.set_valign(Gtk::Align::CENTER);
    append(caption_);
    // row_ exists by now, because the first labelled() call in row mode makes it.
    row_->set_hexpand(true);
    row_->set_margin_start(4);  // the row starts at titleColumnWidth + 16
    row_->set_margin_end(rowInset);
    append(*row_);
  } else {
    set_spacing(6);
    axRole(*this, Gtk::Accessible::Role::GROUP);
    axLabel(*this, "Tool options");
    titleLabel_.set_xalign(0);
    titleLabel_.set_margin_bottom(2);
    // The groups have been appended already, so the title has to be prepended to stand above them.
    prepend(titleLabel_);
  }
}

// Builds one group from rows of an optional title and its controls, and files it under its option.
// In a column each row becomes a line with a right-aligned title of fixed width; in a row all of
// them run on in one line. bare is the index of the column line that has no title cell.
void OptionsBar::labelled(Opt opt, const Rows& rows, int spacing, std::optional<int> bare) {
  Gtk::Widget* view = nullptr;
  if (mode_ == Mode::column) {
    auto* group = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 4);
    for (size_t i = 0; i < rows.size(); ++i) {
      // Lines in a column keep at least 4 pixels between controls: the text and alignment buttons,
      // which ask for 1, get 4 here.
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, std::max(4, spacing));
      line->set_valign(Gtk::Align::CENTER);
      // A row without a title still gets an empty label, which keeps its controls in line with the
      // others. Only the bare line starts at the left edge.
      if (!bare || *bare != static_cast<int>(i)) {
        auto* label = optionsMutedLabel(rows[i].first.value_or(""));
        label->set_xalign(1);
        label->set_size_request(columnLabel, -1);
        line->append(*label);
      }
      for (auto* control : rows[i].second) line->append(*control);
      group->append(*line);
    }
    group->set_halign(Gtk::Align::START);
    view = group;
    append(*group);
  } else {
    if (!row_) row_ = Gtk::make_managed<OptionsRow>();
    auto* group = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, spacing);
    group->set_margin_start(4);
    group->set_margin_end(4);
    for (size_t i = 0; i < rows.size(); ++i) {
      bool first = true;
      auto place = [&](Gtk::Widget& w) {
        // Between two labelled pairs of one group the gap is wider, so that they read as pairs.
        if (first && i > 0) w.set_margin_start(pairGap - spacing);
        first = false;
        group->append(w);
      };
      if (rows[i].first) place(*optionsMutedLabel(*rows[i].first));
      for (auto* control : rows[i].second) place(*control);
    }
    view = group;
    row_->add(opt, *group);
  }
  groups_[opt] = view;
}

// Called by build() and again when the hot colours have changed. The box holds the swatches, so
// removing them ends them, and the list of plain pointers is emptied along with it.
void OptionsBar::makeSwatches() {
  for (auto* s : swatches_) swatchRow_.remove(*s);
  swatches_.clear();
  const auto hot = Theme::hot();
  double size = 18;
  if (mode_ == Mode::column) {
    // In a column all the swatches, with gaps of 2, have to fit into 214 pixels. Ten colours give
    // floor((214 - 18) / 10) = 19, which is then capped at the pill's height. Counting at least
    // one avoids a division by zero when there are no colours.
    const double n = std::max<double>(1, static_cast<double>(hot.size()));
    size = std::min(static_cast<double>(Pill::height), std::floor((214 - (n - 1) * 2) / n));
  }
  for (const auto& colour : hot) {
    auto* swatch = Gtk::make_managed<HotSwatch>(colour.hex, colour.name == "Yellow" ? "Yellow (highlighter)" : colour.name,
                                                size);
    swatch->roving = swatchKeys_;
    swatch->set_valign(Gtk::Align::CENTER);
    swatch->signalClicked().connect([this, swatch](Gdk::ModifierType mods) {
      // The Alt key is only passed on here; M::swatchChange() decides what it does to the change.
      const bool alt = (mods & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
      change(M::swatchChange(swatch->hex(), alt));
    });
    swatchRow_.append(*swatch);
    swatches_.push_back(swatch);
  }
}

// titles, kinds and fontValues_ run in parallel with one entry for each menu row, headers and
// separator included. That makes the pop-up's index an index into fontValues_ too, so a row added
// to one must be added to all three. Rows that are not fonts have an empty value.
void OptionsBar::makeFontMenu() {
  std::vector<std::string> titles{"PDF Standard"};
  std::vector<PillPopUpButton::RowKind> kinds{PillPopUpButton::RowKind::header};
  fontValues_ = {""};
  for (const auto& [value, title] : M::standardFonts()) {
    titles.push_back(title);
    kinds.push_back(PillPopUpButton::RowKind::indented);
    fontValues_.push_back(value);
  }
  titles.push_back("");
  kinds.push_back(PillPopUpButton::RowKind::separator);
  fontValues_.push_back("");
  titles.push_back("System Fonts (Helvetica in the PDF)");
  kinds.push_back(PillPopUpButton::RowKind::header);
  fontValues_.push_back("");
  std::vector<std::string> families;
  for (const auto& family : get_pango_context()->list_families()) {
    std::string name = family->get_name();
    // An unnamed family would have the same empty value as a header and could not be chosen. Names
    // that begin with a dot are left out as well.
    if (name.empty() || name[0] == '.') continue;
    families.push_back(name);
  }
  std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
    return g_ascii_strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  families.erase(std::unique(families.begin(), families.end()), families.end());
  for (const auto& name : families) {
    titles.push_back(name);
    kinds.push_back(PillPopUpButton::RowKind::indented);
    fontValues_.push_back(name);
  }
  fontPopup_.setItems(titles);
  for (size_t i = 0; i < kinds.size(); ++i) fontPopup_.setRowKind(static_cast<int>(i), kinds[i]);
}

void OptionsBar::setShowsTitle(bool shows) {
  showsTitle_ = shows;
  titleLabel_.set_visible(shows);
}

// The titles, the visible groups and the wipe are renewed only when the model's key differs from
// the one shown. Values and locks are renewed on every call, since the style or the selection can
// change while the key stays the same.
void OptionsBar::update(const std::string& tool, const Json& selection, const Json& style, bool) {
  const Json records = selection.is_array() ? selection : Json::array();
  auto s = M::shown(tool, records, static_cast<bool>(onChange), mode_ == Mode::row && suppressed);
  // setStyle() reads this further down, so it has to be set first.
  stampStyle_ = s.stampStyle;
  wanted_ = s.groups;
  if (s.key != shownKey_) {
    shownKey_ = s.key;
    caption_.setCaption(mode_ == Mode::row && s.groups.empty() ? "" : s.title);
    if (auto tip = M::captionTip(s))
      setTooltipText(caption_, *tip);
    else
      caption_.set_has_tooltip(false);
    titleLabel_.set_text(s.groups.empty() ? s.title + ": no options" : s.title);
    styleLabel(titleLabel_, s.groups.empty() ? Theme::textFaint() : Theme::textMuted());
    for (auto& [opt, view] : groups_) {
      const bool visible = std::find(s.groups.begin(), s.groups.end(), opt) != s.groups.end();
      if (view->get_visible() != visible) view->set_visible(visible);
    }
    // The wipe starts after the groups have been switched, so that it uncovers the new ones.
    if (mode_ == Mode::row && !s.groups.empty()) reveal();
  }
  setStyle(style);
  applyLocks(M::locks(tool, records, enforcesStandards));
  setShown(!s.groups.empty());
}

// Only records whether there is something to show; the widget's own visibility is not touched.
// focusFirst() and shownDescription() go by this flag.
void OptionsBar::setShown(bool flag) { shown_ = flag && !(mode_ == Mode::row && suppressed); }

void OptionsBar::setStyle(const Json& style) {
  // Writing values can emit the same signals as a user's edit, and this flag makes the handlers
  // drop them. It is cleared only on the last line, so a return added in between would leave the
  // bar deaf to edits.
  updating_ = true;
  auto v = M::values(style.is_object() ? style : Json::object(), stampStyle_);
  // A style that gives no stroke colour leaves the well as it was; the fill well below follows the
  // same rule.
  if (v.stroke) strokeWell_.setColour(*v.stroke);
  // The swatch's hex is put in upper case and the model's value is compared as it comes, so
  // markedSwatch has to be upper case to match. An empty one marks no swatch.
  for (auto* swatch : swatches_) swatch->setSelected(!v.markedSwatch.empty() && upper(swatch->hex()) == v.markedSwatch);
  if (v.fill) fillWell_.setColour(*v.fill);
  fillCheck_.set_active(v.fillOn);
  widthPopup_.selectIndex(v.widthIndex);
  widthPopup_.setUnlistedTitle(v.widthText);
  opacityPopup_.selectIndex(v.opacityIndex);
  opacityPopup_.setUnlistedTitle(v.opacityText);
  startPopup_.selectIndex(v.startIndex);
  endPopup_.selectIndex(v.endIndex);
  cloudCheck_.set_active(v.cloud);
  auto it = std::find(fontValues_.begin(), fontValues_.end(), v.font);
  if (it == fontValues_.end()) {
    // A font the menu lacks is added at its end, so that the pop-up can show it.
    auto titles = fontPopup_.items();
    // The row kinds are read out before the items are replaced and set again afterwards, with the
    // new row's kind at the end.
    std::vector<PillPopUpButton::RowKind> kinds;
    for (size_t i = 0; i < titles.size(); ++i) kinds.push_back(fontPopup_.rowKind(static_cast<int>(i)));
    titles.push_back(v.font);
    kinds.push_back(PillPopUpButton::RowKind::item);
    // fontValues_ grows along with the titles, which keeps the indexes in step. The next style
    // with this font finds it here and adds no second row.
    fontValues_.push_back(v.font);
    fontPopup_.setItems(titles);
    for (size_t i = 0; i < kinds.size(); ++i) fontPopup_.setRowKind(static_cast<int>(i), kinds[i]);
    // push_back may have moved the vector's storage, so the iterator is taken afresh.
    it = fontValues_.end() - 1;
  }
  fontPopup_.selectIndex(static_cast<int>(it - fontValues_.begin()));
  sizeBox_.setText(v.sizeText);
  boldButton_->setState(v.bold ? ControlState::on : ControlState::off);
  italicButton_->setState(v.italic ? ControlState::on : ControlState::off);
  for (auto* b : alignButtons_) {
    const bool on = std::string(b->get_name()) == v.align;
    b->setState(on ? ControlState::on : ControlState::off);
    axValue(*b, on ? AxValue(1.0) : AxValue(0.0));
    b->queue_draw();
  }
  // The gap comes from the settings and not from the style, so it is the same whatever is
  // selected. updating_ is still set here, which keeps the slider's handler from calling
  // gapMoved().
  const double gap = Settings::fillGap();
  gapSlider_.set_value(gap);
  gapValue_.set_text(M::gapTitle(gap));
  updating_ = false;
}

// Every style edit leaves the bar here. onChange, when set, takes the edit alone; changeStyle gets
// it only when there is no onChange. Edits made while updating_ is set, and empty ones, are
// dropped.
void OptionsBar::change(const Json& partial) {
  if (updating_ || !partial.is_object() || partial.empty()) return;
  if (onChange) {
    onChange(partial);
    return;
  }
  if (changeStyle) changeStyle(partial);
}

void OptionsBar::gapMoved() {
  const double step = M::gapStep(gapSlider_.get_value());
  gapValue_.set_text(M::gapTitle(step));
  auto next = M::gapChange(gapSlider_.get_value(), Settings::fillGap());
  // The text beside the slider follows every movement. The setting and the open documents change
  // only when M::gapChange() gives a value, so other movements store and send nothing.
  if (!next) return;
  Settings::setFillGap(*next);
  if (everyDocument) everyDocument(M::fillGapScript(*next));
}

// Locks or frees one control and swaps its tip. lockedTips_ holds the control's own tip and also
// records that the control is locked. Locking twice therefore does not save the lock tip as the
// control's own, and freeing a control that was not locked leaves its sensitivity and tip alone.
void OptionsBar::lock(Gtk::Widget& control, bool locked) {
  auto* flat = dynamic_cast<FlatButton*>(&control);
  auto tipOf = [&]() -> std::string {
    if (flat) return flat->toolTip().value_or("");
    return control.get_has_tooltip() ? std::string(control.get_tooltip_text()) : std::string();
  };
  auto setTip = [&](const std::string& tip) {
    if (flat) {
      flat->setToolTip(tip.empty() ? std::nullopt : std::optional<std::string>(tip));
    } else if (tip.empty()) {
      control.set_has_tooltip(false);
    } else {
      setTooltipText(control, tip);
    }
  };
  auto stored = lockedTips_.find(&control);
  if (locked) {
    if (stored == lockedTips_.end()) lockedTips_[&control] = tipOf();
    control.set_sensitive(false);
    setTip(Standards::lockTip());
  } else if (stored != lockedTips_.end()) {
    // The tip is copied out first, because erasing the entry ends the stored string.
    std::string tip = stored->second;
    lockedTips_.erase(stored);
    control.set_sensitive(true);
    setTip(tip);
  }
  control.queue_draw();
}

// Goes down a group until it meets a control and locks that as a whole; the widgets inside the
// control are not visited.
void OptionsBar::lockControls(Gtk::Widget& view, bool locked) {
  // The wells have conditions of their own, which applyLocks() applies after the groups. Locking
  // them here too would mix the two, as the stroke well shares its group with the swatches.
  if (&view == &strokeWell_ || &view == &fillWell_) return;
  if (dynamic_cast<Gtk::Label*>(&view)) return;
  if (dynamic_cast<ChromeControl*>(&view) || dynamic_cast<PillPopUpButton*>(&view) ||
      dynamic_cast<PillComboBox*>(&view) || dynamic_cast<Gtk::CheckButton*>(&view) || dynamic_cast<Gtk::Range*>(&view)) {
    lock(view, locked);
    return;
  }
  for (auto* child = view.get_first_child(); child; child = child->get_next_sibling()) lockControls(*child, locked);
}

void OptionsBar::applyLocks(const M::Locks& locks) {
  for (auto& [opt, view] : groups_) lockControls(*view, locks.groups.contains(opt));
  lock(strokeWell_, locks.strokeWell());
  lock(fillWell_, locks.fillWell());
}

void OptionsBar::reveal() {
  if (!row_) return;
  // Counts only wipes that were started; groups shown at once, as under reduced motion, do not add
  // to it.
  if (row_->reveal()) ++revealCount_;
}

// Tries the swatches first and then the shown groups in the order of M::allOpts(). Groups that
// gave way are not child visible and are passed over. The first group that qualifies decides the
// result, even when it takes no focus.
bool OptionsBar::focusFirst() {
  if (!shown_ || !get_root()) return false;
  for (auto* swatch : swatches_)
    if (RovingFocus::isReachable(*swatch)) return swatch->grab_focus();
  for (Opt opt : M::allOpts()) {
    auto* view = groupView(opt);
    if (view && view->get_visible() && view->get_child_visible() && view->get_mapped())
      return view->child_focus(Gtk::DirectionType::TAB_FORWARD);
  }
  return false;
}

void OptionsBar::standardsChanged() {
  const auto hot = Theme::hot();
  bool same = hot.size() == swatches_.size();
  // The colours are compared without regard to case. When they are all the same the swatches stay,
  // and so does a keyboard focus that is on one of them.
  for (size_t i = 0; same && i < hot.size(); ++i) same = upper(hot[i].hex) == upper(swatches_[i]->hex());
  if (same) return;
  makeSwatches();
  // With the key emptied, the next update() sets up the titles and groups again.
  shownKey_.clear();
}

Gtk::Widget* OptionsBar::groupView(Opt opt) const {
  auto it = groups_.find(opt);
  return it == groups_.end() ? nullptr : it->second;
}

std::vector<Opt> OptionsBar::gaveWay() const {
  std::vector<Opt> out;
  if (!row_) return out;
  // The row's list dates from its last allocation and can still name groups of the previous tool,
  // so only those wanted now are passed on.
  for (Opt opt : row_->gaveWay())
    if (std::find(wanted_.begin(), wanted_.end(), opt) != wanted_.end()) out.push_back(opt);
  return out;
}

std::string OptionsBar::shownDescription() const {
  if (!shown_) return "hidden";
  std::string out;
  for (Opt opt : M::allOpts()) {
    auto* view = groupView(opt);
    // Goes by the visible flag, so a group that gave way for want of room is still listed;
    // gaveWay() tells which those are.
    if (view && view->get_visible()) out += (out.empty() ? "" : ",") + std::string(M::name(opt));
  }
  return out;
}

std::string OptionsBar::rowDescription() const {
  const Gtk::Widget* self = this;
  // The dash, like the "0..0" below, stays when there is no row or its bounds cannot be found.
  std::string first = "-";
  if (row_) {
    if (auto* group = row_->firstKept()) {
      // The position wanted is that of the first visible control in the group; the group itself
      // serves when none is visible.
      Gtk::Widget* target = group;
      for (auto* child = group->get_first_child(); child; child = child->get_next_sibling())
        if (child->get_visible()) {
          target = child;
          break;
        }
      if (auto bounds = boundsIn(*target, *self))
        first = std::to_string(static_cast<long long>(std::lround(bounds->x)));
    }
  }
  std::string room = "0..0";
  if (row_) {
    if (auto bounds = boundsIn(*row_, *self))
      room = std::to_string(static_cast<long long>(bounds->x)) + ".." +
             std::to_string(static_cast<long long>(bounds->x + bounds->width));
  }
  std::string gave;
  for (Opt opt : gaveWay()) gave += (gave.empty() ? "" : ",") + std::string(M::name(opt));
  return "height " + std::to_string(get_height()) + " title column 12+" + std::to_string(titleColumnWidth()) + " \"" +
         std::string(const_cast<CaptionField&>(caption_).label().get_text()) + "\" first control x " + first + " options room " + room +
         " gave way [" + gave + "] width " + std::to_string(get_width()) + " reveals " + std::to_string(revealCount_);
}

void OptionsBar::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (mode_ == Mode::row) {
    const double w = get_width(), h = get_height();
    // The background and the bottom line are drawn before the base class draws the children, which
    // therefore lie on top. In column mode the bar adds nothing of its own.
    Painter::fill(snapshot, {0, 0, w, h}, 0, Theme::surface());
    Painter::fill(snapshot, {0, h - 1, w, 1}, 0, Theme::border());
  }
  Gtk::Box::snapshot_vfunc(snapshot);
}

}  // namespace quova

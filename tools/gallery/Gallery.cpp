// The widget gallery: renders the shared widgets in each of their states, in the light and the dark
// appearance, to PNG files, so that their look can be checked by eye. Run it on a display (for example
// under tests/support/xrun): quova_gallery <output folder>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <vector>

#include "GallerySheets.hpp"
#include "app/foundation/FlatButton.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/HotSwatch.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/foundation/Theme.hpp"

namespace quova::gallery {

// Runs the main loop for at most `ms` milliseconds, or until `until` holds. An empty `until` means
// the full time. There is no result, so a caller cannot tell a timeout from success.
void spin(int ms, const std::function<bool()>& until) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    // Asked after the waiting events are handled, so that it sees their effect.
    if (until && until()) return;
    // A short sleep keeps the wait from using a whole processor core while nothing happens.
    g_usleep(2000);
  }
}

// A plain area painted with one theme token, holding a child.
class Backdrop : public Gtk::Box {
 public:
  Backdrop(Theme::Token token, Gtk::Orientation orientation, int spacing)
      : Gtk::Box(orientation, spacing), token_(token) {
    set_margin(0);
  }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    // The fill comes first; the base class then draws the children over it.
    Painter::fill(snapshot, {0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())}, 0,
                  Theme::colour(token_));
    Gtk::Box::snapshot_vfunc(snapshot);
  }

 private:
  Theme::Token token_;
};

// The width is a minimum: short captions line up the widgets after them in a column, and longer
// ones, such as the legends, grow. The label is managed, so the container it is put in owns it.
Gtk::Label* caption(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_text(text);
  label->set_xalign(0);
  label->set_size_request(110, -1);
  return label;
}

Glib::RefPtr<Gdk::Paintable> glyph(int i) {
  static const char* names[] = {"zoom-in-symbolic", "edit-undo-symbolic", "view-grid-symbolic",
                                "document-edit-symbolic", "view-pin-symbolic", "find-location-symbolic"};
  // Where the icon cannot be had, a moon takes its place, so the button still shows a picture. The
  // index wraps round: 6 is the first name again.
  if (auto icon = Glyphs::icon(names[i % 6], 16)) return icon;
  return Glyphs::moon(i % 2 == 0, 14);
}

struct Row {
  Gtk::Box* box;
};

// One board of flat buttons and swatches; `focusTarget` receives the keyboard focus.
Gtk::Widget* widgetsBoard(Gtk::Widget*& focusTarget) {
  auto* board = Gtk::make_managed<Backdrop>(Theme::Token::canvas, Gtk::Orientation::VERTICAL, 10);
  board->set_size_request(560, -1);
  // Side margins go on the rows, not on the board, so that the band, which is added without them,
  // reaches both edges.
  auto padded = [](Gtk::Widget* w) {
    w->set_margin_start(12);
    w->set_margin_end(12);
    return w;
  };
  auto addRow = [&](Gtk::Box* parent, const std::string& title) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    row->append(*caption(title));
    parent->append(*padded(row));
    return row;
  };
  auto make = [](int i, const std::string& tip) {
    auto* b = Gtk::make_managed<FlatButton>(glyph(i), tip, nullptr);
    b->set_size_request(32, FlatButton::height);
    return b;
  };
  board->set_margin_top(0);
  auto* top = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
  top->set_margin_top(12);
  board->append(*top);

  auto* chrome = addRow(top, "Chrome");
  auto* rest = make(0, ShortcutText::tip("Zoom In", ShortcutText::fromGlyphs("⌘=")));
  auto* hovered = make(1, "Undo");
  // Set by hand, since no pointer rests on the button while the picture is taken.
  hovered->hover(true);
  auto* on = make(2, "Grid");
  on->setState(ControlState::on);
  auto* onTint = make(3, "Edit");
  onTint->tintsWhenOn = false;
  onTint->setState(ControlState::on);
  auto* segmented = make(4, "Pin");
  segmented->tintsWhenOn = false;
  segmented->segmented = true;
  segmented->setState(ControlState::on);
  auto* focused = make(5, "Locate");
  auto* disabled = make(0, "Disabled");
  disabled->set_sensitive(false);
  // The order must match the legend below, which is the one key to what each button shows.
  for (auto* b : {rest, hovered, on, onTint, segmented, focused, disabled}) chrome->append(*b);
  // Handed out instead of focused here: the board is not in a window yet, so render() gives the
  // focus once the window is up.
  focusTarget = focused;
  auto* legend = addRow(top, "");
  legend->append(*caption("rest · hover · on · on (tint off) · segment · focused · disabled"));

  auto* band = Gtk::make_managed<Backdrop>(Theme::Token::bar, Gtk::Orientation::HORIZONTAL, 6);
  band->set_size_request(-1, 34);
  band->append(*caption("  Band"));
  // A well button differs from a plain band button in `onBandWell`; both kinds are added to the
  // band at once, so the order of the calls is the order in the picture.
  auto bandButton = [&](int i, bool well) {
    auto* b = make(i, "Band button");
    b->onBand = true;
    b->onBandWell = well;
    b->set_valign(Gtk::Align::CENTER);
    band->append(*b);
    return b;
  };
  bandButton(0, false);
  bandButton(1, false)->hover(true);
  auto* bandOn = bandButton(2, false);
  bandOn->tintsWhenOn = false;
  bandOn->setState(ControlState::on);
  auto* bandDisabled = bandButton(3, false);
  bandDisabled->set_sensitive(false);
  auto* wellRest = bandButton(4, true);
  (void)wellRest;
  bandButton(5, true)->hover(true);
  auto* wellOn = bandButton(0, true);
  wellOn->segmented = true;
  wellOn->tintsWhenOn = false;
  wellOn->setState(ControlState::on);
  auto* moon = bandButton(0, false);
  // Replaces the picture that make() gave, and the smaller size request replaces the one for a
  // full button.
  moon->setImage(Glyphs::moon(true, 10));
  moon->set_size_request(22, 20);
  board->append(*band);
  auto* bandLegend = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  bandLegend->append(*caption(""));
  bandLegend->append(*caption("rest · hover · on · disabled · well rest · well hover · well on · moon"));
  board->append(*padded(bandLegend));

  auto* swatches = addRow(board, "Swatches");
  int i = 0;
  for (const auto& hot : Theme::hot()) {
    auto* s = Gtk::make_managed<HotSwatch>(hot.hex, hot.name);
    // Selects the second swatch alone, so both looks stand side by side.
    s->setSelected(i == 1);
    swatches->append(*s);
    ++i;
  }
  // Text that does not parse as a colour, to show how a swatch looks then.
  swatches->append(*Gtk::make_managed<HotSwatch>("not a colour", "Invalid"));
  auto* pills = addRow(board, "Colour pills");
  auto* red = Gtk::make_managed<ColourPill>();
  // Relies on the literal being a valid hex colour; the result is used without a check.
  red->setColour(*Colour::fromHex("#E00000"));
  auto* translucent = Gtk::make_managed<ColourPill>();
  translucent->setColour(Colour::fromHex("#2563C9")->withAlpha(0.4));
  auto* off = Gtk::make_managed<ColourPill>();
  off->setColour(*Colour::fromHex("#7DD30A"));
  off->setEnabled(false);
  for (auto* p : {red, translucent, off}) {
    p->set_valign(Gtk::Align::CENTER);
    pills->append(*p);
  }
  pills->set_margin_bottom(12);
  return board;
}

// Stacks the pictures vertically into one PNG.
bool writeStacked(const std::vector<Glib::RefPtr<Gdk::Texture>>& textures, const std::filesystem::path& file) {
  int width = 0, height = 0;
  for (const auto& t : textures) {
    // One missing picture fails the whole sheet before any file is written.
    if (!t) return false;
    // The sheet is as wide as the widest picture and as high as their sum: two of 560 by 400 make
    // 560 by 800. Beside a narrower picture it stays transparent.
    width = std::max(width, t->get_width());
    height += t->get_height();
  }
  auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, width, height);
  int y = 0;
  for (const auto& t : textures) {
    auto part = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, t->get_width(), t->get_height());
    // Cairo asks for a flush before its pixels are written directly and for mark_dirty() after;
    // otherwise it may draw from old content.
    part->flush();
    // The download's default pixel format is the one of Cairo's ARGB32, so no conversion is
    // needed; the stride passes on Cairo's row padding.
    gdk_texture_download(t->gobj(), part->get_data(), part->get_stride());
    part->mark_dirty();
    auto cr = Cairo::Context::create(surface);
    cr->set_source(part, 0, y);
    cr->paint();
    y += t->get_height();
  }
  surface->write_to_png(file.string());
  return true;
}

// Shows `build`'s widget in a window under each appearance and writes both pictures, light above dark.
bool render(const std::function<Gtk::Widget*(Gtk::Widget*& focus)>& build, const std::filesystem::path& file) {
  std::vector<Glib::RefPtr<Gdk::Texture>> textures;
  // Light comes first and so ends up on top. The appearance is applied before the board is built,
  // and each pass builds a new board for its own window.
  for (const char* appearance : {"light", "dark"}) {
    ThemeAppearance::apply(appearance);
    Gtk::Window window;
    Gtk::Widget* focus = nullptr;
    auto* content = build(focus);
    window.set_child(*content);
    window.present();
    // Focus needs an active window and the capture needs a size. After 3 seconds it goes on
    // regardless, for displays where the window is never made active.
    spin(3000, [&] { return window.is_active() && content->get_width() > 0; });
    if (focus) {
      focus->grab_focus();
      // GTK hides the focus ring until the keyboard is used, so it is switched on here.
      window.set_focus_visible(true);
    }
    // No condition: the full 150 ms go by, so that the focus and the new states are drawn before
    // the capture.
    spin(150, {});
    textures.push_back(WidgetCapture::texture(*content));
    window.hide();
  }
  return writeStacked(textures, file);
}

}  // namespace quova::gallery

int main(int argc, char** argv) {
  using namespace quova;
  std::filesystem::path out = argc > 1 ? argv[1] : "gallery";
  std::filesystem::create_directories(out);
  // No Gtk::Application is created to set up the library, so GTK and then gtkmm's wrappers are
  // started by hand, before the first gtkmm object is used.
  gtk_init();
  Gtk::init_gtkmm_internals();
  // Hover states are set directly; with animations off they show at full strength at once.
  Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  bool ok = gallery::render(gallery::widgetsBoard, out / "widgets.png");
  // The call stands left of `&&`, so the sheets are rendered even when the widgets failed.
  ok = gallery::renderSheets(out) && ok;
  std::cerr << "[gallery] " << (ok ? "wrote " : "failed to write ") << out.string() << std::endl;
  return ok ? 0 : 1;
}

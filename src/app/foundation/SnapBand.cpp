/*
 * Draws the snap button, opens its popover of check boxes and serves two capture ids. The choice
 * itself is held by Settings and changed through SnapMenu, apart from the audit, which can switch
 * it off directly; the widgets are filled from it when style or popUp runs. makeBandButton names
 * the button, and findBandButton later finds it by that name, which is how dialogAid reaches it in
 * a window's content. popUp hangs the popover on the button as its last child, and both popUp and
 * the destroy handler remove it from there.
 */
#include "app/foundation/SnapBand.hpp"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/devtools/QAShots.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/SnapMenu.hpp"

namespace quova::SnapBand {

namespace {

// The scope (a ring with four ticks) and a small chevron; a stroke across the scope while off.
Glib::RefPtr<Gdk::Paintable> snapBandGlyph(bool on) {
  return Glyphs::drawn(18, 12, [on](const Cairo::RefPtr<Cairo::Context>& cr, double, double h) {
    const double scope = 12, cx = scope / 2, cy = h / 2, r = 3.6;
    cr->set_line_width(1.3);
    cr->arc(cx, cy, r, 0, 2 * M_PI);
    cr->stroke();
    // The ticks cross the ring: with r at 3.6 they run from 2 to 5.8 off the centre, so the upper
    // one goes from y 4 to y 0.2, just inside the picture's height of 12.
    for (auto [dx, dy] : {std::pair{0.0, -1.0}, {0.0, 1.0}, {-1.0, 0.0}, {1.0, 0.0}}) {
      cr->move_to(cx + dx * (r - 1.6), cy + dy * (r - 1.6));
      cr->line_to(cx + dx * (r + 2.2), cy + dy * (r + 2.2));
    }
    cr->stroke();
    // The chevron, at the scope's width plus 2, a point above the middle.
    const double x0 = scope + 2, y0 = cy - 1;
    cr->set_line_width(1.4);
    cr->set_line_cap(Cairo::Context::LineCap::ROUND);
    cr->move_to(x0 + 0.5, y0 - 1);
    cr->line_to(x0 + 2.5, y0 + 1.2);
    cr->line_to(x0 + 4.5, y0 - 1);
    cr->stroke();
    if (!on) {
      // Struck over the scope only, from corner to corner; the round caps set for the chevron
      // still apply.
      cr->set_line_width(1.6);
      cr->move_to(0.5, 0.5);
      cr->line_to(scope - 0.5, h - 0.5);
      cr->stroke();
    }
  });
}

Gtk::CheckButton* snapBandCheck(Gtk::Box& box, const std::string& title, bool active, bool enabled,
                                const std::string& tip, std::function<void()> flip) {
  auto* check = Gtk::make_managed<Gtk::CheckButton>(title);
  check->set_active(active);
  check->set_sensitive(enabled);
  if (!tip.empty()) setTooltipText(*check, tip);
  // Connected after set_active, so filling in the first state does not call flip. flip is given no
  // state and has to toggle the setting itself.
  check->signal_toggled().connect(std::move(flip));
  box.append(*check);
  return check;
}

}  // namespace

std::string switchKeyLabel() {
  auto binding = ShortcutText::fromAccelerator("<Control><Alt>n");
  return binding ? ShortcutText::label(*binding) : "Ctrl+Alt+N";
}

FlatButton* makeBandButton() {
  SnapMenu::shared().setSwitchKeyLabel(switchKeyLabel());
  const std::string tip = "Snap (" + switchKeyLabel() + "): what drawing snaps to; hold Ctrl to draw free";
  auto* button = Gtk::make_managed<FlatButton>(nullptr, tip, [](FlatButton& b) { popUp(b); });
  button->set_name(SnapMenu::bandButtonID);
  button->onBand = true;
  button->set_size_request(30, 20);
  button->set_valign(Gtk::Align::CENTER);
  axLabel(*button, std::string("Snap"));
  // The popover is the button's own child: it goes before the button does.
  button->signal_destroy().connect([button] {
    while (auto* popover = dynamic_cast<Gtk::Popover*>(button->get_last_child())) popover->unparent();
  });
  style(*button);
  return button;
}

FlatButton* findBandButton(Gtk::Widget* view) {
  if (!view) return nullptr;
  if (auto* button = dynamic_cast<FlatButton*>(view); button && button->get_name() == SnapMenu::bandButtonID) return button;
  for (auto* child = view->get_first_child(); child; child = child->get_next_sibling())
    if (auto* found = findBandButton(child)) return found;
  return nullptr;
}

void style(FlatButton& button) {
  // The glyph fixes the on or off state read here, so a later change of the switch shows in it
  // only after another call.
  button.setImage(snapBandGlyph(Settings::snap()));
  axValue(button, SnapMenu::accessibilityValue(Settings::snap(), Settings::snapSources()));
  button.queue_draw();
}

Gtk::Popover* popUp(FlatButton& button) {
  // Built afresh on every click, so that it shows the settings as they are now.
  while (auto* old = dynamic_cast<Gtk::Popover*>(button.get_last_child())) old->unparent();
  auto* popover = Gtk::make_managed<Gtk::Popover>();
  popover->set_name("snapPopover");
  popover->set_parent(button);
  popover->set_position(Gtk::PositionType::TOP);
  popover->set_has_arrow(false);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
  box->set_margin(6);
  // Shared because the switch's handler is made before the source boxes exist: it holds this same
  // list, which the loop further down fills, and so finds the boxes when it runs.
  auto sources = std::make_shared<std::vector<std::pair<std::string, Gtk::CheckButton*>>>();
  snapBandCheck(*box, "Snap", Settings::snap(), true, "Snap (" + switchKeyLabel() + ")", [sources] {
    // Toggled first, as sourceItem is then asked what each source allows under the new state. Only
    // sensitivity and tooltip are renewed; the check marks stay as they are.
    SnapMenu::shared().toggleSnap();
    // The sources follow the switch while the popover stays open.
    for (const auto& [key, check] : *sources) {
      auto item = SnapMenu::sourceItem(key, switchKeyLabel());
      check->set_sensitive(item.enabled);
      setTooltipText(*check, item.tip);
    }
  });
  box->append(*Gtk::make_managed<Gtk::Separator>());
  for (const auto& s : Settings::snapSourceTitles) {
    auto item = SnapMenu::sourceItem(s.key, switchKeyLabel());
    auto* check = snapBandCheck(*box, std::string(s.title), item.checked, item.enabled, item.tip,
                                [key = std::string(s.key)] { SnapMenu::shared().toggleSource(key); });
    sources->emplace_back(std::string(s.key), check);
  }
  box->append(*Gtk::make_managed<Gtk::Separator>());
  auto* note = Gtk::make_managed<Gtk::Label>(SnapMenu::freeTitle);
  note->set_xalign(0);
  note->set_sensitive(false);
  setTooltipText(*note, SnapMenu::freeTip);
  note->set_margin_start(4);
  box->append(*note);
  popover->set_child(*box);
  popover->popup();
  return popover;
}

// Returns true only for "snapmenu", where the work is still pending and done is called after the
// capture. "snap" prints its lines at once and returns false without calling done.
bool dialogAid(Gtk::Widget& content, const std::string& id, const std::string& out, std::function<void()> done) {
  if (id != "snap" && id != "snapmenu") return false;
  FlatButton* button = findBandButton(&content);
  if (!button) {
    std::fprintf(stderr, "[screenshot] %s: the window has no snap button\n", id.c_str());
    return false;
  }
  if (id == "snap") {
    if (g_getenv("QUOVA_SNAP_AUDIT_OFF")) {
      Settings::setSnap(false);
      style(*button);
    }
    auto tip = button->get_tooltip_text();
    for (const auto& line : SnapMenu::auditLines(switchKeyLabel(), "Snap",
                                                 SnapMenu::accessibilityValue(Settings::snap(), Settings::snapSources()),
                                                 std::string(tip)))
      std::fprintf(stderr, "%s\n", line.c_str());
    return false;
  }
  Gtk::Popover* popover = popUp(*button);
  const std::string path = QAShots::picturePath(out, "snapmenu");
  // The delay leaves the popover time to be laid out and drawn. The picture is taken before
  // popdown hides it, and done runs whether or not the picture could be saved.
  Glib::signal_timeout().connect_once(
      [popover, path, done = std::move(done)] {
        if (WidgetCapture::savePng(*popover, path))
          std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), popover->get_width(), popover->get_height());
        else
          std::fprintf(stderr, "[screenshot] snapmenu: no menu window\n");
        popover->popdown();
        if (done) done();
      },
      1000);
  return true;
}

}  // namespace quova::SnapBand

/*
 * Builds the widget that wraps one right-column pane: a hint banner on top, then an overlay
 * holding the pane's content with the pop-out button floating over its corner. The button, the
 * hint and the caption drag detach nothing themselves; they call onToggle or onTearOff and read
 * the resulting state back from DetachedPanels. Every instance enters itself in a process-wide
 * set, through which restyleAll and refreshHints reach the panes of all windows. The hint's state
 * is shared in the same way, so ending it in one pane hides it in the others too.
 */
#include "app/layout/DetachablePane.hpp"

#include <glib.h>

#include <set>

#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/layout/DetachMenu.hpp"

namespace quova {

namespace {
// The pointers are not owned. The constructor inserts and the destructor erases, so no entry
// outlives its pane.
std::set<DetachablePane*>& live() {
  static std::set<DetachablePane*> panes;
  return panes;
}

layout::PopOutHintState& hintState() {
  static layout::PopOutHintState state;
  return state;
}

constexpr int kPaneButtonSize = 22;
constexpr int kListButtonsWidth = 88;

// The hint's banner: a rounded field with a hairline border behind its row.
class HintBox : public Gtk::Box {
 public:
  HintBox() : Gtk::Box(Gtk::Orientation::HORIZONTAL, 5) {}

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    // For a width of 200 the field runs from 0.5 to 199.5, so a one-pixel line centred on its edge
    // fills whole pixels inside the widget.
    const Rect r{0.5, 0.5, get_width() - 1.0, get_height() - 1.0};
    Painter::fill(snapshot, r, 8, Theme::surface());
    Painter::stroke(snapshot, r, 8, Theme::border(), 1);
    // The base class draws the children, so it comes last; the fill would otherwise cover the icon
    // and the text.
    Gtk::Box::snapshot_vfunc(snapshot);
  }
};

// Gives an empty string when the section's command has no key or its accelerator cannot be read as
// a binding; restyle hands the result to the tooltip as it is.
std::string keyLabel(layout::Section section) {
  const auto& key = DetachMenu::command(section).key;
  if (!key) return "";
  auto binding = ShortcutText::fromAccelerator(accelerator(*key));
  return binding ? ShortcutText::label(*binding) : "";
}
}  // namespace

DetachablePane::DetachablePane(layout::Section section, Gtk::Widget& content)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), section_(section), content_(content) {
  // Sets hint_, which is appended below.
  buildHint();
  content_.set_hexpand(true);
  content_.set_vexpand(true);
  overlay_ = Gtk::make_managed<Gtk::Overlay>();
  overlay_->set_child(content_);
  overlay_->set_vexpand(true);
  button_ = Gtk::make_managed<FlatButton>(Symbols::image("square.on.square", "\u29C9", 11), "", [this](FlatButton&) {
    if (onToggle) onToggle(!DetachedPanels::isDetached(section_));
  });
  button_->setButtonType(FlatButton::ButtonType::momentaryPushIn);
  button_->tintsWhenOn = false;
  button_->set_name("popout-" + std::string(layout::info(section_).raw));
  button_->set_size_request(kPaneButtonSize, kPaneButtonSize);
  button_->set_halign(Gtk::Align::END);
  button_->set_valign(Gtk::Align::START);
  button_->set_margin_top(section_ == layout::Section::list ? 12 : 3);
  // The Markups List's caption row carries its filter and actions buttons at the right; the pop-out
  // button stands left of them.
  button_->set_margin_end(section_ == layout::Section::list ? kListButtonsWidth : 8);
  overlay_->add_overlay(*button_);
  append(*hint_);
  append(*overlay_);
  watchCaptionDrag();
  // Registered only now, since restyleAll and refreshHints use the button and the hint of each
  // entry unchecked.
  live().insert(this);
  restyle();
  // Any settings change can alter which pane shows the hint, so the rule is evaluated again each
  // time. The callback uses this and hint_, hence the observation is dropped first in the
  // destructor.
  settingsObserver_ = NotificationCenter::defaultCenter().observe(std::string(Settings::didChange), [this](const Notification&) {
    hint_->set_visible(layout::hintShows(section_, hintState().active(), layout::PaneSettings::current()));
  });
}

DetachablePane::~DetachablePane() {
  settingsObserver_.reset();
  live().erase(this);
  // The pane's view is its controller's and outlives this.
  overlay_->unset_child();
}

void DetachablePane::buildHint() {
  auto* box = Gtk::make_managed<HintBox>();
  box->set_margin_start(8);
  box->set_margin_end(8);
  box->set_margin_top(6);
  box->set_margin_bottom(2);
  auto* icon = Gtk::make_managed<Gtk::Image>(Symbols::image("square.on.square", "\u29C9", 11));
  icon->set_margin_start(7);
  icon->add_css_class("accent");
  auto* label = Gtk::make_managed<Gtk::Label>("Pop these panels out onto a second display");
  label->set_wrap(true);
  label->set_xalign(0);
  label->set_hexpand(true);
  label->set_margin_top(5);
  label->set_margin_bottom(5);
  label->add_css_class("dim-label");
  {
    // Pango sizes are in units of 1/1024 point: 11 points become 11264.
    Pango::AttrList attrs;
    auto size = Pango::Attribute::create_attr_size(11 * PANGO_SCALE);
    attrs.insert(size);
    label->set_attributes(attrs);
  }
  hintClose_ = Gtk::make_managed<FlatButton>(Symbols::image("xmark", "\u2715", 9), "Dismiss",
                                            [](FlatButton&) { endHint(); });
  hintClose_->setAccessibilityName("Dismiss the pop-out hint");
  hintClose_->set_size_request(16, 18);
  hintClose_->set_valign(Gtk::Align::CENTER);
  hintClose_->set_margin_end(3);
  box->append(*icon);
  box->append(*label);
  box->append(*hintClose_);
  setTooltipText(*box, "Pop out " + std::string(layout::info(section_).name) +
                        " (or use the button at the right of the caption, or drag the caption off the window)");
  axLabel(*box, "Tip: pop these panels out onto a second display");
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_released().connect([this, raw = box](int, double x, double y) {
    // The close button keeps its own clicks.
    Gtk::Widget* picked = raw->pick(x, y);
    // pick answers the deepest widget under the pointer, perhaps the image inside the close
    // button, so the parents are walked up to the box.
    for (Gtk::Widget* w = picked; w && w != raw; w = w->get_parent())
      if (w == hintClose_) return;
    // A press may be released outside the box; that counts as a change of mind, not as a click.
    if (x < 0 || y < 0 || x > raw->get_width() || y > raw->get_height()) return;
    if (onToggle) onToggle(true);
  });
  box->add_controller(click);
  // Hidden until refreshHints or the settings observer finds that this pane should show it.
  box->set_visible(false);
  hint_ = box;
}

// The drag begins undecided: begin denies presses that cannot tear, update claims the sequence
// only once the pointer has left the window far enough for tearsOff, and end clears the flag.
// Capturing lets the gesture follow the press before the caption's own widgets do, while they
// still get ordinary clicks.
void DetachablePane::watchCaptionDrag() {
  auto drag = Gtk::GestureDrag::create();
  drag->set_button(GDK_BUTTON_PRIMARY);
  drag->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  drag->signal_drag_begin().connect([this, raw = drag.get()](double, double y) {
    dragging_ = false;
    tornOff_ = false;
    // Only the caption of a docked pane in a document window tears; a pane in a panel drags as usual.
    const double top = overlay_->get_allocation().get_y();
    auto* window = dynamic_cast<DocWindow*>(get_root());
    // The band is measured from the overlay's top, as a visible hint pushes the caption down: with
    // the overlay at y = 40, presses from 40 to 70 qualify.
    if (y < top || y > top + captionHeight || !window || DetachedPanels::isDetached(section_)) {
      raw->set_state(Gtk::EventSequenceState::DENIED);
      return;
    }
    dragging_ = true;
  });
  drag->signal_drag_update().connect([this, raw = drag.get()](double dx, double dy) {
    if (!dragging_ || tornOff_) return;
    auto* window = dynamic_cast<DocWindow*>(get_root());
    if (!window) return;
    // The offsets count from the press: a start of (50, 10) with an offset of (-80, 5) is (-30,
    // 15) in the pane, which is then translated to window coordinates.
    double sx = 0, sy = 0;
    raw->get_start_point(sx, sy);
    double wx = 0, wy = 0;
    if (!gtk_widget_translate_coordinates(GTK_WIDGET(gobj()), GTK_WIDGET(window->gobj()), sx + dx, sy + dy, &wx, &wy))
      return;
    if (!layout::tearsOff(wx, wy, window->get_width(), window->get_height())) return;
    // Set before the callback, so later updates of the same drag cannot report a second tear.
    tornOff_ = true;
    raw->set_state(Gtk::EventSequenceState::CLAIMED);
    double left = 0, top = 0;
    if (auto frame = DetachedPanels::frameOnScreen(*window)) {
      // Back from the bottom-left origin of frames to the display's top-left one.
      left = frame->x;
      // On a display 1080 high, a frame whose upper edge is at 900 from the bottom has its top at
      // 180.
      top = DetachedPanels::displayHeight() - frame->maxY();
    }
    const auto device = raw->get_device();
    const guint32 time = raw->get_current_event_time();
    if (onTearOff) onTearOff(left + wx, top + wy, device, time);
  });
  drag->signal_drag_end().connect([this](double, double) { dragging_ = false; });
  add_controller(drag);
}

void DetachablePane::restyle() {
  const bool detached = DetachedPanels::isDetached(section_);
  button_->setState(detached ? ControlState::on : ControlState::off);
  button_->setToolTip(layout::buttonTip(section_, detached, keyLabel(section_)));
  button_->queue_draw();
}

// Run after the settings are stored, because both the buttons and the hints are derived from them.
void DetachablePane::restyleAll() {
  for (auto* pane : live()) pane->restyle();
  refreshHints();
}

bool DetachablePane::hintActive() { return hintState().active(); }

void DetachablePane::beginHint(bool devMode) {
  // An unset variable gives null, so the pointer is tested before a string is made of it. Only the
  // exact text "1" counts.
  const char* capture = g_getenv("QUOVA_SCREENSHOT_POPOUTHINT");
  const bool screenshot = capture && std::string(capture) == "1";
  // The hint shows at once; that it was shown is stored once the window has drawn (a low-priority turn),
  // since every open window follows a change of the settings.
  if (hintState().begin(screenshot, Settings::popOutHintShown(), devMode))
    Glib::signal_idle().connect_once([] { Settings::setPopOutHintShown(true); }, Glib::PRIORITY_LOW);
}

// Can be called repeatedly, as setDetached does on every detach; the panes are visited only when
// end reports a change.
void DetachablePane::endHint() {
  if (hintState().end()) refreshHints();
}

void DetachablePane::refreshHints() {
  const auto settings = layout::PaneSettings::current();
  for (auto* pane : live()) {
    const bool shows = layout::hintShows(pane->section_, hintState().active(), settings);
    if (pane->hint_->get_visible() != shows) pane->hint_->set_visible(shows);
  }
}

}  // namespace quova

/*
 * Paints an icon button whose look is worked out afresh on each draw from its state, style flags,
 * press, focus and hover amount. A click first passes willClick, which flips a latching button,
 * and then fires the action, so listeners see the new state. Pointer enter and leave start fades
 * that step the hover amount. The tooltip and the accessibility name both feed
 * updateAccessibility, which derives what assistive tools read.
 */
#include "app/foundation/FlatButton.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

FlatButton::FlatButton() : Glib::ObjectBase("QuovaFlatButton"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON) { setup(); }

FlatButton::FlatButton(Glib::RefPtr<Gdk::Paintable> image, const std::string& tip,
                       std::function<void(FlatButton&)> onClick, bool toggles)
    : Glib::ObjectBase("QuovaFlatButton"), ChromeControl(GTK_ACCESSIBLE_ROLE_BUTTON) {
  setup();
  setImage(std::move(image));
  setToolTip(tip);
  // An empty function is not connected, since calling it on a click would throw.
  if (onClick) action_.connect(std::move(onClick));
  setButtonType(toggles ? ButtonType::pushOnPushOff : ButtonType::momentaryPushIn);
  set_size_request(-1, height);
}

void FlatButton::setup() {
  // Animation steps may run after the button is gone, so they hold a weak reference to this handle
  // instead of a bare pointer.
  self_ = std::make_shared<FlatButton*>(this);
  signalClicked().connect([this](Gdk::ModifierType) { action_.emit(*this); });
  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) { hover(true); });
  motion->signal_leave().connect([this] { hover(false); });
  add_controller(motion);
}

FlatButton::~FlatButton() { self_.reset(); }

// A function-local static is built on first use, so the hook can be set at any point of start-up.
// Callers assign through the returned reference.
std::function<void(FlatButton&)>& FlatButton::retip() {
  static std::function<void(FlatButton&)> hook;
  return hook;
}

// Affects later clicks only; the current state is kept. The three momentary types fall to the
// default.
void FlatButton::setButtonType(ButtonType type) {
  switch (type) {
    case ButtonType::pushOnPushOff:
    case ButtonType::toggle:
    case ButtonType::switchButton:
    case ButtonType::radio:
    case ButtonType::onOff:
      latches_ = true;
      break;
    default:
      latches_ = false;
  }
}

void FlatButton::setState(ControlState state) {
  if (state_ == state) return;
  state_ = state;
  // The pressed state is reported only for latching buttons, as it would present a momentary one
  // as a toggle.
  if (latches_) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_PRESSED,
                                state == ControlState::on      ? GTK_ACCESSIBLE_TRISTATE_TRUE
                                : state == ControlState::mixed ? GTK_ACCESSIBLE_TRISTATE_MIXED
                                                               : GTK_ACCESSIBLE_TRISTATE_FALSE,
                                -1);
  }
  queue_draw();
}

void FlatButton::willClick() {
  // Off and mixed both go to on, and on goes to off, so a click never produces mixed.
  if (latches_) setState(state_ == ControlState::on ? ControlState::off : ControlState::on);
}

void FlatButton::setImage(Glib::RefPtr<Gdk::Paintable> image) {
  image_ = std::move(image);
  // The measured size follows the image; the separate redraw covers a new image of the same size.
  queue_resize();
  queue_draw();
}

void FlatButton::setToolTip(const std::optional<std::string>& tip) {
  tip_ = tip;
  if (tip) {
    setTooltipText(*this, *tip);
  } else {
    set_has_tooltip(false);
  }
  updateAccessibility();
}

void FlatButton::setAccessibilityName(const std::optional<std::string>& name) {
  accessibilityName_ = name;
  updateAccessibility();
}

std::pair<std::string, std::optional<std::string>> FlatButton::splitTip(const std::string& tip) {
  return KeyGlyphs::splitTip(tip);
}

// For "Zoom Out (Ctrl+−)" the label is "Zoom Out, " followed by the spoken keys, and the whole tip
// becomes the help. A tip equal to its label gives no help, so it is not read twice. A set
// accessibility name replaces the label entirely, keys included.
void FlatButton::updateAccessibility() {
  std::string tip = tip_.value_or("");
  auto [title, keys] = splitTip(tip);
  std::string label;
  if (accessibilityName_) {
    label = *accessibilityName_;
  } else {
    label = title;
    if (keys) label += ", " + KeyGlyphs::spoken(*keys);
  }
  axLabel_ = label;
  axLabel(*this, label.empty() ? std::nullopt : std::optional<std::string>(label));
  axHelp_ = (!tip.empty() && tip != label) ? std::optional<std::string>(tip) : std::nullopt;
  axHelp(*this, axHelp_);
}

void FlatButton::hover(bool inside) {
  // Each call outdates the fades before it; their remaining steps see another number and stop, so
  // two fades never fight over the amount.
  int generation = ++hoverGeneration_;
  // Starts from the amount reached so far, so a reversal does not jump: leaving at 0.6 gives 0.3
  // when t is 0.5.
  double from = hoverAmount_;
  double target = inside ? 1.0 : 0.0;
  std::weak_ptr<FlatButton*> weak = self_;
  Motion::animate(Theme::Duration::fast, Theme::Easing::standard, [weak, generation, from, target](double t) {
    auto strong = weak.lock();
    if (!strong) return;
    FlatButton* button = *strong;
    if (button->hoverGeneration_ != generation) return;
    button->hoverAmount_ = from + t * (target - from);
    button->queue_draw();
  });
}

FlatButtonLook FlatButton::look() const {
  FlatButtonLook::Input in;
  in.bounds = {0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  in.state = state_;
  in.tintsWhenOn = tintsWhenOn;
  in.segmented = segmented;
  in.onBand = onBand;
  in.onBandWell = onBandWell;
  in.highlighted = isHighlighted();
  in.enabled = is_sensitive();
  in.focused = showsFocusRing();
  in.hoverAmount = hoverAmount_;
  return FlatButtonLook::of(in);
}

void FlatButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  auto l = look();
  Painter::paint(snapshot, l.background);
  if (image_) {
    double w = image_->get_intrinsic_width();
    double h = image_->get_intrinsic_height();
    // Paintables without a size of their own report 0. The fallback matches the one in
    // measure_vfunc, so the image fits the space asked for.
    if (w <= 0) w = 16;
    if (h <= 0) h = 16;
    // Rounding keeps the icon on whole coordinates: a 16 wide image in a width of 29 starts at 7,
    // not 6.5.
    Rect r{std::round((get_width() - w) / 2), std::round((get_height() - h) / 2), w, h};
    Painter::tinted(snapshot, image_, r, l.glyph);
  }
  Painter::paint(snapshot, l.focusRing);
}

void FlatButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                               int& naturalBaseline) const {
  int size = 0;
  if (image_) {
    size = orientation == Gtk::Orientation::HORIZONTAL ? image_->get_intrinsic_width() : image_->get_intrinsic_height();
    if (size <= 0) size = 16;
  }
  // Width and height beyond this are the owner's (the 28-pt height of a new button, a band's 22 × 20).
  minimum = image_ ? size + 4 : 0;
  // A 16 by 16 image asks for at least 20 each way and prefers 28 in width; without an image the
  // button asks for nothing.
  natural = image_ ? size + (orientation == Gtk::Orientation::HORIZONTAL ? 12 : 4) : 0;
  minimumBaseline = naturalBaseline = -1;
}

void FlatButton::root_vfunc() {
  // The base connects its window watches here and must run. The hook then runs each time the
  // button enters a root, not just the first.
  ChromeControl::root_vfunc();
  if (retip()) retip()(*this);
}

}  // namespace quova

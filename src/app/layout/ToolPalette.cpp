/*
 * Builds one "Tools" window from two grids of tool buttons and a column of options, and passes
 * what the user does there to the target set by the latest update. A click goes through toolAction
 * to the target, and the highlight is then set again from the tool the target reports. A change in
 * the options column goes straight to changeStyle. The buttons are kept by tool id, so
 * highlighting, keyboard focus and lookup share one map. The focus group must exist before the
 * grids, because each button takes a copy of it.
 */
#include "app/layout/ToolPalette.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/layout/OptionsBar.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/shell/WindowPlacement.hpp"
#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Tool.hpp"
#include "core/layout/ToolPaletteFrames.hpp"

namespace quova {

namespace {
ToolPalette* instance = nullptr;

Gtk::Widget* hairline() {
  auto* line = Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL);
  line->set_size_request(ToolPaletteFrames::gridWidth, 1);
  return line;
}
}  // namespace

ToolPalette& ToolPalette::shared() {
  if (!instance) instance = new ToolPalette();
  return *instance;
}

bool ToolPalette::exists() { return instance != nullptr; }

ToolPalette::ToolPalette() { build(); }

ToolPalette::~ToolPalette() = default;

void ToolPalette::build() {
  window_ = std::make_unique<Gtk::Window>();
  window_->set_title("Tools");
  Sheet::markPanel(*window_);
  window_->set_resizable(false);
  window_->set_hide_on_close(true);
  window_->add_css_class("quova-tool-palette");
  // Connected ahead of the default handler. Returning false lets that handler run, and it hides
  // the window because hide_on_close is set. The callback waits for an idle turn, so it runs after
  // the hiding, and onClosed is tested again there since it may have been cleared meanwhile.
  window_->signal_close_request().connect(
      [this] {
        if (onClosed) Glib::signal_idle().connect_once([this] { if (onClosed) onClosed(); });
        return false;
      },
      false);
  // The order is worked out when the lambda is called, not here: at this point the button map is
  // still empty. Ids without a button are skipped.
  toolKeys_ = std::make_shared<RovingFocus>([this] {
    std::vector<Gtk::Widget*> out;
    for (const auto& ids : {ToolPaletteFrames::markupGridIds(), ToolPaletteFrames::measureGridIds()})
      for (const auto& id : ids)
        if (auto* b = button(id)) out.push_back(b);
    return out;
  });
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  column->set_margin_top(4);
  column->set_margin_start(8);
  column->set_margin_end(8);
  column->set_margin_bottom(8);
  auto caption = [](const std::string& text) {
    auto* c = Gtk::make_managed<CaptionField>(text);
    c->set_halign(Gtk::Align::START);
    return c;
  };
  auto* markup = grid(ToolPaletteFrames::markupGridIds());
  auto* measure = grid(ToolPaletteFrames::measureGridIds());
  options_ = std::make_unique<OptionsBar>(OptionsBar::Mode::column);
  options_->set_size_request(ToolPaletteFrames::gridWidth, -1);
  options_->onChange = [this](const Json& changes) {
    if (target_.changeStyle) target_.changeStyle(changes);
  };
  auto* first = hairline();
  auto* second = hairline();
  first->set_margin_top(4);
  first->set_margin_bottom(4);
  second->set_margin_top(4);
  second->set_margin_bottom(4);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{caption("Tools"), markup, first, caption("Measure"), measure,
                                                            second, caption("Style"), options_.get()})
    column->append(*w);
  window_->set_child(*column);
}

Gtk::Widget* ToolPalette::grid(const std::vector<std::string>& ids) {
  auto* rows = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, ToolPaletteFrames::gap);
  for (const auto& row : ToolPaletteFrames::gridRows(ids)) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, ToolPaletteFrames::gap);
    for (const auto& id : row) {
      auto tool = Tool::by(id);
      auto* b = Gtk::make_managed<FlatButton>(Symbols::image(tool->symbol, tool->fallback), ToolbarView::toolTip(*tool),
                                              [](FlatButton&) {}, true);
      b->setButtonType(FlatButton::ButtonType::pushOnPushOff);
      b->set_name(id);
      b->set_size_request(ToolPaletteFrames::cell, ToolPaletteFrames::cellHeight);
      b->roving = toolKeys_;
      b->setAccessibilityName(ToolbarView::spokenName(*tool));
      b->signalClicked().connect([this, id](Gdk::ModifierType m) { toolAction(id, m); });
      buttons_[id] = b;
      line->append(*b);
    }
    rows->append(*line);
  }
  return rows;
}

// Null for an id that is in neither grid.
FlatButton* ToolPalette::button(const std::string& id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

// Shift held during the click asks for a sticky tool. Every part of the target is optional, so a
// click with an empty target chooses nothing.
void ToolPalette::toolAction(const std::string& id, Gdk::ModifierType modifiers) {
  const bool sticky = (static_cast<int>(modifiers) & static_cast<int>(Gdk::ModifierType::SHIFT_MASK)) != 0;
  if (target_.chooseTool) target_.chooseTool(id, sticky);
  // The highlight stays on the document's tool until the engine reports the new one.
  if (target_.currentTool) setTool(target_.currentTool());
}

// A tool without a button here turns all of them off.
void ToolPalette::setTool(const std::string& tool) {
  for (auto& [id, b] : buttons_) b->setState(id == tool ? ControlState::on : ControlState::off);
}

void ToolPalette::show(const std::optional<WindowFrame>& near) {
  window_->present();
  // The first call uses up the only placement, even when no frame is given. The window is measured
  // after being presented, height for the natural width.
  if (!placed_) {
    placed_ = true;
    int mw = 0, nw = 0, mh = 0, nh = 0, a = 0, b = 0;
    window_->measure(Gtk::Orientation::HORIZONTAL, -1, mw, nw, a, b);
    window_->measure(Gtk::Orientation::VERTICAL, nw, mh, nh, a, b);
    // Frames run bottom-up; the placement rule's run top-down, so the tops are negated on the way.
    std::optional<ToolPaletteFrames::Rect> win;
    // With a document window whose top edge is at 800, the rule sees a top of -800. If it answers
    // -800 for a palette 300 high, the line below gives 800 - 300 = 500, the palette's bottom
    // edge.
    if (near) win = ToolPaletteFrames::Rect{near->x, -near->maxY(), near->width, near->height};
    auto at = ToolPaletteFrames::firstPlace(win, nw, nh);
    if (near) WindowPlacement::place(*window_, WindowFrame{at.x, -at.y - nh, static_cast<double>(nw), static_cast<double>(nh)});
  }
}

void ToolPalette::hide() { window_->set_visible(false); }

bool ToolPalette::visible() const { return window_->get_visible(); }

// The target is replaced before the options are refilled, so a change they report already reaches
// the new document.
void ToolPalette::update(Target target, const std::string& tool, const Json& selection, const Json& style) {
  target_ = std::move(target);
  setTool(tool);
  options_->update(tool, selection, style, false);
}

}  // namespace quova

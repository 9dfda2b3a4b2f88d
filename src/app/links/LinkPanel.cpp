/*
 * Shows one link record in a column of labels, choices and buttons, and reports the user's changes
 * through the functions it was given. Data comes in through show(), which fills the controls with
 * updating_ set so that their change signals are not taken for edits. Edits go out as a partial
 * spec with border and colour together, and the controls are then left as they are until the next
 * show().
 */
#include "app/links/LinkPanel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/WrapLabel.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {

namespace {
Gdk::RGBA rgba(const Colour& c) {
  Gdk::RGBA out;
  out.set_rgba(c.red, c.green, c.blue, 1.0);
  return out;
}

}  // namespace

// The position in this list is also the row number in the border choice, so show() and borderKey()
// depend on both having the same order. The first entry is the fallback for an unknown key or no
// selection.
const std::vector<std::pair<std::string, std::string>>& LinkPanel::borders() {
  static const std::vector<std::pair<std::string, std::string>> rows = {
      {"none", "No border"}, {"underline", "Underline"}, {"box", "Box"}};
  return rows;
}

LinkPanel::LinkPanel(Actions actions) : actions_(std::move(actions)) {
  const FormStyle style = FormStyle::pane();
  target_ = WrapLabel::make("", 220);
  target_->set_name("link-target");
  {
    Pango::AttrList attrs;
    auto font = Pango::FontDescription();
    // Pango counts font sizes in units of 1/PANGO_SCALE point, so a plain 12 would be almost
    // invisible.
    font.set_size(12 * PANGO_SCALE);
    font.set_weight(Pango::Weight::MEDIUM);
    auto attr = Pango::Attribute::create_attr_font_desc(font);
    attrs.insert(attr);
    target_->set_attributes(attrs);
  }
  note_ = WrapLabel::make("", 220);
  {
    Pango::AttrList attrs;
    auto font = Pango::FontDescription();
    font.set_size(10 * PANGO_SCALE);
    auto attr = Pango::Attribute::create_attr_font_desc(font);
    attrs.insert(attr);
    note_->set_attributes(attrs);
    note_->add_css_class("dim-label");
  }
  border_ = Gtk::make_managed<Gtk::ComboBoxText>();
  for (const auto& [key, title] : borders()) border_->append(key, title);
  // Set before the handler is connected, so that building the panel reports no change.
  border_->set_active(0);
  axLabel(*border_, "Link border");
  border_->signal_changed().connect([this] { borderChanged(); });
  colour_ = Gtk::make_managed<Gtk::ColorButton>();
  colour_->set_use_alpha(false);
  colour_->set_size_request(44, static_cast<int>(style.fieldHeight));
  axLabel(*colour_, "Link colour");
  colour_->signal_color_set().connect([this] { colourChanged(); });
  edit_ = FormKit::button(style, "Edit Link\u2026", [this] {
    if (!updating_ && actions_.edit) actions_.edit();
  });
  follow_ = FormKit::button(style, "Follow", [this] {
    if (!updating_ && actions_.follow) actions_.follow();
  });
  remove_ = FormKit::button(style, "Remove", [this] {
    if (!updating_ && actions_.remove) actions_.remove();
  });

  grid_ = std::make_unique<FormGrid>(style, 2);
  auto* grid = grid_.get();
  grid->row("Border", *border_, FormWidth::full());
  grid->row("Colour", *colour_, FormWidth::natural());
  for (auto* b : {edit_, follow_, remove_}) FormKit::fit(style, *b);
  auto* buttons = FormKit::line(style, {edit_, follow_, remove_});

  view_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  view_->set_halign(Gtk::Align::FILL);
  view_->append(*target_);
  view_->append(*note_);
  // The box already puts 6 between its children, so that much is taken off the margin. With a
  // section spacing of 20 the margin is 10 and the whole gap 16.
  grid->view().set_margin_top(static_cast<int>(style.sectionSpacing - 4) - 6);
  view_->append(grid->view());
  view_->append(*buttons);
}

LinkPanel::~LinkPanel() = default;

void LinkPanel::show(const Json& link) {
  // Setting the border below emits the choice's changed signal at once; without this flag, showing
  // a link would write its border and colour straight back to the engine.
  updating_ = true;
  target_->set_text(json::str(link, "target").value_or(""));
  std::string note;
  // The automatic note wins when a link is both made automatically and placed on a markup. With
  // neither, the note is hidden so that it takes up no room.
  if (json::boolean(link, "auto") == true) note = "Made by Link Sheet References: running it again replaces it unless you edit it.";
  else if (json::str(link, "markup")) note = "On a markup: it moves with it. Ctrl-click the markup to follow.";
  note_->set_text(note);
  note_->set_visible(!note.empty());
  const std::string border = json::str(link, "border").value_or("none");
  // A border key that is not in the list shows as the first row, "No border".
  int index = 0;
  for (std::size_t i = 0; i < borders().size(); ++i)
    if (borders()[i].first == border) index = static_cast<int>(i);
  border_->set_active(index);
  auto colour = Colour::fromHex(json::str(link, "colour").value_or(""));
  // A missing or unreadable colour shows as the theme's accent. Nothing is sent here, but the next
  // border or colour change sends whatever colour the button then shows.
  colour_->set_rgba(rgba(colour ? *colour : Theme::accent()));
  const Json* action = json::object(link, "action");
  // A link whose action is of the kind "other" can be neither edited nor followed, but it can
  // still be removed and restyled. A record without an action counts as an ordinary link.
  const bool other = action && json::str(*action, "kind") == "other";
  edit_->set_sensitive(!other);
  follow_->set_sensitive(!other);
  remove_->set_sensitive(true);
  border_->set_sensitive(true);
  colour_->set_sensitive(true);
  updating_ = false;
}

std::string LinkPanel::borderKey() const {
  const int i = border_->get_active_row_number();
  // The choice reports -1 when no row is active, which gives "none" here.
  return borders()[i >= 0 && i < static_cast<int>(borders().size()) ? static_cast<std::size_t>(i) : 0].first;
}

void LinkPanel::borderChanged() {
  if (updating_ || !actions_.setSelected) return;
  actions_.setSelected({{"border", borderKey()}, {"colour", colourHex()}});
}

void LinkPanel::colourChanged() {
  if (updating_ || !actions_.setSelected) return;
  // A link without a border gets a box in the colour chosen.
  const std::string border = borderKey();
  // "none" goes out as "box", while "underline" and "box" go out unchanged. The border choice
  // itself is not touched, so it shows the box only after the next show().
  actions_.setSelected({{"colour", colourHex()}, {"border", border == "none" ? "box" : border}});
}

std::string LinkPanel::targetText() const { return target_->get_text(); }
std::string LinkPanel::noteText() const { return note_->get_text(); }
bool LinkPanel::noteShown() const { return note_->get_visible(); }
int LinkPanel::borderIndex() const { return border_->get_active_row_number(); }
std::string LinkPanel::colourHex() const { return Painter::colour(colour_->get_rgba()).hex(); }

}  // namespace quova

/*
 * Shows a sheet's spaces as rows of swatch, name field and delete button, with a hint in their
 * place when there are none. show rebuilds every row from the records it is given, and edits and
 * clicks leave through actions_, so the panel changes no space itself. ids_ links each field to
 * its space's id and last known name, which lets nameEdited send a rename once per change.
 */
#include "app/spaces/SpacesPanel.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Theme.hpp"
#include "core/spaces/Spaces.hpp"

namespace quova {

namespace {

// A 10 × 10 swatch with corners of radius 4 in the space's colour.
Gtk::DrawingArea* spacesSwatch(const Colour& colour, double opacity) {
  auto* area = Gtk::make_managed<Gtk::DrawingArea>();
  area->set_content_width(10);
  area->set_content_height(10);
  area->set_valign(Gtk::Align::CENTER);
  // Colour and opacity are captured by value, so a swatch never changes colour; show makes new
  // ones instead.
  area->set_draw_func([colour, opacity](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
    const double r = 4;
    cr->begin_new_sub_path();
    // The arcs run clockwise from the top right corner, and Cairo joins each to the next with a
    // straight side.
    cr->arc(w - r, r, r, -M_PI / 2, 0);
    cr->arc(w - r, h - r, r, 0, M_PI / 2);
    cr->arc(r, h - r, r, M_PI / 2, M_PI);
    cr->arc(r, r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    // The two opacities multiply: a colour with alpha 0.5 drawn at opacity 1 comes out at 0.5.
    Painter::source(cr->cobj(), colour, colour.alpha * opacity);
    cr->fill();
  });
  return area;
}

}  // namespace

SpacesPanel::SpacesPanel(Actions actions) : actions_(std::move(actions)) {
  const auto& style = FormKit::paneStyle();
  // The widgets are managed, so the container that takes the view owns them and the panel keeps
  // plain pointers.
  view_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  view_->set_halign(Gtk::Align::START);
  rows_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  rows_->set_halign(Gtk::Align::START);
  empty_ = Gtk::make_managed<Gtk::Label>(Spaces::emptyHint);
  empty_->set_wrap(true);
  empty_->set_max_width_chars(36);
  empty_->set_xalign(0);
  empty_->set_halign(Gtk::Align::START);
  empty_->add_css_class("dim-label");
  Pango::AttrList small;
  // Pango measures text in 1024ths of a point, so 11 points are passed as 11264.
  auto size = Pango::Attribute::create_attr_size(11 * PANGO_SCALE);
  small.insert(size);
  empty_->set_attributes(small);
  copy_ = Gtk::make_managed<Gtk::Button>("Copy to All Sheets");
  copy_->set_halign(Gtk::Align::START);
  setTooltipText(*copy_, "Put this sheet's spaces on every other sheet, in the same place");
  FormKit::fit(style, *copy_);
  copy_->signal_clicked().connect([this] {
    if (actions_.copy) actions_.copy();
  });
  view_->append(*rows_);
  view_->append(*empty_);
  view_->append(*copy_);
}

SpacesPanel::~SpacesPanel() = default;

void SpacesPanel::show(const std::vector<Json>& spaces, bool readOnly) {
  while (auto* child = rows_->get_first_child()) rows_->remove(*child);
  // Both hold pointers to the widgets just removed, so they must be emptied along with the rows.
  ids_.clear();
  deletes_.clear();
  const auto& style = FormKit::paneStyle();
  for (const Json& space : spaces) {
    const std::string id = json::str(space, "id").value_or("");
    const std::string name = json::str(space, "name").value_or("");
    auto colour = Spaces::colourOf(space);
    // A space without a colour gets the accent colour.
    auto* swatch = spacesSwatch(colour ? Colour::fromHexOrBlack(*colour) : Theme::accent(), 1);

    auto* field = Gtk::make_managed<Gtk::Entry>();
    field->set_text(name);
    field->set_editable(!readOnly);
    field->set_can_focus(!readOnly);
    axLabel(*field, "Space name");
    FormKit::fit(style, *field, FormWidth::fixed(140));
    field->signal_activate().connect([this, field] { nameEdited(*field); });
    auto focus = Gtk::EventControllerFocus::create();
    // Leaving the field finishes an edit just as Return does; nameEdited drops the second of the
    // two.
    focus->signal_leave().connect([this, field] { nameEdited(*field); });
    field->add_controller(focus);
    ids_[field] = {id, name};

    auto* remove = Gtk::make_managed<Gtk::Button>();
    remove->set_icon_name("user-trash-symbolic");
    remove->set_has_frame(false);
    remove->set_name(id);
    axLabel(*remove, "Delete space");
    setTooltipText(*remove, "Delete this space (markups in it lose its name)");
    remove->set_sensitive(!readOnly);
    // The id is captured by value because the loop's copy ends with this pass.
    remove->signal_clicked().connect([this, id] {
      if (actions_.remove) actions_.remove(id);
    });
    deletes_.push_back(remove);

    rows_->append(*FormKit::line(style, {swatch, field, remove}, style.subGap, false));
  }
  // The hint and the copy button exclude each other: an empty sheet has nothing to copy.
  empty_->set_visible(spaces.empty());
  copy_->set_visible(!spaces.empty());
  copy_->set_sensitive(!readOnly);
}

void SpacesPanel::nameEdited(Gtk::Entry& field) {
  auto it = ids_.find(&field);
  // A field no longer listed, or one that is read-only, sends nothing.
  if (it == ids_.end() || !field.get_editable()) return;
  const std::string text = field.get_text();
  // The same name again is no edit (leaving the field after Return, for one).
  if (text == it->second.second) return;
  // Stored before the action is called. After "Hall" becomes "Lobby" with Return, leaving the
  // field compares "Lobby" with "Lobby" and sends no second rename.
  it->second.second = text;
  if (actions_.rename) actions_.rename(it->second.first, text);
}

// Walks the widgets themselves, so the fields come in the order shown; the cast passes over
// swatches and buttons.
std::vector<Gtk::Entry*> SpacesPanel::nameFields() const {
  std::vector<Gtk::Entry*> out;
  for (auto* row = rows_->get_first_child(); row; row = row->get_next_sibling())
    for (auto* w = row->get_first_child(); w; w = w->get_next_sibling())
      if (auto* e = dynamic_cast<Gtk::Entry*>(w)) out.push_back(e);
  return out;
}

// In row order, as show adds one button for each space.
std::vector<Gtk::Button*> SpacesPanel::deleteButtons() const { return deletes_; }

}  // namespace quova

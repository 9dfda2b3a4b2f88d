/*
 * Builds the rows that edit a redaction mark's overlay text and colour, and carries values both
 * ways. show() writes a mark's style into the controls; colourChanged() and textEnded() send the
 * user's changes through changeStyle_. The two directions share updating_, which silences the
 * senders while the controls are filled, and shownText_, which tells an edit from a mere visit to
 * the field. The pop-up and Redaction::colours() must keep the same order, because a colour is
 * looked up by its index.
 */
#include "app/redaction/RedactionPanel.hpp"

#include <algorithm>
#include <cctype>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Theme.hpp"
#include "core/redaction/Redaction.hpp"

namespace quova {

namespace {
constexpr double kRedactionSwatchSide = 12;

std::string redactionUpper(std::string s) {
  std::ranges::transform(s, s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}
}  // namespace

Glib::RefPtr<Gdk::Paintable> RedactionPanel::swatch(const std::string& hex) {
  auto snapshot = Gtk::Snapshot::create();
  const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(kRedactionSwatchSide), static_cast<float>(kRedactionSwatchSide));
  auto cr = snapshot->append_cairo(&bounds);
  // The half-unit inset keeps the 1-wide outline inside the bounds, on the band from 0 to 1. The
  // side is then 12 - 1 = 11, and the right-hand corners are centred at 0.5 + 11 - 2 = 9.5.
  const double inset = 0.5;
  const double side = kRedactionSwatchSide - 2 * inset;
  const double r = 2;
  cr->begin_new_sub_path();
  cr->arc(inset + side - r, inset + r, r, -M_PI / 2, 0);
  cr->arc(inset + side - r, inset + side - r, r, 0, M_PI / 2);
  cr->arc(inset + r, inset + side - r, r, M_PI / 2, M_PI);
  cr->arc(inset + r, inset + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
  Painter::source(cr->cobj(), Colour::fromHexOrBlack(hex));
  cr->fill_preserve();
  Painter::source(cr->cobj(), Theme::borderStrong());
  cr->set_line_width(1);
  cr->stroke();
  // The cairo context is let go before the snapshot is finished, so that its drawing is complete.
  cr.reset();
  const graphene_size_t size = GRAPHENE_SIZE_INIT(static_cast<float>(kRedactionSwatchSide), static_cast<float>(kRedactionSwatchSide));
  // gtk_snapshot_free_to_paintable takes over a reference, so it is given an extra one and the
  // wrapper keeps its own.
  return Glib::wrap(gtk_snapshot_free_to_paintable(GTK_SNAPSHOT(g_object_ref(snapshot->gobj())), &size));
}

RedactionPanel::RedactionPanel(ChangeStyle changeStyle) : changeStyle_(std::move(changeStyle)) {
  text_ = Gtk::make_managed<Gtk::Entry>();
  text_->set_placeholder_text("Overlay text, e.g. REDACTED");
  AppCss::addFont(*text_, 11);
  setTooltipText(*text_, "Written in the middle of each area when the redactions are applied (leave empty for none)");
  axLabel(*text_, std::string("Overlay text"));
  // Enter and leaving the field both end an edit; when one follows the other, the second finds the
  // text equal to shownText_ and sends nothing.
  text_->signal_activate().connect([this] { textEnded(); });
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_leave().connect([this] { textEnded(); });
  text_->add_controller(focus);

  std::vector<PopUpChoice::Item> items;
  for (const auto& c : Redaction::colours()) items.push_back({c.name, c.hex, true, swatch(c.hex)});
  colour_ = Gtk::make_managed<PopUpChoice>(std::move(items), 0);
  AppCss::addFont(*colour_, 11);
  colour_->setAccessibleLabel("Redaction colour");
  setTooltipText(*colour_, "The colour the area is painted when the redactions are applied");
  colour_->onChoose = [this] { colourChanged(); };

  note_ = Gtk::make_managed<Gtk::Label>("Markups \u25B8 Apply Redactions\u2026 removes what lies under the marks and paints their areas.");
  note_->set_wrap(true);
  note_->set_xalign(0);
  note_->set_max_width_chars(28);
  AppCss::addFont(*note_, 10);
  AppCss::addColour(*note_, Theme::Token::textMuted);

  rows_ = {{"redaction", text_}, {"redactionColour", colour_}, {"redactionNote", note_}};
}

void RedactionPanel::show(const Json& style, bool readOnly) {
  updating_ = true;
  shownText_ = json::str(style, "overlayText").value_or("");
  text_->set_text(shownText_);
  const std::string fill = redactionUpper(json::str(style, "fill").value_or("#000000"));
  const auto& table = Redaction::colours();
  auto it = std::ranges::find_if(table, [&](const HotColour& c) { return redactionUpper(c.hex) == fill; });
  // A fill outside the table shows the first colour, and the mark itself is left as it is.
  const std::size_t index = it == table.end() ? 0 : static_cast<std::size_t>(it - table.begin());
  if (colour_->selectedIndex() != index) colour_->choose(index);
  text_->set_sensitive(!readOnly);
  colour_->set_sensitive(!readOnly);
  updating_ = false;
}

void RedactionPanel::colourChanged() {
  const auto index = colour_->selectedIndex();
  const auto& table = Redaction::colours();
  if (updating_ || !index || *index >= table.size() || !changeStyle_) return;
  const std::string& hex = table[*index].hex;
  // The text colour is worked out from the new fill and sent in the same change, so the two stay
  // matched.
  changeStyle_(Json{{"fill", hex}, {"color", Redaction::textColour(hex)}});
}

void RedactionPanel::textEnded() {
  // Leaving the field without a change sends nothing.
  const std::string typed = text_->get_text();
  if (updating_ || !changeStyle_ || typed == shownText_) return;
  // Stored before sending, so that a second call made during the sending finds no change.
  shownText_ = typed;
  changeStyle_(Json{{"overlayText", typed}});
}

}  // namespace quova

/*
 * Builds sample widget trees and hands them to render, which is given one PNG path for each. Two
 * images come from the same option sheet laid out under different form styles, and a third shows a
 * band above three panes. Each builder returns the root widget and reports a focus widget through
 * a reference parameter, set to null here. Widgets are created with Gtk::make_managed, so a parent
 * container takes over their lifetime once they are added to it.
 */
#include "GallerySheets.hpp"

#include "app/foundation/CaptionField.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/InvertDrawingBand.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/foundation/PillButton.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/ThemeText.hpp"

namespace quova::gallery {

namespace {

// Takes the list by value so that callers can pass a braced list, which is then moved into the
// widget rather than copied again here.
PillPopUpButton* popUp(std::vector<std::string> items) {
  auto* p = Gtk::make_managed<PillPopUpButton>();
  p->setItems(std::move(items));
  return p;
}

PillField* pill(const std::string& text) {
  auto* f = Gtk::make_managed<PillField>();
  f->set_text(text);
  return f;
}

// A sample option sheet laid out on `style`: labels, pop-ups, an inline "Distance:" row, pills, a
// caption, a note and the button row.
Gtk::Widget* sampleSheet(const FormStyle& style, Gtk::Widget*& focus) {
  auto* pane = Gtk::make_managed<PaneView>();
  FormGrid grid(style);
  grid.row("Name:", *pill("Level 2 slab"), FormWidth::wide());
  grid.row("Scale:", *popUp({"1/4\" = 1'-0\"", "1/8\" = 1'-0\"", "1:100"}));
  grid.row("Units:", *popUp({"Feet and inches", "Metres"}));
  grid.caption("Measurement", true);
  grid.inlineRow("Offset:", {FormPair("Distance:", *pill("12' 6\""), FormWidth::number()),
                             FormPair("Angle:", *pill("45°"), FormWidth::number())},
                 "offset", true);
  grid.inlineRow("Depth:", {FormPair("Top:", *pill("0\""), FormWidth::number()),
                            FormPair("Bottom:", *pill("8\""), FormWidth::number())},
                 "offset", true);
  auto* colour = Gtk::make_managed<ColourPill>();
  // The result of fromHex is dereferenced without a check, so this literal and the one below must
  // stay parseable colours.
  colour->setColour(*Colour::fromHex("#E5007D"));
  auto* fill = Gtk::make_managed<ColourPill>();
  fill->setColour(Colour::fromHex("#FFD426")->withAlpha(0.5));
  grid.inlineRow("Colours:", {FormPair("Stroke:", *colour), FormPair("Fill:", *fill)});
  auto* combo = Gtk::make_managed<PillComboBox>();
  combo->setItems({"Concrete", "Steel"});
  combo->setText("Concrete");
  grid.row("Material:", *combo, FormWidth::shortWidth());
  grid.section();
  auto* check = Gtk::make_managed<Gtk::CheckButton>("Show in legend");
  grid.value(*check);
  grid.row("Precision:", *popUp({"1/16\"", "1/8\""}), FormWidth::shortWidth());

  // The style name goes into the title so that the two rendered sheets can be told apart.
  auto* title = FormKit::title(style, "Measurement Options (" + style.name + ")");
  auto* note = FormKit::note(style, "Distances are measured along the drawing's calibrated scale.");
  auto* help = FormKit::button(style, "Help", nullptr);
  auto* cancel = FormKit::button(style, "Cancel", nullptr);
  auto* ok = FormKit::button(style, "OK", nullptr);
  // Cancel and OK are passed twice: once as the group that sits apart from Help, and again
  // individually as the last two arguments.
  auto* row = FormKit::buttonRow(style, {help}, {cancel, ok}, cancel, ok);
  // The grid object is a local, but its view stays in the returned tree after this function ends.
  auto* stack = FormKit::sheetStack(style, {title, &grid.view(), note, row}, {row, note});
  FormKit::header(style, *stack, *title);
  pane->setChild(stack);
  // The width hangs on the exact style name: "sheet" gives 520 and any other name gives 340. A
  // height of -1 leaves GTK to use the natural height.
  pane->set_size_request(style.name == "sheet" ? 520 : 340, -1);
  focus = nullptr;
  return pane;
}

Gtk::Widget* panesBoard(Gtk::Widget*& focus) {
  auto* outer = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  auto* band = Gtk::make_managed<BandView>();
  auto* bandRow = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  bandRow->set_margin_start(8);
  bandRow->set_margin_end(8);
  auto* status = Gtk::make_managed<Gtk::Label>();
  status->set_text("A-101 First Floor Plan — 1/4\" = 1'-0\"");
  status->add_css_class("quova-fg-barForeground");
  // The label takes all spare width, which pushes the two buttons to the far end of the band. Zero
  // xalign then keeps the text at the start of that wide label instead of centred.
  status->set_hexpand(true);
  status->set_xalign(0);
  auto* zoom = Gtk::make_managed<PillButton>("125%");
  zoom->setOnBand(true);
  zoom->set_valign(Gtk::Align::CENTER);
  bandRow->append(*status);
  bandRow->append(*InvertDrawingBand::makeBandButton());
  bandRow->append(*zoom);
  band->setChild(bandRow);
  // Three panes of 186 come to 558, so this minimum of 560 keeps band and panes at nearly the same
  // width.
  band->set_size_request(560, 30);

  auto* panes = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 0);
  // Builds one pane with a caption, a selected row and a plain label. An edge of std::nullopt is
  // passed on to PaneView as it is, which the middle pane uses.
  auto makePane = [](std::optional<PaneEdge> edge, bool translucent, const std::string& caption, bool ring) {
    auto* pane = Gtk::make_managed<PaneView>(edge);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
    column->set_margin(10);
    auto* cap = Gtk::make_managed<CaptionField>(caption);
    cap->set_halign(Gtk::Align::START);
    cap->setFocusRing(ring);
    column->append(*cap);
    auto* row = Gtk::make_managed<AccentRowView>();
    auto* text = Gtk::make_managed<Gtk::Label>("A-101 (selected)");
    text->set_margin(4);
    row->append(*text);
    row->setSelected(true);
    column->append(*row);
    auto* plain = Gtk::make_managed<Gtk::Label>("A-102");
    plain->set_xalign(0);
    plain->set_margin_start(10);
    column->append(*plain);
    pane->setChild(column);
    pane->set_size_request(186, 150);
    // Called just for true, so the other panes keep whatever PaneView starts with.
    if (translucent) pane->setTranslucent(true);
    return pane;
  };
  panes->append(*makePane(PaneEdge::right, false, "Sheets", false));
  panes->append(*makePane(std::nullopt, true, "Layers", true));
  panes->append(*makePane(PaneEdge::left, false, "Markups", false));
  outer->append(*band);
  outer->append(*panes);
  focus = nullptr;
  return outer;
}

}  // namespace

bool renderSheets(const std::filesystem::path& out) {
  // The lambda binds the style, since render expects a builder that takes the focus reference
  // alone. panesBoard already has that shape and is passed directly.
  bool ok = render([](Gtk::Widget*& focus) { return sampleSheet(FormStyle::sheet(), focus); }, out / "form-sheet.png");
  // render stands to the left of && so that it runs even after an earlier failure. If the first
  // image fails, the other two are still attempted and the result stays false.
  ok = render([](Gtk::Widget*& focus) { return sampleSheet(FormStyle::pane(), focus); }, out / "form-pane.png") && ok;
  ok = render(panesBoard, out / "panes.png") && ok;
  return ok;
}

}  // namespace quova::gallery

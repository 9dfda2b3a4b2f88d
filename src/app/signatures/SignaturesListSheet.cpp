/*
 * Turns the result of a signature check into a sheet with one row for each listed signature. run()
 * starts the check, and its callback has make() build the sheet and then shows it. Texts, seal
 * symbols and colours come finished from the core's signature functions; build() lays them out and
 * ties OK and Escape to a weak pointer. The widgets it makes are also kept in rows_ and notes_ for
 * the accessors.
 */
#include "app/signatures/SignaturesListSheet.hpp"

#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/signatures/DigitalSign.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/signatures/SignForms.hpp"

namespace quova {

namespace {

// The glyph drawn when the program carries no image of the seal.
std::string signaturesListFallback(const std::string& status) {
  // A status other than the two named, an empty one included, gets the cross, so an unknown
  // verdict is never drawn as valid.
  if (status == "valid") return "\u2713";
  if (status == "untrusted") return "!";
  return "\u2715";
}

void signaturesListTint(Gtk::Widget& widget, const std::string& hex) {
  // The provider is added to this widget's own style context, so `*` colours it and no other
  // widget. One step above the application's priority, it wins over style sheets added at that
  // level. `hex` goes into the CSS as it stands.
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data("* { color: " + hex + "; }");
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

}  // namespace

std::shared_ptr<SignaturesListSheet> SignaturesListSheet::make(Doc& doc, const Json& result) {
  // build() needs a shared_ptr that already owns the sheet: called from the constructor,
  // weak_from_this() would be empty, and OK and Escape would do nothing.
  std::shared_ptr<SignaturesListSheet> sheet(new SignaturesListSheet(doc));
  sheet->build(result);
  return sheet;
}

SignaturesListSheet::SignaturesListSheet(Doc& doc) : PageToolSheet(doc, "Signatures", 540) {}

SignaturesListSheet::~SignaturesListSheet() = default;

SignaturesListSheet* SignaturesListSheet::shown() { return dynamic_cast<SignaturesListSheet*>(PageToolSheet::current()); }

void SignaturesListSheet::run(Doc& doc) {
  // The weak pointer lets the document close before the result arrives; no sheet is shown then.
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  DigitalSign::check(doc, std::nullopt, [weak](Json result) {
    if (auto d = weak.lock()) make(*d, result)->show();
  });
}

void SignaturesListSheet::build(const Json& result) {
  const FormStyle style = FormStyle::sheet();
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto* title = FormKit::title(style, "Signatures");
  std::vector<Gtk::Widget*> views{title}, fill;
  for (const auto& text : signatures::signaturesNotes(result)) {
    auto* note = FormKit::note(style, text);
    notes_.push_back(note);
    views.push_back(note);
    fill.push_back(note);
  }
  for (const auto& record : signatures::listedSignatures(result)) {
    auto text = signatures::signatureRow(
        record, [](double millis) { return unicode::dateText(millis, unicode::DateStyle::mediumDate); });
    Row row;
    row.colour = text.colour;
    row.seal = Gtk::make_managed<Gtk::Image>(Symbols::image(text.symbol, signaturesListFallback(text.status), 20));
    row.seal->set_pixel_size(20);
    row.seal->set_valign(Gtk::Align::START);
    row.seal->set_hexpand(false);
    axHelp(*row.seal, std::string(text.status));
    signaturesListTint(*row.seal, text.colour);
    row.name = Gtk::make_managed<Gtk::Label>(text.name);
    row.name->set_xalign(0);
    row.name->set_single_line_mode(true);
    AppCss::addFont(*row.name, style.fontSize, 700);
    std::string joined;
    for (std::size_t i = 0; i < text.lines.size(); ++i) joined += (i ? "\n" : "") + text.lines[i];
    row.details = Gtk::make_managed<Gtk::Label>(joined);
    row.details->set_xalign(0);
    row.details->set_wrap(true);
    // A natural width of one character leaves the width to the 470 pixel request, so long lines
    // wrap instead of widening the sheet.
    row.details->set_max_width_chars(1);
    row.details->set_size_request(470, -1);
    AppCss::addFont(*row.details, style.fontSize - 1);
    AppCss::addColour(*row.details, Theme::Token::textMuted);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    texts->append(*row.name);
    texts->append(*row.details);
    row.group = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    row.group->append(*row.seal);
    row.group->append(*texts);
    axRole(*row.group, Gtk::Accessible::Role::GROUP);
    axLabel(*row.group, std::string(text.accessibleLabel));
    axHelp(*row.group, std::string(text.accessibleHelp));
    views.push_back(row.group);
    rows_.push_back(row);
  }
  // The handler holds the sheet weakly, as a strong pointer in a button the sheet itself keeps
  // would stop it from being freed.
  ok_ = FormKit::button(style, "OK", [weak] {
    if (auto s = weak.lock()) s->close();
  });
  auto* buttons = FormKit::buttonRow(style, {}, {ok_}, nullptr, ok_);
  views.push_back(buttons);
  fill.push_back(buttons);
  auto* stack = FormKit::sheetStack(style, views, fill);
  FormKit::header(style, *stack, *title);
  // Escape closes the list although it has no Cancel button.
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [weak](guint key, guint, Gdk::ModifierType) {
        if (key != GDK_KEY_Escape) return false;
        if (auto s = weak.lock()) s->close();
        return true;
      },
      false);
  present(*stack, 540);
  window().add_controller(keys);
}

}  // namespace quova

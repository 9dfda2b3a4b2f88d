/*
 * Builds the form for a new stamp inside an alert and turns the answer into a tool chest entry.
 * One sheet exists at a time, owned by a static that show(), shown() and ended() share. show()
 * brings an open sheet forward, explains the lock, or builds a new sheet and begins its alert. The
 * alert's end leads to ended(), which reads the form, gives the sheet up, then stores the entry
 * and hands it to the document's commands.
 */
#include "app/signatures/CreateStampSheet.hpp"

#include <glibmm/main.h>

#include "app/commands/DocCommands.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/standards/Standards.hpp"

namespace quova {

namespace {

// Owner of the one sheet: null before the first show() and again once ended() has moved the sheet
// out.
std::unique_ptr<CreateStampSheet>& createStampOpen() {
  static std::unique_ptr<CreateStampSheet> open;
  return open;
}

// A small square of a colour, with a thin darker edge, for the colour pop-up.
Glib::RefPtr<Gdk::Paintable> createStampSwatch(const std::string& hex) {
  auto pixbuf = Gdk::Pixbuf::create(Gdk::Colorspace::RGB, true, 8, 14, 14);
  const auto c = Colour::fromHex(hex).value_or(Colour{});
  // Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The fill value is
  // packed with red in the top byte and full opacity in the lowest.
  auto byte = [](double v) { return static_cast<guint32>(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
  pixbuf->fill((byte(c.red) << 24) | (byte(c.green) << 16) | (byte(c.blue) << 8) | 0xFF);
  return Gdk::Texture::create_for_pixbuf(pixbuf);
}

}  // namespace

void CreateStampSheet::show(Doc& doc) {
  if (auto* open = shown()) {
    open->alert_->window().present();
    return;
  }
  if (Standards::isLocked(StandardItem::stamps)) {
    doc.alert("The firm\u2019s stamps are locked", Standards::lockTip() + ": use the stamps in Tools \u25B8 Stamps and the Tool Chest.");
    return;
  }
  // Stored before the alert begins, because ended() takes the sheet out of this owner. The reset
  // also drops an earlier sheet that is no longer visible.
  createStampOpen().reset(new CreateStampSheet(doc));
  createStampOpen()->alert_->begin();
  createStampOpen()->title_.grab_focus();
}

CreateStampSheet* CreateStampSheet::shown() {
  auto& open = createStampOpen();
  return open && open->alert_ && open->alert_->window().get_visible() ? open.get() : nullptr;
}

CreateStampSheet::CreateStampSheet(Doc& doc)
    : doc_(doc.weak_from_this()), grid_(std::make_unique<FormGrid>(FormStyle::sheet(), 2)) {
  title_.set_placeholder_text("CHECKED");
  title_.set_activates_default(true);
  subtitle_.set_placeholder_text("Optional, e.g. by {author} on {date}");
  subtitle_.set_activates_default(true);
  grid_->row("Title:", title_, FormWidth::wide());
  grid_->row("Subtitle:", subtitle_, FormWidth::wide());
  // The fields in two lines of three, in the table's order.
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(grid_->style().rowSpacing));
  lines->set_halign(Gtk::Align::START);
  // Starts at 0 and 3, so the lines hold fields 0 to 2 and 3 to 5; Stamps::fields must have at
  // least six entries.
  for (std::size_t first : {std::size_t{0}, std::size_t{3}}) {
    std::vector<FormPair> pairs;
    for (std::size_t i = first; i < first + 3; ++i) {
      fields_[i].set_label(std::string(Stamps::fields[i].title));
      pairs.emplace_back("", fields_[i]);
    }
    lines->append(*grid_->inlineLine(pairs, std::string("fields"), true));
  }
  grid_->tallRow("Fields:", *lines, 12);
  std::vector<PopUpChoice::Item> shapes;
  for (const auto& s : Stamps::shapes) shapes.push_back({std::string(s.title), std::string(s.id)});
  shape_ = Gtk::make_managed<PopUpChoice>(std::move(shapes), 1);
  shape_->setAccessibleLabel("Shape");
  grid_->row("Shape:", *shape_);
  std::vector<PopUpChoice::Item> colours;
  std::optional<std::size_t> red;
  for (const auto& hot : Theme::hot()) {
    if (hot.name == "Yellow") continue;
    // The index is taken in the pop-up's own list, before the push: with Yellow skipped ahead of
    // it, a Red at place 2 of the theme becomes item 1.
    if (hot.name == "Red") red = colours.size();
    colours.push_back({hot.name, hot.hex, true, createStampSwatch(hot.hex)});
  }
  colour_ = Gtk::make_managed<PopUpChoice>(std::move(colours), red);
  colour_->setAccessibleLabel("Colour");
  grid_->row("Colour:", *colour_);

  alert_ = std::make_unique<ListAlert>(&doc.window(), "Create Stamp",
                                       "The stamp joins Tools \u25B8 Stamps and the Tool Chest. Fields are filled in each "
                                       "time it is placed.",
                                       &grid_->sized(), std::vector<std::string>{"Create", "Cancel"}, 1);
  alert_->onEnd = [this](int response) { ended(response); };
}

// Defined here, where FormGrid and ListAlert are complete types, as deleting them through
// unique_ptr needs.
CreateStampSheet::~CreateStampSheet() = default;

Stamps::Form CreateStampSheet::form() const {
  Stamps::Form f;
  f.title = title_.get_text();
  f.subtitle = subtitle_.get_text();
  for (std::size_t i = 0; i < fields_.size(); ++i) f.ticked[i] = fields_[i].get_active();
  f.shape = shape_->selectedIndex();
  if (colour_->selectedIndex()) f.colour = colour_->selectedValue();
  return f;
}

void CreateStampSheet::ended(int response) {
  // Read while the static still owns the sheet. After the next statement shown() answers null and
  // the idle callback holds the sheet; it is a shared_ptr because the slot must be copyable.
  const Stamps::Form typed = form();
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<CreateStampSheet>(std::move(createStampOpen()))] {});
  auto doc = doc_.lock();
  if (response != ListAlert::first || !doc) return;
  auto entry = Stamps::fromForm(typed);
  if (!entry) {
    if (auto display = doc->window().get_display()) display->beep();
    return;
  }
  // The chest is read, extended at its end and written back whole, before the new stamp is armed.
  auto chest = Settings::toolChest();
  chest.push_back(*entry);
  Settings::setToolChest(chest);
  doc->commands().usePreset(*entry);
}

}  // namespace quova

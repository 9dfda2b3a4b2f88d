/*
 * Builds the headers and footers dialog, keeps its live preview current and sends the finished
 * spec to the engine. The widgets hold the state: setForm() writes a form into them, form() reads
 * it back, and spec() turns it into the JSON that both preview and apply use. Edits end in
 * requestPreview(), whose short timer gathers them before runPreview() asks for a picture. The
 * settingUp_ flag mutes the change handlers while the code itself fills the fields. A sheet must
 * come from make(), because build() needs a shared pointer to exist already.
 */
#include "app/doctools/HeaderFooterSheet.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppServices.hpp"
#include "core/compare/OverlayPages.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/pagetools/PageTools.hpp"
#include "core/shell/ProductName.hpp"
#include "core/standards/Standards.hpp"

namespace quova {

namespace HF = HeaderFooter;

namespace {

constexpr const char* kHfNote =
    "{page} {pages} {label} {title} {date} {file}, and {bates} or {bates:000123} for Bates numbers counted over the sheets they go on.";
constexpr int kHfPreviewWidth = 300;
constexpr int kHfPreviewHeight = 230;
// The pause after the last change before a preview is asked for; a new change within it starts the
// wait again.
constexpr unsigned kHfPreviewDelayMs = 200;

// The form stores the index of the chosen item, not its point size, so the order of HF::sizes
// decides what a stored index means.
std::vector<PopUpChoice::Item> hfSizeItems() {
  std::vector<PopUpChoice::Item> items;
  for (int s : HF::sizes) items.push_back({std::to_string(s) + " pt", std::to_string(s)});
  return items;
}

std::vector<PopUpChoice::Item> hfMarginItems() {
  std::vector<PopUpChoice::Item> items;
  for (const auto& m : HF::margins) items.push_back({std::string(m.title), std::to_string(m.points)});
  return items;
}

// The order is fixed: setForm() and form() treat index 1 as drawing into the page content and
// index 0 as markups.
std::vector<PopUpChoice::Item> hfModeItems() {
  return {{std::string(HF::modeTitles[0]), "markups"}, {std::string(HF::modeTitles[1]), "content"}};
}

void hfLabel(Gtk::Widget& w, const std::string& name) { axLabel(w, name); }

}  // namespace

// Built in two steps because weak_from_this() is still empty inside a constructor; handlers
// connected there would never find their sheet.
std::shared_ptr<HeadersSheet> HeadersSheet::make(Doc& doc) {
  std::shared_ptr<HeadersSheet> sheet(new HeadersSheet(doc));
  sheet->build(doc);
  return sheet;
}

HeadersSheet::HeadersSheet(Doc& doc) : PageToolSheet(doc, "Headers & Footers", 760) {}

HeadersSheet::~HeadersSheet() { previewTimer_.disconnect(); }

void HeadersSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  presets_ = Standards::headerPresets();
  // A lock without a preset counts as unlocked, since there would be nothing to fill the form
  // with. This is also what makes presets_[0] valid further down whenever locked_ is true.
  locked_ = Standards::isLocked(StandardItem::headers) && !presets_.empty();
  const Json remembered = PageTools::remembered(doc.app().defaults(), HF::specKey);
  const int count = static_cast<int>(doc.pageCount());

  // Handlers hold the sheet weakly: the sheet owns these widgets, and a strong pointer in their
  // signals would form a cycle that keeps it alive for good.
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Turns a member function into a callback that does nothing once the sheet is gone.
  auto again = [weak](void (HeadersSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<HeadersSheet>(weak.lock())) ((*self).*step)();
    };
  };

  size_ = Gtk::make_managed<PopUpChoice>(hfSizeItems(), 3);
  margin_ = Gtk::make_managed<PopUpChoice>(hfMarginItems(), 1);
  mode_ = Gtk::make_managed<PopUpChoice>(hfModeItems(), 0);
  for (auto* popup : {size_, margin_, mode_}) popup->onChoose = again(&HeadersSheet::requestPreview);
  size_->setAccessibleLabel("Text size");
  margin_->setAccessibleLabel("Margin");
  mode_->setAccessibleLabel("Put them");
  setTooltipText(*mode_, "Markups go on layer Header/Footer and can be edited or removed; drawn into the page they print everywhere and are removed only by " +
                          std::string(ProductName::display));

  for (std::size_t i = 0; i < zones_.size(); ++i) {
    auto& field = zones_[i];
    const std::string name = HF::placeholder(HF::zones[i]);
    field.set_placeholder_text(name);
    hfLabel(field, name);
    // A zone becomes the macros' target once it is edited (the keyboard starts in the first one).
    field.signal_changed().connect([weak, i] {
      auto self = std::static_pointer_cast<HeadersSheet>(weak.lock());
      // Without the settingUp_ check, filling the form would make the last zone the macro target
      // although the user had edited none.
      if (!self || self->settingUp_) return;
      self->lastZone_ = i;
      self->requestPreview();
    });
  }
  for (auto* field : {&batesStart_, &batesDigits_, &batesPrefix_, &batesSuffix_})
    field->signal_changed().connect(again(&HeadersSheet::requestPreview));
  for (auto* field : {&from_, &to_})
    field->signal_changed().connect([weak] {
      auto self = std::static_pointer_cast<HeadersSheet>(weak.lock());
      if (!self || self->settingUp_) return;
      // Typing a sheet number selects the range option, so the number isn't ignored because "all"
      // was still active. The check above keeps setForm() from switching the option this way.
      self->some_.set_active(true);
      self->requestPreview();
    });
  hfLabel(from_, "From sheet");
  hfLabel(to_, "To sheet");
  hfLabel(batesStart_, "Bates start");
  hfLabel(batesDigits_, "Bates digits");
  hfLabel(batesPrefix_, "Bates prefix");
  hfLabel(batesSuffix_, "Bates suffix");
  // Grouping makes the two buttons exclusive, so either choice toggles all_ and one handler on it
  // covers both.
  some_.set_group(all_);
  all_.set_active(true);
  all_.signal_toggled().connect(again(&HeadersSheet::requestPreview));

  // The macro pull-down: "Insert", then one item per macro.
  auto menu = Gio::Menu::create();
  auto actions = Gio::SimpleActionGroup::create();
  for (std::size_t i = 0; i < HF::macros.size(); ++i) {
    // The index makes the action name: item 0 is "macro0" in the group and "hf.macro0" in the
    // menu. The "hf" prefix must match the one given to insert_action_group.
    const std::string action = "macro" + std::to_string(i);
    menu->append(std::string(HF::macros[i].title), "hf." + action);
    actions->add_action(action, [weak, i] {
      if (auto self = std::static_pointer_cast<HeadersSheet>(weak.lock())) self->insertMacro(i);
    });
  }
  macroButton_.set_label("Insert");
  macroButton_.set_menu_model(menu);
  macroButton_.insert_action_group("hf", actions);
  hfLabel(macroButton_, "Insert a macro");

  // A locked form starts from an empty spec with the first preset loaded over it, so remembered
  // values can't show through. An unlocked one starts from what was remembered.
  setForm(locked_ ? HF::load(HF::fromSpec(Json::object(), count), json::object(presets_[0], "spec") ? *json::object(presets_[0], "spec") : Json::object())
                  : HF::fromSpec(remembered, count));

  grid_ = std::make_unique<FormGrid>(style, 2);
  if (!presets_.empty()) {
    std::vector<PopUpChoice::Item> items;
    // Without a lock the list starts with "Custom", which moves each preset down by one;
    // presetChosen() takes that extra row off again. Under a lock the presets are the only
    // choices.
    presetCustom_ = !locked_;
    if (presetCustom_) items.push_back({"Custom", ""});
    for (const auto& p : presets_) items.push_back({json::str(p, "name").value_or("Preset"), ""});
    preset_ = Gtk::make_managed<PopUpChoice>(items, 0);
    preset_->setAccessibleLabel("Preset");
    preset_->onChoose = again(&HeadersSheet::presetChosen);
    setTooltipText(*preset_, locked_ ? Standards::lockTip()
                                      : "The firm's presets (" + Standards::sourceName().value_or("firm profile") + ")");
    grid_->row("Preset:", *preset_, FormWidth::natural());
    grid_->section();
  }
  std::vector<FormPair> captions;
  for (const char* t : {"Left", "Centre", "Right"}) captions.push_back(FormPair("", *FormKit::caption(style, t), FormWidth::shortWidth()));
  grid_->inlineRow("", captions, std::string("zones"));
  // Zones 0 to 2 are the header from left to right, 3 to 5 the footer. HF::zones supplies the
  // field names by the same index, so both must keep this order.
  grid_->inlineRow("Header:", {FormPair("", zones_[0], FormWidth::shortWidth()), FormPair("", zones_[1], FormWidth::shortWidth()),
                               FormPair("", zones_[2], FormWidth::shortWidth())},
                   std::string("zones"));
  grid_->inlineRow("Footer:", {FormPair("", zones_[3], FormWidth::shortWidth()), FormPair("", zones_[4], FormWidth::shortWidth()),
                               FormPair("", zones_[5], FormWidth::shortWidth())},
                   std::string("zones"));
  grid_->section();
  grid_->row("Macros:", macroButton_, FormWidth::natural());
  grid_->inlineRow("Text:", {FormPair("", *size_), FormPair("Margin", *margin_)});
  grid_->section();
  grid_->inlineRow("Bates:", {FormPair("start", batesStart_, FormWidth::number()), FormPair("digits", batesDigits_, FormWidth::number())},
                   std::string("bates"));
  grid_->inlineRow("", {FormPair("prefix", batesPrefix_, FormWidth::number()), FormPair("suffix", batesSuffix_, FormWidth::number())},
                   std::string("bates"));
  grid_->section();
  grid_->inlineRow("Apply to:", {FormPair("", all_), FormPair::view(&some_, from_, FormWidth::number()), FormPair("to", to_, FormWidth::number())});
  grid_->row("Put them:", *mode_, FormWidth::natural());
  grid_->section();
  auto* note = FormKit::note(style, kHfNote);
  note->set_wrap(true);
  note->set_max_width_chars(60);
  grid_->span(*note, true);

  preview_.set_content_fit(Gtk::ContentFit::CONTAIN);
  preview_.set_size_request(kHfPreviewWidth, kHfPreviewHeight);
  preview_.set_can_shrink(true);
  preview_.add_css_class("frame");
  hfLabel(preview_, "Preview of the first sheet");
  auto* previewColumn = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.captionSpacing));
  previewColumn->append(*FormKit::caption(style, "Preview"));
  previewColumn->append(preview_);
  previewColumn->set_valign(Gtk::Align::START);
  auto* side = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.sectionSpacing + style.gutter));
  auto& gridView = grid_->sized();
  gridView.set_valign(Gtk::Align::START);
  side->append(gridView);
  side->append(*previewColumn);

  auto* cancelButton = FormKit::button(style, "Cancel", again(&HeadersSheet::cancel));
  auto* applyButton = FormKit::button(style, "Apply", again(&HeadersSheet::apply));
  applyButton->add_css_class("suggested-action");
  auto* buttons = FormKit::buttonRow(style, {}, {cancelButton, applyButton}, cancelButton, applyButton);
  auto* title = FormKit::title(style, "Headers & Footers");
  auto* stack = FormKit::sheetStack(style, {title, side, buttons}, {side, buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 760);

  // A lock covers texts, macros, size, margin, placement and Bates fields. The preset list and the
  // choice of sheets stay usable, so a locked user can still switch presets or limit the range.
  if (locked_) {
    for (auto& field : zones_) field.set_sensitive(false);
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&macroButton_, size_, margin_, mode_, &batesStart_, &batesDigits_, &batesPrefix_, &batesSuffix_}) {
      w->set_sensitive(false);
      setTooltipText(*w, Standards::lockTip());
    }
    for (auto& field : zones_) setTooltipText(field, Standards::lockTip());
  }
}

void HeadersSheet::setForm(const HF::Form& f) {
  // Set for the whole fill, since each set_text() and choose() can fire a change handler.
  // Otherwise from_ and to_ would switch a form for all sheets to a range, and previews would be
  // asked for from a half-filled form.
  settingUp_ = true;
  for (std::size_t i = 0; i < zones_.size(); ++i) zones_[i].set_text(f.texts[i]);
  size_->choose(f.size);
  margin_->choose(f.margin);
  mode_->choose(f.content ? 1 : 0);
  (f.range ? some_ : all_).set_active(true);
  from_.set_text(f.from);
  to_.set_text(f.to);
  batesStart_.set_text(f.batesStart);
  batesDigits_.set_text(f.batesDigits);
  batesPrefix_.set_text(f.batesPrefix);
  batesSuffix_.set_text(f.batesSuffix);
  settingUp_ = false;
}

HF::Form HeadersSheet::form() const {
  HF::Form f;
  for (std::size_t i = 0; i < zones_.size(); ++i) f.texts[i] = zones_[i].get_text();
  // With nothing selected, size and margin fall back to 3 and 1, the same indices the lists are
  // created with.
  f.size = size_->selectedIndex().value_or(3);
  f.margin = margin_->selectedIndex().value_or(1);
  // An empty selection compares unequal to 1, so it counts as markups.
  f.content = mode_->selectedIndex() == 1;
  f.range = some_.get_active();
  f.from = from_.get_text();
  f.to = to_.get_text();
  f.batesStart = batesStart_.get_text();
  f.batesDigits = batesDigits_.get_text();
  f.batesPrefix = batesPrefix_.get_text();
  f.batesSuffix = batesSuffix_.get_text();
  return f;
}

Json HeadersSheet::spec() const {
  auto doc = document();
  // The page count falls back to 1 when the document has gone, so a spec can still be made.
  return HF::spec(form(), doc ? static_cast<int>(doc->pageCount()) : 1);
}

void HeadersSheet::show(bool demo) {
  if (!document()) return;
  // Defaults are applied to the current form, and only without a lock, so a locked preset is shown
  // exactly as loaded.
  if (!locked_) setForm(HF::withDefaults(form(), demo));
  PageToolSheet::show();
  requestPreview();
}

void HeadersSheet::insertMacro(std::size_t index) {
  // The index comes from the menu action; one beyond the table is ignored.
  if (index >= HF::macros.size()) return;
  const std::string token(HF::macros[index].token);
  Gtk::Entry& target = zones_[HF::macroTarget(lastZone_)];
  if (target.has_focus()) {
    target.delete_selection();
    int at = target.get_position();
    // The length is in bytes while `at` counts characters. insert_text() moves `at` past the new
    // text, so a six-character token inserted at 4 leaves it at 10, and the cursor is set there.
    target.insert_text(token, static_cast<int>(token.size()), at);
    target.set_position(at);
  } else {
    target.set_text(target.get_text() + token);
  }
  requestPreview();
}

void HeadersSheet::presetChosen() {
  if (!preset_ || settingUp_) return;
  const auto chosen = preset_->selectedIndex();
  if (!chosen) return;
  const std::size_t offset = presetCustom_ ? 1 : 0;
  // With "Custom" in the list, row 0 is below the offset and leaves the form as it is, while row 2
  // gives presets_[1]. The upper check keeps the index inside the presets.
  if (*chosen < offset || *chosen - offset >= presets_.size()) return;
  const Json* s = json::object(presets_[*chosen - offset], "spec");
  // The preset is loaded over the current form; one without a "spec" object is treated as an empty
  // spec.
  setForm(HF::load(form(), s ? *s : Json::object()));
  requestPreview();
}

void HeadersSheet::requestPreview() {
  if (settingUp_) return;
  // Dropping the pending timer first means a run of quick edits gives one preview: changes at 0,
  // 100 and 180 ms lead to a single request at about 380 ms.
  previewTimer_.disconnect();
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  previewTimer_ = Glib::signal_timeout().connect(
      [weak] {
        if (auto self = std::static_pointer_cast<HeadersSheet>(weak.lock())) self->runPreview();
        // False ends the timer after one call; true would ask for a preview every 200 ms.
        return false;
      },
      kHfPreviewDelayMs);
}

void HeadersSheet::runPreview() {
  auto doc = document();
  if (!doc) return;
  // Each request takes a new turn number, and a reply is shown only while its number is still the
  // current one. A slow reply to an older form therefore can't replace a newer picture.
  const auto turn = turns_.next();
  // This callback holds the sheet strongly, so the sheet lives at least until the engine has
  // answered or the callback is dropped.
  auto self = std::static_pointer_cast<HeadersSheet>(shared_from_this());
  doc->pageAsync("return await window.quova.headers.preview(spec, 600)", Json{{"spec", spec()}},
                 [self, turn](std::optional<Json> value, std::optional<std::string> error) {
                   if (error || !self->turns_.current(turn)) return;
                   self->showPreview(value);
                 });
}

void HeadersSheet::showPreview(const std::optional<Json>& value) {
  // A reply that isn't a string, or doesn't decode to bytes, leaves the last picture in place.
  if (!value || !value->is_string()) return;
  auto bytes = OverlayPages::dataUrlBytes(value->get<std::string>());
  if (!bytes) return;
  try {
    preview_.set_paintable(Gdk::Texture::create_from_bytes(Glib::Bytes::create(bytes->data(), bytes->size())));
  } catch (const Glib::Error&) {
    // Bytes that aren't a readable image clear the preview instead of leaving a picture of an
    // earlier form.
    preview_.set_paintable({});
  }
  // Moved only after the texture has been made, because the lines above still read from `bytes`.
  previewBytes_ = std::move(*bytes);
  ++previewsShown_;
}

void HeadersSheet::apply() {
  auto doc = document();
  if (!doc) return;
  // Read before close(), while the widgets still hold the user's values.
  const Json s = spec();
  PageTools::remember(doc->app().defaults(), HF::specKey, [&] {
    Json kept = s;
    // The sheet selection isn't remembered, because it belongs to this document; the engine still
    // gets the full spec, as only the copy loses the key.
    kept.erase("pages");
    return kept;
  }(), doc->app().devMode());
  previewTimer_.disconnect();
  close();
  doc->pageAsync("return await window.quova.headers.apply(spec)", Json{{"spec", s}},
                 whileAlive(doc->weak_from_this(), [](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                   if (error) return DocTools::alert(d, "Couldn't add the headers and footers", *error);
                   // A string answer is printed as it is, without JSON quotes; other values are
                   // dumped, and no value gives an empty text.
                   const std::string said = value && value->is_string() ? value->get<std::string>() : value ? value->dump() : "";
                   std::fprintf(stderr, "[headers] applied %s\n", said.c_str());
                   std::fflush(stderr);
                 }));
}

void HeadersSheet::cancel() {
  previewTimer_.disconnect();
  close();
}

void HeadersSheet::removeFrom(Doc& doc) {
  doc.pageAsync("return await window.quova.headers.remove()", Json::object(),
                whileAlive(doc.weak_from_this(), [](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                  if (error) return DocTools::alert(d, "Couldn't remove the headers and footers", *error);
                  // A successful removal ends quietly. The message below appears only when the
                  // engine's answer says nothing was removed.
                  if (HF::removed(DocTools::parse(value))) return;
                  DocTools::alert(d, "No headers or footers",
                                  "This document has no headers or footers that " + std::string(ProductName::display) + " added.");
                }));
}

}  // namespace quova

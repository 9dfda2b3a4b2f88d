/*
 * Crops sheets by margins or to a size, with a third mode that needs neither. Edits to the fields,
 * mode and units end in refresh, which enables Crop only while something of the current sheet
 * would be left. crop sends the edit to the engine. draw instead saves the choices, closes the
 * sheet and arms the crop tool; when the drawing ends, drawn or cancelled opens a new sheet, and
 * its build takes the saved choices up. unit_ and lengths_ must change together, since the field
 * texts are read through them.
 */
#include "app/pagetools/CropSheet.hpp"

#include <algorithm>
#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/pagetools/PaperChoices.hpp"

namespace quova {

namespace {
constexpr const char* kCropSheetNote =
    "The crop sets what each sheet shows and prints (its crop box). Markups stay where they are on the sheet; Edit \u25B8 Undo or "
    "Remove the crop brings the rest back.";
constexpr const char* kCropNothingTip = "These margins or this size leave nothing of the sheet";
// Both arrays follow the order of fields_: 0 to 3 are the margins, 4 and 5 the size. build indexes
// all three with the same number, so a new order has to be made in each of them and in the grid
// rows.
constexpr std::array<const char*, 6> kCropFieldNames{"Top margin", "Bottom margin", "Left margin", "Right margin", "Width", "Height"};
constexpr std::array<const char*, 6> kCropFieldSubs{"top", "bottom", "left", "right", "width", "height"};
}  // namespace

std::shared_ptr<CropSheet> CropSheet::make(Doc& doc, std::vector<PageTools::Frame> frames, std::optional<Json> margins,
                                           std::optional<long long> page, bool restore) {
  std::shared_ptr<CropSheet> sheet(new CropSheet(doc));
  // Set before build, which passes the frames on to work out the opening state and, through
  // refresh, tests the crop against them.
  sheet->frames_ = std::move(frames);
  sheet->build(doc, std::move(margins), page, restore);
  return sheet;
}

CropSheet::CropSheet(Doc& doc) : PageToolSheet(doc, "Crop Pages", 480) {}

CropSheet::~CropSheet() = default;

void CropSheet::build(Doc& doc, std::optional<Json> margins, std::optional<long long> page, bool restore) {
  const FormStyle style = FormStyle::sheet();
  CropPages::OpenInput in;
  in.remembered = PageTools::remembered(doc.app().defaults(), CropPages::kOptionsKey);
  // Whatever opens the dialog uses the saved draw choices up.
  in.taken = CropPages::takeDraw();
  in.margins = std::move(margins);
  in.page = page;
  in.restore = restore;
  in.frames = frames_;
  in.current = doc.pageIndex();
  // Weighs what was remembered, what a drawing saved and what the caller passed, and settles the
  // mode, unit, field values and sheet scope the dialog opens with.
  const CropPages::Opening open = CropPages::opening(in);
  unit_ = open.unit;

  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto again = [weak](void (CropSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<CropSheet>(weak.lock())) ((*self).*step)();
    };
  };

  // A named local, because the scope input holds just a pointer to it and it has to last until
  // sheetScope has returned.
  const Json pages(doc.pages());
  PageTools::ScopeInput scope;
  scope.pages = &pages;
  scope.count = doc.pageCount();
  scope.currentSheet = doc.pageIndex();
  scope.selection = doc.sidebar().selectedSheets();
  scope.remembered = open.scopeRemembered;
  scope.keep = open.scopeKeep;
  scope.page = open.page;
  sheets_ = PageTools::sheetScope(scope);
  scope_ = PageToolsActions::scopeChoice(sheets_, "Apply to");

  std::vector<PopUpChoice::Item> modes;
  for (const auto& m : CropPages::modes()) modes.push_back({std::string(m.title), std::string(m.key)});
  // The position in this menu is the mode number that mode() returns, so the order of
  // CropPages::modes() has to match the 0, 1 and 2 tested in changed. The units menu works the
  // same way with unit_.
  how_ = Gtk::make_managed<PopUpChoice>(std::move(modes), static_cast<std::size_t>(open.mode));
  how_->setAccessibleLabel("Crop");
  std::vector<PopUpChoice::Item> unitItems;
  for (const auto& u : CropPages::units()) unitItems.push_back({std::string(u.name), std::string(u.name)});
  units_ = Gtk::make_managed<PopUpChoice>(std::move(unitItems), static_cast<std::size_t>(open.unit));
  units_->setAccessibleLabel("Units");
  lengths_ = CropPages::FieldLengths(open.fields, unit_);
  const auto& shown = lengths_.shown();
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // The text goes in before the changed signal is connected, so filling the fields doesn't call
    // refresh for each of them.
    fields_[i].set_text(shown[i]);
    axLabel(fields_[i], std::string(kCropFieldNames[i]));
    fields_[i].signal_changed().connect(again(&CropSheet::refresh));
    fields_[i].signal_activate().connect(again(&CropSheet::crop));
  }
  how_->onChoose = again(&CropSheet::changed);
  units_->onChoose = again(&CropSheet::unitsChanged);

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Apply to:", *scope_, FormWidth::natural());
  grid_->row("Crop:", *how_, FormWidth::natural());
  grid_->section();
  auto pair = [&](std::size_t i) { return FormPair(kCropFieldSubs[i], fields_[i], FormWidth::number()); };
  const auto top = grid_->inlineRow("Margins:", {pair(0), pair(1)}, std::string("margins"));
  const auto sides = grid_->inlineRow("", {pair(2), pair(3)}, std::string("margins"));
  const auto size = grid_->inlineRow("Size:", {pair(4), pair(5)}, std::string("margins"));
  // The cells of both margin rows go into one list, so that changed can show or hide them
  // together; the size row has its own.
  marginRows_ = top.row->cells();
  marginRows_.insert(marginRows_.end(), sides.row->cells().begin(), sides.row->cells().end());
  sizeRow_ = size.row->cells();
  grid_->row("Units:", *units_, FormWidth::natural());

  draw_ = FormKit::button(style, "Draw on Sheet", again(&CropSheet::draw));
  setTooltipText(*draw_, "Drag a rectangle over the sheet; this sheet comes back with the margins it leaves");
  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  crop_ = FormKit::button(style, "Crop", again(&CropSheet::crop));
  auto* buttons = FormKit::buttonRow(style, {draw_}, {cancel, crop_}, cancel, crop_);
  auto* title = FormKit::title(style, "Crop Pages");
  auto* note = FormKit::note(style, kCropSheetNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 480);
  // Hides the rows the opening mode doesn't use and gives the Crop button its first state; crop_
  // has to exist by now, or refresh would return without doing anything.
  changed();
  if (open.restoring) std::fprintf(stderr, "%s\n", CropPages::backLine(open, sheets_.key()).c_str());
}

// No selection counts as mode 0, the margins.
int CropSheet::mode() const { return static_cast<int>(how_->selectedIndex().value_or(0)); }

std::array<std::string, 6> CropSheet::texts() const {
  std::array<std::string, 6> out;
  for (std::size_t i = 0; i < fields_.size(); ++i) out[i] = fields_[i].get_text().raw();
  return out;
}

CropPages::Fields CropSheet::read() const { return lengths_.read(texts()); }

Json CropSheet::spec() const { return CropPages::spec(mode(), read()); }

void CropSheet::changed() {
  // Mode 0 shows the margins and mode 1 the size; mode 2 hides both and disables the units, as
  // there is no length left to enter.
  for (auto* cell : marginRows_) cell->set_visible(mode() == 0);
  for (auto* cell : sizeRow_) cell->set_visible(mode() == 1);
  units_->set_sensitive(mode() != 2);
  refresh();
}

void CropSheet::unitsChanged() {
  const int to = static_cast<int>(units_->selectedIndex().value_or(0));
  // The texts are read while they are still in the old unit, and all six are converted before any
  // field is overwritten.
  const auto converted = lengths_.convert(texts(), to);
  unit_ = to;
  // Setting a text can fire the changed signal and run refresh with some fields still in the old
  // unit; the call after the loop judges the full set.
  for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i].set_text(converted[i]);
  refresh();
}

void CropSheet::refresh() {
  // The field handlers are connected before build creates the button, so a call that comes too
  // early is ignored.
  if (!crop_) return;
  auto doc = document();
  const long long current = doc ? doc->pageIndex() : 0;
  // The test uses the current sheet's frame. An index outside the list, such as 3 with three
  // frames, gets a default frame instead of reading past the end.
  const PageTools::Frame frame = current >= 0 && current < static_cast<long long>(frames_.size()) ? frames_[current] : PageTools::Frame{};
  const bool nothing = CropPages::leavesNothing(mode(), read(), frame);
  crop_->set_sensitive(!nothing);
  setTooltipText(*crop_, nothing ? kCropNothingTip : "");
}

void CropSheet::crop() {
  auto doc = document();
  // Return in a field calls this directly and not through the button, so the button's state is
  // tested here as well; otherwise Return would send a crop that leaves nothing.
  if (!doc || !crop_->get_sensitive()) return;
  PageTools::SheetScope scope = sheets_;
  // sheets_ keeps the scope as the dialog opened, so the menu's present choice is put into a copy.
  // The menu values must be numbers written as text, because stoi throws on anything else; with no
  // selection the opening tag stays.
  if (auto tag = scope_->selectedValue(); !tag.empty()) scope.tag = std::stoi(tag);
  const Json s = spec();
  PageTools::remember(doc->app().defaults(), CropPages::kOptionsKey, CropPages::options(mode(), unit_, scope.key(), read()),
                      doc->app().devMode());
  // The sheet indexes, like the spec above, are worked out before the sheet closes, so the
  // operation doesn't depend on its fields.
  const auto pages = scope.indexes();
  close();
  PageToolsActions::pageOperation(*doc, "cropPages", "return await window.quova.cropPages(pages, spec)", Json{{"pages", pages}, {"spec", s}},
                                  ResizePages::keptSelection(doc->sidebar().selectedSheets(), doc->pageIndex()));
}

void CropSheet::draw() {
  auto doc = document();
  if (!doc) return;
  PageTools::SheetScope scope = sheets_;
  if (auto tag = scope_->selectedValue(); !tag.empty()) scope.tag = std::stoi(tag);
  // Saved before close, while the menus and fields can still be read. The unit is stored by name
  // and the scope by key, together with its current sheet, the mode and the lengths.
  CropPages::saveDraw({CropPages::unitName(unit_), scope.key(), scope.current, mode(), read()});
  close();
  doc->call("window.quova.setTool('crop', {sticky: false})");
}

void CropSheet::drawn(Doc& doc, const Json& message) {
  const Json* rect = json::array(message, "rect");
  // A message without a rectangle, or with anything but numbers in it, is dropped and no dialog
  // opens.
  if (!rect || !std::all_of(rect->begin(), rect->end(), [](const Json& v) { return v.is_number(); })) return;
  // Without a page index in the message, the drawing is taken to be on the current sheet.
  const long long page = json::integer(message, "pageIndex").value_or(doc.pageIndex());
  doc.pageAsync("return window.quova.cropMargins(page, rect)", Json{{"page", page}, {"rect", *rect}},
                whileAlive(doc.weak_from_this(), [page](Doc& d, std::optional<Json> value, std::optional<std::string>) {
                  // An answer that can't be read opens the dialog with no margins.
                  Json margins = Json::object();
                  // The engine's answer may be JSON in a string or an object already. Text that
                  // can't be parsed gives an empty object.
                  if (value && value->is_string()) margins = json::parse(value->get<std::string>()).value_or(Json::object());
                  else if (value && value->is_object()) margins = *value;
                  // Parsed text can still be something other than an object, such as [1, 2]; that
                  // too becomes an empty object.
                  if (!margins.is_object()) margins = Json::object();
                  // The frames are fetched anew for the new dialog, and the margins and page are
                  // captured by value because this function has returned by the time they are
                  // used.
                  PageToolsActions::prepare(d, [margins, page](Doc& d2, std::vector<PageTools::Frame> frames) {
                    CropSheet::make(d2, std::move(frames), margins, page)->show();
                  });
                }));
}

void CropSheet::cancelled(Doc& doc) {
  const bool pending = CropPages::drawPending();
  std::fprintf(stderr, "[pagetools] crop drawing cancelled%s\n", pending ? " (Draw on Sheet: the Crop sheet comes back)" : "");
  // The dialog comes back only if the drawing was started from it, and not on top of another sheet
  // the document shows.
  if (!pending || doc.showsSheet()) return;
  PageToolsActions::prepare(doc, [](Doc& d, std::vector<PageTools::Frame> frames) {
    // No margins or page are passed, as nothing was drawn; the restore flag tells build to open
    // with the choices draw saved.
    CropSheet::make(d, std::move(frames), std::nullopt, std::nullopt, true)->show();
  });
}

void CropSheet::drawBox(Doc& doc) {
  // Drops choices left by an earlier Draw on Sheet, so that cancelling this drawing doesn't bring
  // the dialog back.
  CropPages::forgetDraw();
  // Chosen again while the crop tool is armed, it goes back to Select.
  doc.call(doc.tool() == "crop" ? "window.quova.setTool('select', {sticky: false})" : "window.quova.setTool('crop', {sticky: false})");
}

}  // namespace quova

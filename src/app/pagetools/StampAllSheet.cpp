/*
 * Places one stamp on many sheets with a single script call. build() gathers the stamps into
 * `items_`, a list whose indexes are also the indexes of the stamp pop-up, and sets the starting
 * choices. changed() then keeps the position, margin and Apply button in line with the chosen
 * stamp. apply() remembers the choices, closes the dialog and sends the request, and the answer is
 * handled on the document alone.
 */
#include "app/pagetools/StampAllSheet.hpp"

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/compare/CompareSwatch.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/signatures/Stamps.hpp"

namespace quova {

namespace {
constexpr const char* kStampAllNote =
    "Each sheet gets its own copy, an ordinary stamp markup with its sheet\u2019s name and number filled in. Edit \u25B8 Undo removes "
    "them all.";

// The items keep the order of StampAll::positions(), so an index in the pop-up is an index in that
// table. Whether an item can be chosen is fixed when the list is made, which is why changed()
// makes a new one.
std::vector<PopUpChoice::Item> stampAllPositionItems(bool selectedChosen) {
  std::vector<PopUpChoice::Item> out;
  for (std::size_t i = 0; i < StampAll::positions().size(); ++i)
    out.push_back({std::string(StampAll::positions()[i].title), std::string(StampAll::positions()[i].key),
                   StampAll::positionEnabled(i, selectedChosen)});
  return out;
}
}  // namespace

// build() takes weak pointers to the dialog, so a shared pointer must own it first.
std::shared_ptr<StampAllSheet> StampAllSheet::make(Doc& doc) {
  std::shared_ptr<StampAllSheet> sheet(new StampAllSheet(doc));
  sheet->build(doc);
  return sheet;
}

StampAllSheet::StampAllSheet(Doc& doc) : PageToolSheet(doc, "Apply Stamp to Every Sheet", 480) {}

StampAllSheet::~StampAllSheet() = default;

void StampAllSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), StampAll::kOptionsKey);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto again = [weak](void (StampAllSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<StampAllSheet>(weak.lock())) ((*self).*step)();
    };
  };

  // The selection on the drawing is read once, as the dialog is built. Selecting another stamp
  // later doesn't change the list.
  const auto selected = StampAll::selectedStamp(doc.markups(), doc.selection());
  items_ = StampAll::stampItems(selected, Stamps::library(), Stamps::custom(Settings::toolChest()));
  const StampAll::Start first = StampAll::start(items_, selected.has_value(), remembered);

  const Json pages(doc.pages());
  PageTools::ScopeInput in;
  in.pages = &pages;
  in.count = doc.pageCount();
  in.currentSheet = doc.pageIndex();
  in.selection = doc.sidebar().selectedSheets();
  // No remembered scope is passed in here, and apply() stores none, so an earlier choice of sheets
  // doesn't carry over.
  in.offerThis = false;
  in.all = true;
  sheets_ = PageTools::sheetScope(in);
  scope_ = PageToolsActions::scopeChoice(sheets_, "Sheets");

  std::vector<PopUpChoice::Item> stamps;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The colour is looked up as entry, style, stroke. If a step is missing, the item simply gets
    // no picture.
    const Json* entry = json::object(items_[i].source, "entry");
    const Json* look = entry ? json::object(*entry, "style") : nullptr;
    auto colour = look ? json::str(*look, "stroke") : std::nullopt;
    // The separator stands before the second item, and only if the first is the stamp selected on
    // the drawing. It sets that one apart from the rest; without a selected stamp no line is
    // drawn.
    stamps.push_back({.title = items_[i].title,
                      .value = std::to_string(i),
                      .picture = colour ? compareSwatch(*colour) : Glib::RefPtr<Gdk::Paintable>(),
                      .separatorBefore = i == 1 && items_[0].selected});
  }
  // An empty list has no item for `first.stamp` to point at, so the pop-up starts without a
  // selection and apply() returns early.
  stamp_ = Gtk::make_managed<PopUpChoice>(std::move(stamps), items_.empty() ? std::nullopt : std::optional<std::size_t>(first.stamp));
  stamp_->setAccessibleLabel("Stamp");
  position_ = Gtk::make_managed<PopUpChoice>(stampAllPositionItems(selected.has_value()), first.position);
  position_->setAccessibleLabel("Position");
  std::vector<PopUpChoice::Item> margins;
  for (const auto& m : StampAll::margins()) margins.push_back({std::string(m.title), std::string(m.title)});
  margin_ = Gtk::make_managed<PopUpChoice>(std::move(margins), first.margin);
  margin_->setAccessibleLabel("Margin");
  // Only the stamp and the position affect other controls. The sheets and the margin are just read
  // in apply(), so they need no handler.
  stamp_->onChoose = again(&StampAllSheet::changed);
  position_->onChoose = again(&StampAllSheet::changed);

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Stamp:", *stamp_, FormWidth::natural());
  grid_->row("Sheets:", *scope_, FormWidth::natural());
  grid_->section();
  grid_->row("Position:", *position_, FormWidth::natural());
  grid_->row("Margin:", *margin_, FormWidth::natural());

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  apply_ = FormKit::button(style, "Apply", again(&StampAllSheet::apply));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, apply_}, cancel, apply_);
  auto* title = FormKit::title(style, "Apply Stamp to Every Sheet");
  auto* note = FormKit::note(style, kStampAllNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 480);
  // Brings the controls in line with the starting choices. It must come last, as it uses the
  // position, margin and Apply widgets.
  changed();
}

// False as well when nothing is selected or the index lies outside `items_`.
bool StampAllSheet::selectedChosen() const {
  const auto i = stamp_->selectedIndex();
  return i && *i < items_.size() && items_[*i].selected;
}

void StampAllSheet::changed() {
  const bool own = selectedChosen();
  const std::size_t position = StampAll::keptPosition(position_->selectedIndex().value_or(1), own);
  // The list is replaced only if the first position's state no longer matches the stamp, or the
  // position has to move. Going from the selected stamp to a library one, for example, finds item
  // 0 enabled while `own` is false, so the items are made anew with the position that
  // keptPosition() gave.
  if (position_->isItemEnabled(0) != own || position_->selectedIndex() != position) position_->setItems(stampAllPositionItems(own), position);
  margin_->set_sensitive(StampAll::marginEnabled(position));
  // `items_` doesn't change after build(), so an empty list keeps the button off for as long as
  // the dialog is open; the tooltip tells the user why.
  apply_->set_sensitive(!items_.empty());
  if (items_.empty()) setTooltipText(*apply_, "There is no stamp to apply: open a drawing once the stamps are read, or create one");
}

void StampAllSheet::apply() {
  auto doc = document();
  const auto chosen = stamp_->selectedIndex();
  // The function is public and can be called without the button, so it does its own checks.
  if (!doc || !chosen || *chosen >= items_.size()) return;
  // A copy, as the request below is put together after close().
  const StampAll::StampItem item = items_[*chosen];
  const std::size_t position = position_->selectedIndex().value_or(0);
  const std::size_t margin = margin_->selectedIndex().value_or(0);
  // The stamp is remembered by title, not by index. A stamp selected on the drawing can head the
  // list, which moves the others down by one: index 0 today may be index 1 next time.
  PageTools::remember(doc->app().defaults(), StampAll::kOptionsKey, StampAll::remembered(item.title, position, margin), doc->app().devMode());
  PageTools::SheetScope scope = sheets_;
  if (auto tag = scope_->selectedValue(); !tag.empty()) scope.tag = std::stoi(tag);
  const auto pages = scope.indexes();
  close();
  doc->pageAsync("return await window.quova.stampToSheets(source, options)",
                 Json{{"source", item.source}, {"options", StampAll::options(pages, position, margin)}},
                 whileAlive(doc->weak_from_this(), [own = item.selected](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                   if (error) {
                     d.alert("Couldn't apply the stamp", *error);
                     return;
                   }
                   std::optional<Json> answer;
                   // The answer is expected as JSON text. Anything else leaves `answer` empty,
                   // which is printed as 0 added and still goes to outcome().
                   if (value && value->is_string()) answer = json::parse(value->get<std::string>());
                   std::fprintf(stderr, "[stampall] added %lld\n",
                                static_cast<long long>(answer ? json::integer(*answer, "added").value_or(0) : 0));
                   // outcome() decides from the answer, and from whether the stamp was the
                   // selected one, if there is something to tell. When it returns nothing, no
                   // alert appears.
                   if (auto told = StampAll::outcome(answer, own)) d.alert(told->title, told->detail);
                 }));
}

}  // namespace quova

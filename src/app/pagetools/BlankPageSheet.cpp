/*
 * Collects size, orientation, position and count for new blank sheets and sends them to the engine
 * as one edit. make constructs the object and then builds its form, and the form's handlers come
 * back through weak pointers. Each choice of size or orientation passes through changed, which
 * keeps the orientation menu in step with the size. insert turns the fields into an order,
 * remembers part of it, closes the sheet and only then starts the page operation.
 */
#include "app/pagetools/BlankPageSheet.hpp"

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/pagetools/PaperChoices.hpp"

namespace quova {

namespace {
constexpr const char* kBlankPageNote = "A blank sheet takes the sheet scale of new documents. Edit \u25B8 Undo removes it.";
}  // namespace

// Done in two steps because weak_from_this, which build relies on, gives an empty pointer until a
// shared pointer owns the object. The constructor is private, hence the plain new instead of
// make_shared.
std::shared_ptr<BlankPageSheet> BlankPageSheet::make(Doc& doc, std::vector<PageTools::Frame> frames) {
  std::shared_ptr<BlankPageSheet> sheet(new BlankPageSheet(doc));
  sheet->build(doc, frames);
  return sheet;
}

BlankPageSheet::BlankPageSheet(Doc& doc) : PageToolSheet(doc, "Insert Blank Page", 480) {}

BlankPageSheet::~BlankPageSheet() = default;

void BlankPageSheet::build(Doc& doc, const std::vector<PageTools::Frame>& frames) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), BlankPage::kOptionsKey);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Wraps a member function as a callback that does nothing once the sheet is gone. The sheet's
  // own widgets store these callbacks, so a shared pointer in them would make the sheet keep
  // itself alive.
  auto again = [weak](void (BlankPageSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<BlankPageSheet>(weak.lock())) ((*self).*step)();
    };
  };

  // The separator of the size list is a line in the menu, above the first paper.
  const auto sizes = BlankPage::sizeItems(frames, doc.pageIndex(), PageToolsActions::papers());
  // This index counts the separators too, so it can't be given to the menu as it is; the loop
  // below translates it.
  const auto chosen = BlankPage::sizeIndex(sizes, remembered);
  std::vector<PopUpChoice::Item> items;
  std::optional<std::size_t> selected;
  bool lineNext = false;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // An entry without a key is a separator: it adds no item and marks the next one instead. With
    // a key, a separator and a key in the list, a chosen index of 2 becomes menu item 1, which
    // carries the line above it.
    if (!sizes[i].key) {
      lineNext = true;
      continue;
    }
    if (i == chosen) selected = items.size();
    items.push_back({.title = sizes[i].title, .value = *sizes[i].key, .separatorBefore = lineNext});
    lineNext = false;
  }
  // If the chosen entry is a separator or matches nothing, the first item is selected.
  size_ = Gtk::make_managed<PopUpChoice>(std::move(items), selected.value_or(0));
  size_->setAccessibleLabel("Size");
  orientation_ = Gtk::make_managed<PopUpChoice>(std::vector<PopUpChoice::Item>{{"Landscape", "landscape"}, {"Portrait", "portrait"}},
                                                BlankPage::orientationIndex(remembered));
  orientation_->setAccessibleLabel("Orientation");
  std::vector<PopUpChoice::Item> positions;
  // The title serves as the value too, since insert goes by the index of the item and not by its
  // value.
  for (const auto& title : BlankPage::positionTitles(PageTools::label(Json(doc.pages()), doc.pageIndex())))
    positions.push_back({title, title});
  position_ = Gtk::make_managed<PopUpChoice>(std::move(positions), 0);
  position_->setAccessibleLabel("Insert");
  count_.set_text("1");
  axLabel(count_, std::string("How many"));
  size_->onChoose = again(&BlankPageSheet::changed);
  orientation_->onChoose = again(&BlankPageSheet::changed);

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Size:", *size_, FormWidth::natural());
  grid_->row("Orientation:", *orientation_, FormWidth::natural());
  grid_->section();
  grid_->row("Insert:", *position_, FormWidth::natural());
  grid_->inlineRow("Sheets:", {FormPair::view(nullptr, count_, FormWidth::number())});

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  insert_ = FormKit::button(style, "Insert", again(&BlankPageSheet::insert));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, insert_}, cancel, insert_);
  auto* title = FormKit::title(style, "Insert Blank Page");
  auto* note = FormKit::note(style, kBlankPageNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 460);
  // Return in the count inserts, as the default button does.
  count_.signal_activate().connect(again(&BlankPageSheet::insert));
  // Setting up the menus doesn't call onChoose, so the orientation is brought in line with the
  // remembered size here.
  changed();
}

std::optional<std::string> BlankPageSheet::sizeKey() const {
  auto value = size_->selectedValue();
  // Both branches return a value: an empty selection counts as "same", so callers never get an
  // empty optional.
  return value.empty() ? std::optional<std::string>("same") : std::optional<std::string>(value);
}

void BlankPageSheet::changed() {
  const bool same = sizeKey() == "same";
  // The orientation has no effect with "same", so the menu is disabled and its tooltip and
  // accessible help say why; the other branch takes both away again.
  orientation_->set_sensitive(!same);
  if (same) {
    setTooltipText(*orientation_, BlankPage::kSameNote);
    axHelp(*orientation_, std::string(BlankPage::kSameNote));
  } else {
    orientation_->set_has_tooltip(false);
    axHelp(*orientation_, std::nullopt);
  }
}

void BlankPageSheet::insert() {
  auto doc = document();
  if (!doc) return;
  const auto position = static_cast<int>(position_->selectedIndex().value_or(0));
  // The position in the menu, the current sheet and the sheet count together give the index where
  // the new sheets go.
  const long long at = BlankPage::insertAt(position, doc->pageIndex(), doc->pageCount());
  const long long count = BlankPage::readCount(count_.get_text().raw());
  const Json order = BlankPage::order(sizeKey(), orientation_->selectedIndex(), at, count);
  // Size and orientation are stored as the finished order has them. Position and count are not
  // stored, so the next dialog opens with the first position and a count of 1.
  PageTools::remember(doc->app().defaults(), BlankPage::kOptionsKey,
                      Json{{"size", order["size"]}, {"orientation", order["orientation"]}}, doc->app().devMode());
  // From here on only locals are used: the order, the index, the count and a shared pointer to the
  // document, so the sheet may go away during the operation.
  close();
  PageToolsActions::pageOperation(*doc, "insertBlankPage", "return await window.quova.insertBlankPage(o)", Json{{"o", order}},
                                  BlankPage::newSheets(at, count));
}

}  // namespace quova

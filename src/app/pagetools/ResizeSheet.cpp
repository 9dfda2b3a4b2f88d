/*
 * Builds the form that puts sheets onto other paper and turns its pop-ups into one script call on
 * the document. make() creates the object and then runs build(), which reads the remembered
 * options, works out the sheet scope from the page and sidebar selection of that moment, fills the
 * pop-ups and presents the form. spec() reads the pop-ups whenever it is called. resize() stores
 * that spec together with the scope, closes the dialog and passes the pages on to
 * PageToolsActions.
 */
#include "app/pagetools/ResizeSheet.hpp"

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/pagetools/PaperChoices.hpp"

namespace quova {

namespace {
constexpr const char* kResizeNote =
    "Each sheet goes onto the new paper. Its markups move and scale with the drawing; Edit \u25B8 Undo puts the sheets back.";

// The title is what the user reads and the key is the item's value. Items keep the order of
// `choices`, and they must, because spec() hands plain indexes back to ResizePages.
PopUpChoice* resizeChoice(const std::vector<ResizePages::Choice>& choices, std::size_t selected, const std::string& label) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& c : choices) items.push_back({std::string(c.title), std::string(c.key)});
  auto* popup = Gtk::make_managed<PopUpChoice>(std::move(items), selected);
  popup->setAccessibleLabel(label);
  return popup;
}
}  // namespace

// Creation takes two steps because build() calls weak_from_this(), which gives an empty pointer
// until a shared_ptr owns the object. The constructor is private, so std::make_shared could not
// reach it.
std::shared_ptr<ResizeSheet> ResizeSheet::make(Doc& doc) {
  std::shared_ptr<ResizeSheet> sheet(new ResizeSheet(doc));
  sheet->build(doc);
  return sheet;
}

ResizeSheet::ResizeSheet(Doc& doc) : PageToolSheet(doc, "Resize Pages", 480) {}

ResizeSheet::~ResizeSheet() = default;

void ResizeSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), ResizePages::kOptionsKey);
  // The button handlers hold the dialog weakly. A shared pointer in them would form a cycle,
  // dialog to button to handler to dialog, and keep it alive after closing.
  std::weak_ptr<PageToolSheet> weak = weak_from_this();

  // Needs a name of its own: the scope input stores a pointer to it, so it must live until
  // sheetScope() has returned.
  const Json pages(doc.pages());
  PageTools::ScopeInput in;
  in.pages = &pages;
  in.count = doc.pageCount();
  in.currentSheet = doc.pageIndex();
  in.selection = doc.sidebar().selectedSheets();
  in.remembered = json::str(remembered, "scope");
  sheets_ = PageTools::sheetScope(in);
  scope_ = PageToolsActions::scopeChoice(sheets_, "Apply to");
  std::vector<PopUpChoice::Item> papers;
  for (const auto& p : PageToolsActions::papers()) papers.push_back({p.title, p.key});
  paper_ = Gtk::make_managed<PopUpChoice>(std::move(papers), ResizePages::paperIndex(PageToolsActions::papers(), remembered));
  paper_->setAccessibleLabel("Paper");
  orientation_ = resizeChoice(ResizePages::orientations(), ResizePages::choiceIndex(ResizePages::orientations(), remembered, "orientation"),
                              "Orientation");
  content_ = resizeChoice(ResizePages::contents(), ResizePages::choiceIndex(ResizePages::contents(), remembered, "content"), "Drawing");
  setTooltipText(*content_, "Scaling changes the sheet\u2019s scale with it, so measurements read the same");
  position_ = resizeChoice(ResizePages::positions(), ResizePages::choiceIndex(ResizePages::positions(), remembered, "position"),
                           "Position");

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Apply to:", *scope_, FormWidth::natural());
  grid_->section();
  grid_->row("Paper:", *paper_, FormWidth::natural());
  grid_->row("Orientation:", *orientation_, FormWidth::natural());
  grid_->section();
  grid_->row("Drawing:", *content_, FormWidth::natural());
  grid_->row("Position:", *position_, FormWidth::natural());

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  resize_ = FormKit::button(style, "Resize", [weak] {
    if (auto self = std::static_pointer_cast<ResizeSheet>(weak.lock())) self->resize();
  });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, resize_}, cancel, resize_);
  auto* title = FormKit::title(style, "Resize Pages");
  auto* note = FormKit::note(style, kResizeNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 480);
}

Json ResizeSheet::spec() const {
  return ResizePages::spec(PageToolsActions::papers(), paper_->selectedIndex(), orientation_->selectedIndex(), content_->selectedIndex(),
                           position_->selectedIndex());
}

void ResizeSheet::resize() {
  auto doc = document();
  if (!doc) return;
  // Works on a copy, so `sheets_` keeps the scope it was built with. The pop-up's value is the
  // scope's tag as decimal text; an empty value leaves the tag as it was.
  PageTools::SheetScope scope = sheets_;
  if (auto tag = scope_->selectedValue(); !tag.empty()) scope.tag = std::stoi(tag);
  // Read once, so what is remembered and what is sent are the same. The scope key goes only into
  // the remembered copy; the script gets the sheets as `pages` instead.
  const Json s = spec();
  Json remembered = s;
  remembered["scope"] = scope.key();
  PageTools::remember(doc->app().defaults(), ResizePages::kOptionsKey, remembered, doc->app().devMode());
  const auto pages = scope.indexes();
  close();
  PageToolsActions::pageOperation(*doc, "resizePages", "return await window.quova.resizePages(pages, spec)",
                                  Json{{"pages", pages}, {"spec", s}},
                                  ResizePages::keptSelection(doc->sidebar().selectedSheets(), doc->pageIndex()));
}

}  // namespace quova

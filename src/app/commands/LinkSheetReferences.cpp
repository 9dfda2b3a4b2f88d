// The link commands of a document window: the context menu's actions on the selected link, and Link
// Sheet References, which asks, has the engine link the references of the document's text, and reports
// its counts.
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/sets/SheetReferences.hpp"
#include "core/sets/WindowSet.hpp"

namespace quova {

namespace R = SheetReferences;

void WindowCommands::selectedLink(SelectedLinkAction action) {
  auto& links = doc_.linkEditing().editing();
  switch (action) {
    case SelectedLinkAction::follow: return links.followSelected();
    case SelectedLinkAction::edit: return links.editSelected();
    case SelectedLinkAction::remove: return links.removeSelected();
  }
}

void WindowCommands::linkSheetReferences() {
  if (!doc_.url()) return;
  Json external = Json::object();
  if (doc_.set().folder()) external = R::externalMap(*doc_.url(), doc_.set().files());
  confirm(R::questionTitle, R::questionText(external), R::linkButton, [external](CommandWindow& w) {
    Doc& doc = static_cast<WindowCommands&>(w).doc_;
    doc.pageAsync(R::linkBody, Json{{"external", external}},
                  whileAlive(doc.weak_from_this(), [](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                    if (error) return d.alert(R::failedTitle, *error);
                    auto report = R::report(value.value_or(Json::object()));
                    d.alert(report.title, report.detail);
                  }));
  });
}

}  // namespace quova

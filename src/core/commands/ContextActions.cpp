/*
 * Carries out context-menu actions on the drawing. Text markups, delete, duplicate, arrange, links
 * and Fit Page become script calls to the engine, with free text passed through engine::single to
 * make it a quoted string. Status and lock changes instead hand MarkupEdits a function that
 * rewrites one record.
 */
#include "core/commands/ContextActions.hpp"

#include "core/commands/MarkupEdits.hpp"
#include "core/document/EngineText.hpp"
#include "core/shell/MenuActions.hpp"

namespace quova::ContextActions {

void markupSelectedText(CommandDocument& doc, const std::string& selectedText, const std::string& kind,
                        const Json& style) {
  if (selectedText.empty()) return;
  doc.engine().call("window.quova.markupTextSelection(" + engine::single(kind) + ", " + json::containerText(style) +
                    ")");
}

void deleteSelection(CommandDocument& doc) { doc.engine().call("window.quova.deleteSelection()"); }

void duplicateSelection(CommandDocument& doc) { doc.engine().call("window.quova.duplicateSelection()"); }

void arrange(CommandDocument& doc, const std::string& where) {
  doc.engine().call("window.quova.arrange(" + engine::single(where) + ")");
}

void addLinkToSelection(CommandDocument& doc) {
  // front() needs a non-empty list, hence the check; of several selected markups, the first in
  // selection order gets the link.
  const auto& selection = doc.selection();
  if (selection.empty()) return;
  doc.engine().call("window.quova.links.drawFor(" + engine::single(selection.front()) + ")");
}

void setStatus(CommandDocument& doc, const std::string& title) {
  MarkupEdits::editSelection(doc, [&title](Json& record) { record = MenuActions::withStatus(record, title); });
}

void toggleLock(CommandDocument& doc) {
  MarkupEdits::editSelection(doc, [](Json& record) { record = MenuActions::toggledLock(record); });
}

void fitPage(CommandDocument& doc) { doc.engine().call("window.quova.fit()"); }

}  // namespace quova::ContextActions

/*
 * Sends the engine the marks the user asks for, each carrying the style that style() works out
 * anew from the window's remembered tool styles. Text and area marks go out as plain calls, while
 * a search goes out with an answer handler, since the count that comes back decides whether to
 * beep.
 */
#include "app/redaction/RedactionCommands.hpp"

#include <gtkmm.h>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/search/DocSearch.hpp"
#include "core/redaction/Redaction.hpp"

namespace quova::RedactionCommands {

namespace {
void redactionBeep() {
  if (auto display = Gdk::Display::get_default()) display->beep();
}
}  // namespace

Json style(Doc& doc) {
  const Json& styles = doc.commands().styles().toolStyles();
  // A missing entry, or tool styles that are no object, gives Redaction::style an empty object to
  // work from.
  auto it = styles.is_object() ? styles.find("redact") : styles.end();
  return Redaction::style(styles.is_object() && it != styles.end() ? *it : Json::object());
}

long long searchHits(Doc& doc) {
  auto& search = doc.search();
  return Redaction::searchHits(search.controller().shownQuery().has_value(), search.controller().hits(), search.openKey());
}

void markText(Doc& doc) {
  if (doc.commands().selectedText().empty()) return;
  doc.call(Redaction::markTextCall(style(doc)));
}

void markSearch(Doc& doc) {
  auto& controller = doc.search().controller();
  if (!controller.shownQuery()) return;
  Json arguments{{"q", *controller.shownQuery()}, {"o", controller.options().json()}, {"s", style(doc)}};
  doc.pageAsync(std::string(Redaction::markSearchScript), arguments, [](std::optional<Json> value, std::optional<std::string>) {
    // An error, an answer that is no number and a count of 0 all beep; a count of 3 stays silent.
    if (!value || !value->is_number() || value->get<double>() == 0) redactionBeep();
  });
}

void markArea(Doc& doc) {
  doc.call(Redaction::markAreaCall(style(doc)));
  if (auto* web = doc.web()) {
    GtkWidget* widget = GTK_WIDGET(web);
    if (gtk_root_get_focus(GTK_ROOT(doc.window().gobj())) != widget) gtk_widget_grab_focus(widget);
  }
}

}  // namespace quova::RedactionCommands

/*
 * Tries one key press against a list of widgets, then walks the keyboard through the panes, and
 * prints both results together. Each target is focused and the press handed straight to the
 * application's shortcut handler, whose answer is recorded. Between the two parts the tool and the
 * focus are put back, so the walk starts from the drawing whatever the presses did.
 */
#include "app/devtools/KeyboardProbe.hpp"

#include <cstdio>

#include "app/devtools/AXAudit.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/keyboard/DocPaneFocus.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/keyboard/PaneFocus.hpp"

namespace quova::KeyboardProbe {

namespace {

struct ProbeTarget {
  std::string name;
  Gtk::Widget* view = nullptr;
  bool drawing = false;
};

// "Properties " and the text of the control's title, or "field".
std::string probeInspectorName(Gtk::Widget& control) {
  std::string text;
  if (auto* title = axTitleElementOf(control)) {
    if (auto* label = dynamic_cast<Gtk::Label*>(title)) text = label->get_text();
  }
  if (text.empty()) text = axLabelOf(control).value_or("");
  return "Properties " + (text.empty() ? std::string("field") : text);
}

bool probeFocus(Doc& doc, Gtk::Widget& view) {
  // A successful grab isn't enough: a composite widget may pass the focus to a child, so the
  // window's focus must be the view itself or something inside it.
  if (!view.grab_focus()) return false;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(doc.window().gobj()));
  return focus && (focus == view.gobj() || gtk_widget_is_ancestor(focus, view.gobj()));
}

}  // namespace

std::vector<AXAudit::ProbeOutcome> run(AppDelegate& app, Doc& doc, const std::string& atOpen) {
  std::vector<ProbeTarget> targets{{"Sheets filter", &doc.sidebar().filter()},
                                   {"Markups filter", &doc.list().filterField()}};
  // A Properties pane without a control to focus adds no target, so there are then three outcomes
  // instead of four.
  if (auto* first = DocPaneFocus::firstKeyView(doc.inspector().view()))
    targets.push_back({probeInspectorName(*first), first});
  // Without a web view the drawing stays in the list with a null widget and is reported as not
  // focused.
  Gtk::Widget* drawing = doc.web() ? Glib::wrap(GTK_WIDGET(doc.web())) : nullptr;
  targets.push_back({"Drawing", drawing, true});

  const KeyPress press{"r", 0};
  std::vector<AXAudit::ProbeOutcome> outcomes;
  for (const auto& t : targets) {
    AXAudit::ProbeOutcome o;
    o.name = t.name;
    o.isDrawing = t.drawing;
    o.focused = t.view && probeFocus(doc, *t.view);
    // The press is handed over even when focusing failed, so consumed has to be read together with
    // focused.
    o.consumed = app.handleToolShortcut(press, doc.window());
    outcomes.push_back(o);
  }
  doc.call("window.quova.setTool('select')");
  if (drawing) drawing->grab_focus();

  std::vector<std::string> cycled;
  // Counted once before the walk, one step per pane: 4 panes give 4 names.
  const auto panes = DocPaneFocus::focusPanes(doc).size();
  for (std::size_t i = 0; i < panes; ++i) {
    DocPaneFocus::cyclePane(doc, true);
    auto pane = DocPaneFocus::currentPane(doc);
    cycled.push_back(pane ? std::string(PaneFocus::name(*pane)) : "?");
  }
  if (drawing) drawing->grab_focus();

  const auto key = ShortcutText::label(GDK_KEY_Tab, GDK_CONTROL_MASK);
  for (const auto& line : AXAudit::probeLines(atOpen, outcomes, key, cycled)) std::fprintf(stderr, "%s\n", line.c_str());
  return outcomes;
}

}  // namespace quova::KeyboardProbe

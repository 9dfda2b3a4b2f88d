/*
 * Keeps two detachable panes for each document in a registry keyed by the document's address, and
 * joins them to the shared DetachedPanels. make() fills the entry, pane() and columnChanged() read
 * it, and release() takes the panes out of their parents and erases it. make() has to run first,
 * because pane() looks the document up with at(), which throws when there is no entry.
 */
#include "app/layout/PanelWiring.hpp"

#include <cmath>
#include <map>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/layout/DetachablePane.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/shell/AppServices.hpp"

namespace quova::PanelWiring {

namespace {
struct Panes {
  std::unique_ptr<DetachablePane> inspector;
  std::unique_ptr<DetachablePane> list;
};

std::map<const Doc*, Panes>& registry() {
  static std::map<const Doc*, Panes> panes;
  return panes;
}

void connect(Doc& doc, DetachablePane& pane) {
  // The callbacks hold the document weakly, so a pane does not keep its document alive and a late
  // callback does nothing. The document must already be owned by a shared_ptr here, or the weak
  // pointer is empty.
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  const auto section = pane.section();
  pane.onToggle = [weak, section](bool detach) {
    if (auto d = weak.lock()) DetachedPanels::shared().setDetached(d->app(), section, detach);
  };
  pane.onTearOff = [weak, section](double x, double y, const Glib::RefPtr<Gdk::Device>& device, guint32 time) {
    auto d = weak.lock();
    if (!d) return;
    auto& panels = DetachedPanels::shared();
    // The pointer's position less the grip offsets places the panel under the pointer; the move
    // that follows then carries on with the same device and event time.
    panels.setDetachedAt(d->app(), section, x - layout::tearGripX, y - layout::tearGripY);
    panels.moveWithPointer(section, device, time);
  };
}
}  // namespace

void make(Doc& doc, Gtk::Widget& inspector, Gtk::Widget& list) {
  auto& panes = registry()[&doc];
  panes.inspector = std::make_unique<DetachablePane>(layout::Section::properties, inspector);
  panes.list = std::make_unique<DetachablePane>(layout::Section::list, list);
  connect(doc, *panes.inspector);
  connect(doc, *panes.list);
}

DetachablePane& pane(Doc& doc, layout::Section section) {
  auto& panes = registry().at(&doc);
  return section == layout::Section::properties ? *panes.inspector : *panes.list;
}

void installed(Doc& doc) {
  const auto settings = layout::PaneSettings::current();
  if (settings.columnHasInspector() || settings.columnHasList()) DetachablePane::beginHint(doc.app().devMode());
  DetachablePane::refreshHints();
}

void refresh(Doc& doc) { DetachedPanels::shared().refresh(doc.app(), doc.app().focusedDoc()); }

void keyChanged(Doc& doc) { DetachedPanels::shared().keyDocumentChanged(doc.app()); }

void columnChanged(Doc& doc, bool wasOpen) {
  const auto settings = layout::PaneSettings::current();
  pane(doc, layout::Section::properties).set_visible(settings.inspectorVisible);
  pane(doc, layout::Section::list).set_visible(settings.listVisible);
  Gtk::Widget& column = doc.layout().rightPane();
  const auto step = layout::columnStep(wasOpen, settings);
  // A Paned's position is the size of its start child: in a split 1200 wide with a remembered
  // width of 300, the divider goes to 899.
  if (step == layout::ColumnStep::slideIn) {
    column.set_visible(true);
    // The column comes back at its remembered width.
    if (auto* split = dynamic_cast<Gtk::Paned*>(column.get_parent()); split && split->get_width() > 0)
      split->set_position(static_cast<int>(std::lround(split->get_width() - settings.inspectorWidth - 1)));
  } else if (step == layout::ColumnStep::slideOut) {
    column.set_visible(false);
  }
  doc.layout().placeInspectorDivider();
  doc.toolbar().setPanels(settings.sidebarVisible, settings.listVisible, settings.inspectorVisible);
  doc.layout().updatePins();
}

void closing(Doc& doc) { DetachedPanels::shared().documentClosing(doc); }

void release(Doc& doc) {
  auto it = registry().find(&doc);
  if (it == registry().end()) return;
  Gtk::Paned& column = doc.layout().rightSplit();
  for (DetachablePane* p : {it->second.inspector.get(), it->second.list.get()}) {
    // The C setters are used because they accept null to empty a slot.
    if (column.get_start_child() == p) gtk_paned_set_start_child(column.gobj(), nullptr);
    if (column.get_end_child() == p) gtk_paned_set_end_child(column.gobj(), nullptr);
    // A pane that is floating has a panel window as its parent instead of the column.
    if (auto* panel = dynamic_cast<Gtk::Window*>(p->get_parent())) panel->unset_child();
  }
  // Erasing destroys the panes, so it comes after their parents have let go of them.
  registry().erase(it);
}

}  // namespace quova::PanelWiring

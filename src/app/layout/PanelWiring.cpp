#include "app/layout/PanelWiring.hpp"

#include "app/document/Doc.hpp"
#include "app/layout/DetachedPanels.hpp"
#include "app/shell/AppServices.hpp"

namespace quova {

DetachablePane& Doc::pane(layout::Section section) {
  return section == layout::Section::properties ? *inspectorPane_ : *listPane_;
}

namespace PanelWiring {

void connect(Doc& doc) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  for (auto section : layout::sections) {
    DetachablePane& pane = doc.pane(section);
    pane.onToggle = [weak, section](bool detach) {
      if (auto d = weak.lock()) DetachedPanels::shared().setDetached(d->app(), section, detach);
    };
    pane.onTearOff = [weak, section](double x, double y, const Glib::RefPtr<Gdk::Device>& device, guint32 time) {
      auto d = weak.lock();
      if (!d) return;
      auto& panels = DetachedPanels::shared();
      panels.setDetachedAt(d->app(), section, x - layout::tearGripX, y - layout::tearGripY);
      panels.moveWithPointer(section, device, time);
    };
  }
}

void installed(Doc& doc) {
  const auto settings = layout::PaneSettings::current();
  if (settings.columnHasInspector() || settings.columnHasList()) DetachablePane::beginHint(doc.app().devMode());
  DetachablePane::refreshHints();
}

void refresh(Doc& doc) { DetachedPanels::shared().refresh(doc.app(), doc.app().focusedDoc()); }

void keyChanged(Doc& doc) { DetachedPanels::shared().keyDocumentChanged(doc.app()); }

void closing(Doc& doc) { DetachedPanels::shared().documentClosing(doc); }

}  // namespace PanelWiring
}  // namespace quova

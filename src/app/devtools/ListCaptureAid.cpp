/*
 * Puts the list pane into its loading state for a capture when the environment names this dialog
 * id, and does nothing otherwise.
 */
#include "app/devtools/ListCaptureAid.hpp"

#include <glib.h>

#include <string_view>

#include "app/devtools/AXAudit.hpp"
#include "app/devtools/ListViewsCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/foundation/Settings.hpp"

namespace quova::ListCaptureAid {

void start(Doc& doc) {
  const char* id = g_getenv("QUOVA_SCREENSHOT_DIALOG");
  if (!id || std::string_view(id) != "markupsloading") return;
  // The call toggles, so it is made only for a hidden pane; a shown one would be closed.
  if (!Settings::listVisible()) doc.layout().togglePanel(layout::Pane::list);
  ListViewsCheck::whenListed(
      doc.weak_from_this(),
      [](Doc& d) {
        // The loading state has to be set before the audit, which is to describe the pane in that
        // state.
        d.list().auditLoading();
        AXAudit::dialog("markupsloading", d.window(), &d.list().view());
      },
      "markupsloading");
}

}  // namespace quova::ListCaptureAid

/*
 * Exports a report on the window's set in one of two ways. Summary and transmittal ask for a PDF
 * file in a save panel and pass the path to the set. The CSV, Excel and takeoff kinds switch the
 * Markups List to the whole set and use the list's own export. Without a set folder nothing
 * happens.
 */
#include "app/sets/SetReportActions.hpp"

#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sets/SetReports.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova::SetReportActions {

namespace {

// The save panel of a set report on the document's window; `chosen` runs on the next turn with the file.
void setReportPanel(Doc& doc, const std::string& title, const std::string& name, const fs::path& folder,
                    std::function<void(Doc&, const fs::path&)> chosen) {
  auto panel = Gtk::FileChooserNative::create(title, doc.window(), Gtk::FileChooser::Action::SAVE, "Export", "Cancel");
  panel->set_modal(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("PDF document");
  filter->add_mime_type("application/pdf");
  filter->add_pattern("*.pdf");
  panel->add_filter(filter);
  panel->set_current_folder(Gio::File::create_for_path(folder.string()));
  panel->set_current_name(name);
  // The handler holds the panel through this pointer and empties it on the first response, which
  // keeps the panel alive while shown and frees it afterwards.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, weak = doc.weak_from_this(), chosen = std::move(chosen)](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto file = p->get_file();
    if (!file || file->get_path().empty()) return;
    // The document is looked up again when the turn comes, so a window closed by then exports
    // nothing.
    Glib::signal_idle().connect_once([weak, chosen, path = fs::path(file->get_path())] {
      if (auto d = weak.lock()) chosen(*d, path);
    });
  });
  panel->show();
}

}  // namespace

void run(Doc& doc, SetExport kind) {
  const auto folder = doc.set().folder();
  if (!folder) return;
  switch (kind) {
    case SetExport::summary:
      // The panel starts in the folder that contains the set, so the suggested place is beside the
      // drawings and not among them.
      return setReportPanel(doc, "Export Set Summary PDF", SetReports::summaryName(*folder), folder->parent_path(),
                            [](Doc& d, const fs::path& out) { d.set().exportSummary(out); });
    case SetExport::transmittal:
      return setReportPanel(doc, "Export Transmittal", SetReports::transmittalName(*folder), folder->parent_path(),
                            [](Doc& d, const fs::path& out) { d.set().exportTransmittal(out); });
    case SetExport::csv:
    case SetExport::excel:
    case SetExport::takeoff: {
      // The list over the whole set, and its own export once the set's files are read.
      doc.list().setScope(MarkupRowModel::Scope::set, [weak = doc.weak_from_this(), kind] {
        auto d = weak.lock();
        if (!d) return;
        // The kind was captured with the callback, and takeoff is what remains after the other
        // two.
        if (kind == SetExport::csv) d->list().exportCSV();
        else if (kind == SetExport::excel) d->list().exportExcel();
        else d->list().exportTakeoff();
      });
      // The panel call is a toggle, so it is made only when the list is hidden; otherwise it would
      // close a list already showing.
      if (!Settings::listVisible()) doc.layout().togglePanel(layout::Pane::list);
      return;
    }
  }
}

}  // namespace quova::SetReportActions

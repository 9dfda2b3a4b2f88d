// The view tree of a document window: sidebar, centre column (toolbar, options band, the drawing, the
// filmstrip, the status band) and right column (Properties above the Markups List), and the status band.
#include <glib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/foundation/Tooltip.hpp"
#include "app/signatures/CreateStampSheet.hpp"
#include "app/doctools/Compact.hpp"
#include "app/commands/EditText.hpp"
#include "app/forms/DocForms.hpp"
#include "app/navigation/DocBookmarks.hpp"
#include "app/navigation/SidebarWiring.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/spaces/DocSpaces.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "core/document/EngineText.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/compare/Comparison.hpp"
#include "app/chest/AddToToolChest.hpp"
#include "app/chest/ToolChestWindow.hpp"
#include "app/chest/ToolSetImporter.hpp"
#include "app/foundation/InvertDrawingBand.hpp"
#include "app/keyboard/ShortcutsBand.hpp"
#include "app/foundation/SnapBand.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/layout/LayoutMenu.hpp"
#include "app/layout/DetachablePane.hpp"
#include "app/layout/PanelWiring.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sync/DocSync.hpp"
#include "core/document/StatusText.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/process/StartupTiming.hpp"

namespace quova {

namespace {
// bandLayout adds up the band's gaps with this same constant, so the box's real spacing and that
// sum must stay equal.
constexpr int kBandSpacing = 10;

// The minimum width the widget asks for with no height given (-1). GTK measures a hidden widget as
// 0, so callers that count gaps as well must leave hidden ones out themselves.
int fitting(const Gtk::Widget& w) {
  int min = 0, nat = 0, a = 0, b = 0;
  w.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, a, b);
  return min;
}

// gtkmm widgets are passed to the C call here. The argument list is variadic and ends at -1;
// without that end mark GTK would read on past the arguments.
void accessible(Gtk::Widget& w, GtkAccessibleProperty property, const std::string& text) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(w.gobj()), property, text.c_str(), -1);
}

}  // namespace

namespace {
// The window's own look: the bands keep their heights whatever their controls ask.
void installWindowStyle() {
  // The provider is added to the display, not to one window, so a single call covers each window
  // on it. Without the flag every new document would add another copy of the same rules.
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      ".status-band button { min-height: 0; padding: 0 4px; margin: 0; }"
      ".status-band label { min-height: 0; }"
      ".quova-toolbar { min-height: 40px; }");
  // Application priority puts these rules above the theme's, which would otherwise give the
  // buttons their own minimum height and padding. A display must exist by now.
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
}  // namespace

namespace {
// The layout trace, once the window has been laid out at its size and kept it for a moment (a slow
// machine may show a window late, or at another size first).
void traceLayout(std::weak_ptr<Doc> weak, int triesLeft, int lastWidth) {
  // Only a weak pointer travels through the timers, so a document closed while the trace waits is
  // let go and the trace ends without output.
  auto doc = weak.lock();
  if (!doc) return;
  int width = 0, height = 0;
  doc->window().get_default_size(width, height);
  const int now = doc->layout().root().get_width();
  // Two readings in a row must agree with each other and with the window's size. The first call
  // passes -1 as the last width, which no widget has, so it waits at least once more. When one try
  // is left the report is printed whatever the widths are.
  if ((now != width || now != lastWidth) && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, triesLeft, now] { traceLayout(weak, triesLeft - 1, now); }, 250);
    return;
  }
  for (const auto& line : doc->layoutReport()) std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

// Builds the parts first, then the band that borrows some of them, then the panes, and places the
// whole in the window's tabs last. The document must already be owned by a shared_ptr: called from
// the constructor, weak_from_this would give an empty pointer and the callbacks below would do
// nothing. split_, webWidget_ and window_ are used here but not made here, so they must be set
// before.
void Doc::buildLayout() {
  installWindowStyle();
  toolbar_ = std::make_unique<ToolbarView>();
  {
    // The toolbar belongs to the document, so a shared pointer held in its callbacks would keep
    // both alive for good. Each callback therefore locks a weak one and does nothing, or gives an
    // empty answer, once the document is gone.
    std::weak_ptr<Doc> weak = weak_from_this();
    ToolbarView::Host host;
    host.chooseTool = [weak](const std::string& tool, bool sticky) {
      if (auto doc = weak.lock()) doc->commands().chooseTool(tool, sticky);
    };
    host.call = [weak](const std::string& js) {
      if (auto doc = weak.lock()) doc->call(js);
    };
    // The application object is captured by plain address, so it must outlive the toolbar. The
    // palette is toggled through it and not through this document.
    host.togglePalette = [app = &app_] { app->toggleToolPalette(); };
    host.togglePanel = [weak](int pane) {
      // The position in this array is the number the toolbar sends: 0 is the sidebar, 1 the list,
      // 2 the inspector. showPanels further down passes its three flags in the same order. Any
      // other number is ignored.
      static constexpr layout::Pane panes[] = {layout::Pane::sidebar, layout::Pane::list, layout::Pane::inspector};
      if (auto doc = weak.lock(); doc && pane >= 0 && pane < 3) doc->layout().togglePanel(panes[pane]);
    };
    host.setBandsHidden = [weak](bool hidden) {
      if (auto doc = weak.lock()) doc->setToolBandsHidden(hidden);
    };
    host.usePreset = [weak](const Json& entry) {
      if (auto doc = weak.lock()) doc->commands().usePreset(entry);
    };
    host.createStamp = [weak] {
      if (auto doc = weak.lock()) CreateStampSheet::show(*doc);
    };
    host.hasSelection = [weak] {
      auto doc = weak.lock();
      return doc && !doc->selection().empty();
    };
    host.addSelection = [weak] {
      if (auto doc = weak.lock()) AddToToolChest::addSelection(*doc);
    };
    host.projectTools = [weak] {
      auto doc = weak.lock();
      return doc ? doc->sync().projectToolList() : std::vector<Json>{};
    };
    host.importSet = [weak] {
      if (auto doc = weak.lock()) ToolSetImporter::importToolSet(*doc);
    };
    host.manageChest = [weak] {
      if (auto doc = weak.lock()) ToolChestWindow::show(*doc, false);
    };
    toolbar_->setHost(std::move(host));
  }
  StartupTiming::mark("layout: toolbar built");
  optionsBar_ = std::make_unique<OptionsBar>(OptionsBar::Mode::row);
  optionsBar_->changeStyle = [weak = std::weak_ptr<Doc>(weak_from_this())](const Json& changes) {
    if (auto doc = weak.lock()) doc->commands().changeStyle(changes);
  };
  optionsBar_->everyDocument = [app = &app_, weak = std::weak_ptr<Doc>(weak_from_this())](const std::string& js) {
    // The script goes to each open document. With none listed by the application it goes to this
    // one alone, and the loop after it then has nothing to run over, so no document gets it twice.
    if (app->docs().empty()) {
      if (auto doc = weak.lock()) doc->call(js);
    }
    for (const auto& doc : app->docs()) doc->call(js);
  };
  StartupTiming::mark("layout: options bar built");
  sidebar_ = std::make_unique<SidebarController>();
  filmstrip_ = std::make_unique<FilmstripController>();
  // The wiring is handed the whole document, so the sidebar and the filmstrip have to exist before
  // this call. The inspector and the list are not made yet at this point.
  SidebarWiring::install(*this);
  StartupTiming::mark("layout: sidebar and strip built");
  inspector_ = std::make_unique<InspectorController>();
  StartupTiming::mark("layout: properties built");
  list_ = std::make_unique<MarkupsListController>();
  StartupTiming::mark("layout: markups list built");
  list_->showAndSelect = [weak = std::weak_ptr<Doc>(weak_from_this())](std::int64_t page,
                                                                       const std::vector<std::string>& ids) {
    if (auto doc = weak.lock()) doc->commands().showAndSelect(page, ids);
  };
  list_->callEngine = [weak = std::weak_ptr<Doc>(weak_from_this())](const std::string& js) {
    if (auto doc = weak.lock()) doc->call(js);
  };
  list_->editMarkups = [weak = std::weak_ptr<Doc>(weak_from_this())](const std::vector<std::string>& ids,
                                                                     const std::function<void(Json&)>& change) {
    if (auto doc = weak.lock()) doc->commands().edit(ids, change);
  };
  list_->pageIndex = [weak = std::weak_ptr<Doc>(weak_from_this())]() -> long long {
    auto doc = weak.lock();
    // A document that is gone counts as being on the first page, since the index starts at 0.
    return doc ? doc->pageIndex() : 0;
  };
  list_->inSet = [weak = std::weak_ptr<Doc>(weak_from_this())] {
    auto doc = weak.lock();
    return doc && doc->set().folder().has_value();
  };
  list_->totals = [weak = std::weak_ptr<Doc>(weak_from_this())](const std::vector<std::vector<std::string>>& batches,
                                                                MarkupsListController::TotalsDone done) {
    if (auto doc = weak.lock()) doc->commands().totals(batches, std::move(done));
  };
  list_->setTotals = [weak = std::weak_ptr<Doc>(weak_from_this())](const Json& fileBatches,
                                                                   MarkupsListController::TotalsDone done) {
    auto doc = weak.lock();
    if (!doc) return done(Json::array());  // no totals, as for a file whose document is gone
    std::vector<std::string> files;
    // Each batch maps file names to markup ids. The names are gathered once each, in the order
    // first met: batches {a, b} and {b, c} give a, b, c. The batches themselves go on unchanged
    // beside this list.
    for (const auto& batch : fileBatches)
      for (const auto& [file, ids] : batch.items())
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    doc->set().jobs().totals(fileBatches, files, [done = std::move(done)](std::vector<std::vector<Json>> answers) {
      // The answer is rebuilt as an array of arrays, one inner array for each group of rows and in
      // the same order, because TotalsDone takes a single Json value.
      Json out = Json::array();
      for (auto& rows : answers) out.push_back(Json(std::move(rows)));
      done(std::move(out));
    });
  };
  list_->pageAsync = [weak = std::weak_ptr<Doc>(weak_from_this())](const std::string& body, const Json& arguments,
                                                                    MarkupsListController::AsyncDone done) {
    // done is moved into the request or called here with an error, so the caller hears back even
    // when the document has gone.
    if (auto doc = weak.lock()) doc->pageAsync(body, arguments, std::move(done));
    else done(std::nullopt, std::string("No document"));
  };
  list_->setName = [weak = std::weak_ptr<Doc>(weak_from_this())]() -> std::optional<std::string> {
    auto doc = weak.lock();
    if (!doc || !doc->set().folder()) return std::nullopt;
    // Only the last part of the folder's path is the name: a folder jobs/Tower gives Tower.
    return doc->set().folder()->filename().string();
  };

  // Status band.
  auto* bandView = Gtk::make_managed<BandView>();
  // The box holds the controls and the BandView wraps it. Both are kept as members because
  // bandLayout needs the two: the wrapper for the full width, the box for its children and
  // margins.
  auto* band = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, kBandSpacing);
  bandView->setChild(band);
  statusBand_ = bandView;
  bandStack_ = band;
  bandView->add_css_class("status-band");
  bandView->set_size_request(-1, bandHeight);
  band->set_valign(Gtk::Align::CENTER);
  band->set_margin_start(FilmstripController::leadingInset - 1);
  band->set_margin_end(OptionsBar::rowInset);
  statusLeft_.set_has_frame(false);
  setTooltipText(statusLeft_, "The sheet's scale: click to set it");
  accessible(statusLeft_, GTK_ACCESSIBLE_PROPERTY_LABEL, "Sheet and scale");
  accessible(statusLeft_, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "The sheet's scale: click to set it");
  // updateStatus finds this label again as the button's child and writes the sheet's text into it.
  // With a child of another type that text would be skipped without a word.
  auto* leftLabel = Gtk::make_managed<Gtk::Label>();
  leftLabel->set_xalign(0);
  // An ellipsized label can shrink below the width of its text, so a long sheet name does not
  // force the band, and with it the window, to be wider.
  leftLabel->set_ellipsize(Pango::EllipsizeMode::END);
  statusLeft_.set_child(*leftLabel);
  statusLeft_.signal_clicked().connect([weak = std::weak_ptr<Doc>(weak_from_this())] {
    if (auto doc = weak.lock()) doc->commands().showSetScale(std::nullopt, false);
  });
  // The left button takes all the spare width, which pushes the controls after it to the right end
  // of the band.
  statusLeft_.set_hexpand(true);
  statusLeft_.set_halign(Gtk::Align::FILL);
  statusRight_.set_xalign(1);
  statusRight_.set_ellipsize(Pango::EllipsizeMode::END);
  statusRight_.add_css_class("numeric");
  statusRight_.add_css_class("dim-label");
  setTooltipText(statusRight_, "Selection, sync and notes for this sheet");
  accessible(statusRight_, GTK_ACCESSIBLE_PROPERTY_LABEL, "Selection and sync");
  band->append(statusLeft_);
  band->append(statusRight_);
  band->append(split_->bandControls());
  band->append(*SnapBand::makeBandButton());
  invertButton_ = InvertDrawingBand::makeBandButton();
  band->append(*invertButton_);
  band->append(*ShortcutsBand::makeBandButton(weak_from_this()));
  band->append(toolbar_->rowGroup());
  // The same 12 is added by hand in bandLayout's fixed width. Change the two together, or the room
  // worked out there is off by the difference.
  toolbar_->rowGroup().set_margin_start(12);
  accessible(*bandView, GTK_ACCESSIBLE_PROPERTY_LABEL, "Status bar");
  std::weak_ptr<Doc> weak = weak_from_this();
  // This runs during the band's own layout, which is why bandLayout puts off showing or hiding the
  // right-hand text to an idle turn.
  bandView->onLayout = [weak] {
    if (auto doc = weak.lock()) doc->bandLayout();
  };

  StartupTiming::mark("layout: status band built");
  // The panes' places: sidebar | centre column | right column, the drawing in the centre's stage.
  PanelWiring::make(*this, inspector_->view(), list_->view());
  // The properties and the list go in as the panes PanelWiring made in the call above, not as bare
  // views, so make has to come first. The other parts are passed directly.
  LayoutController::Parts parts{*toolbar_,
                                *optionsBar_,
                                *webWidget_,
                                *filmstrip_,
                                *bandView,
                                sidebar_->view(),
                                PanelWiring::pane(*this, layout::Section::properties),
                                PanelWiring::pane(*this, layout::Section::list)};
  LayoutController::Host host;
  host.call = [weak](const std::string& js) {
    if (auto doc = weak.lock()) doc->call(js);
  };
  host.ready = [weak] {
    auto doc = weak.lock();
    return doc && doc->isReady();
  };
  host.zoom = [weak] {
    auto doc = weak.lock();
    return doc ? doc->zoom() : 1.0;
  };
  host.showPanels = [weak](bool sidebar, bool list, bool inspector) {
    if (auto doc = weak.lock()) doc->toolbar().setPanels(sidebar, list, inspector);
  };
  // The list of windows is asked for at each call and not stored, so it holds the windows open at
  // that moment.
  host.everyWindow = [app = &app_] { return LayoutMenu::openWindows(*app); };
  host.refreshDetached = [weak] {
    if (auto doc = weak.lock()) PanelWiring::refresh(*doc);
  };
  host.splitInsets = [weak](int left, int right) {
    auto doc = weak.lock();
    // False stands for a document that is gone as well as for whatever pushInsets declines.
    return doc && doc->split().pushInsets(left, right);
  };
  layout_ = std::make_unique<LayoutController>(parts, std::move(host));
  StartupTiming::mark("layout: panes placed");
  // The root goes into the window's tabs before install shows the panes, and install is given the
  // window's width, not the root's, which has had no layout yet.
  window_->tabs().add(*this, layout_->root());
  StartupTiming::mark("layout: in the window's tabs");
  int width = 0, height = 0;
  window_->get_default_size(width, height);
  layout_->install(width);
  StartupTiming::mark("layout: panes shown");
  PanelWiring::installed(*this);
  StartupTiming::mark("layout: installed");

  // The band follows the palette's setting; a tab that becomes key brings the palette to its tool (windowDidBecomeKey).
  toolbar_->setPaletteMode(Settings::toolPaletteVisible());
  // The first look comes after 2 seconds, then up to 31 more at 250 ms apart, so the report is out
  // after about 9.75 seconds at the latest.
  if (g_getenv("QUOVA_LAYOUT_DEBUG")) Glib::signal_timeout().connect_once([weak] { traceLayout(weak, 32, -1); }, 2000);
}


// Decides what the band gives up when it is narrow: first the right-hand text, then the full form
// of the toolbar's group. It runs at each layout of the band and again from updateStatus, since a
// new text can change the answer without any change of width.
void Doc::bandLayout() {
  // updateStatus can call this before the band is built. The toolbar is made earlier than both
  // members, so past this check it exists too.
  if (!bandStack_ || !statusBand_) return;
  auto& group = toolbar_->rowGroup();
  // The band's other controls (the invert button so far) keep their room.
  int others = 0, count = 0;
  for (auto* child = bandStack_->get_first_child(); child; child = child->get_next_sibling()) {
    // The two texts and the group are weighed separately below. A hidden child is left out because
    // the box gives it neither width nor a gap.
    if (child == &statusLeft_ || child == &statusRight_ || child == &group || !child->get_visible()) continue;
    others += fitting(*child);
    ++count;
  }
  // With three other controls there are four gaps here; the fifth, beside the right-hand text, is
  // added only in the test of that text, as it goes when the text is hidden. Three controls of 30,
  // margins of 16 in all: 90 + 40 + 12 + 16 = 158.
  const int fixed = others + kBandSpacing * (count + 1) + 12 + bandStack_->get_margin_start() +
                    bandStack_->get_margin_end();
  // The group's full width is used even while it is compact, so the result does not depend on the
  // present state and the band cannot flip back and forth. With 158 fixed and a group of 200, a
  // band of 900 leaves 422, one of 600 leaves 122 and one of 450 leaves -28.
  const int room = statusBand_->get_width() - fixed - group.fullWidth() - 120;
  // The text's own width: a hidden label measures nothing, and would be shown again at the next layout.
  int textWidth = 0, textHeight = 0;
  statusRight_.create_pango_layout(statusRight_.get_text())->get_pixel_size(textWidth, textHeight);
  // A text 300 wide needs 310: it stays with 422 of room and goes with 122. The test below is true
  // when the label's visibility is the opposite of what is wanted, so nothing is queued when it is
  // right already.
  const bool hideRight = textWidth + kBandSpacing > room;
  // Not while the band is being laid out: GTK would leave its row undrawn until the next layout.
  if (statusRight_.get_visible() == hideRight)
    Glib::signal_idle().connect_once([weak = weak_from_this(), hideRight] {
      // The choice made when the turn was queued is applied. If a later layout decides otherwise,
      // it queues a change of its own after this one.
      if (auto doc = weak.lock()) doc->statusRight_.set_visible(!hideRight);
    });
  // Below zero the right-hand text is hidden as well, since its width plus the gap is more than
  // any negative room.
  const bool compact = room < 0;
  // setCompact is called only on a change; this code runs inside a layout, and calling it each
  // time would touch the group on every pass.
  if (compact != group.compact()) {
    group.setCompact(compact);
    if (g_getenv("QUOVA_LAYOUT_DEBUG"))
      std::fprintf(stderr, "[band] right-hand group %s at %d pt\n",
                   compact ? "compact (zoom level and Fit only)" : "full", statusBand_->get_width());
  }
}

// Hides or shows the toolbar and the options band together. The toolbar's row group sits in the
// status band, so it stays in view while the toolbar itself is hidden.
void Doc::setToolBandsHidden(bool hidden) {
  // Both must already be in the wanted state to leave early. If just one is, the calls below bring
  // the other into line.
  if (!toolbar_->get_visible() == hidden && !optionsBar_->get_visible() == hidden) return;
  toolbar_->set_visible(!hidden);
  optionsBar_->set_visible(!hidden);
  if (g_getenv("QUOVA_LAYOUT_DEBUG"))
    std::fprintf(stderr, "[layout] tool bands %s\n", hidden ? "hidden (palette out)" : "shown");
}

// Reads the widgets as they stand and changes nothing. It reaches through layout_ and the panel
// controllers without checks, so buildLayout must have run. A frame of 0 means the widget has not
// been given a size yet.
std::vector<std::string> Doc::layoutReport() {
  std::vector<std::string> lines;
  auto line = [&lines](const std::string& name, const Gtk::Widget& w) {
    lines.push_back("[layout] " + name + ": fitting " + std::to_string(fitting(w)) + " frame " +
                    std::to_string(w.get_width()));
  };
  line("content", layout_->root());
  line("column", layout_->centre());
  line("toolbar", *toolbar_);
  line("outerSplit", layout_->outerSplit());
  line("sidebar", sidebar_->view());
  line("web", *webWidget_);
  line("rightPane", layout_->rightPane());
  line("inspector", inspector_->view());
  line("list", list_->view());
  line("status", *statusBand_);
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  // The inspector's height is cut to a whole number, because std::to_string would print a floating
  // value with six decimals: 412.6 is written as 412.
  lines.push_back("[layout] heights: toolbar " + std::to_string(toolbar_->get_height()) + " rightSplit " +
                  std::to_string(layout_->rightSplit().get_height()) + " inspector " +
                  std::to_string(inspector_->view().get_height()) + " list " + std::to_string(list_->view().get_height()) +
                  " inspectorVisible " + b(Settings::inspectorVisible()) + " listVisible " + b(Settings::listVisible()) +
                  " inspectorHeight " + std::to_string(static_cast<long long>(Settings::inspectorHeight())));
  // The flag is turned round: moreShown true is reported as overflow hidden false.
  lines.push_back("[layout] overflow hidden " + b(!toolbar_->moreShown()) + ", items " +
                  std::to_string(toolbar_->overflowItems()));
  lines.push_back("[layout] detached: " + toolbar_->detachedDescription());
  lines.push_back("[layout] toolbar cells: " + toolbar_->cellsDescription());
  lines.push_back("[layout] window " + std::to_string(window_->get_width()) + "x" + std::to_string(window_->get_height()) +
                  " minSize " + std::to_string(DocWindow::minWidth) + "x" + std::to_string(DocWindow::minHeight) +
                  " status band " + std::to_string(statusBand_->get_height()) + " toolbar " +
                  std::to_string(toolbar_->get_height()));
  lines.push_back("[layout] panes: sidebar " + b(layout_->leftPanel().get_visible()) + " right " +
                  b(layout_->rightPane().get_visible()) + " status \"" + statusLeftText_ + "\"");
  lines.push_back("[layout] options bar " + optionsBar_->rowDescription() + " shown " + optionsBar_->shownDescription());
  lines.push_back("[layout] " + layout_->description());
  return lines;
}

// Sends the inspector the selected records together with the current tool, its style and the
// sheet's scale. An id the mirror has no record for is dropped, so fewer records than selected ids
// may be shown, or none.
void Doc::updateInspector() {
  Json records = Json::array();
  for (const auto& id : mirror_->selection())
    if (const Json* m = mirror_->markup(id)) records.push_back(*m);
  std::string scale;
  // The page index can lie outside the pages the mirror holds, for instance while it holds none.
  // The scale is then left empty. The negative test comes before the cast, which would turn -1
  // into a huge index.
  if (pageIndex_ >= 0 && pageIndex_ < static_cast<long long>(mirror_->pages().size()))
    scale = json::str(mirror_->pages()[static_cast<size_t>(pageIndex_)], "scaleName").value_or("");
  std::vector<Json> selected(records.begin(), records.end());
  // commands_ may still be null here; the inspector then gets an empty style and the options bar
  // is left as it is.
  inspector_->show(selected, tool_, commands_ ? commands_->style(tool_) : Json::object(), scale);
  if (commands_) commands_->updateOptionsBar();
}

// Gives the inspector its way back to the document. It needs inspector_, so it comes after
// buildLayout, and it holds the document weakly for the same reason as the toolbar's callbacks.
void Doc::connectInspector() {
  std::weak_ptr<Doc> weak = weak_from_this();
  InspectorController::Host host;
  host.editSelection = [weak](std::function<void(Json&)> change) {
    if (auto doc = weak.lock()) doc->commands().editSelection(change);
  };
  host.setScale = [weak] {
    if (auto doc = weak.lock()) doc->commands().showSetScale(std::nullopt, false);
  };
  host.calibrate = [weak] {
    if (auto doc = weak.lock()) doc->commands().chooseTool("calibrate", false);
  };
  host.cutOut = [weak] {
    if (auto doc = weak.lock()) doc->commands().cutOutFromArea();
  };
  host.changeStyle = [weak](const Json& change) {
    if (auto doc = weak.lock()) doc->commands().changeStyle(change);
  };
  host.setDefaultDepth = [weak](double depth, const std::string& unit) {
    if (auto doc = weak.lock()) doc->commands().setDefaultDepth(depth, unit);
  };
  host.setTagRevision = [weak](const Json& change) {
    auto doc = weak.lock();
    if (!doc) return;
    // Both arguments are written as JSON text straight into the script, where they read as an
    // array of ids and an object.
    doc->call("window.quova.setTagRevision(" + json::containerText(Json(doc->selection())) + ", " +
              json::containerText(change) + ")");
  };
  host.newRevision = [weak] {
    if (auto doc = weak.lock()) doc->revisions().newRevisionForSelection();
  };
  host.loadRevisions = [weak](std::function<void(Json)> done) {
    if (auto doc = weak.lock()) doc->revisions().loadRevisions(std::move(done));
  };
  host.restamp = [weak] {
    if (auto doc = weak.lock()) doc->call("window.quova.restamp()");
  };
  host.refreshLegend = [weak](const std::string& id) {
    if (auto doc = weak.lock()) doc->call("window.quova.refreshLegend(" + engine::single(id) + ")");
  };
  host.beep = [weak] {
    if (auto doc = weak.lock()) doc->commands().beep();
  };
  host.call = [weak](const std::string& js) {
    if (auto doc = weak.lock()) doc->call(js);
  };
  host.selectedLink = [weak]() -> std::optional<Json> {
    auto doc = weak.lock();
    // The member is tested first, so asking for the link while there is no link editing gives an
    // empty answer.
    return doc && doc->linkEditing_ ? doc->linkEditing_->selectedLink() : std::nullopt;
  };
  host.showLink = [weak](Gtk::Box& holder, const Json& link) {
    if (auto doc = weak.lock()) doc->linkEditing().showPanel(holder, link);
  };
  host.spaces = [weak]() -> std::vector<Json> {
    auto doc = weak.lock();
    return doc && doc->linkEditing_ ? doc->linkEditing_->editing().state().spaces : std::vector<Json>{};
  };
  // A read-only drawing lists its spaces without the edits.
  host.showSpaces = [weak](Gtk::Box& holder) {
    if (auto doc = weak.lock()) doc->linkEditing().spaces().showPanel(holder, doc->readOnly());
  };
  host.evaluateText = [weak](const std::string& js, std::function<void(std::optional<std::string>)> done) {
    auto doc = weak.lock();
    // A page that is not ready is answered at once with nothing. Once a script has been sent, its
    // answer is passed on only while the document lives, as the inspector that waits for it goes
    // with the document.
    if (!doc || !doc->isReady()) return done(std::nullopt);
    doc->evaluateText(js, [weak, done = std::move(done)](std::optional<std::string> answer) {
      if (weak.lock()) done(std::move(answer));
    });
  };
  // The return value says whether a request was sent. On false, done is not called and the caller
  // must carry on by itself; on true, the answer comes through done.
  host.historyEvents = [weak](const std::string& id, std::function<void(std::optional<std::string>)> done) {
    auto doc = weak.lock();
    if (!doc || !doc->isReady()) return false;
    // The id travels as a named argument and not as part of the script, so it needs no quoting. A
    // page without history returns null, which, like any value that is not a string, reaches done
    // as nullopt.
    doc->pageAsync("return window.quova.history ? await window.quova.history.events(id) : null", Json{{"id", id}},
                   [done = std::move(done)](std::optional<Json> value, std::optional<std::string>) {
                     done(value && value->is_string() ? std::optional<std::string>(value->get<std::string>()) : std::nullopt);
                   });
    return true;
  };
  inspector_->logSections = app().args().has("--screenshot");
  inspector_->setHost(std::move(host));
}

void Doc::loadOutline() { bookmarks_->reload(); }

void Doc::updateStatus() {
  status::SheetInputs in;
  in.pageIndex = pageIndex_;
  in.pageCount = pageCount_;
  // The pages are borrowed from the mirror, not copied, and the lambda below holds this. Both hold
  // because the inputs are used up before this function returns.
  in.pages = &mirror_->pages();
  if (pageCount_ <= 0 && fileSheetCount_ > 0) {
    // Before the engine has counted: which sheet of how many the file gave, nothing the engine reads.
    in.pageIndex = filmstrip().earlyChoice().value_or(pageIndex_);
    // If the file gave 12 sheets and the engine has counted 0, the text is made for the sheet
    // chosen in the filmstrip, or the current one, out of 12. As soon as pageCount_ is above 0 the
    // engine's figures are used.
    in.pageCount = fileSheetCount_;
    in.pages = nullptr;
  }
  in.compareState = comparison_ ? comparison_->state() : nullptr;
  in.formsNote = forms_ ? forms_->statusNote() : std::string();
  in.nameForURL = [this](const std::string& u) { return schemes_->name(u); };
  statusLeftText_ = status::join(status::sheetItems(in));
  statusRightText_ = status::rightText(
      {EditText::statusText(*this), Compact::statusText(*this), linkEditing_ ? linkEditing_->statusText() : std::nullopt,
       sync_ ? sync_->statusText() : std::nullopt},
      mirror_->selection().size());
  if (auto* label = dynamic_cast<Gtk::Label*>(statusLeft_.get_child())) {
    // Document texts are set as plain text; the first item is stronger than the rest.
    auto items = status::sheetItems(in);
    std::string markup;
    for (size_t i = 0; i < items.size(); ++i) {
      // The separator goes before every item but the first, so three items get two and a single
      // item none.
      if (i) markup += "<b><span alpha=\"60%\">" + std::string(status::separator) + "</span></b>";
      // A sheet's name can hold an ampersand or an angle bracket, which would be read as markup if
      // it were not escaped. GLib allocates the escaped copy, and the pointer type keeps it until
      // the end of the turn.
      GCharPtr escaped(g_markup_escape_text(items[i].c_str(), -1));
      markup += std::string(i == 0 ? "<span weight=\"semibold\">" : "<span weight=\"medium\">") + escaped.get() +
                "</span>";
    }
    label->set_markup(markup);
  }
  // The button's accessible name is fixed, so the sheet and scale are given as its description, in
  // plain text. This replaces the one set when the band was built.
  accessible(statusLeft_, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, statusLeftText_);
  statusRight_.set_text(statusRightText_);
  // Comes after set_text, because bandLayout measures the text the label holds at that moment.
  bandLayout();
}

}  // namespace quova

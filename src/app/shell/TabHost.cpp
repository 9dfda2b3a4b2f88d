/*
 * Shows a window's documents as notebook tabs and keeps pages_ beside the notebook to tell which
 * document each page belongs to. Its own additions and removals update pages_ before the notebook
 * signals, so the page-added and page-removed handlers have work left only for tabs dragged
 * between windows. Changes of tab end in selectionChanged, which brings the window's title up to
 * date and then tells the listeners. Closing the window closes the documents one after another and
 * may pause for an answer.
 */
#include "app/shell/TabHost.hpp"

#include <algorithm>

#include "app/document/Doc.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/shell/TabGroups.hpp"

namespace quova {

namespace {

// Every tab's view carries its document, so the window a tab is dragged into knows whose it is.
constexpr const char* kTabDoc = "quova-tab-doc";

// Null for a view without the tag as well as for one whose document is already gone.
std::shared_ptr<Doc> docOfView(Gtk::Widget* view) {
  auto* weak = view ? static_cast<std::weak_ptr<Doc>*>(g_object_get_data(G_OBJECT(view->gobj()), kTabDoc)) : nullptr;
  return weak ? weak->lock() : nullptr;
}

// A tab dropped outside every window: the notebook of a new window takes it.
GtkNotebook* createWindow(GtkNotebook*, GtkWidget*, gpointer data) {
  auto* host = static_cast<TabHost*>(data);
  // Without onDetach the answer is null, and GTK has no notebook to move the tab into.
  TabHost* fresh = host->onDetach ? host->onDetach() : nullptr;
  return fresh ? fresh->notebook().gobj() : nullptr;
}

}  // namespace

TabHost::TabHost(Gtk::Window& window) : Gtk::Box(Gtk::Orientation::VERTICAL), window_(window) {
  notebook_.set_scrollable(true);
  notebook_.set_show_border(false);
  notebook_.set_show_tabs(false);
  notebook_.set_hexpand(true);
  notebook_.set_vexpand(true);
  // GTK lets tabs be dragged only between notebooks with the same group name.
  notebook_.set_group_name(std::string(TabGroups::identifier));
  append(notebook_);
  auto* newTab = Gtk::make_managed<Gtk::Button>();
  newTab->set_icon_name("list-add-symbolic");
  newTab->set_has_frame(false);
  setTooltipText(*newTab, "New Tab");
  newTab->signal_clicked().connect([this] {
    if (onNewTab) onNewTab();
  });
  notebook_.set_action_widget(newTab, Gtk::PackType::END);
  notebook_.signal_switch_page().connect([this](Gtk::Widget*, guint) {
    // The notebook changes its current page after this signal.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TabHost::selectionChanged), Glib::PRIORITY_HIGH_IDLE);
  });
  window_.property_is_active().signal_changed().connect(sigc::mem_fun(*this, &TabHost::activeChanged));
  notebook_.signal_page_removed().connect([this](Gtk::Widget* view, guint) { pageLeft(view); });
  notebook_.signal_page_added().connect([this](Gtk::Widget* view, guint) { pageArrived(view); });
  // A plain C connection that sigc does not track, so the destructor has to disconnect it by its
  // data pointer.
  g_signal_connect(notebook_.gobj(), "create-window", G_CALLBACK(createWindow), this);
}

void TabHost::activeChanged() {
  // The property also changes when the window loses activity, and the document is told only of the
  // gain.
  if (!window_.is_active()) return;
  if (auto doc = selected()) doc->windowDidBecomeKey();
}

TabHost::~TabHost() {
  // The notebook's own teardown is no tab leaving.
  removing_ = true;
  g_signal_handlers_disconnect_by_data(notebook_.gobj(), this);
  // A popover attached with set_parent is not released by its parent and has to be unparented by
  // hand.
  if (overview_) overview_->unparent();
}

// Compares addresses without following them, so a page is found even when its weak pointer has
// expired. The result points into pages_ and is good only until a page is added or erased.
const TabHost::Page* TabHost::pageOf(const Doc& doc) const {
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.key == &doc; });
  return it == pages_.end() ? nullptr : &*it;
}

bool TabHost::holds(const Doc& doc) const { return pageOf(doc) != nullptr; }

void TabHost::add(Doc& doc, Gtk::Widget& view, Doc* after) {
  if (holds(doc)) return;
  auto* tab = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  auto* label = Gtk::make_managed<Gtk::Label>(tabText(doc));
  label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  label->set_max_width_chars(28);
  label->set_hexpand(true);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->set_icon_name("window-close-symbolic");
  close->set_has_frame(false);
  setTooltipText(*close, "Close Tab");
  close->set_focus_on_click(false);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  close->signal_clicked().connect([weak] {
    if (auto d = weak.lock()) d->closeTab();
  });
  tab->append(*label);
  tab->append(*close);

  // With `after` at index 2 the new tab goes to 3. Without it, or when it is not in this window,
  // -1 appends at the end.
  int position = -1;
  if (after)
    if (const Page* p = pageOf(*after)) position = notebook_.page_num(*p->view) + 1;
  g_object_set_data_full(G_OBJECT(view.gobj()), kTabDoc, new std::weak_ptr<Doc>(weak),
                         [](gpointer p) { delete static_cast<std::weak_ptr<Doc>*>(p); });
  // Listed before the notebook announces it, so the page is known as this window's own.
  pages_.push_back({weak, &doc, &view, label});
  int at = notebook_.insert_page(view, *tab, position);
  notebook_.set_tab_reorderable(view, true);
  notebook_.set_tab_detachable(view, true);
  updateBar();
  notebook_.set_current_page(at);
  // The switch-page handler reports only from an idle callback; this call has the title and
  // listeners up to date when add returns.
  selectionChanged();
}

// The page leaves pages_ first, and removing_ silences the handlers while the notebook catches up.
// The bar and the selection are brought up to date only after that, from a list and a notebook
// that agree again.
void TabHost::remove(Doc& doc) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.key == &doc; });
  if (it == pages_.end()) return;
  Gtk::Widget* view = it->view;
  pages_.erase(it);
  removing_ = true;
  if (int n = notebook_.page_num(*view); n >= 0) notebook_.remove_page(n);
  removing_ = false;
  updateBar();
  selectionChanged();
  if (pages_.empty()) {
    // Inside closeAll the window closes when it returns.
    if (!insideCloseAll_) window_.close();
    return;
  }
  // The window was asked to close and one of its documents has answered: go on with the others.
  if (closingAll_) Glib::signal_idle().connect_once(sigc::mem_fun(*this, &TabHost::continueClosing));
}

void TabHost::pageLeft(Gtk::Widget* view) {
  if (removing_) return;
  // Dragged to another window's tabs, which takes the document over when the page arrives there.
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.view == view; });
  if (it == pages_.end()) return;
  pages_.erase(it);
  updateBar();
  selectionChanged();
  // A window whose last tab left closes, once the drop has finished with it.
  if (pages_.empty())
    Glib::signal_idle().connect_once(sigc::track_obj([this] {
      // Asked again, because a tab may have been dropped here before the idle callback ran.
      if (pages_.empty()) window_.close();
    }, *this));
}

// Pages inserted by add are already listed and end at the first line. For a dragged page the
// document comes from the view's tag, and it is given its new window before the page is selected.
void TabHost::pageArrived(Gtk::Widget* view) {
  if (std::any_of(pages_.begin(), pages_.end(), [&](const Page& p) { return p.view == view; })) return;
  auto doc = docOfView(view);
  auto* window = dynamic_cast<DocWindow*>(&window_);
  if (!doc || !window) return;
  Gtk::Label* label = nullptr;
  // The tab widget travels with its page, so this relies on add putting the label first in the
  // box.
  if (auto* tab = notebook_.get_tab_label(*view)) label = dynamic_cast<Gtk::Label*>(tab->get_first_child());
  pages_.push_back({doc, doc.get(), view, label});
  notebook_.set_tab_reorderable(*view, true);
  notebook_.set_tab_detachable(*view, true);
  updateBar();
  if (auto shared = window->weak_from_this().lock()) doc->tabArrived(shared);
  notebook_.set_current_page(notebook_.page_num(*view));
  selectionChanged();
}

void TabHost::continueClosing() {
  // Both conditions are checked again, since closeAll may have finished between the scheduling and
  // this call.
  if (closingAll_ && !pages_.empty()) window_.close();
}

void TabHost::select(Doc& doc) {
  if (const Page* p = pageOf(doc)) {
    int n = notebook_.page_num(*p->view);
    if (n >= 0 && n != notebook_.get_current_page()) notebook_.set_current_page(n);
    selectionChanged();
  }
}

// Null for an empty notebook, and also when the current page's document no longer exists.
std::shared_ptr<Doc> TabHost::selected() const {
  const Gtk::Widget* current = notebook_.get_nth_page(notebook_.get_current_page());
  for (const auto& p : pages_)
    if (p.view == current) return p.doc.lock();
  return nullptr;
}

// Goes by the notebook because reordering tabs by hand does not touch pages_. The shared pointers
// keep the documents alive while a caller such as closeAll removes their tabs.
std::vector<std::shared_ptr<Doc>> TabHost::docs() const {
  std::vector<std::shared_ptr<Doc>> out;
  for (int i = 0; i < notebook_.get_n_pages(); ++i) {
    const Gtk::Widget* view = notebook_.get_nth_page(i);
    for (const auto& p : pages_)
      if (p.view == view)
        if (auto d = p.doc.lock()) out.push_back(d);
  }
  return out;
}

void TabHost::selectRelative(int step) {
  int n = notebook_.get_n_pages();
  if (n < 2) return;
  // The second modulo wraps negative steps: with 3 tabs, at 0 and step -1, (-1 % 3 + 3) % 3 gives
  // 2.
  int at = ((notebook_.get_current_page() + step) % n + n) % n;
  notebook_.set_current_page(at);
  selectionChanged();
}

std::string TabHost::tabText(const Doc& doc) const {
  return TabGroups::tabName(doc.title(), doc.url() ? std::optional(doc.url()->string()) : std::nullopt);
}

void TabHost::titleChanged(Doc& doc) {
  const Page* p = pageOf(doc);
  if (!p) return;
  std::string text = tabText(doc);
  // A title change that keeps the name leaves the tab alone.
  if (p->label && p->label->get_text().raw() != text) p->label->set_text(text);
  if (p->label && p->label->get_parent())
    setTooltipText(*p->label->get_parent(), doc.url() ? doc.url()->string() : text);
  // The window carries the selected document's title, so a change in a background tab stops at its
  // label.
  if (selected().get() == &doc) selectionChanged();
}

// The flag can only force the bar on. With two or more tabs, switching it off leaves the bar
// showing.
void TabHost::toggleTabBar() {
  barAlways_ = !barAlways_;
  updateBar();
}

bool TabHost::tabBarVisible() const { return notebook_.get_show_tabs(); }

int TabHost::tabBarHeight() {
  // A hidden bar is shown for its measure and hidden again, before anything is drawn.
  const bool shown = notebook_.get_show_tabs();
  if (!shown) notebook_.set_show_tabs(true);
  int height = 0;
  // The notebook's own header, beside the stack of its pages.
  for (auto* child = notebook_.get_first_child(); child; child = child->get_next_sibling()) {
    if (std::string_view(gtk_widget_get_css_name(child->gobj())) != "header" || !child->get_visible()) continue;
    int minimum = 0, minimumBaseline = -1, naturalBaseline = -1;
    // The variable `height` takes the natural height, not the minimum. Before the notebook has a
    // width, -1 measures without a width constraint; with no visible header the answer stays 0.
    child->measure(Gtk::Orientation::VERTICAL, notebook_.get_width() > 0 ? notebook_.get_width() : -1, minimum, height,
                   minimumBaseline, naturalBaseline);
    break;
  }
  if (!shown) notebook_.set_show_tabs(false);
  return height;
}

void TabHost::updateBar() { notebook_.set_show_tabs(barAlways_ || pages_.size() > 1); }

// Safe to call repeatedly: the title is set only when it differs, but the listeners are told each
// time, even with no document left. A tab switch in an active window changes no window activity,
// so the document is told from here that it has the window.
void TabHost::selectionChanged() {
  if (removing_) return;
  auto doc = selected();
  auto* window = dynamic_cast<DocWindow*>(&window_);
  if (doc) {
    if (window_.get_title().raw() != doc->title()) window_.set_title(doc->title());
    if (window) window->title().setRepresentedFile(doc->url() ? std::optional(doc->url()->string()) : std::nullopt);
    if (window_.is_active()) doc->windowDidBecomeKey();
  }
  changed_.emit();
}

void TabHost::showAll(Gtk::Widget& anchor) {
  // The previous popover must leave its anchor before the assignment below destroys it.
  if (overview_) overview_->unparent();
  overview_ = std::make_unique<Gtk::Popover>();
  auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
  auto current = selected();
  for (const auto& doc : docs()) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    auto* label = Gtk::make_managed<Gtk::Label>(tabText(*doc));
    label->set_xalign(0);
    label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    label->set_max_width_chars(40);
    // The name is escaped because a title may hold characters that Pango would read as markup.
    if (doc == current) label->set_markup("<b>" + Glib::Markup::escape_text(tabText(*doc)) + "</b>");
    button->set_child(*label);
    button->set_has_frame(false);
    std::weak_ptr<Doc> weak = doc;
    button->signal_clicked().connect([this, weak] {
      if (auto d = weak.lock()) select(*d);
      if (overview_) overview_->popdown();
    });
    list->append(*button);
  }
  overview_->set_child(*list);
  overview_->set_parent(anchor);
  overview_->set_position(Gtk::PositionType::BOTTOM);
  overview_->popup();
}

// False means that a document is still waiting for an answer. In that case closingAll_ stays set,
// so that remove resumes the closing once that document goes. While the loop runs, insideCloseAll_
// keeps remove from closing the window that is already being closed.
bool TabHost::closeAll() {
  if (pages_.empty()) return true;
  closingAll_ = true;
  insideCloseAll_ = true;
  for (const auto& doc : docs()) {
    if (!doc->closeTab()) {
      // Asked about its unsaved changes: the window waits for the answer.
      insideCloseAll_ = false;
      select(*doc);
      return false;
    }
  }
  insideCloseAll_ = false;
  closingAll_ = false;
  return pages_.empty();
}

}  // namespace quova

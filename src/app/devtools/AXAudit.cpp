/*
 * Turns the live GTK widgets of a document window, a dialog or the menu bar into plain facts for
 * the shared accessibility checks, and prints the resulting lines on standard error. WidgetSource
 * answers the walk's questions about each widget, and audit() runs that walk over the window, its
 * panes, the detached toolbar controls and the tool palette with one shared set of seen nodes.
 * dialog() adds the buttons and the Tab order, and the menu functions gather items recursively.
 * With --axdump, afterLaunch() arms the watchdog and starts a chain of main loop timeouts: wait
 * for the document, let it settle, select a markup, then report, probe the keyboard and exit.
 * Walks show hidden widgets and the dialog check moves the focus, so both put back what they
 * changed.
 */
#include "app/devtools/AXAudit.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/devtools/KeyboardProbe.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/keyboard/DocPaneFocus.hpp"
#include "app/layout/ToolPalette.hpp"
#include "app/layout/ToolbarView.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/foundation/Json.hpp"
#include "core/keyboard/PaneFocus.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::AXAudit {

namespace {

void axaPrint(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The short name is reached by stripping in order: a wrapper of quova::PopUpChoice gives
// "PopUpChoice", while a bare "GtkButton" gives "Button". The "gtkmm__" prefix has to go before
// "Gtk", or "gtkmm__GtkButton" would keep its second prefix.
std::string axaClassName(GtkWidget* w) {
  // The C++ class when the widget has a wrapper of ours, else the GType name.
  const char* gtype = G_OBJECT_TYPE_NAME(w);
  std::string name = gtype;
  // This looks up a wrapper that already exists and makes none, so naming a widget does not change
  // it.
  if (auto* wrapper = Glib::ObjectBase::_get_current_wrapper(G_OBJECT(w))) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*wrapper).name(), nullptr, nullptr, &status);
    // A widget of a library without C++ wrappers (the web view) keeps its GType name.
    if (status == 0 && demangled && std::string_view(demangled) != "Gtk::Widget") name = demangled;
    // The demangler allocates its result with malloc, so it is released with free; after a failed
    // call the pointer is null and free does nothing.
    std::free(demangled);
  }
  if (auto at = name.rfind("::"); at != std::string::npos) name = name.substr(at + 2);
  if (name.starts_with("gtkmm__")) name = name.substr(7);
  if (name.starts_with("Gtk") && name.size() > 3) name = name.substr(3);
  return name;
}

// A value the enum does not know gives "widget". The nick is copied into a string before the class
// reference is dropped, because the text belongs to the class.
std::string axaRoleNick(GtkAccessibleRole role) {
  auto* klass = static_cast<GEnumClass*>(g_type_class_ref(GTK_TYPE_ACCESSIBLE_ROLE));
  GEnumValue* v = g_enum_get_value(klass, role);
  std::string nick = v ? v->value_nick : "widget";
  g_type_class_unref(klass);
  return nick;
}

// The first label's text below `w`, depth first.
std::string axaInnerLabel(GtkWidget* w) {
  for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) {
    if (GTK_IS_LABEL(c)) {
      const char* t = gtk_label_get_text(GTK_LABEL(c));
      // An empty label does not end the search; it goes on below the label and then to the next
      // sibling.
      if (t && *t) return t;
    }
    if (auto t = axaInnerLabel(c); !t.empty()) return t;
  }
  return {};
}

// A widget's own text: a button's or check's label, a label's text, an entry's placeholder, a window's
// title.
std::string axaOwnText(GtkWidget* w) {
  // GTK returns null for a text that was not set, and a std::string must not be built from null.
  auto str = [](const char* t) { return t ? std::string(t) : std::string(); };
  if (GTK_IS_LABEL(w)) return str(gtk_label_get_text(GTK_LABEL(w)));
  if (GTK_IS_CHECK_BUTTON(w)) return str(gtk_check_button_get_label(GTK_CHECK_BUTTON(w)));
  if (GTK_IS_MENU_BUTTON(w)) {
    if (auto t = str(gtk_menu_button_get_label(GTK_MENU_BUTTON(w))); !t.empty()) return t;
    return axaInnerLabel(w);
  }
  if (GTK_IS_BUTTON(w)) {
    if (auto t = str(gtk_button_get_label(GTK_BUTTON(w))); !t.empty() && !gtk_button_get_icon_name(GTK_BUTTON(w)))
      return t;
    // A button with a child of its own, such as a box with an icon and a label, has no label
    // property set, so the first label inside it speaks for it.
    return axaInnerLabel(w);
  }
  if (GTK_IS_EXPANDER(w)) return str(gtk_expander_get_label(GTK_EXPANDER(w)));
  if (GTK_IS_ENTRY(w)) return str(gtk_entry_get_placeholder_text(GTK_ENTRY(w)));
  // GTK 4's search entry is not a GtkEntry, so the test above misses it and its placeholder is
  // read as a property. The string is borrowed from the GValue and must be copied before the
  // unset.
  if (GTK_IS_SEARCH_ENTRY(w)) {
    GValue v = G_VALUE_INIT;
    g_value_init(&v, G_TYPE_STRING);
    g_object_get_property(G_OBJECT(w), "placeholder-text", &v);
    auto t = str(g_value_get_string(&v));
    g_value_unset(&v);
    return t;
  }
  if (GTK_IS_WINDOW(w)) return str(gtk_window_get_title(GTK_WINDOW(w)));
  return {};
}

// A value kept for accessibility wins, even an empty one. A spin button answers with its shown
// text, since it is an editable and not a range; a slider answers with its number.
std::string axaValue(GtkWidget* w) {
  if (auto kept = axValueOf(*Glib::wrap(w))) return *kept;
  if (GTK_IS_EDITABLE(w)) return gtk_editable_get_text(GTK_EDITABLE(w));
  if (GTK_IS_RANGE(w)) return Glib::ustring::format(gtk_range_get_value(GTK_RANGE(w))).raw();
  return {};
}

// Adapts GTK to the walk, which knows nodes only as const void pointers. The casts drop const
// because GTK's getters take mutable pointers. It holds no state of its own.
class WidgetSource : public AxSource {
 public:
  std::optional<AxFacts> facts(const void* node) const override {
    auto* w = const_cast<GtkWidget*>(static_cast<const GtkWidget*>(node));
    if (!GTK_IS_WIDGET(w)) return std::nullopt;
    Gtk::Widget& view = *Glib::wrap(w);
    AxFacts f;
    // This is the widget's own flag: a visible widget inside a hidden parent is not marked hidden
    // here.
    f.hidden = !gtk_widget_get_visible(w);
    const GtkAccessibleRole role = gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(w));
    // The type is compared by name, so no web view header is needed.
    const bool isWeb = std::string_view(G_OBJECT_TYPE_NAME(w)) == "WebKitWebView";
    f.role = mapRole(w, role);
    // A widget with a generic, empty or purely presentational role counts as shown only when it
    // carries an accessibility label, so layout boxes stay out. An unexposed widget never counts,
    // whatever its role.
    f.shown = axExposedOf(view) &&
              (isWeb || (role != GTK_ACCESSIBLE_ROLE_GENERIC && role != GTK_ACCESSIBLE_ROLE_NONE &&
                         role != GTK_ACCESSIBLE_ROLE_PRESENTATION && role != GTK_ACCESSIBLE_ROLE_WIDGET) ||
               axLabelOf(view).has_value());
    if (isWeb) f.role = "web-view";
    f.webView = isWeb;
    f.label = axLabelOf(view).value_or("");
    f.title = axaOwnText(w);
    if (auto* title = axTitleElementOf(view)) {
      // The naming element's accessibility label comes first, its visible text second.
      f.titleUI = axLabelOf(*title).value_or("");
      if (f.titleUI.empty()) f.titleUI = axaOwnText(title->gobj());
    }
    // A label's text is already its title, so it is not given again as a value.
    f.value = GTK_IS_LABEL(w) ? std::string() : axaValue(w);
    const char* tip = gtk_widget_get_tooltip_text(w);
    f.tooltip = tip ? tip : "";
    f.help = axHelpOf(view).value_or(f.tooltip);
    // Help that only repeats the name adds nothing: a button titled "Add" with the tooltip "Add"
    // keeps its tooltip but has empty help.
    if (f.help == f.label || f.help == f.title) f.help.clear();
    if (GTK_IS_LIST_BOX_ROW(w)) f.selected = gtk_list_box_row_is_selected(GTK_LIST_BOX_ROW(w));
    // The ancestor search begins with the widget it is given. The spin button test therefore
    // starts from the parent, or a spin button would be taken for one of its own arrows.
    if (gtk_widget_get_ancestor(w, GTK_TYPE_WINDOW_CONTROLS)) f.subrole = std::string(kWindowControl);
    else if (gtk_widget_get_ancestor(gtk_widget_get_parent(w) ? gtk_widget_get_parent(w) : w, GTK_TYPE_SPIN_BUTTON))
      f.subrole = std::string(kIncrementArrow);
    f.className = axaClassName(w);
    // A control's parts (an entry's text, a menu button's inner toggle) belong to it.
    f.leaf = namedRoles().contains(f.role) && f.role != kRow && f.role != kDisclosure;
    return f;
  }

  // Hidden children are included, in sibling order; facts() reports their state.
  std::vector<const void*> children(const void* node) const override {
    std::vector<const void*> out;
    auto* w = const_cast<GtkWidget*>(static_cast<const GtkWidget*>(node));
    for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) out.push_back(c);
    return out;
  }

 private:
  // Maps GTK's roles to the names the checks use. Where one GTK role covers several kinds of
  // control, the widget type decides, with the special kinds tested before the general one. Roles
  // not listed keep GTK's own nick, such as "list".
  static std::string mapRole(GtkWidget* w, GtkAccessibleRole role) {
    // Expanders are recognised by type before their role is looked at, so they are disclosures
    // whatever role GTK gives them.
    if (GTK_IS_EXPANDER(w) || GTK_IS_TREE_EXPANDER(w)) return std::string(kDisclosure);
    switch (role) {
      case GTK_ACCESSIBLE_ROLE_BUTTON:
        if (GTK_IS_MENU_BUTTON(w)) return std::string(kMenuButton);
        if (GTK_IS_COLOR_BUTTON(w)) return std::string(kColorWell);
        if (GTK_IS_LINK_BUTTON(w)) return std::string(kLink);
        return std::string(kButton);
      case GTK_ACCESSIBLE_ROLE_CHECKBOX:
      case GTK_ACCESSIBLE_ROLE_SWITCH: return std::string(kCheckBox);
      case GTK_ACCESSIBLE_ROLE_RADIO: return std::string(kRadio);
      case GTK_ACCESSIBLE_ROLE_COMBO_BOX:
        if (GTK_IS_COMBO_BOX(w) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(w))) return std::string(kComboBox);
        return std::string(kPopUp);
      case GTK_ACCESSIBLE_ROLE_TEXT_BOX:
      case GTK_ACCESSIBLE_ROLE_SEARCH_BOX:
        return std::string(GTK_IS_TEXT_VIEW(w) ? kTextArea : kTextField);
      case GTK_ACCESSIBLE_ROLE_SLIDER: return std::string(kSlider);
      case GTK_ACCESSIBLE_ROLE_SPIN_BUTTON: return std::string(kIncrementor);
      case GTK_ACCESSIBLE_ROLE_IMG: return std::string(kImage);
      case GTK_ACCESSIBLE_ROLE_ROW:
      case GTK_ACCESSIBLE_ROLE_LIST_ITEM: return std::string(kRow);
      case GTK_ACCESSIBLE_ROLE_LINK: return std::string(kLink);
      default: return axaRoleNick(role);
    }
  }
};

// Shows `view` and its hidden ancestors for a walk; hides them again when it goes.
class AxaUnhidden {
 public:
  // Only widgets that were hidden are recorded, so the destructor leaves alone what was visible
  // before. The pointers are plain, so the widgets must outlive this object.
  explicit AxaUnhidden(Gtk::Widget& view) {
    for (Gtk::Widget* w = &view; w; w = w->get_parent())
      if (!w->get_visible()) {
        w->set_visible(true);
        shown_.push_back(w);
      }
  }
  ~AxaUnhidden() {
    for (auto* w : shown_) w->set_visible(false);
  }
  // Also true when the view itself was visible and only an ancestor was hidden.
  bool wasHidden() const { return !shown_.empty(); }

 private:
  std::vector<Gtk::Widget*> shown_;
};

// GTK does not count a widget as its own ancestor, hence the separate test for the root itself.
// Null gives false.
bool axaIsDescendant(GtkWidget* w, GtkWidget* root) { return w && (w == root || gtk_widget_is_ancestor(w, root)); }

// The control a focused part belongs to: an entry's inner text, a pop-up's inner toggle.
GtkWidget* axaResolveFocus(GtkWidget* focus) {
  if (!focus) return nullptr;
  // GTK 4 puts the focus on the GtkText inside an entry, so the owner is looked up. Text owners
  // come first, so an entry in a menu button's popover resolves to the entry and not to the menu
  // button.
  if (GTK_IS_TEXT(focus))
    for (GType t : {GTK_TYPE_ENTRY, GTK_TYPE_SEARCH_ENTRY, GTK_TYPE_SPIN_BUTTON, GTK_TYPE_PASSWORD_ENTRY})
      if (GtkWidget* owner = gtk_widget_get_ancestor(focus, t)) return owner;
  for (GType t : {GTK_TYPE_MENU_BUTTON, GTK_TYPE_DROP_DOWN})
    if (GtkWidget* owner = gtk_widget_get_ancestor(focus, t)) return owner;
  return focus;
}

// Buttons and disabled controls of a dialog, in tree order; hidden subtrees skipped.
void axaCollect(GtkWidget* w, std::vector<GtkWidget*>& buttons, std::vector<std::string>& disabledWithoutTip) {
  if (!gtk_widget_get_visible(w)) return;
  if (GTK_IS_BUTTON(w)) buttons.push_back(w);
  const bool control = GTK_IS_BUTTON(w) || GTK_IS_MENU_BUTTON(w) || GTK_IS_EDITABLE(w) || GTK_IS_RANGE(w) || GTK_IS_DROP_DOWN(w) ||
                       GTK_IS_COMBO_BOX(w) || GTK_IS_SWITCH(w) || GTK_IS_TEXT_VIEW(w) || GTK_IS_CHECK_BUTTON(w);
  const bool scroller = GTK_IS_SCROLLBAR(w);
  // Collects disabled controls that have no tooltip. The flag read is the control's own, so one
  // greyed only through its parent is not listed.
  if (control && !scroller && !gtk_widget_get_sensitive(w) && !gtk_widget_get_tooltip_text(w)) {
    // Read-only text is left out.
    const bool editable = GTK_IS_EDITABLE(w) ? gtk_editable_get_editable(GTK_EDITABLE(w))
                          : GTK_IS_TEXT_VIEW(w) ? gtk_text_view_get_editable(GTK_TEXT_VIEW(w))
                                                : true;
    if (editable) disabledWithoutTip.push_back(displayName(Glib::wrap(w)));
  }
  // A control's own parts are not controls of the dialog.
  if (GTK_IS_EDITABLE(w) || GTK_IS_DROP_DOWN(w) || GTK_IS_MENU_BUTTON(w) || GTK_IS_COMBO_BOX(w)) return;
  for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
    axaCollect(c, buttons, disabledWithoutTip);
}

// Visible text comes first here and the accessibility label is the fallback, as for an icon
// button; displayName() takes them the other way round.
std::string axaButtonTitle(GtkWidget* b) {
  auto t = axaOwnText(b);
  if (t.empty()) t = axLabelOf(*Glib::wrap(b)).value_or("");
  return t;
}

}  // namespace

// A fresh source for each walk is enough; what must carry over from one walk to the next is in the
// result and the seen set, which the caller owns.
void walkWidget(Gtk::Widget& widget, Result& result, int depth, std::set<const void*>& seen, const std::string& path) {
  WidgetSource source;
  walk(source, widget.gobj(), result, depth, seen, path);
}

// Gives for example Button "Save". A control without any name shows empty quotes, and null gives
// "-".
std::string displayName(Gtk::Widget* view) {
  if (!view) return "-";
  GtkWidget* w = view->gobj();
  std::string text = axLabelOf(*view).value_or("");
  if (text.empty()) text = axaOwnText(w);
  return axaClassName(w) + " \"" + text + "\"";
}

Result audit(Doc& doc) {
  Result r;
  r.lines.push_back("window \"" + doc.window().get_title() + "\"");
  std::set<const void*> seen;
  walkWidget(doc.window(), r, 1, seen, "");
  struct Pane {
    const char* name;
    Gtk::Widget* view;
  };
  for (const Pane& pane : {Pane{"Sheets sidebar", &doc.sidebar().view()}, Pane{"Sheets filmstrip", &doc.filmstrip().view()},
                           Pane{"Properties", &doc.inspector().view()}, Pane{"Markups List", &doc.list().view()}}) {
    // Lives for one turn of the loop, so a pane is hidden again before the next one is shown.
    AxaUnhidden shown(*pane.view);
    if (shown.wasHidden()) r.lines.push_back(std::string("hidden pane: ") + pane.name);
    walkWidget(*pane.view, r, 1, seen, pane.name);
  }
  auto detached = doc.toolbar().detachedControls();
  if (!detached.empty()) {
    r.lines.push_back("toolbar controls detached for room (in the ⋯ menu or waiting for a wider window)");
    for (auto* control : detached) {
      AxaUnhidden shown(*control);
      walkWidget(*control, r, 1, seen, "Toolbar (detached)");
    }
  }
  // exists() is tested first, so shared() is reached only when there is a palette.
  if (ToolPalette::exists() && ToolPalette::shared().visible()) {
    r.lines.push_back("tool palette");
    walkWidget(ToolPalette::shared().window(), r, 1, seen, "");
  }
  return r;
}

Result report(Doc& doc) {
  auto r = audit(doc);
  for (const auto& line : reportLines(r)) axaPrint(line);
  return r;
}

// Checks one dialog, or only the part below `root` when one is given. The focus must be read
// before the Tab chain is walked, since that walk clears and moves it.
std::vector<std::string> dialog(const std::string& name, Gtk::Window& window, Gtk::Widget* root) {
  DialogFacts facts;
  // Without a root the walk starts at the window's child, which leaves out the title bar; a window
  // with no child is walked itself.
  Gtk::Widget* top = root ? root : window.get_child() ? window.get_child() : static_cast<Gtk::Widget*>(&window);
  std::set<const void*> seen;
  walkWidget(*top, facts.walked, 0, seen, "");

  GtkWidget* focus = axaResolveFocus(gtk_root_get_focus(GTK_ROOT(window.gobj())));
  if (focus) facts.firstResponder = displayName(Glib::wrap(focus));

  std::vector<GtkWidget*> buttons;
  axaCollect(top->gobj(), buttons, facts.disabledWithoutTip);
  GtkWidget* defaultWidget = gtk_window_get_default_widget(window.gobj());
  if (defaultWidget && GTK_IS_BUTTON(defaultWidget) && (!root || axaIsDescendant(defaultWidget, root->gobj())))
    facts.defaultButton = ButtonFacts{axaButtonTitle(defaultWidget), !gtk_widget_get_sensitive(defaultWidget)};
  // The first button in tree order that answers Escape is the cancel button.
  for (GtkWidget* b : buttons)
    if (FormKit::answersEscape(*Glib::wrap(b))) {
      facts.cancelButton = ButtonFacts{axaButtonTitle(b), !gtk_widget_get_sensitive(b)};
      break;
    }

  // The tab chain: Tab forward from the first control until the focus comes round again, then the focus
  // goes back where it was.
  GtkWidget* saved = gtk_root_get_focus(GTK_ROOT(window.gobj()));
  // The reference keeps the widget alive while the focus travels, so that it can be given back
  // afterwards.
  if (saved) g_object_ref(saved);
  const int limit = root ? kChainLimitInRoot : kChainLimit;
  std::vector<GtkWidget*> chain;
  // With no focus set, the first Tab lands on the first control instead of the one after the
  // current focus.
  gtk_root_set_focus(GTK_ROOT(window.gobj()), nullptr);
  // Within a root the focus moves through the root alone, so that a web view elsewhere in the window,
  // which keeps Tab for its page, cannot end the chain early.
  GtkWidget* scope = root ? root->gobj() : GTK_WIDGET(window.gobj());
  for (int step = 0; step < limit; ++step) {
    if (!gtk_widget_child_focus(scope, GTK_DIR_TAB_FORWARD)) break;
    GtkWidget* at = axaResolveFocus(gtk_root_get_focus(GTK_ROOT(window.gobj())));
    // With three controls A, B and C the fourth Tab comes back to A, which is already in the
    // chain, and the loop ends. The limit stops a chain that never repeats.
    if (!at || std::find(chain.begin(), chain.end(), at) != chain.end()) break;
    // The title bar's window controls are the system's, not the dialog's.
    if (gtk_widget_get_ancestor(at, GTK_TYPE_WINDOW_CONTROLS)) continue;
    chain.push_back(at);
  }
  gtk_root_set_focus(GTK_ROOT(window.gobj()), saved);
  if (saved) g_object_unref(saved);
  for (GtkWidget* v : chain) {
    // Resolving a focused part can climb to an owner above the root, so membership is tested once
    // more.
    if (root && !axaIsDescendant(v, root->gobj())) continue;
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
    // If no position in the window can be computed, the control is placed at 0, 0. The facts take
    // y before x.
    if (!gtk_widget_compute_point(v, GTK_WIDGET(window.gobj()), &origin, &at)) at = origin;
    facts.chain.push_back({displayName(Glib::wrap(v)), at.y, at.x});
  }

  auto lines = dialogLines(name, facts);
  for (const auto& line : lines) axaPrint(line);
  return lines;
}

namespace {
// Declared ahead because menuFacts() uses it before its definition.
std::vector<MenuItemFacts> axaMenuFacts(const MainMenuBar& bar, const std::vector<MenuNode>& nodes);
}  // namespace

std::vector<MenuItemFacts> menuFacts(const MainMenuBar& bar, const MenuNode& node) { return axaMenuFacts(bar, node.children); }

namespace {
// Builds the facts of one level and calls itself for each filled submenu. An item with neither
// children nor a command keeps the default enabled state.
std::vector<MenuItemFacts> axaMenuFacts(const MainMenuBar& bar, const std::vector<MenuNode>& nodes) {
  std::vector<MenuItemFacts> out;
  for (const auto& n : nodes) {
    MenuItemFacts f;
    f.title = n.title;
    // Headers cannot be chosen, so they count as separators.
    f.separator = n.kind == MenuNode::Kind::Separator || n.kind == MenuNode::Kind::Header;
    if (n.kind == MenuNode::Kind::Submenu && !n.children.empty()) {
      f.submenu = axaMenuFacts(bar, n.children);
      // A submenu whose entries are all hidden or separators is an item of its own.
      if (f.submenu.empty()) f.enabled = false;
    } else if (n.kind == MenuNode::Kind::Submenu) {
      // A submenu with no entries yet has nothing to recurse into, so its state comes from the
      // menu bar's own rule.
      f.enabled = !MainMenuBar::disabledUntilFilled(n);
    } else if (!n.command.empty()) {
      f.enabled = bar.enabled(n.command);
    }
    // Either a tip or a reason is enough. Both are looked up by title, so items with the same
    // title share the answer.
    f.hasTip = bar.tip(n.title).has_value() || bar.reason(n.title).has_value();
    out.push_back(std::move(f));
  }
  return out;
}
}  // namespace

std::vector<std::string> menu(const std::string& name, const MainMenuBar& bar, const MenuNode& node) {
  auto lines = menuLines(name, menuFacts(bar, node));
  for (const auto& line : lines) axaPrint(line);
  return lines;
}

namespace {

// The first markup whose type is not "unknown" and that has an id.
std::optional<std::string> axaFirstMarkup(Doc& doc) {
  for (const auto& m : doc.markups()) {
    // Only the literal "unknown" is skipped; a markup with no type at all reads as empty and can
    // be chosen.
    if (json::str(m, "type").value_or("") == "unknown") continue;
    if (auto id = json::str(m, "id")) return id;
  }
  return std::nullopt;
}

// Prefers the name of the pane that holds the focus, then the class of the focused widget, then
// "none".
std::string axaFocusedName(Doc& doc) {
  if (auto pane = DocPaneFocus::currentPane(doc)) return std::string(PaneFocus::name(*pane));
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(doc.window().gobj()));
  return focus ? axaClassName(focus) : "none";
}

}  // namespace

namespace {

// 3.5 s after the window settled: the focused pane is noted and a markup selected; 1 s later the
// report, the keyboard probe and the end of the run.
void axaSettled(AppDelegate& app) {
  auto doc = app.focusedDoc();
  if (!doc) {
    axaPrint("[axdump] no document window");
    app.terminate(1);
    return;
  }
  // Noted before the selection below, which may move the focus, because the keyboard probe needs
  // the state at opening.
  const std::string atOpen = axaFocusedName(*doc);
  // The id is encoded as a one-element JSON array and taken out again in the script, which leaves
  // quoting to the encoder: m1 becomes select([["m1"][0]]).
  if (auto id = axaFirstMarkup(*doc)) doc->call("window.quova.select([" + Doc::json(Json::array({*id})) + "[0]])");
  // The document may be closed during the wait, so the timeout holds it weakly and ends the run
  // with status 1 if it is gone.
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once(
      [&app, weak, atOpen] {
        auto d = weak.lock();
        if (!d) {
          axaPrint("[axdump] no document window");
          app.terminate(1);
          return;
        }
        auto result = report(*d);
        // The probe runs after the report, so the report shows the window before the probe touches
        // it. The exit status is worked out from both.
        auto outcomes = KeyboardProbe::run(app, *d, atOpen);
        app.terminate(exitStatus(result, outcomes));
      },
      1000);
}

// The window settles 3.5 s after its document has loaded its sheets, so that a slow machine never
// audits a window still loading; without a document window at once. The watchdog bounds the wait.
void axaWhenLoaded(AppDelegate& app) {
  // The focused document is asked for afresh every 100 ms, so closing it ends the polling. A
  // document that is ready but has no pages is still waited for.
  auto doc = app.focusedDoc();
  if (doc && !(doc->isReady() && doc->pageCount() > 0)) {
    Glib::signal_timeout().connect_once([&app] { axaWhenLoaded(app); }, 100);
    return;
  }
  Glib::signal_timeout().connect_once([&app] { axaSettled(app); }, 3500);
}

}  // namespace

bool afterLaunch(AppDelegate& app) {
  if (!app.args().has("--axdump")) return false;
  // Armed before the wait begins, because the polling has no limit of its own.
  armWatchdog(Watchdog::Kind::AxDump);
  if (auto doc = app.focusedDoc())
    if (auto area = app.placement().workingArea()) app.placement().setFrame(*doc, *area);
  // Only sets the first timeout going; the report and the exit come later from the main loop,
  // which must keep running for them.
  axaWhenLoaded(app);
  return false;
}

}  // namespace quova::AXAudit

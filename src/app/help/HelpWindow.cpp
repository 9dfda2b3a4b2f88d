/*
 * Shows the guide in a WebKit view and hands outside links to the desktop. Requests go through a
 * navigator that answers with a step, a page to load and scripts to run; load-changed and
 * load-failed report back to it, and a finished load yields another step to apply. The single
 * window is made on first use and only hidden on close, so its page and navigator state survive
 * until the next show. Its size is saved on a close request.
 */
#include "app/help/HelpWindow.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "app/shell/ScreenshotRun.hpp"
#include "core/shell/ProductName.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
constexpr int kHelpWidth = 1060, kHelpHeight = 760;
constexpr int kHelpMinWidth = 520, kHelpMinHeight = 400;
constexpr std::string_view kHelpFrameKey = "NSWindow Frame QuovaHelp";

// Owned here and empty until shared() fills it; existing() returns null before that.
std::unique_ptr<HelpWindow>& helpInstance() {
  static std::unique_ptr<HelpWindow> window;
  return window;
}


// The help window's own web context: it knows the guide's address and nothing of the engine's.
WebKitWebContext* helpContext() {
  // Built once and kept for the process, so the guide's scheme is registered a single time.
  static WebKitWebContext* context = [] {
    WebKitWebContext* made = webkit_web_context_new();
    webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const std::string scheme(Help::scheme);
    webkit_web_context_register_uri_scheme(
        made, scheme.c_str(), [](WebKitURISchemeRequest* request, gpointer) {
          // The guide's pages, served from its folder only.
          ResourceSchemeHandler(HelpWindow::guideFolder()).start(request);
        }, nullptr,
        nullptr);
    // A scheme registered as secure raises no mixed content warnings in WebKit.
    webkit_security_manager_register_uri_scheme_as_secure(webkit_web_context_get_security_manager(made),
                                                          scheme.c_str());
    return made;
  }();
  return context;
}

// A failed launch is only logged; the caller is not told.
void helpOpenOnDesktop(const std::string& uri) {
  GErrorPtr error;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, outParam(error)) && error)
    std::fprintf(stderr, "[help] could not open %s: %s\n", uri.c_str(), error->message);
}
}  // namespace

fs::path HelpWindow::guideFolder() {
  // An empty variable counts as unset. An empty path comes back when there is no resources folder
  // either, and guideInstalled() reads that as no guide.
  if (const char* dir = g_getenv("QUOVA_HELP_DIR"); dir && *dir) return fs::path(dir);
  fs::path resources = ResourceSchemeHandler::resourcesFolder();
  return resources.empty() ? fs::path() : resources / "Help";
}

bool HelpWindow::guideInstalled() {
  fs::path folder = guideFolder();
  // The error code overload keeps an unreadable folder from throwing; it counts as not installed.
  std::error_code ec;
  return !folder.empty() && fs::is_regular_file(folder / "index.html", ec);
}

HelpWindow& HelpWindow::shared(const DefaultsAccess& defaults) {
  auto& window = helpInstance();
  // make_unique cannot reach the private constructor, hence the plain new.
  if (!window) window.reset(new HelpWindow(defaults));
  // The defaults of the latest caller: the window may outlive the one that made it.
  window->defaults_ = defaults;
  return *window;
}

HelpWindow* HelpWindow::existing() { return helpInstance().get(); }

void HelpWindow::showGuide(const DefaultsAccess& defaults, const std::optional<std::string>& section,
                           const std::optional<std::string>& page) {
  if (!guideInstalled()) {
    openOnline();
    return;
  }
  shared(defaults).show(section, page);
}

void HelpWindow::openOnline() { helpOpenOnDesktop(std::string(Help::onlineURL)); }

HelpWindow::HelpWindow(const DefaultsAccess& defaults) : defaults_(defaults) {
  const std::string title = std::string(ProductName::display) + " Help";
  set_title(title);
  set_size_request(kHelpMinWidth, kHelpMinHeight);
  // The kept size replaces the default only when it parses, and never falls under the minimum: a
  // kept 300 by 900 opens at 520 by 900.
  int width = kHelpWidth, height = kHelpHeight;
  if (defaults_.get)
    if (auto kept = defaults_.get(kHelpFrameKey); kept && kept->is_string())
      if (auto size = Help::parseFrame(kept->get<std::string>())) {
        width = std::max(size->width, kHelpMinWidth);
        height = std::max(size->height, kHelpMinHeight);
      }
  set_default_size(width, height);
  // Close hides the window instead of destroying it, so the pointer in helpInstance() stays valid.
  set_hide_on_close(true);

  // Nothing the guide stores (cookies, local storage) outlives the process.
  GObjectPtr<WebKitNetworkSession> session(webkit_network_session_new_ephemeral());
  // The context and the session can be given only at construction, hence g_object_new rather than
  // setters.
  web_ = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", helpContext(), "network-session", session.get(), nullptr));
  GtkWidget* view = GTK_WIDGET(web_);
  gtk_widget_set_hexpand(view, true);
  gtk_widget_set_vexpand(view, true);
  gtk_accessible_update_property(GTK_ACCESSIBLE(view), GTK_ACCESSIBLE_PROPERTY_LABEL, title.c_str(), -1);
  set_child(*Glib::wrap(view));
  g_signal_connect(web_, "load-changed", G_CALLBACK(onLoadChanged), this);
  g_signal_connect(web_, "load-failed", G_CALLBACK(onLoadFailed), this);
  g_signal_connect(web_, "decide-policy", G_CALLBACK(onDecidePolicy), this);

  // The menu's Find… and Close act on the guide while it has the focus.
  auto keys = Gtk::ShortcutController::create();
  // Capture lets the window see these keys before the web view, which would otherwise get them
  // first.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Primary>f"),
                                           Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                             focusSearch();
                                             return true;
                                           })));
  keys->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Primary>w"),
                                           Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
                                             close();
                                             return true;
                                           })));
  add_controller(keys);
  signal_close_request().connect(
      [this] {
        // Connected before the default handler, so the size is read while the window still has it;
        // returning false lets the close go on.
        keepSize();
        return false;
      },
      false);
}

void HelpWindow::keepSize() {
  if (!defaults_.set) return;
  int width = get_width(), height = get_height();
  // A window never laid out reports zero and leaves the kept size alone.
  if (width <= 0 || height <= 0) return;
  defaults_.set(kHelpFrameKey, Json(Help::frameText({width, height})));
}

void HelpWindow::show(const std::optional<std::string>& section, const std::optional<std::string>& page) {
  if (!guideInstalled()) return;
  const fs::path folder = guideFolder();
  ResourceFiles pages(folder);
  // The navigator asks whether a named page exists; the lookup goes through ResourceFiles over the
  // guide's folder.
  apply(navigator_.show(section, page, [&](const std::string& name) { return pages.file(name).has_value(); }));
  present();
  gtk_widget_grab_focus(GTK_WIDGET(web_));
}

void HelpWindow::find(const std::string& text) { apply(navigator_.find(text)); }
void HelpWindow::focusSearch() {
  // The page must have the keyboard before its field can take it.
  gtk_widget_grab_focus(GTK_WIDGET(web_));
  apply(navigator_.focusSearch());
}

void HelpWindow::apply(const Help::Navigator::Step& step) {
  // Loading is asynchronous: scripts that need the new page have to come in the step that
  // finished() returns.
  if (step.load) webkit_web_view_load_uri(web_, step.load->c_str());
  for (const auto& script : step.run) evaluate(script);
}

void HelpWindow::evaluate(const std::string& script) {
  // No callback is given, so results and script errors are dropped.
  webkit_web_view_evaluate_javascript(web_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void HelpWindow::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // Only the finished event counts; the started, redirected and committed ones come too early for
  // page scripts.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* window = static_cast<HelpWindow*>(self);
  window->apply(window->navigator_.finished());
}

gboolean HelpWindow::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  static_cast<HelpWindow*>(self)->navigator_.failed();
  std::fprintf(stderr, "[help] could not load %s: %s\n", uri ? uri : "", error ? error->message : "");
  // FALSE lets WebKit go on with its own error page.
  return FALSE;
}

gboolean HelpWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                    gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  const auto verdict = uri ? Help::decideLink(uri) : Help::LinkDecision::refuse;
  // A guide link that asks for a new window fails this test too, so it is ignored rather than
  // loaded: there is one view only.
  if (verdict == Help::LinkDecision::load && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  if (verdict == Help::LinkDecision::desktop) helpOpenOnDesktop(uri);
  return TRUE;
}

bool HelpWindow::screenshotAid(const DefaultsAccess& defaults, const std::string& out) {
  const char* value = g_getenv("QUOVA_SCREENSHOT_HELP");
  if (!value) return false;
  const std::string text(value);
  // QUOVA_SCREENSHOT_HELP_PAGE="PAGE[#SECTION]" shows that page of the guide rather than its start page.
  std::optional<std::string> page, section;
  if (const char* shown = g_getenv("QUOVA_SCREENSHOT_HELP_PAGE"); shown && *shown) {
    const std::string asked(shown);
    const auto hash = asked.find('#');
    // Without a '#' the position is npos and substr keeps it all; "a.html#top" gives page a.html
    // and section top.
    page = asked.substr(0, hash);
    if (hash != std::string::npos) section = asked.substr(hash + 1);
  }
  // The shared flag holds off quitting until the capture step has run, whether or not a picture
  // came of it.
  auto written = std::make_shared<bool>(false);
  ScreenshotRun::holdQuitWhile([written] { return !*written; });
  // The search follows the guide by 800 ms, at 2.3 s, which gives the page time to load and leaves
  // time before the capture at 3.7 s.
  Glib::signal_timeout().connect_once(
      [defaults, text, page, section] {
        showGuide(defaults, section, page);
        if (text != "1")
          Glib::signal_timeout().connect_once(
              [text] {
                if (auto* window = existing()) window->find(text);
              },
              800);
      },
      1500);
  Glib::signal_timeout().connect_once(
      [out, written] {
        *written = true;
        auto* window = existing();
        if (!window || !window->get_visible()) return;
        const std::string path = Help::capturePath(out);
        if (auto size = ScreenshotRun::capture(*window, path))
          std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), size->first, size->second);
      },
      3700);
  return true;
}

}  // namespace quova

#pragma once
// The help window: the user guide (resources/Help) in a web view of its own, one per process. It loads
// only the guide's pages, under their own address confined to the guide's folder; web and mail links go
// to the desktop's programs and everything else goes nowhere. Nothing the guide stores outlives the
// process. While it has the focus, Ctrl+F puts the keyboard in the guide's search field and Ctrl+W
// closes it. Its size is kept in the user's defaults as "QuovaHelp".
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/help/Help.hpp"
#include "core/shell/DefaultsAccess.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

class HelpWindow : public Gtk::Window {
 public:
  // The guide's folder: QUOVA_HELP_DIR when set, else "Help" in the resources folder.
  static std::filesystem::path guideFolder();
  // Whether a guide is installed (its folder holds index.html).
  static bool guideInstalled();

  // The one help window, made at its first use; it keeps its size in `defaults`.
  static HelpWindow& shared(const DefaultsAccess& defaults);
  static HelpWindow* existing();

  // The page (a file name of the guide; none: index.html) at the section (an anchor), shown and focused.
  // Without an installed guide, the online documentation opens in the browser instead.
  static void showGuide(const DefaultsAccess& defaults, const std::optional<std::string>& section = std::nullopt,
                        const std::optional<std::string>& page = std::nullopt);
  // The online documentation in the desktop's browser.
  static void openOnline();

  void show(const std::optional<std::string>& section, const std::optional<std::string>& page);
  void find(const std::string& text);
  void focusSearch();

  WebKitWebView* web() const { return web_; }
  const Help::Navigator& navigator() const { return navigator_; }

  // The capture aid of a screenshot run (QUOVA_SCREENSHOT_HELP): the guide 1.5 s after the aids start,
  // searching for the variable's value unless it is "1", and its picture written 3.7 s after the start
  // beside the run's capture as "-help.png". False, doing nothing, without the variable.
  static bool screenshotAid(const DefaultsAccess& defaults, const std::string& out);

 private:
  explicit HelpWindow(const DefaultsAccess& defaults);
  void apply(const Help::Navigator::Step& step);
  void evaluate(const std::string& script);
  void keepSize();

  static void onLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer self);
  static gboolean onLoadFailed(WebKitWebView* web, WebKitLoadEvent event, gchar* uri, GError* error, gpointer self);
  static gboolean onDecidePolicy(WebKitWebView* web, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);

  DefaultsAccess defaults_;
  WebKitWebView* web_ = nullptr;
  Help::Navigator navigator_;
};

}  // namespace quova

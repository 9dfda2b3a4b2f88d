#pragma once
// The user guide: where it is read from, which of its pages a request shows, what a link inside it may
// do, and the scripts the help window runs in it. The window itself is in app/help.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::Help {

// The maker's online documentation, opened in the browser when no guide is installed, and the mailbox
// bug reports go to.
inline constexpr std::string_view onlineURL = "https://www.brenmoor.com/software/quova/docs/";
inline constexpr std::string_view supportAddress = "support@brenmoor.com";

// The guide's pages are served to its window under this address, confined to the guide's folder.
inline constexpr std::string_view scheme = "quova-help";
inline constexpr std::string_view base = "quova-help://guide/";

// The text as a double-quoted JavaScript string literal: quotes, backslashes, slashes and control
// characters escaped. Text that is not UTF-8 gives "".
std::string jsString(std::string_view text);

// What the guide's window does with a navigation to `uri`: its own pages and blank pages load; web and
// mail addresses go to the desktop's browser or mail program; everything else (local files, other
// schemes, addresses without a scheme) goes nowhere.
enum class LinkDecision { load, desktop, refuse };
LinkDecision decideLink(std::string_view uri);

// The help window's capture beside a screenshot run's: every ".png" of the path becomes "-help.png".
std::string capturePath(std::string_view out);

// The window's size kept in the settings ("x y width height", as other windows' frames are kept); none
// for a value that is not four numbers with a positive size.
struct Size {
  int width = 0, height = 0;
};
std::optional<Size> parseFrame(std::string_view text);
std::string frameText(Size size);

// The help window's state of navigation: the page it was last asked to show, whether that load has
// finished, and the scripts waiting for it. Answers what the window must do; it does nothing itself.
class Navigator {
 public:
  struct Step {
    std::optional<std::string> load;  // an address to load
    std::vector<std::string> run;     // scripts to run now, in order
  };

  // Shows `page` (a file name of the guide; none: "index.html") at `section` (an anchor). `exists`
  // tells whether the guide holds a page; a page it lacks gives "index.html". The page already shown
  // is not loaded again: the section is reached by setting location.hash.
  Step show(const std::optional<std::string>& section, const std::optional<std::string>& page,
            const std::function<bool(const std::string&)>& exists);
  // The guide's search for `text`, and the focus in its search field.
  Step find(std::string_view text);
  Step focusSearch();
  // A script: at once while the page is ready, else after the load under way.
  Step run(std::string script);
  // A load of the window finished: the waiting scripts run now.
  Step finished();
  // A load failed: the scripts waiting for it are dropped, since no finished load follows for them.
  void failed();

  bool loaded() const { return loaded_; }
  bool ready() const { return ready_; }
  const std::string& shown() const { return shown_; }
  std::size_t waiting() const { return pending_.size(); }

 private:
  bool loaded_ = false;
  bool ready_ = false;
  std::string shown_ = "index.html";
  std::vector<std::string> pending_;
};

}  // namespace quova::Help

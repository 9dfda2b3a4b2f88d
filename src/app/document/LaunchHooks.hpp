#pragma once
// Developer launch flags that act on a window's engine messages: the checks run on the first sheet the
// window shows (at most one per window), and the end of unattended runs when the engine reports that
// the work is saved, exported or failed. Without developer flags none of them does anything. One per
// document window, made and released with it. The engine's answers and the timers that end a run may come
// after the window has gone, and the application with it: they then do nothing.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/devtools/FirstPageHooks.hpp"
#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class AppServices;
class Doc;

class LaunchHooks {
 public:
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;

  // What the hooks use of their window: its engine, and the address at which the engine reads a file.
  class Window {
   public:
    virtual ~Window() = default;
    virtual void call(const std::string& js) = 0;
    virtual void pageAsync(const std::string& body, const Json& arguments, AsyncDone done) = 0;
    virtual std::string documentURL(const std::filesystem::path& file) = 0;
  };

  explicit LaunchHooks(Doc& doc);
  LaunchHooks(Window& window, AppServices& app, MessageRouter& messages);
  ~LaunchHooks();
  LaunchHooks(const LaunchHooks&) = delete;
  LaunchHooks& operator=(const LaunchHooks&) = delete;

  // The flags that end a run one second after "saved".
  static const std::vector<std::string>& endOfRunFlags();

 private:
  void listen(MessageRouter& messages);
  // After a "page" message: runs at most one first-page hook per window: the table's flags first
  // (FirstPageHooks::pick), then the chain.
  void firstPage();
  // A check of the table whose feature is not part of this build: the run ends with a failure status
  // at once instead of waiting for the hard timeout.
  void unavailable(const std::string& flag);
  void end(int status);
  // The window's engine runs `body`; its answer reaches `done` only while these hooks live.
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done);

  std::unique_ptr<Window> own_;
  Window& window_;
  AppServices& app_;
  // A first-page hook has run in this window.
  bool ran_ = false;
  // The chain's hooks this window's features registered (none when it was made without a document).
  FirstPageHooks::Chain chain_{FirstPageHooks::chainOrder()};
  std::function<void()> bench_;   // the shell's full bench, after the engine's (none: the run ends there)
  std::function<void()> benchOpen_;  // the full bench's measure of the open, on the first sheet shown
  std::function<void()> legend_;  // the legend check (its flag is one of the table's)
  std::function<void()> compare_;  // the comparison's check ("--compare", one of the table's flags)
  std::function<void(const std::string&)> pageOps_;  // the page-ops script of "--pageops"
  std::function<void()> revcloud_;  // the revision-cloud check ("--revcloud", one of the table's flags)
  // Writes the Markups List as CSV to a path, then calls back with the error when it failed.
  std::function<void(const std::string&, std::function<void(std::optional<std::string>)>)> listCsv_;
  std::vector<Subscription> messages_;
  Lifetime lifetime_;
};

}  // namespace quova

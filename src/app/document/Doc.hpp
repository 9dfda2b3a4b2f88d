#pragma once
// The controller of one document window: its window, its web view with the drawing engine, its
// document scheme handler and the state that follows the engine's messages.
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/document/DocWindow.hpp"
#include "core/foundation/Json.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

class Doc : public std::enable_shared_from_this<Doc> {
 public:
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;

  // Builds the window and its web view and starts loading the engine page.
  static std::shared_ptr<Doc> create(int width = 1280, int height = 860);
  ~Doc();
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  DocWindow& window() { return *window_; }
  WebKitWebView* web() const { return web_; }
  DocumentSchemeHandler& schemes() { return *schemes_; }

  // Opens a file in the engine, or parks it until the engine is ready.
  void open(const std::filesystem::path& file);

  // Runs a script without waiting; a failure leaves a "[js] …" line.
  void call(const std::string& js);
  // JSON text of an array or object; "null" for anything else.
  static std::string json(const Json& value);
  // Runs an async function body with named arguments; `done` is called once, on the main loop.
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done);

  // One message from the engine.
  void receive(const Json& body);

  void updateTitle();

  // State that follows the engine.
  std::optional<std::filesystem::path> url;
  std::optional<std::string> docID;
  bool ready = false;
  bool benched = false;
  bool dirty = false;
  bool awaitingFirstPage = false;
  long long pageIndex = 0;
  long long pageCount = 0;
  std::optional<std::filesystem::path> pendingURL;

  // Called when the window has closed and the controller can be released.
  std::function<void(Doc&)> onClosed;

 private:
  Doc() = default;
  void build(int width, int height);
  void load(const std::filesystem::path& file);

  std::unique_ptr<DocumentSchemeHandler> schemes_;
  std::unique_ptr<ResourceSchemeHandler> resources_;
  std::unique_ptr<DocWindow> window_;
  WebKitWebView* web_ = nullptr;
  Gtk::Widget* webWidget_ = nullptr;
};

}  // namespace quova

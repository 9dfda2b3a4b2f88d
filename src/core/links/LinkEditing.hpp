#pragma once
// The links of one document window, on the native side: what the engine last said of them (the selected
// link, the text of the link under the pointer, the sheet's spaces, a draft parked while the user picks
// a target), the engine's link messages, and the operations on the selected link. The engine keeps the
// links themselves.
//
// Main thread only. One per document window, made and released with it; it sees the window through
// LinkWindow and registers the link and space messages with the window's router.
#include <optional>
#include <string>
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/links/LinkDraft.hpp"

namespace quova {

// What the links use of their document window.
class LinkWindow {
 public:
  virtual ~LinkWindow() = default;
  virtual void call(const std::string& js) = 0;
  // The document has unsaved changes.
  virtual void markDirty() = 0;
  // No markup is selected, in the window and in its markups list.
  virtual void clearMarkupSelection() = 0;
  virtual bool markupsSelected() const = 0;
  virtual void updateInspector() = 0;
  virtual void updateStatus() = 0;
  virtual void showLinkSheet(const LinkDraft& draft) = 0;
  // A space was drawn: {"id", "name"}.
  virtual void spaceAdded(const Json& message) = 0;
  virtual long long pageIndex() const = 0;
  virtual long long pageCount() const = 0;
  virtual std::string tool() const = 0;
};

struct LinkState {
  std::optional<Json> selected;  // the engine's record of the selected link
  std::string hoverText;
  std::vector<Json> spaces;      // the current sheet's spaces
  std::optional<LinkDraft> draft;
};

class LinkEditing {
 public:
  // The four settings of links and spaces, kept in the standard settings.
  static constexpr const char* linkColourKey = "linkColour";
  static constexpr const char* linkBorderKey = "linkBorder";
  static constexpr const char* showLinksKey = "showLinks";
  static constexpr const char* showSpacesKey = "showSpaces";
  // The link and space messages of the engine.
  static const std::vector<std::string>& messageTypes();

  LinkEditing(LinkWindow& window, MessageRouter& messages, SettingsStore& settings);
  LinkEditing(const LinkEditing&) = delete;
  LinkEditing& operator=(const LinkEditing&) = delete;

  const LinkState& state() const { return state_; }
  // Parks a draft while the engine lets the user pick a target; a second park replaces the first.
  void park(LinkDraft draft) { state_.draft = std::move(draft); }

  void handle(const std::string& type, const Json& body);

  // The operations on the selected link (nothing without one that has an id).
  void removeSelected();
  void followSelected();
  void editSelected();
  void setSelected(const Json& partialSpec);

  // The colour a new link starts with: the last one saved, else the default.
  std::string newLinkColour() const;
  std::string newLinkBorder() const;
  // What the link sheet remembers when it saves a link.
  void rememberStyle(const std::string& border, const std::string& colour);

 private:
  std::optional<std::string> selectedId() const;

  LinkWindow& window_;
  SettingsStore& settings_;
  LinkState state_;
  Subscription messages_;
};

}  // namespace quova

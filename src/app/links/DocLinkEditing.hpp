#pragma once
// The links of a document window on the native side: the window's LinkEditing (the engine's link
// messages and the operations on the selected link) seen through the window, the link sheet, the link
// rows of the Properties pane, the hover text of the status band, and the links' screenshot aid
// (QUOVA_SCREENSHOT_LINKS with "--screenshot").
//
// Main thread only. One per document window, made and released with it.
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>

#include "core/document/MessageRouter.hpp"
#include "core/foundation/Json.hpp"
#include "core/links/LinkEditing.hpp"

namespace quova {

class Doc;
class LinkPanel;
class LinkSheet;
class DocSpaces;

class DocLinkEditing {
 public:
  explicit DocLinkEditing(Doc& doc);
  ~DocLinkEditing();
  DocLinkEditing(const DocLinkEditing&) = delete;
  DocLinkEditing& operator=(const DocLinkEditing&) = delete;

  LinkEditing& editing() { return *editing_; }
  // The link selected in the drawing, for the Properties pane.
  std::optional<Json> selectedLink() const { return editing_->state().selected; }
  // Shows the link rows in `holder` (made there the first time).
  void showPanel(Gtk::Box& holder, const Json& link);
  LinkPanel* panel() { return panel_.get(); }
  // The status band's text of the link under the pointer.
  std::optional<std::string> statusText() const;

  // Opens the link sheet on the draft; nothing when the window already shows a sheet.
  void showLinkSheet(const LinkDraft& draft);
  LinkSheet* sheet() { return sheet_.get(); }
  // The window's spaces, whose messages come with the links'.
  DocSpaces& spaces() { return *spaces_; }

 private:
  class Window;
  void sheetEnded(const LinkDraft& draft, int code);
  void screenshotAid();

  Doc& doc_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<LinkEditing> editing_;
  std::unique_ptr<LinkPanel> panel_;
  std::unique_ptr<LinkSheet> sheet_;
  std::unique_ptr<DocSpaces> spaces_;
  Subscription ready_;
};

}  // namespace quova

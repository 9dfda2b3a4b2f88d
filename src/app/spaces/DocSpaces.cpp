/*
 * Turns engine messages and the user's choices about spaces into alerts, a sheet and calls to the
 * engine for one document. A new space runs from spaceAdded through askName to an alert, whose
 * answer ends in renameSpace or removeSpace; copying to other sheets uses the same showAlert path.
 * The space records are read from the links' state, with no copy held here. alert_ and rooms_ also
 * serve as guards that allow one alert and one rooms sheet at a time. Work that runs later first
 * checks the alive_ token or a weak Doc.
 */
#include "app/spaces/DocSpaces.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/links/LinkSheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/spaces/SpacesFromRoomsSheet.hpp"
#include "app/spaces/SpacesPanel.hpp"
#include "core/links/LinkEditing.hpp"
#include "core/spaces/RoomProposals.hpp"
#include "core/spaces/Spaces.hpp"

namespace quova {

DocSpaces::DocSpaces(Doc& doc, const LinkEditing& links) : doc_(doc), links_(links) {
  // Progress that arrives while no rooms sheet is held is dropped. The handler uses this without a
  // guard; progress_ is declared last, so it is destroyed before rooms_.
  progress_ = doc.messages().add({"spacesFromRoomsProgress"}, [this](const Json& body, const std::string&) {
    if (rooms_) rooms_->progress(body);
  });
}

DocSpaces::~DocSpaces() {
  // The callbacks are cleared first, so that an alert or sheet ending during teardown cannot call
  // into an object that is being destroyed.
  if (alert_) alert_->onEnd = nullptr;
  if (rooms_) rooms_->onEnded = nullptr;
}

const std::vector<Json>& DocSpaces::spaces() const { return links_.state().spaces; }

// From here until the answer alert_ is set, which is what makes askName and copyToAllSheets turn
// away a second question.
void DocSpaces::showAlert(std::unique_ptr<ListAlert> alert, std::function<void(int response)> answered) {
  alert_ = std::move(alert);
  std::weak_ptr<bool> alive = alive_;
  alert_->onEnd = [this, alive, answered = std::move(answered)](int response) {
    if (!alive.lock()) return;
    // The alert is released on a later turn: its own signal is still running.
    std::shared_ptr<ListAlert> ended(alert_.release());
    // The idle slot holds the last reference, so the alert and the closure now running outlive
    // this call. alert_ is already null when answered runs, so the answer may show another alert.
    Glib::signal_idle().connect_once([ended] {});
    answered(response);
  };
  alert_->begin();
}

namespace {

// Whether a button of the pointer is held down over `window`: the click that closed a space is still
// under way, and an alert shown now would take its release from the drawing.
bool spacesButtonHeld(Gtk::Window& window) {
  auto* native = GTK_NATIVE(window.gobj());
  GdkSurface* surface = native ? gtk_native_get_surface(native) : nullptr;
  GdkDisplay* display = surface ? gdk_surface_get_display(surface) : nullptr;
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // Each lookup above gives null when the one before it did. With no surface or pointer there is
  // nothing to wait for, so the answer is no.
  if (!pointer) return false;
  double x = 0, y = 0;
  GdkModifierType mask{};
  gdk_surface_get_device_position(surface, pointer, &x, &y, &mask);
  return (mask & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
}

}  // namespace

void DocSpaces::spaceAdded(const Json& message) {
  // Asked a moment later: the click that closed the space reaches the drawing whole first.
  std::weak_ptr<bool> alive = alive_;
  // The message is copied into the closure, since the caller's reference need not last the 300 ms.
  Glib::signal_timeout().connect_once(
      [this, alive, message] {
        if (alive.lock()) askName(message, 0);
      },
      300);
}

// Each retry runs the checks again, so a sheet or alert that opened during the wait cancels the
// question. waited counts retries of 50 ms: 60 of them make 3 seconds, after which the alert is
// shown even with the button still down.
void DocSpaces::askName(const Json& message, int waited) {
  auto id = json::str(message, "id");
  if (!id || doc_.showsSheet() || alert_) return;
  // The alert waits (a few seconds at most) for the button to be let go.
  if (waited < 60 && spacesButtonHeld(doc_.window())) {
    std::weak_ptr<bool> alive = alive_;
    Glib::signal_timeout().connect_once(
        [this, alive, message, waited] {
          if (alive.lock()) askName(message, waited + 1);
        },
        50);
    return;
  }
  const FormStyle style = FormStyle::sheet();
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_text(json::str(message, "name").value_or(""));
  FormKit::fit(style, *field, FormWidth::fixed(240));
  field->set_halign(Gtk::Align::START);
  auto alert = std::make_unique<ListAlert>(&doc_.window(), Spaces::nameTitle, Spaces::nameDetail, field,
                                           std::vector<std::string>{"OK", "Cancel"}, 1);
  ListAlert* shown = alert.get();
  // Return in the field answers as the first button, OK.
  field->signal_activate().connect([shown] { shown->answer(ListAlert::first); });
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  // The field can still be read here because showAlert keeps the ended alert until a later turn.
  // Every answer other than OK removes the space. OK with a blank name sends no rename, so the
  // space stays as the engine named it.
  showAlert(std::move(alert), [weak, field, spaceId = *id](int response) {
    auto doc = weak.lock();
    if (!doc) return;
    if (response == ListAlert::first) doc->linkEditing().spaces().renameSpace(spaceId, field->get_text());
    else doc->linkEditing().spaces().removeSpace(spaceId);
  });
  field->grab_focus();
}

void DocSpaces::renameSpace(const std::string& id, const std::string& name) {
  if (auto trimmed = Spaces::trimmedName(name)) doc_.call(Spaces::renameCall(id, *trimmed));
}

void DocSpaces::removeSpace(const std::string& id) { doc_.call(Spaces::removeCall(id)); }

void DocSpaces::copyToAllSheets() {
  if (doc_.showsSheet() || alert_) return;
  const long long n = static_cast<long long>(spaces().size());
  const std::string sheet = LinkSheet::sheetName(doc_.pages(), doc_.pageIndex());
  auto alert = std::make_unique<ListAlert>(&doc_.window(), Spaces::copyQuestion(n, sheet), Spaces::copyDetail, nullptr,
                                           std::vector<std::string>{"Copy", "Cancel"}, 1);
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  showAlert(std::move(alert), [weak](int response) {
    auto doc = weak.lock();
    if (!doc || response != ListAlert::first) return;
    // The page index is read when the answer comes. A count of zero or less is reported to the
    // user; a successful copy is only logged.
    doc->pageAsync(Spaces::copyBody, {{"page", doc->pageIndex()}}, [weak](std::optional<Json> value, std::optional<std::string>) {
      const long long copied = Spaces::copiedCount(value);
      std::fprintf(stderr, "[spaces] copied %lld\n", copied);
      std::fflush(stderr);
      auto doc = weak.lock();
      if (doc && copied <= 0) doc->alert(Spaces::copiedNothing, "");
    });
  });
}

void DocSpaces::createFromRooms() {
  // A protected drawing takes no spaces: its item is disabled, and a call that comes anyway does nothing.
  if (!doc_.url() || doc_.showsSheet() || rooms_ || doc_.readOnly()) return;
  std::weak_ptr<Doc> weak = doc_.weak_from_this();
  SpacesFromRoomsSheet::Host host;
  host.search = [weak](const Json& pages, SpacesFromRoomsSheet::Answer done) {
    // With the document gone, done is dropped without being called.
    if (auto doc = weak.lock()) doc->pageAsync(RoomProposals::searchBody, {{"pages", pages}}, std::move(done));
  };
  host.create = [weak](const Json& list) {
    auto doc = weak.lock();
    if (!doc) return;
    // The sheet has closed by now, so the outcome and any error go to the log alone.
    doc->pageAsync(RoomProposals::createBody, {{"list", list}}, [](std::optional<Json> value, std::optional<std::string> error) {
      std::string line = "[spacesfromrooms] created " + std::to_string(Spaces::copiedCount(value));
      if (error) line += " error " + *error;
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
    });
  };
  host.log = [](const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  };
  host.pageCount = [weak] {
    auto doc = weak.lock();
    return doc ? doc->pageCount() : 0;
  };
  host.pageIndex = [weak] {
    auto doc = weak.lock();
    return doc ? doc->pageIndex() : 0;
  };
  // This one reads the object itself and not the document, so it checks the alive_ token.
  host.spacesOnSheet = [this, alive = std::weak_ptr<bool>(alive_)] {
    return alive.lock() ? static_cast<long long>(spaces().size()) : 0;
  };
  // The sheet must be owned by a shared_ptr before start, because its callbacks rely on
  // weak_from_this.
  rooms_ = std::make_shared<SpacesFromRoomsSheet>(doc_.window(), std::move(host));
  std::weak_ptr<bool> alive = alive_;
  rooms_->onEnded = [this, alive] {
    if (!alive.lock()) return;
    // This runs inside the sheet's own end handler, and createAction still uses the sheet after
    // closing it. Moving it to roomsClosing_ keeps it alive until an idle turn, while the empty
    // rooms_ already lets another sheet open.
    roomsClosing_ = std::move(rooms_);
    Glib::signal_idle().connect_once([this, alive] {
      if (alive.lock()) roomsClosing_.reset();
    });
  };
  rooms_->start();
}

void DocSpaces::showPanel(Gtk::Box& holder, bool readOnly) {
  // The holder matters on the first call only; later calls refresh the panel where it already is.
  if (!panel_) {
    std::weak_ptr<Doc> weak = doc_.weak_from_this();
    SpacesPanel::Actions actions;
    actions.rename = [weak](const std::string& id, const std::string& name) {
      if (auto doc = weak.lock()) doc->linkEditing().spaces().renameSpace(id, name);
    };
    actions.remove = [weak](const std::string& id) {
      if (auto doc = weak.lock()) doc->linkEditing().spaces().removeSpace(id);
    };
    actions.copy = [weak] {
      if (auto doc = weak.lock()) doc->linkEditing().spaces().copyToAllSheets();
    };
    panel_ = std::make_unique<SpacesPanel>(std::move(actions));
    holder.append(panel_->view());
  }
  panel_->show(spaces(), readOnly);
}

}  // namespace quova

#pragma once
// Sync ▸ Join Server… and Sync ▸ Connect Document to Project…: the alert-style sheets on a document
// window that join a sync server with an invite code (the token goes to the keyring) and link the
// drawing to one of the server's projects (the link file beside it; the project gets the drawing when it
// has no document at that path). The engine does the network work; the token reaches the page only as
// a named argument of the script.
#include <functional>
#include <string>

namespace Gtk {
class Entry;
}

namespace quova {

class Doc;
class ListAlert;
class PopUpChoice;

namespace SyncSheets {

// The join dialog; `then` runs with the normalized server after a successful join, once the "Joined"
// alert has ended; never after Cancel, a beep or a failure.
void showJoin(Doc& doc, std::function<void(const std::string& server)> then = nullptr);
// Connects the document to a project of the most recently joined server, joining one first when there
// is none (or no token for it).
void showConnect(Doc& doc);

// The dialog or alert these flows show now, if any, and the controls of their forms while shown.
ListAlert* shown();
struct JoinForm {
  Gtk::Entry* server = nullptr;
  Gtk::Entry* code = nullptr;
  Gtk::Entry* name = nullptr;
  Gtk::Entry* email = nullptr;
};
JoinForm joinForm();
struct ConnectForm {
  PopUpChoice* project = nullptr;
  Gtk::Entry* path = nullptr;
};
ConnectForm connectForm();

}  // namespace SyncSheets

}  // namespace quova

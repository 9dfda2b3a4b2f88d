#include "app/document/DocWindow.hpp"

#include <algorithm>

namespace quova {

DocWindow::DocWindow(int width, int height) {
  set_size_request(minWidth, minHeight);
  set_default_size(std::max(width, minWidth), std::max(height, minHeight));
  // The window belongs to the documents whose tabs it shows (shared pointers), not to GTK: closing it
  // only hides it, and the last document to let it go destroys it. Were GTK to destroy it on closing,
  // the documents would hold a wrapper whose window is gone.
  set_hide_on_close(true);
  // The application's menu bar shows in every document window.
  set_show_menubar(true);
  title_ = std::make_unique<WindowTitle>(*this);
  tabs_ = std::make_unique<TabHost>(*this);
  set_child(*tabs_);
  signal_close_request().connect([this] { return !tabs_->closeAll(); }, false);
}

DocWindow::~DocWindow() {
  // Panels, the palette and dialogs stay transient for the window they last stood on: none may keep
  // pointing at this one once it is gone.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next)
    if (gtk_window_get_transient_for(GTK_WINDOW(l->data)) == GTK_WINDOW(gobj())) gtk_window_set_transient_for(GTK_WINDOW(l->data), nullptr);
  g_list_free(toplevels);
  // Children and controllers that point back at the window would keep it alive after destroy():
  // disposing it breaks those cycles, so that a closed window is freed.
  GObject* object = gobj() ? G_OBJECT(g_object_ref(gobj())) : nullptr;
  // The window goes first and lets go of its title bar and tabs, which are members freed after it.
  destroy();
  if (object) {
    g_object_run_dispose(object);
    g_object_unref(object);
  }
}

}  // namespace quova

#pragma once
// The status band's line of collaborators: small circles with initials, drawn with cairo, the first on
// top where they overlap; from six on, four avatars and a chip "+N". A click picks the avatar under the
// pointer (or, right of the last avatar, the first collaborator without one); the tooltip and the
// accessible label are the summary; an accessible press picks the first collaborator. Hidden while it
// has no one to show.
#include <glibmm/extraclassinit.h>
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "core/sync/Presence.hpp"

namespace quova {

class PresenceAvatarsView : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  static constexpr std::size_t maxShown = PresenceAvatarLayout::maxShown;

  PresenceAvatarsView();

  void setCollaborators(std::vector<Collaborator> collaborators);
  const std::vector<Collaborator>& collaborators() const { return collaborators_; }
  void setSummary(const std::string& summary);
  const std::string& summary() const { return summary_; }
  // The chip's text ("+2"), empty when everyone has an avatar.
  const std::string& extraText() const { return layout_.extraText; }
  const PresenceAvatarLayout& layout() const { return layout_; }

  std::function<void(const Collaborator&)> onSelect;

  // A press at (x, y) in the view, as a click there does.
  void pressAt(double x, double y);
  // The accessibility press: the first collaborator.
  void accessiblePress();

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  static void classInit(void* klass, void* data);
  double chipTextWidth(const std::string& text) const;

  std::vector<Collaborator> collaborators_;
  std::string summary_;
  PresenceAvatarLayout layout_;
};

}  // namespace quova

#pragma once
// A document window's reports to the recents store: the file opened (at the first counts of each file
// loaded), its sheet and markup counts with its first sheet after each change of the model mirror, and
// the engine's thumbnail of sheet 0 asked for at the recents card's width (the one without
// oversampling). Owned by the document window and made with it; it registers its message on the
// window's router. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/document/MessageRouter.hpp"
#include "core/document/ModelPanes.hpp"
#include "core/welcome/Recents.hpp"

namespace quova {

class RecentsReporter final : public RecentsFollower {
 public:
  using File = std::function<std::optional<std::filesystem::path>()>;

  // `file` answers the window's document file, none while it has none.
  RecentsReporter(Recents& recents, MessageRouter& messages, File file);

  void newFile() override;
  void modelCounts(std::size_t sheets, std::int64_t markups, const Json* firstPage) override;

  // A file was reported as opened and the thumbnail of its first sheet has not come yet.
  bool awaitingThumbnail() const { return awaiting_; }

 private:
  void thumbnail(const Json& body);

  Recents& recents_;
  File file_;
  // The file reported as opened since the window last loaded one.
  std::optional<std::filesystem::path> noted_;
  bool awaiting_ = false;
  Subscription message_;
};

}  // namespace quova

#pragma once
// The recents store of the process with what it uses of the system: the shared list of recent
// documents (GtkRecentManager, which every application writes), pictures decoded with gdk-pixbuf and
// written as PNG, and sheet counts read with poppler on a worker. Main thread only.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "core/welcome/Recents.hpp"

namespace quova {

// The system's recent documents as the recents store sees them: only items this application registered
// with the PDF type are read, an opened document is added with this application's name, and removing
// takes out that one item, never any other application's.
class SystemRecentDocuments final : public Recents::SystemList {
 public:
  static constexpr const char* applicationName = "Quova PDF";
  static constexpr const char* pdfType = "application/pdf";

  // The manager of the user's list by default; a test hands one of a private file.
  explicit SystemRecentDocuments(GtkRecentManager* manager = nullptr);
  ~SystemRecentDocuments() override;
  SystemRecentDocuments(const SystemRecentDocuments&) = delete;
  SystemRecentDocuments& operator=(const SystemRecentDocuments&) = delete;

  std::vector<std::string> documents() override;
  void add(const std::string& path) override;
  void remove(const std::string& path) override;

 private:
  GtkRecentManager* manager_;
};

namespace RecentsServices {

// The picture's bytes decoded and written as PNG, with its width; none when either fails.
std::optional<Recents::Png> png(const std::vector<std::uint8_t>& picture);
// The store of the process, made at first use: QUOVA_RECENTS_DIR or the per-user data folder, writable
// outside developer mode or with the override.
Recents& shared();

}  // namespace RecentsServices
}  // namespace quova

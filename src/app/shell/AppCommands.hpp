#pragma once
// The application as the command table acts on it, and the one way a command runs: the menu bar's
// actions, the tool keys and the layer items all come through here, on the focused document window.
#include <optional>
#include <string>
#include <string_view>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/CommandTarget.hpp"

namespace quova {

class AppDelegate;

class AppCommands : public CommandApp {
 public:
  explicit AppCommands(AppDelegate& app) : app_(app) {}

  // Runs the registry's command of this id and parameter on the focused document window.
  void perform(const CommandRegistry& registry, std::string_view id, const std::optional<std::string>& parameter);
  // Runs a command of the table on the focused document window.
  void run(const Command& command, const std::optional<std::string>& parameter = std::nullopt);

  void quit() override;
  void newWindow() override;
  void openDocument() override;
  void openFolder() override;
  void bringAllToFront() override;
  void clipboard(ClipboardEdit edit) override;
  bool markupsShown() const override;
  void setMarkupsShown(bool on) override;
  void setChecked(std::string_view command, bool on) override;
  void show(AppPanel panel) override;
  void chooseLayout(LayoutChoice choice, const std::string& value) override;
  void toggleToolPalette() override;
  void toggleCommandPalette() override;
  void toggleKeyboardShortcuts() override;
  void setToolDefault(const std::string& tool, const Json& style) override;
  void tabs(TabAction action) override;
  void toggleFormHighlight() override;
  void toggleCollaborators() override;
  void forgetSyncServers() override;

 private:
  AppDelegate& app_;
};

}  // namespace quova

#pragma once
// The decisions of the welcome window that need no display: its texts (version, profile line, beta
// title, count, report lines), where the recents area sits below the optional cards, how the fades
// follow the scroll, how dropped or handed-over paths are opened, which folders make a set, and which
// developer mode a launch asks for. Any thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova::WelcomeRules {

inline constexpr double windowWidth = 760;
inline constexpr double windowHeight = 480;
inline constexpr double surfaceWidth = 476;
inline constexpr double surfaceHeight = 456;
inline constexpr double cardSide = 16;
inline constexpr double cardPadding = 10;
inline constexpr double betaCardHeight = 80;
inline constexpr double betaCardTop = 12;

// "Version 1.1 (214)"; no parentheses when the build is empty or the same as the version.
std::string versionLine(const std::string& version, const std::string& build);
// "Profile: …  ·  <standards readout>", or none without either part.
std::optional<std::string> profileLine(const std::optional<std::string>& profile,
                                       const std::optional<std::string>& standards);
// The profile line's tooltip: the line, and the firm profile's path on a second line when there is one.
std::string profileTip(const std::string& line, const std::optional<std::string>& firmProfile);
// The beta card's title, naming the running version.
std::string betaWelcome(const std::string& version);
inline constexpr const char* betaDetail = "Tell us what you hit and what is missing. The guide says what to try.";

// Where the beta card's parts go, from their measured widths, so that none runs into another: the
// title beside the badge, the links in a row below the detail line, and the "Don't show again" box at
// the right end of the links' row when it fits there 8 points after the last link, else on a row of its
// own below them, the card that much taller. In the card's points.
struct BetaCardPlaces {
  std::vector<double> linkLefts;
  double hideLeft = 0;
  double hideTop = 0;
  double titleWidth = 0;
  double height = betaCardHeight;
};
inline constexpr double betaHideRow = 22;
inline constexpr double betaLinkTop = 48;
inline constexpr double betaTitleTop = 10;
BetaCardPlaces betaCardPlaces(double cardWidth, double badgeWidth, const std::vector<double>& linkWidths,
                              double hideWidth);

// The room the optional cards take above the recents: 84 for the beta card (4 more than its height),
// 64 for the sample card.
double cardsShift(bool betaShown, bool sampleShown, double betaHeight = betaCardHeight);
// The sample card's top: below the beta card when that shows.
double sampleCardTop(bool betaShown, double betaHeight = betaCardHeight);
// The recents grid's scrolling area inside the surface, below the cards.
inline double gridTop(double shift) { return shift + 40; }
inline double gridHeight(double shift) { return surfaceHeight - 89 - shift; }
// The fades' opacities: the top one by how far the grid is scrolled, the bottom one by how much of it
// lies below the visible part; each is whole from 16 points on.
double topFade(double scrolled);
double bottomFade(double gridHeight, double visibleHeight, double scrolled);
// The count over the grid: the number shown, nothing for none.
std::string countText(std::size_t shown);

// The paths to open from a list: folders as sets first, each at once; then the PDFs (by extension, any
// case) in one go; anything else is left out. A path whose kind cannot be read is judged by its name.
struct OpenPlan {
  std::vector<std::string> sets;
  std::vector<std::string> documents;
  bool operator==(const OpenPlan&) const = default;
};
OpenPlan planOpen(const std::vector<std::string>& paths,
                  const std::function<std::optional<bool>(const std::string&)>& isFolder);
// Whether a folder makes a set: a PDF directly in it (hidden names left out), or in one of its direct
// subfolders (hidden names counted there). An unreadable folder makes none.
bool containsPDF(const std::filesystem::path& folder);

// The developer modes a launch asks for.
struct DevLaunch {
  bool takeOver = false;
  // The PNG to write: the argument after the first "--screenshot".
  std::optional<std::string> output;
  // QUOVA_SCREENSHOT_WELCOME: "1", "hover" or "bottom" (empty when unset).
  std::string mode;
  // QUOVA_SCREENSHOT_APPEARANCE: dark exactly for "dark"; none when unset.
  std::optional<bool> dark;
  // QUOVA_WELCOME_OPEN.
  std::optional<std::string> open;
};
DevLaunch devLaunch(const std::vector<std::string>& args, const char* mode, const char* appearance, const char* open);

// "[welcome] visible true docs 1 open [\"a.pdf\"] set -" (with the tag, without the line feed). A
// document without a file is "-".
std::string stateLine(bool visible, const std::vector<std::optional<std::string>>& documentNames,
                      const std::optional<std::string>& firstSet);
std::string sampleLine(bool shown);
std::string betaLine(const std::vector<std::string>& titles);
std::string screenshotLine(const std::string& path, int width, int height, std::size_t recents, int retries);

}  // namespace quova::WelcomeRules

/*
 * Holds the welcome window's decisions as functions free of window state: texts, card positions,
 * fades, what to open and the lines printed for development runs. Their results depend on the
 * arguments alone, except that containsPDF reads the disk and planOpen asks the probe it is given.
 * The card functions share one vertical layout, so a changed height or gap has to be carried
 * through cardsShift, betaCardPlaces and sampleCardTop together.
 */
#include "core/welcome/WelcomeRules.hpp"

#include <algorithm>
#include <cctype>

namespace quova::WelcomeRules {

namespace fs = std::filesystem;

namespace {

std::string welcomeLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool welcomeIsPdf(const fs::path& path) { return welcomeLower(path.extension().string()) == ".pdf"; }

}  // namespace

std::string versionLine(const std::string& version, const std::string& build) {
  std::string line = "Version " + version;
  // Version "2.1" with build "340" gives "Version 2.1 (340)"; a build equal to the version is not
  // repeated.
  if (!build.empty() && build != version) line += " (" + build + ")";
  return line;
}

std::optional<std::string> profileLine(const std::optional<std::string>& profile,
                                       const std::optional<std::string>& standards) {
  std::vector<std::string> parts;
  if (profile) parts.push_back("Profile: " + *profile);
  if (standards) parts.push_back(*standards);
  if (parts.empty()) return std::nullopt;
  std::string line = parts[0];
  // The separator goes before each part but the first, so a single part stands without one.
  for (size_t i = 1; i < parts.size(); ++i) line += "  \u00B7  " + parts[i];
  return line;
}

std::string profileTip(const std::string& line, const std::optional<std::string>& firmProfile) {
  return firmProfile ? line + "\nFirm profile: " + *firmProfile : line;
}

std::string betaWelcome(const std::string& version) { return "Thanks for testing Quova PDF " + version; }

double cardsShift(bool betaShown, bool sampleShown, double betaHeight) {
  // The 64 equals SampleSet::cardHeight plus SampleSet::gap, 60 + 4, and must change with them.
  // Both cards with a beta height of 100 give 104 + 64 = 168.
  return (betaShown ? betaHeight + 4 : 0) + (sampleShown ? 64 : 0);
}

// Lays the links out from the left and the hide control from the right, and drops the control to a
// row of its own when they would come closer than 8. With links of 100 and 80 the lefts are 4 and
// 106 and the links end at 186. A hide width of 50 then fits in a card of 260, as 194 is not past
// 200, but not in one of 240, where the control starts at 180.
BetaCardPlaces betaCardPlaces(double cardWidth, double badgeWidth, const std::vector<double>& linkWidths,
                              double hideWidth) {
  BetaCardPlaces out;
  double x = 4;
  for (double w : linkWidths) {
    out.linkLefts.push_back(x);
    x += w + 2;
  }
  // The loop leaves x one gap past the last link, so that gap is taken off again.
  const double linksEnd = linkWidths.empty() ? 0 : x - 2;
  out.hideLeft = cardWidth - hideWidth - 10;
  out.titleWidth = cardWidth - 28 - badgeWidth;
  out.hideTop = betaLinkTop + 2;
  if (linksEnd + 8 > out.hideLeft) {
    out.hideTop = betaLinkTop + 28;
    out.height = betaCardHeight + betaHideRow;
  }
  return out;
}

double sampleCardTop(bool betaShown, double betaHeight) { return betaShown ? betaCardTop + betaHeight + 4 : 12; }

// Grows in step with the first 16 units scrolled: 8 gives 0.5, and 16 or more gives 1. A negative
// offset, pulled past the top, gives 0.
double topFade(double scrolled) { return scrolled >= 0 ? std::min(scrolled / 16, 1.0) : 0; }

double bottomFade(double gridHeight, double visibleHeight, double scrolled) {
  // What is still hidden below: a grid of 500 in a view of 300, scrolled by 192, leaves 8 and a
  // fade of 0.5. A grid shorter than the view gives a negative rest and no fade.
  const double rest = gridHeight - visibleHeight - scrolled;
  return rest >= 0 ? std::min(rest / 16, 1.0) : 0;
}

std::string countText(std::size_t shown) { return shown ? std::to_string(shown) : std::string(); }

OpenPlan planOpen(const std::vector<std::string>& paths,
                  const std::function<std::optional<bool>(const std::string&)>& isFolder) {
  OpenPlan plan;
  for (const auto& path : paths) {
    // The folder test comes first here, unlike in WelcomeDrop, so a folder named "x.pdf" opens as
    // a set. A path the probe cannot read falls through to the extension test.
    if (isFolder(path).value_or(false)) {
      plan.sets.push_back(path);
    } else if (welcomeIsPdf(path)) {
      plan.documents.push_back(path);
    }
  }
  return plan;
}

// Looks at the folder itself and one level below it, no deeper, judging PDFs by name. Subfolders
// are collected first and opened only when the top level holds no match, which keeps the common
// case to one directory read.
bool containsPDF(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> subfolders;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return false;
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (welcomeIsPdf(it->path())) return true;
    std::error_code kind;
    if (it->is_directory(kind) && !kind) subfolders.push_back(it->path());
  }
  for (const auto& sub : subfolders) {
    // Each subfolder has its own error code, so one that cannot be read is passed over and the
    // next is still tried.
    std::error_code inner;
    for (fs::directory_iterator s(sub, inner), end; !inner && s != end; s.increment(inner)) {
      if (welcomeLower(s->path().filename().string()).ends_with(".pdf")) return true;
    }
  }
  return false;
}

DevLaunch devLaunch(const std::vector<std::string>& args, const char* mode, const char* appearance, const char* open) {
  DevLaunch launch;
  auto shot = std::find(args.begin(), args.end(), "--screenshot");
  // A "--screenshot" that is the last argument has no path after it and leaves output unset.
  if (shot != args.end() && shot + 1 != args.end()) launch.output = *(shot + 1);
  launch.mode = mode ? mode : "";
  const bool welcome = std::find(args.begin(), args.end(), "--welcome") != args.end();
  // The mode alone does not take over the launch; an output path must come with it, whereas
  // "--welcome" is enough by itself.
  const bool capture = launch.output && (launch.mode == "1" || launch.mode == "hover" || launch.mode == "bottom");
  launch.takeOver = welcome || capture;
  if (appearance) launch.dark = std::string(appearance) == "dark";
  if (open) launch.open = std::string(open);
  return launch;
}

std::string stateLine(bool visible, const std::vector<std::optional<std::string>>& documentNames,
                      const std::optional<std::string>& firstSet) {
  std::string names;
  for (size_t i = 0; i < documentNames.size(); ++i) {
    // A document without a name shows as "-", so the names still match the count: "a.pdf" and a
    // nameless one give open ["a.pdf", "-"].
    names += (i ? ", \"" : "\"") + documentNames[i].value_or("-") + "\"";
  }
  return std::string("[welcome] visible ") + (visible ? "true" : "false") + " docs " +
         std::to_string(documentNames.size()) + " open [" + names + "] set " + firstSet.value_or("-");
}

std::string sampleLine(bool shown) { return std::string("[welcome] sample card ") + (shown ? "shown" : "hidden"); }

std::string betaLine(const std::vector<std::string>& titles) {
  if (titles.empty()) return "[welcome] beta card none";
  std::string line = "[welcome] beta card ";
  for (size_t i = 0; i < titles.size(); ++i) line += (i ? " | " : "") + titles[i];
  return line;
}

std::string screenshotLine(const std::string& path, int width, int height, std::size_t recents, int retries) {
  std::string line = "[screenshot] " + path + " " + std::to_string(width) + "x" + std::to_string(height) +
                     " welcome: " + std::to_string(recents) + " recents";
  // The suffix appears from the first retry on, so a capture that worked at once has the plain
  // line.
  if (retries >= 1) line += " (after " + std::to_string(retries) + " retries)";
  return line;
}

}  // namespace quova::WelcomeRules

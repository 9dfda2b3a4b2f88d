#pragma once
// Where the developer runs of the features built get control of a launch: the launch entries asked
// before any document opens, the document hooks called once the launch has opened its path, the
// calls at the end of the launch, and the capture aids of a screenshot run. Each list keeps the order
// of LaunchPlan's entryOrder and captureAidOrder; a feature not built registers nothing.
//
// Main thread. The application owns one, made with the features' entries.
#include <map>
#include <memory>
#include <string>

#include "core/shell/LaunchHookList.hpp"
#include "core/shell/LaunchPlan.hpp"

namespace quova {

class AppDelegate;
class Doc;

class DevEntries {
 public:
  using LaunchEntries = LaunchHookList<AppDelegate&>;
  using DocumentHooks = LaunchHookList<Doc&>;
  // The application, the launch's document and the path of the capture that follows the aids.
  using CaptureAids = LaunchHookList<AppDelegate&, const std::shared_ptr<Doc>&, const std::string&>;

  DevEntries();
  // With the entries of every feature of this build.
  static DevEntries built();

  // Profiles … DocToolsLaunch, OfferCrashReport and AfterLaunchAids.
  LaunchEntries& launch(LaunchStep step);
  // SetHooks, DocumentHooks and CommonHooks.
  DocumentHooks& document(LaunchStep step);
  CaptureAids& captureAids() { return capture_; }

 private:
  std::map<LaunchStep, LaunchEntries> launch_;
  std::map<LaunchStep, DocumentHooks> document_;
  CaptureAids capture_{captureAidOrder()};
};

}  // namespace quova

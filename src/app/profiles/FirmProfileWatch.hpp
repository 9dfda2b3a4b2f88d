#pragma once
// The application's side of following the firm's profile: the file is read on a worker thread through
// GIO, under a time limit, and applied on the main loop, so that a shared drive that hangs cannot hold
// the windows. The check runs at launch and whenever the application becomes active again.
//
// Main thread (the worker is this file's own).
#include <gtkmm.h>

#include <functional>

#include "core/profiles/FirmProfile.hpp"

namespace quova::FirmProfileWatch {

// How long a check waits for the drive before it counts the file as missing.
inline constexpr unsigned kFirmTimeLimitMs = 10000;

// The file's time from "time::modified" and "time::modified-usec", and its bytes.
Profiles::FirmAccess gioAccess();
// Runs one check; `done` gets the result on the main loop (none when no firm profile is followed:
// at once; missing when the drive has not answered within `limitMs`, and a late answer is dropped).
void check(std::function<void(const Profiles::FirmResult&)> done, unsigned limitMs = kFirmTimeLimitMs);
// The profiles' launch hook, normal path: outside a developer run, checks now and again whenever the
// application becomes active, writing "[profile] firm profile applied: <name>" for each file applied.
// Answers false: it never takes the launch over.
bool launch(Gtk::Application& app, bool devMode);

}  // namespace quova::FirmProfileWatch

#pragma once
#include <functional>

// Runs a piece of the user's work (a command, an export, a preview step). An
// allocation that fails inside it ends that piece with a message instead of
// ending the application: what the work built is held by owning objects and
// freed on the way out, a temporary output file included. False when the
// work was ended so.
bool RunGuarded(const std::function<void()>& work);

#pragma once

#include <functional>

// The application-wide input-rejected flag: raised while an identity or
// location edit holds a text its setter refused. The property sheet refuses to
// change page while it is raised and then calls `remind`, so the user sees
// why. User-interface thread only.
namespace inputRejected {

bool isRaised();
// Raises the flag; `reminder` shows the help of the refused entry again.
void raise(std::function<void()> reminder = {});
void lower();
// Runs the reminder of the raised flag (nothing when lowered).
void remind();

}  // namespace inputRejected

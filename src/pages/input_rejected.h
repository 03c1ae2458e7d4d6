#pragma once

// The application-wide input-rejected flag: raised while an identity or
// location edit holds a text its setter refused. The property sheet refuses to
// change page while it is raised. User-interface thread only.
namespace inputRejected {

bool isRaised();
void raise();
void lower();

}  // namespace inputRejected

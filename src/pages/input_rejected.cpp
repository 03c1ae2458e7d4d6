#include "input_rejected.h"

namespace {
bool raisedFlag = false;
}

namespace inputRejected {

bool isRaised() { return raisedFlag; }
void raise() { raisedFlag = true; }
void lower() { raisedFlag = false; }

}  // namespace inputRejected

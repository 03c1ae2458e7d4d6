#pragma once

// Registers the pictures and icons of the windows (they live in a static
// library, whose resources are not registered on their own).
void initWindowResources();

#pragma once

// Named ids of the string table, grouped by where they are used.
namespace strings {

enum StringId : int {
    InvalidSetupError = 2001,
};

}  // namespace strings

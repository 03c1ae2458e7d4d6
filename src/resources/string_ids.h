#pragma once

// Named ids of the string table, grouped by where they are used.
namespace strings {

enum StringId : int {
    InvalidSetupError = 2001,
    UnknownArgumentError = 2002,
    PortNotAvailableError = 2003,
};

}  // namespace strings

#pragma once

#include <stdexcept>

namespace okey::fmt {

// A text that does not have the form asked for (a number, a date). The message names the text.
class FormatError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace okey::fmt

#pragma once

#include <stdexcept>

namespace okey {

// A setting or secret that could not be written or removed (disk full, folder not writable, the
// keyring refused). The message names the file or the key, never a value.
class StorageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace okey

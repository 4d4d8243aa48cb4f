// The one callback type through which long service work reports progress and hears a cancel.
#pragma once

#include <cstdint>
#include <functional>

namespace vorn::service {

// Called after each step of long work with the units done so far and the total (bytes or
// megabytes, as the operation says). Returning false asks the work to stop at the next safe
// point; operations that must not stop half way (overwriting a file) ignore the answer.
// An empty function means nobody is watching.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline bool Report(const Progress& progress, std::uint64_t done, std::uint64_t total) {
    return !progress || progress(done, total);
}

}  // namespace vorn::service

#pragma once
// The one place where the system's errno values become the program's error
// numbers. The failing call, the name it worked on and the system's own words
// go into RunError::detail for debugging.
#include <string_view>

#include "base/errors.h"

namespace korvane {

// The error number the operator sees for a failed file-system call.
int error_number_for_errno(int errnum);

// RunError for `errnum` after `call` on `name`: "open INVSETUP: No such file or directory".
RunError os_error(int errnum, std::string_view call, std::string_view name);

}  // namespace korvane

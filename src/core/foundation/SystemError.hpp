#pragma once

#include <cerrno>
#include <system_error>

namespace quova {

// The error of the system call that has just failed, from errno.
inline std::error_code lastSystemError() { return std::error_code(errno, std::system_category()); }

}  // namespace quova

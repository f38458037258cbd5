#pragma once

// Stand-in for the desktop platform's computer-name and user-name calls, which the
// object template scripts name as their creator. Each is cut to 31 characters, the
// most the scripts take; either is empty when the system cannot say.

#include <string>

constexpr size_t kIdentityNameMaxLength = 31;

// The local computer's host name.
std::string localComputerName();
// The login name of the user running the process.
std::string loginUserName();

#pragma once

#include <string>

// Failed preconditions whose text users see. The Assert-level log line is the
// condition's source text, " : " and an optional detail; then the process ends with
// exit status 255 (-1), the status of every failed scenecook run.
[[noreturn]] void assertionFailed(const char* sourceFile, int line, const char* condition,
                                  const std::string& detail);

// Why the next failed assertion fails, in words a user reads (a file that cannot be
// opened, named with the system's reason); handed to the assertion handler.
void noteAssertionReason(const std::string& reason);

// Called once a failed assertion has been logged, before the process ends, with the noted
// reason (empty when none) and the Assert line's text: a program's last word on the run.
using AssertionHandler = void (*)(const std::string& reason, const std::string& assertText);
void setAssertionHandler(AssertionHandler handler);

#define COOK_ASSERT(condition) COOK_ASSERT_MSG(condition, std::string())

#define COOK_ASSERT_MSG(condition, detail)                                  \
    do                                                                      \
    {                                                                       \
        if (!(condition))                                                   \
            assertionFailed(__FILE__, __LINE__, #condition, (detail));      \
    } while (false)

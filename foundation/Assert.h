#pragma once

#include <string>

// Failed preconditions whose text users see. The Assert-level log line is the
// condition's source text, " : " and an optional detail; then the process ends with
// exit status 255 (-1), the status of every failed scenecook run.
[[noreturn]] void assertionFailed(const char* sourceFile, int line, const char* condition,
                                  const std::string& detail);

#define COOK_ASSERT(condition) COOK_ASSERT_MSG(condition, std::string())

#define COOK_ASSERT_MSG(condition, detail)                                  \
    do                                                                      \
    {                                                                       \
        if (!(condition))                                                   \
            assertionFailed(__FILE__, __LINE__, #condition, (detail));      \
    } while (false)

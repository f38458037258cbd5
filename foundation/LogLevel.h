#pragma once

// How much a log line matters; filters keep the lines at or above a minimum.
enum class LogLevel : int
{
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Assert = 5,
};

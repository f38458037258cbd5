/*
 * Command-line entry that turns its first argument into a slash-separated scene path and reports
 * that parsing failed.
 */
#include "foundation/driver/SceneCookDriver.h"

#include "foundation/Console.h"

#include <cstring>

std::string scenePathFromArgument(const char* argument)
{
    constexpr size_t maxLength = 500;
    char buffer[512] = {};
    // At most 500 characters are copied into the zeroed 512-byte buffer, so a longer argument is
    // cut there and the result stays terminated.
    std::strncpy(buffer, argument, maxLength);
    for (size_t i = 0; i < maxLength && buffer[i] != '\0'; ++i)
    {
        if (buffer[i] == '\\')
            buffer[i] = '/';
    }
    return std::string(buffer);
}

int parseGSceneFile(const char* argument)
{
    const std::string path = scenePathFromArgument(argument);
    printLine("parseGSceneFile() " + path);
    // Until the scene reader is wired in, no scene can be parsed.
    printLine("Abort! There was an error parsing the scene file!");
    return -1;
}

int sceneCookMain(int argc, char** argv)
{
    if (argc > 1)
        return parseGSceneFile(argv[1]);
    printLine("ERROR! not enough command line arguments!");
    printLine("Must supply filename to parse!");
    return 1;
}

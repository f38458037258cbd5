/*
 * Routes debugger output through writeToDebugger, then runs the command, whose result becomes the
 * exit code.
 */
#include "foundation/ConsoleBuffers.h"
#include "platform/os/DebuggerOutput.h"
#include "scenebuild/SceneBuildCommand.h"

int main(int argc, char** argv)
{
    setDebuggerSink(writeToDebugger);
    return sceneBuildMain(argc, argv);
}

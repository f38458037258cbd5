/*
 * Sends debugger output to writeToDebugger, then runs sceneCookMain.
 */
#include "foundation/ConsoleBuffers.h"
#include "platform/os/DebuggerOutput.h"
#include "scenecook/SceneCookDriver.h"

int main(int argc, char** argv)
{
    setDebuggerSink(writeToDebugger);
    return sceneCookMain(argc, argv);
}

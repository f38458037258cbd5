/*
 * Points the debugger sink at the platform writer, then runs cookBatchMain.
 */
#include "cookbatch/CookBatchCommand.h"
#include "foundation/ConsoleBuffers.h"
#include "platform/os/DebuggerOutput.h"

int main(int argc, char** argv)
{
    setDebuggerSink(writeToDebugger);
    return cookBatchMain(argc, argv);
}

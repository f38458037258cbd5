#pragma once

// Stand-in for the debugger output channel of the original desktop platform: text goes
// to standard error, but only while a debugger is attached to the process, so ordinary
// runs see nothing extra.
void writeToDebugger(const char* text);

// True while a tracer (gdb, lldb, strace) is attached to this process.
bool isDebuggerAttached();

#pragma once

// scenebuild's command line: 0 on success, 1 on bad arguments or bad input.
int sceneBuildMain(int argc, char** argv);

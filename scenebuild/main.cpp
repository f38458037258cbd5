#include "scenebuild/SceneBuildCommand.h"

int main(int argc, char** argv)
{
    return sceneBuildMain(argc, argv);
}

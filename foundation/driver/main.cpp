/*
 * Program entry that hands its arguments to the scene cook driver.
 */
#include "foundation/driver/SceneCookDriver.h"

int main(int argc, char** argv)
{
    return sceneCookMain(argc, argv);
}

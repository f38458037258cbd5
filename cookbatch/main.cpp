#include "cookbatch/CookBatchCommand.h"

int main(int argc, char** argv)
{
    return cookBatchMain(argc, argv);
}

#include "windows/main/Startup.h"

int main(int argc, char** argv)
{
    return qm::runQuizmaro(argc, argv);
}

/*
 * Passes the arguments to runTarnex and returns its result as the exit code.
 */
#include "app/tnstartup.h"

int main(int argc, char **argv)
{
    return runTarnex(argc, argv);
}

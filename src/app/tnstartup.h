#ifndef TNSTARTUP_H
#define TNSTARTUP_H

#include <QByteArrayList>

// True when one of the arguments (those after the program name), lower-cased and trimmed,
// is "update".
bool hasUpdateArgument(const QByteArrayList &args);

// The whole run of the program: start-up, event loop and shutdown; returns the exit code.
int runTarnex(int &argc, char **argv);

#endif // TNSTARTUP_H

#ifndef PRIVATEMOUNTS_H
#define PRIVATEMOUNTS_H

#include <QString>

// Puts the test's process into a mount namespace of its own, once (root only): what the test
// mounts stays in it, nothing outside sees it. False (see error) where there is none to make.
bool privateMounts(QString* error);

#endif

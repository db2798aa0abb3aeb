#ifndef NETNSINTERFACES_H
#define NETNSINTERFACES_H

#include <QString>

// Interfaces made inside a test's private network namespace with the routing tool.
class NetnsInterfaces
{
public:
    // Runs "ip ARGS" (blank-separated); its exit code.
    static int ip(const QString& args);
    // The veth pair lumoa/lumob, both up, lumoa with multicast on and the given IPv4 (/24);
    // true once lumoa is running.
    static bool addExternal(const QString& address);
    static void removeExternal();
};

#endif

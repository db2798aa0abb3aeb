#ifndef NETNSINTERFACES_H
#define NETNSINTERFACES_H

#include <QString>
#include <QStringList>

// Interfaces made inside a test's private network namespace with the routing tool.
class NetnsInterfaces
{
public:
    // The host namespaces the test runs among (veth mode of the namespace runner), in their order;
    // empty outside them.
    static QStringList hosts();
    // Runs "ip ARGS" (blank-separated); its exit code.
    static int ip(const QString& args);
    // The veth pair lumoa/lumob, both up, lumoa with multicast on and the given IPv4 (/24);
    // true once lumoa is running.
    static bool addExternal(const QString& address);
    static void removeExternal();
    // Makes this process's sockets on the scoring group leave it on the interface with that IPv4,
    // as a firewall would: nothing arrives there any more, not even the own multicast looped back.
    // The number of sockets that left.
    static int leaveGroup(const QString& interfaceAddress);
    // Takes the loopback interface down (the test namespace's multicast route over it goes with it)
    // or brings both back.
    static bool setLoopback(bool up);
};

#endif

/*
 * Changes the network around the test by running the ip tool, and takes the process's own sockets
 * out of the multicast group 239.255.5.97. The ip calls act on the network namespace the process
 * runs in and need the rights to alter it. An exit code of 0 counts as success.
 */
#include "netnsinterfaces.h"

#include "rawnetpeer.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int NetnsInterfaces::ip(const QString& args)
{
    return QProcess::execute(QStringLiteral("ip"), args.split(' '));
}

bool NetnsInterfaces::addExternal(const QString& address)
{
    // The steps stop at the first failure; once the pair exists, it then stays until
    // removeExternal().
    return ip(QStringLiteral("link add lumoa type veth peer name lumob")) == 0
        && ip(QStringLiteral("link set lumob up")) == 0 && ip(QStringLiteral("link set lumoa multicast on up")) == 0
        && ip(QStringLiteral("addr add %1/24 dev lumoa").arg(address)) == 0
        && RawNetPeer::waitFor(
            [] {
                return QNetworkInterface::interfaceFromName(QStringLiteral("lumoa")).flags()
                    & QNetworkInterface::IsRunning;
            },
            3000);
}

void NetnsInterfaces::removeExternal()
{
    // Deleting one end of a veth pair removes the other with it.
    ip(QStringLiteral("link del lumoa"));
}

int NetnsInterfaces::leaveGroup(const QString& interfaceAddress)
{
    ip_mreq request = {};
    inet_pton(AF_INET, "239.255.5.97", &request.imr_multiaddr);
    inet_pton(AF_INET, interfaceAddress.toLatin1().constData(), &request.imr_interface);
    int left = 0;
    for (int fd = 0; fd < 4096; ++fd) {
        int type = 0;
        socklen_t typeLength = sizeof type;
        sockaddr_in bound = {};
        socklen_t boundLength = sizeof bound;
        if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM
            || getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength) != 0 || bound.sin_family != AF_INET
            || bound.sin_addr.s_addr != request.imr_multiaddr.s_addr)
            continue;
        if (setsockopt(fd, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof request) == 0)
            ++left;
    }
    return left;
}

bool NetnsInterfaces::setLoopback(bool up)
{
    if (!up)
        return ip(QStringLiteral("link set lo down")) == 0;
    const bool ok = ip(QStringLiteral("link set lo up")) == 0;
    // The route was lost when the interface went down. "replace" also works if it exists, and its
    // exit code does not affect the result.
    ip(QStringLiteral("route replace 224.0.0.0/4 dev lo"));
    return ok;
}

QStringList NetnsInterfaces::hosts()
{
    return qEnvironmentVariable("LUMO_NETNS_HOSTS").split(' ', Qt::SkipEmptyParts);
}

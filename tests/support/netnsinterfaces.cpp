#include "netnsinterfaces.h"

#include "rawnetpeer.h"

#include <QNetworkInterface>
#include <QProcess>
#include <QStringList>

int NetnsInterfaces::ip(const QString& args)
{
    return QProcess::execute(QStringLiteral("ip"), args.split(' '));
}

bool NetnsInterfaces::addExternal(const QString& address)
{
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
    ip(QStringLiteral("link del lumoa"));
}

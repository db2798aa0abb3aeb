/*
 * Extends Qt's interface description with a kind of link and answers questions about an interface:
 * whether it is up, which IPv4 address it has and whether it is usable. linkKind() works the kind
 * out from the tunnel flag, the interface flags and the medium that detectWireless() sets, then
 * caches it until detectWireless() runs again.
 */
#include "extendednetworkinterface.h"

#include "tolkanetplatform.h"

#include <QDebug>

ExtendedNetworkInterface::ExtendedNetworkInterface(const QNetworkInterface& iface)
    : QNetworkInterface(iface)
{
    detectWireless();
}

ExtendedNetworkInterface& ExtendedNetworkInterface::operator=(const QNetworkInterface& iface)
{
    // Compared before the base assignment overwrites the old index. Refreshing the same interface
    // keeps medium and the cached kind; another interface repeats the wireless query.
    const bool other = index() != iface.index();
    QNetworkInterface::operator=(iface);
    if (other)
        detectWireless();
    return *this;
}

int ExtendedNetworkInterface::linkKind() const
{
    if (m_linkKind)
        return m_linkKind;
    if (tunnel)
        return m_linkKind = LinkTunnel;
    // The flags go before the medium because detectWireless() sets medium 1 for whatever is not
    // wireless: a loopback interface has medium 1 too, yet must not count as LAN.
    if (flags() & QNetworkInterface::IsPointToPoint)
        return m_linkKind = LinkPointToPoint;
    if (flags() & QNetworkInterface::IsLoopBack)
        return m_linkKind = LinkLoopback;
    switch (medium) {
    // Not cached, so a medium set later still takes effect.
    case 0:
        return 0;
    case 1:
        return m_linkKind = LinkLan;
    case 2:
        return m_linkKind = LinkWlan;
    default:
        return m_linkKind = LinkMobile;
    }
}

void ExtendedNetworkInterface::detectWireless()
{
    m_linkKind = 0;
    medium = 1;
    QString protocol;
    if (TolkaNetPlatform::instance()->wirelessName(name(), &protocol)) {
        qDebug("%s wireless: %s", qPrintable(name()), qPrintable(protocol));
        medium = 2;
    } else {
        qDebug("%s no wireless extensions...", qPrintable(name()));
    }
}

QString linkKindName(const ExtendedNetworkInterface* iface)
{
    static const char* const names[] = { "UNKNOWN", "Loopback", "LAN", "WLAN", "Mobile", "point-to-point", "Tunnel" };
    const int kind = iface ? iface->linkKind() : 0;
    return QString::fromLatin1(kind >= 0 && kind <= LinkTunnel ? names[kind] : names[0]);
}

bool hasIPv4(const QNetworkInterface& iface)
{
    for (const QNetworkAddressEntry& e : iface.addressEntries())
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return true;
    return false;
}

bool isUp(const QNetworkInterface& iface)
{
    const QNetworkInterface::InterfaceFlags f = iface.flags();
    // An interface with only IPv6 addresses counts as down.
    return (f & QNetworkInterface::IsUp) && (f & QNetworkInterface::IsRunning) && hasIPv4(iface);
}

bool isUsable(const ExtendedNetworkInterface* iface)
{
    if (!iface || !isUp(*iface))
        return false;
    switch (iface->linkKind()) {
    case LinkLoopback:
        return true;
    case LinkMobile:
    case LinkPointToPoint:
    case LinkTunnel:
        return false;
    default:
        // LAN, WLAN and unknown links need multicast; loopback is accepted above without it.
        return iface->flags() & QNetworkInterface::CanMulticast;
    }
}

QHostAddress ipv4Address(const QNetworkInterface& iface)
{
    for (const QNetworkAddressEntry& e : iface.addressEntries())
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return e.ip();
    return QHostAddress();
}

bool sameIndex(const QNetworkInterface& a, const QNetworkInterface& b)
{
    return a.index() == b.index();
}

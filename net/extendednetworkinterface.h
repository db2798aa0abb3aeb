#ifndef EXTENDEDNETWORKINTERFACE_H
#define EXTENDEDNETWORKINTERFACE_H

#include <QHostAddress>
#include <QNetworkInterface>

enum LinkKind {
    LinkUnknown = 0,
    LinkLoopback = 1,
    LinkLan = 2,
    LinkWlan = 3,
    LinkMobile = 4,
    LinkPointToPoint = 5,
    LinkTunnel = 6
};

// A platform interface description together with its kind of link (wired or wireless, found out
// once with the wireless ioctl).
class ExtendedNetworkInterface : public QNetworkInterface
{
public:
    ExtendedNetworkInterface() = default;
    explicit ExtendedNetworkInterface(const QNetworkInterface& iface);
    ExtendedNetworkInterface& operator=(const QNetworkInterface& iface);

    int linkKind() const;
    void detectWireless();

    int medium = 0; // 0 unknown, 1 wired, 2 wireless, other values mobile
    bool tunnel = false;

private:
    mutable int m_linkKind = 0;
};

QString linkKindName(const ExtendedNetworkInterface* iface);
bool hasIPv4(const QNetworkInterface& iface);
bool isUp(const QNetworkInterface& iface);
bool isUsable(const ExtendedNetworkInterface* iface);
QHostAddress ipv4Address(const QNetworkInterface& iface);
bool sameIndex(const QNetworkInterface& a, const QNetworkInterface& b);

#endif // EXTENDEDNETWORKINTERFACE_H

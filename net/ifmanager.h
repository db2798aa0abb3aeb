#ifndef IFMANAGER_H
#define IFMANAGER_H

#include "extendednetworkinterface.h"

#include "core/lumotimer.h"
#include "core/qptrlist.h"

#include <QHostInfo>
#include <QObject>

// Watches the machine's network interfaces: rescans every 5 s and reports interfaces that appear,
// come up, go down or change their IPv4 address.
class IfManager : public QObject
{
    Q_OBJECT

public:
    IfManager();
    ~IfManager() override;

    // Every interface ever seen, in order of first sight. The records live as long as the watcher
    // (the transport keeps pointers to them).
    QPtrList<ExtendedNetworkInterface*>& interfaces() { return m_interfaces; }
    const QPtrList<ExtendedNetworkInterface*>& interfaces() const { return m_interfaces; }

    void defaultRoute(QString& text);
    bool internetOverview(QString& text, int timeoutMs);
    ExtendedNetworkInterface* defaultInterface() const { return m_defaultInterface; }

    // The host and the public name server that the internet overview tries.
    void setInternetProbe(const QString& webHost, const QString& nameServer);

signals:
    void ifUp(const ExtendedNetworkInterface* iface);
    void ifDown(const ExtendedNetworkInterface* iface);
    void newIface(const ExtendedNetworkInterface* iface);
    void rescaned();

public slots:
    void rescan();
    void lookedUp(QHostInfo info);

private:
    LumoTimer m_timer;
    QPtrList<ExtendedNetworkInterface*> m_interfaces;
    QHostInfo m_lastLookup;
    ExtendedNetworkInterface* m_defaultInterface = nullptr;
    QString m_webHost = QStringLiteral("example.com");
    QString m_nameServer = QStringLiteral("9.9.9.9");
};

Q_DECLARE_METATYPE(const ExtendedNetworkInterface*)

#endif // IFMANAGER_H

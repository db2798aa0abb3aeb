/*
 * Compares the system's current interfaces with the records of earlier scans, refreshes those
 * records in place and signals what changed. On request it also builds an HTML report on internet
 * access from a name lookup, two TCP connection attempts and the default route, which is matched
 * against the records. The lookup's answer arrives through lookedUp() in m_lastLookup, where the
 * id -1 means that there is no answer yet.
 */
#include "ifmanager.h"

#include "tolkanetplatform.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>

static const int kRescanMs = 5000;

IfManager::IfManager()
{
    // Registered under the names used in the signal and slot signatures, so that queued
    // connections can carry these types.
    qRegisterMetaType<QHostInfo>("QHostInfo");
    qRegisterMetaType<const ExtendedNetworkInterface*>("const ExtendedNetworkInterface*");
    m_interfaces.setAutoDelete(true);
    m_lastLookup.setLookupId(-1);
    connect(&m_timer, SIGNAL(timeout()), this, SLOT(rescan()));
    m_timer.start(kRescanMs);
}

IfManager::~IfManager() = default;

void IfManager::setInternetProbe(const QString& webHost, const QString& nameServer)
{
    m_webHost = webHost;
    m_nameServer = nameServer;
}

void IfManager::rescan()
{
    // Collected here and signalled after the loop, so that receivers of ifUp and ifDown find all
    // records refreshed. newIface is emitted inside the loop and so precedes the ifUp of the same
    // interface.
    QList<ExtendedNetworkInterface*> changed;
    for (const QNetworkInterface& now : QNetworkInterface::allInterfaces()) {
        ExtendedNetworkInterface* record = nullptr;
        for (ExtendedNetworkInterface* r : qAsConst(m_interfaces))
            if (sameIndex(*r, now)) {
                record = r;
                break;
            }
        if (record) {
            // Must be worked out before the record is overwritten below. A changed address counts
            // as a change too, so an interface that stays up with a new IPv4 address gets another
            // ifUp without an ifDown in between.
            bool change = isUp(*record) != isUp(now);
            if (!change && hasIPv4(*record) && ipv4Address(*record) != ipv4Address(now)) {
                qDebug("IfManager:: rescan:  IPv4 changed during rescan!!");
                change = true;
            }
            *record = now;
            if (change)
                changed.append(record);
        } else {
            record = new ExtendedNetworkInterface(now);
            m_interfaces.append(record);
            // An interface that is down at first sight is announced by newIface alone.
            if (isUp(*record))
                changed.append(record);
            qDebug("append new interface %s %d", qPrintable(record->humanReadableName()), record->index());
            emit newIface(record);
        }
    }
    for (ExtendedNetworkInterface* record : qAsConst(changed)) {
        const bool up = isUp(*record);
        qDebug("interface state changed %s %s", qPrintable(record->humanReadableName()), up ? "true" : "false");
        if (up)
            emit ifUp(record);
        else
            emit ifDown(record);
    }
    emit rescaned();
}

void IfManager::lookedUp(QHostInfo info)
{
    m_lastLookup = info;
}

void IfManager::defaultRoute(QString& text)
{
    const QString line = TolkaNetPlatform::instance()->defaultRouteLine().left(1023);
    if (line.isEmpty()) {
        text += tr("Die Verbindungstabelle wurde nicht gefunden!");
        return;
    }
    const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The router is read from field 2 and the interface name from field 4, so five fields are
    // needed, as in "default via ROUTER dev NAME".
    if (fields.size() <= 4) {
        text += tr("Es wurde kein 'default' Eintrag gefunden!");
        return;
    }
    text += tr("router: ") + fields.at(2).toHtmlEscaped() + QStringLiteral("<br>");
    // Reset before the search, so that a route over an interface without a record leaves null and
    // the report says "unbekannt".
    m_defaultInterface = nullptr;
    for (ExtendedNetworkInterface* r : qAsConst(m_interfaces))
        if (r->name() == fields.at(4)) {
            m_defaultInterface = r;
            break;
        }
    text += tr("interface: ")
        + (m_defaultInterface ? m_defaultInterface->humanReadableName().toHtmlEscaped() : tr("unbekannt"))
        + QStringLiteral("<br>");
}

static QString yesNo(bool yes)
{
    return yes ? QStringLiteral("<font color=\"green\"><b>") + IfManager::tr("JA") + QStringLiteral("</b></font>")
               : QStringLiteral("<font color=\"red\"><b>") + IfManager::tr("NEIN") + QStringLiteral("</b></font>");
}

static bool canConnect(const QString& host, quint16 port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    // Blocks the caller for up to timeoutMs. Only the connection itself is tested; no data is
    // sent.
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

bool IfManager::internetOverview(QString& text, int timeoutMs)
{
    text = QStringLiteral("<html><b>") + tr("Internet Verbindungsübersicht") + QStringLiteral("</b><br><br>");

    // Cleared before the lookup starts, or the answer of an earlier overview would end the wait at
    // once.
    m_lastLookup.setLookupId(-1);
    const int id = QHostInfo::lookupHost(m_webHost, this, SLOT(lookedUp(QHostInfo)));
    QElapsedTimer clock;
    clock.start();
    // Handling events here is what lets lookedUp() run while this method waits. Other slots, such
    // as rescan(), can run in the meantime as well.
    while (m_lastLookup.lookupId() == -1 && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, qMax(1, timeoutMs / 100));
    const bool answered = m_lastLookup.lookupId() != -1;
    // Withdrawn so that a late answer does not end up in m_lastLookup.
    if (!answered)
        QHostInfo::abortHostLookup(id);
    const bool resolved = answered && m_lastLookup.error() == QHostInfo::NoError;
    text += tr("Namensauflösung: ") + yesNo(resolved);

    // Each connection attempt has its own timeout, so the whole overview can take about three
    // times timeoutMs. The web host is not tried when the name server cannot be reached.
    const bool reachable = canConnect(m_nameServer, 53, timeoutMs);
    text += QStringLiteral("<br>") + tr("Internet erreichbar: ") + yesNo(reachable);
    const bool working = reachable && canConnect(m_webHost, 80, timeoutMs);
    text += QStringLiteral("<br>") + tr("voll funktionsfähig: ") + yesNo(working);

    text += QStringLiteral("<br><br>") + tr("Verbindungsdetails:") + QStringLiteral("<br>");
    defaultRoute(text);
    if (resolved && !reachable)
        text += QStringLiteral("<br><br>")
            + tr("Es scheint, der Internetzugang ist durch <b>firewall und proxy</b> geschützt.");
    if (reachable && !resolved)
        text += QStringLiteral("<br><br>")
            + tr("Es scheint, der <b>Nameserver (DNS)</b> ist nicht oder falsch konfiguriert.");
    return working;
}

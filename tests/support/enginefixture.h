#ifndef ENGINEFIXTURE_H
#define ENGINEFIXTURE_H

#include "officefixture.h"

#include "core/reglementdb.h"

#include "net/applocation.h"
#include "net/tolkaaddress.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

class Notification;
class StartErgebnisList;
class ZozozNetEngine;

// The office network engine over an office file with sheets 101, 102, 103 (floor 1) and 205
// (floor 2), two floors in use, active on the network of the test's namespace. Floors are driven
// through the engine's slots as the message layer would call them.
class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();

    // False (with the reason in error) when the file or the engine could not be made.
    bool setUp(int areaCount = 2);
    void tearDown();

    // A Chief of floor 1 appears and is taken through the handshake up to target (1, 2, 4, 6, 8 or 9).
    bool driveFloor1(int target);
    // The same for the Chief of any floor, whose result list holds list (start number, result).
    bool driveFloor(int floor, int target, const QList<QPair<int, int>>& list);
    // The Chief of a floor as the transport reports it, not on the network: what is sent to it
    // is never answered.
    static AppLocation chiefAt(int floor);
    // Every floor gets times visits of the state machine.
    void visit(int times = 1);
    // n seconds of the program clock, one at a time, with the peers on the network kept heard (the
    // engine's transport pings first).
    void tick(int n = 1);
    // The stored sheet of startNr as its Chief sends it back with a result (read from the file: not
    // while another program holds it).
    Starter_t sentSheet(int startNr);
    // A result list as a Chief sends it: start number and result per entry.
    static StartErgebnisList* chiefList(const QList<QPair<int, int>>& entries);
    static QList<Notification*> notifications();
    // The texts of each notification pop-up shown, its labels joined by " | ".
    static QStringList notificationTexts();
    // DATA datagrams (sent and resent) the engine's transport has put out to that address so far.
    int sentTo(const TolkaAddress& to) const;
    // Texts of the prompt service's boxes of one kind ("ask", "warn", "inform"), in order; queued
    // warnings are delivered first.
    static QStringList shown(const QString& kind);
    // Runs the event loop for ms real milliseconds.
    static void spin(int ms);

    QTemporaryDir dir;
    // The shipped rule book, read-only.
    ReglementDB reglement;
    OfficeFixture* fx = nullptr;
    ZozozNetEngine* engine = nullptr;
    const TolkaAddress chief1 { 1, 1, 0 };
    QString error;

private:
    int files = 0;
    // What the transport's statistic handed on before it cleared its rows, per address.
    QHash<quint32, int> flushed;
};

#endif

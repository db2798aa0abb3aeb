// lumo-test: veth 2
// The office and a floor's Chief on two hosts: the office sends a routine sheet, the Chief reads
// it as an entry, answers the sheet and sends back a complete result of two panels.
#include "core/lumoprompt.h"
#include "core/wertunglistedb.h"
#include "import/netimport.h"
#include "net/netchiefrecords.h"
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/wertungsbogen.h"

#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QDateTime>
#include <QtTest/QtTest>
#include <cstdio>
#include <cstring>

namespace {

// Writes one UTF-8 line for the parent process, which waits for lines by their beginning. Output
// to a pipe is normally block buffered, so without the flush the line could stay here until the
// parent's wait times out.
void say(const QString& line)
{
    const QByteArray b = line.toUtf8() + '\n';
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
    fflush(stdout);
}

// The Chief: "<test> --chief-peer KIND AREA ID HOST". It prints what it read from each sheet and
// answers with the whole result of two panels.
int runChief(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TolkaNetIo io(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    io.setHostName(QString::fromLocal8Bit(argv[5]));
    TolkaProtocol protocol(&io);
    // The same kind, area and ID the office side opens its own TolkaNetIo with, so the answer
    // below reaches it.
    const TolkaAddress office(Zevid, 0, 0);

    // The handler captures locals of runChief() by reference. They stay valid because app.exec()
    // keeps this function running while signals arrive.
    QObject::connect(&protocol, &TolkaProtocol::StarterReceived, [&](const NetStarter_t& rec) {
        NetImport importer(&rec);
        QPtrList<Verein_t*> vereine;
        QPtrList<Sportler_t*> sportler;
        QPtrList<Starter_t*> starter;
        // The lists own what the importer puts into them, so everything, including the sheet
        // pointer used below, is freed when the handler returns.
        vereine.setAutoDelete(true);
        sportler.setAutoDelete(true);
        starter.setAutoDelete(true);
        // The order matters: riders are read with the club list, and the starter with both lists.
        // The first failure skips the remaining steps.
        if (!importer.ImportVereine(vereine) || !importer.ImportSportler(sportler, vereine)
            || !importer.ImportStarter(starter, sportler, vereine)) {
            say(QStringLiteral("import failed"));
            return;
        }
        QStringList riders;
        for (const Sportler_t* s : qAsConst(sportler))
            riders << QStringLiteral("%1 %2 %3")
                          .arg(QString::fromUtf8(s->Vorname), QString::fromUtf8(s->Nachname),
                              QDateTime::fromSecsSinceEpoch(s->Jahrgang, Qt::UTC).date().toString(Qt::ISODate));
        Starter_t* sheet = starter.first();
        // The number goes in first, then the four texts in a single arg() call, so a percent sign
        // inside a name is not taken for a placeholder.
        say(QStringLiteral("sheet %1 %2 | %3 | %4 | %5")
                .arg(importer.getStartNummer())
                .arg(QString::fromUtf8(vereine.first()->Name), QString::fromUtf8(sheet->WbName), riders.join(", "),
                    QString::fromUtf8(sheet->u[0])));

        // A fixed value the office can recognise: it comes back there as the sum in
        // StarterResponseReceived, next to start number 117 and an empty error text.
        sheet->Prufsumme = 0x0BADF00D;
        protocol.sendStarterResponse(*sheet, QString(), &office);

        // Scored by two panels.
        WertungList wertungen;
        wertungen.setAutoDelete(true);
        // The marks are derived from k so that the panels can be told apart: the first gets 111,
        // 20 and 1, the second 222, 40 and 2. Gericht stays 0 from the memset, yet the office
        // expects 1 and 2, so the panel number must follow from the position in the list.
        for (int k = 1; k <= 2; ++k) {
            auto* w = new Wertung_t;
            memset(w, 0, sizeof *w);
            w->State = 4;
            w->Startnummer = sheet->Startnummer;
            w->AbzugSchw = 111 * k;
            w->AbzugAusf = 20 * k;
            w->marks[0].X = quint8(k);
            wertungen.append(w);
        }
        // The Chief has no competition file, so the sheet is built without a database, unlike the
        // office's.
        Wertungsbogen wb(nullptr, sheet);
        wb.setWertungen(wertungen);
        protocol.sendWholeWertung(wb);
    });
    QObject::connect(&io, &TolkaNetIo::TxSuccess, [](int seq) { say(QStringLiteral("txok %1").arg(seq)); });
    // Printed only after the handlers are connected. Nothing here ends the event loop, so the
    // process runs until it is stopped from outside.
    say(QStringLiteral("ready"));
    return app.exec();
}

// The values of one received panel, copied out inside the signal handler so that the checks don't
// depend on the list's lifetime.
struct Panel
{
    int gericht;
    int abzugSchw;
    int abzugAusf;
    int firstX;
};

} // namespace

class TestChiefExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetOutWholeResultBack();

private:
    QString m_peerHost;
};

void TestChiefExchange::initTestCase()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    // A skip in initTestCase() skips the whole class, so no socket is opened on a machine without
    // the two namespaces.
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    m_peerHost = hosts.at(1);
    LumoPrompt::instance().setTestMode(true);
}

void TestChiefExchange::sheetOutWholeResultBack()
{
    // The office's sheet, with its riders in a competition file.
    TestDatabase<MeldeListeDB> t;
    QVERIFY(t.open("office"));
    const int club = SheetFixture::addVerein(*t.db, "RV Musterstadt", "BDR");
    const int born = int(QDateTime(QDate(2005, 3, 7), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    const int anna = SheetFixture::addSportler(*t.db, club, "Anna", "Müller", 2, born, QString(), "GER");
    // This rider is given by birth year alone, and the Chief is expected to read it as 1998-01-01.
    // Anna has a full date, so both forms cross the network.
    const int ben = SheetFixture::addSportler(*t.db, club, "Ben", "Kurz", 1, 1998);
    Starter_t s = SheetFixture::starter(2, 4, 2, { "2101a", "2102" });
    s.Verein = club;
    s.Startnummer = 117;
    qstrncpy(s.WbName, "Anna / Ben", sizeof s.WbName);
    SheetFixture::setRider(s, 0, anna);
    SheetFixture::setRider(s, 1, ben);
    Wertungsbogen wb(t.db, &s);

    TolkaNetIo io(Zevid, 0, 0);
    TolkaProtocol office(&io);
    // Three numbers per response: start number, checksum and length of the error text. Comparing
    // the whole list later also proves that exactly one response came.
    QList<int> answers;
    connect(&office, &TolkaProtocol::StarterResponseReceived,
        [&](int nr, int sum, const char* error) { answers << nr << sum << int(strlen(error)); });
    Starter_t result;
    memset(&result, 0, sizeof result);
    QList<Panel> panels;
    TolkaAddress sender;
    connect(&office, &TolkaProtocol::WholeWertungReceived,
        [&](const Starter_t& st, WertungList& list, const TolkaAddress& from) {
            result = st;
            sender = from;
            for (const Wertung_t* w : list)
                panels << Panel { w->Gericht, w->AbzugSchw, w->AbzugAusf, w->marks[0].X };
        });

    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerHost, "--chief-peer", Chief, 1, 0, "chief-one"));
    const TolkaAddress chiefAddress(Chief, 1, 0);
    // The office must have discovered the Chief before it sends, as the sheet is addressed to that
    // one peer.
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(chiefAddress); }, 10000));

    office.sendStarter(wb, &chiefAddress);
    QString line;
    QVERIFY(chief.waitLine("sheet ", 10000, &line));
    // Names come from the rider records and must arrive in the order of their places on the sheet.
    // The umlaut in Müller shows that the text survives the transfer as UTF-8.
    QCOMPARE(line,
        QStringLiteral("sheet 117 RV Musterstadt | Anna / Ben | Anna Müller 2005-03-07, Ben Kurz 1998-01-01 | 2101a"));

    // One handler call fills all panels, so a list that is not empty is already complete. The
    // Chief sends its response before the result, so the answers can be checked without a wait of
    // their own.
    QVERIFY(RawNetPeer::waitFor([&] { return !panels.isEmpty(); }, 10000));
    QCOMPARE(answers, QList<int>({ 117, 0x0BADF00D, 0 }));
    QCOMPARE(sender, chiefAddress);
    QCOMPARE(result.Startnummer, 117);
    QCOMPARE(result.m_w, 2);
    QCOMPARE(result.AK, 4);
    QCOMPARE(QByteArray(result.WbName), QByteArray("Anna / Ben"));
    QCOMPARE(QByteArray(result.u[1]), QByteArray("2102"));
    QCOMPARE(panels.size(), 2);
    QCOMPARE(panels.at(0).gericht, 1);
    QCOMPARE(panels.at(0).abzugSchw, 111);
    QCOMPARE(panels.at(0).abzugAusf, 20);
    QCOMPARE(panels.at(0).firstX, 1);
    QCOMPARE(panels.at(1).gericht, 2);
    QCOMPARE(panels.at(1).abzugSchw, 222);
    QCOMPARE(panels.at(1).firstX, 2);
}

int main(int argc, char** argv)
{
    // The same program plays both roles: the test starts it again with the peer option and four
    // arguments. The count is checked first because runChief() reads up to argv[5], and the branch
    // comes before QtTest could see these arguments.
    if (argc > 5 && strcmp(argv[1], "--chief-peer") == 0)
        return runChief(argc, argv);
    QCoreApplication app(argc, argv);
    TestChiefExchange t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_chiefexchange.moc"

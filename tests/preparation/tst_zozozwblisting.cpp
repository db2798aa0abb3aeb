// The office's sheet listing: absence struck through, scored sheets disabled, " (AK)" for a sheet
// out of competition, over a real office file whose results come and go while it is shown.
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "preparation/zozozwblisting.h"

#include "officefixture.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "sheetfixture.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

class TestZozozWbListing : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;

    static QTreeWidgetItem* row(ZozozWbListing& listing, int id)
    {
        QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
                return tree->topLevelItem(i);
        return nullptr;
    }

    // What the user sees of a sheet's row: "struck", "disabled", both or "plain", and its name.
    static QString look(ZozozWbListing& listing, int id)
    {
        QTreeWidgetItem* item = row(listing, id);
        if (!item)
            return QStringLiteral("<missing>");
        QStringList marks;
        if (item->font(0).strikeOut())
            marks << QStringLiteral("struck");
        if (!(item->flags() & Qt::ItemIsEnabled))
            marks << QStringLiteral("disabled");
        return (marks.isEmpty() ? QStringLiteral("plain") : marks.join(QLatin1Char('+'))) + QLatin1Char(' ')
            + item->text(0);
    }

    // Everything a row shows and carries: flags, check state and ID, and per column the text,
    // alignment, font and size hint.
    static QString dump(const QTreeWidgetItem* item)
    {
        QStringList parts { QString::number(int(item->flags())), item->data(0, Qt::CheckStateRole).toString(),
            item->data(0, Qt::UserRole).toString() };
        for (int col = 0; col < item->columnCount(); ++col) {
            const QVariant font = item->data(col, Qt::FontRole);
            const QVariant hint = item->data(col, Qt::SizeHintRole);
            parts << item->text(col) << item->data(col, Qt::TextAlignmentRole).toString()
                  << (font.isValid() ? qvariant_cast<QFont>(font).toString() : QStringLiteral("-"))
                  << (hint.isValid() ? QStringLiteral("%1x%2").arg(hint.toSize().width()).arg(hint.toSize().height())
                                     : QStringLiteral("-"));
        }
        return parts.join(QLatin1Char('|'));
    }

    static QMap<int, QString> dumpAll(ZozozWbListing& listing)
    {
        QMap<int, QString> rows;
        QTreeWidget* tree = listing.treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            rows.insert(tree->topLevelItem(i)->data(0, Qt::UserRole).toInt(), dump(tree->topLevelItem(i)));
        return rows;
    }

    static int result(OfficeFixture& office, int wb, int panel, int state)
    {
        Wertung_t w = ResultsFixture::wertung(wb, office.wettId, panel, 1715421600, state);
        return office.db.insertWertung(&w);
    }

private slots:
    void cleanup() { LumoProps::instance()->setDatabase(nullptr); }
    void marks();
    void fillMatchesSingleRows();
    void fillGivesTheSingleRowsColumns_data();
    void fillGivesTheSingleRowsColumns();
    void columnsByMode();
};

void TestZozozWbListing::marks()
{
    OfficeFixture office;
    QVERIFY(office.create(dir.filePath(QStringLiteral("marks%1.ldb").arg(++files)), 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    const int none = office.addStarter(101, "Anna Plain");
    const int scored = office.addStarter(102, "Berta Scored");
    const int attest = office.addStarter(103, "Carla Attest");
    const int fehlt = office.addStarter(104, "Dora Fehlt");
    const int panels = office.addStarter(201, "Emma Panels");
    const int ooc = office.addStarter(202, "Frida Guest");
    QVERIFY(none > 0 && scored > 0 && attest > 0 && fehlt > 0 && panels > 0 && ooc > 0);
    QVERIFY(result(office, scored, 1, 4) > 0);
    QVERIFY(result(office, attest, 1, 5) > 0);
    QVERIFY(result(office, fehlt, 1, 6) > 0);
    QVERIFY(result(office, panels, 1, 6) > 0 && result(office, panels, 2, 4) > 0);
    office.db.insertOOC(office.wettId, ooc);
    office.db.insertOOC(office.wettId, attest);

    ZozozWbListing listing(nullptr, &office.db, &reglement, true, false);
    listing.fill();
    connect(&office.db, &WertungListeDB::signalWertungChanged, &listing, &ZozozWbListing::updateWertung);
    QCOMPARE(look(listing, none), QStringLiteral("plain Anna Plain"));
    QCOMPARE(look(listing, scored), QStringLiteral("disabled Berta Scored"));
    QCOMPARE(look(listing, attest), QStringLiteral("struck Carla Attest (AK)"));
    QCOMPARE(look(listing, fehlt), QStringLiteral("struck Dora Fehlt"));
    QCOMPARE(look(listing, panels), QStringLiteral("disabled Emma Panels"));
    QCOMPARE(look(listing, ooc), QStringLiteral("plain Frida Guest (AK)"));
    listing.resize(700, 300);
    QVERIFY(listing.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/zozozwblisting.png")));

    // The marks follow: a stored absence strikes the sheet through, the out-of-competition mark comes and goes.
    QVERIFY(result(office, none, 1, 5) > 0);
    QCOMPARE(look(listing, none), QStringLiteral("struck Anna Plain"));
    office.db.removeOOC(office.wettId, ooc);
    QCOMPARE(look(listing, ooc), QStringLiteral("plain Frida Guest"));
    office.db.insertOOC(office.wettId, none);
    QCOMPARE(look(listing, none), QStringLiteral("struck Anna Plain (AK)"));

    // A right click opens no menu.
    QWidget* popup = nullptr;
    QTimer::singleShot(0, [&] {
        popup = QApplication::activePopupWidget();
        if (popup)
            popup->close();
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), listing.mapToGlobal(QPoint(10, 10)));
    listing.treeWidget()->setCurrentItem(row(listing, none));
    QCoreApplication::sendEvent(&listing, &click);
    QTest::qWait(10);
    QVERIFY(!popup);
}

void TestZozozWbListing::fillMatchesSingleRows()
{
    // The fill reads every sheet's marks, clubs and riders at once; a single row reads its own. Both
    // must show the same: each row as filled, then made again alone.
    OfficeFixture office;
    const QString path = dir.filePath(QStringLiteral("fill%1.ldb").arg(++files));
    QVERIFY(office.create(path, 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    QList<int> ids;
    for (const char* name : { "Anna Plain", "Berta Scored", "Carla Attest", "Dora Twice", "Emma Guest",
             "Frida Community", "Greta Lost", "Hanna Lone" })
        ids << office.addStarter(101 + ids.size(), name);
    QVERIFY(!ids.contains(-1));
    const int other = SheetFixture::addVerein(office.db, QStringLiteral("RV Zeta"));
    const int mate
        = SheetFixture::addSportler(office.db, other, QStringLiteral("Ida"), QStringLiteral("Zahn"), 2, 2004);
    QVERIFY(result(office, ids.at(1), 1, 4) > 0 && result(office, ids.at(1), 2, 4) > 0);
    QVERIFY(result(office, ids.at(2), 1, 5) > 0);
    // Panel 1 sent twice: only the newest counts, a lone absence.
    QVERIFY(result(office, ids.at(3), 1, 4) > 0);
    Wertung_t newer = ResultsFixture::wertung(ids.at(3), office.wettId, 1, 1715425200, 6);
    QVERIFY(office.db.insertWertung(&newer) > 0);
    office.db.insertOOC(office.wettId, ids.at(4));
    QString error;
    // A start community with a rider of another club, a sheet whose club is gone, a lone result of
    // another competition.
    QVERIFY2(RawSqlite::exec(path,
                 QByteArray("UPDATE starter SET Verein = -1, s1 = " + QByteArray::number(mate)
                     + " WHERE ID = " + QByteArray::number(ids.at(5))
                     + "; UPDATE starter SET Verein = 999 WHERE ID = " + QByteArray::number(ids.at(6)) + ";")
                     .constData(),
                 &error),
        qPrintable(error));
    Wertung_t elsewhere = ResultsFixture::wertung(ids.at(7), office.wettId + 1, 1, 1715421600, 6);
    QVERIFY(office.db.insertWertung(&elsewhere) > 0);

    ZozozWbListing listing(nullptr, &office.db, &reglement, true, false);
    listing.fill();
    QStringList filled;
    for (int id : qAsConst(ids))
        filled << look(listing, id);
    QCOMPARE(filled,
        QStringList({ "plain Anna Plain", "disabled Berta Scored", "struck Carla Attest", "struck Dora Twice",
            "plain Emma Guest (AK)", "plain Frida Community", "<missing>", "struck Hanna Lone" }));
    for (int id : qAsConst(ids))
        listing.updateItem(id);
    QStringList single;
    for (int id : qAsConst(ids))
        single << look(listing, id);
    QCOMPARE(single, filled);
}

void TestZozozWbListing::fillGivesTheSingleRowsColumns_data()
{
    QTest::addColumn<char>("separator");
    QTest::addColumn<bool>("execution");
    QTest::addColumn<int>("communities");
    QTest::newRow("comma, preparation") << ',' << false << 1;
    QTest::newRow("point, execution") << '.' << true << 2;
    // More riders of start communities than the fill reads one by one.
    QTest::newRow("many start communities") << ',' << true << 40;
    QTest::newRow("a separator beyond ASCII") << '\xe4' << false << 1;
}

void TestZozozWbListing::fillGivesTheSingleRowsColumns()
{
    // The fill reads the settings, categories, clubs and riders once for all rows; a single row reads
    // its own. Every column of every row must come out the same both ways.
    QFETCH(char, separator);
    QFETCH(bool, execution);
    QFETCH(int, communities);
    // A Latin-1 locale: the points' formatter reads back a separator beyond ASCII as no character.
    QTextCodec* const locale = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const auto restore = qScopeGuard([locale] { QTextCodec::setCodecForLocale(locale); });
    OfficeFixture office;
    const QString path = dir.filePath(QStringLiteral("columns%1.ldb").arg(++files));
    QVERIFY(office.create(path, 2));
    QVERIFY(setDezimalSeparator(separator));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    // Categories that differ in sex or age class only, declared points, a hand-scored sheet.
    QList<int> ids;
    ids << office.addStarter(101, "Anna Female", 2, 7) << office.addStarter(102, "Bert Male", 1, 7)
        << office.addStarter(103, "Carla Young", 2, 3) << office.addStarter(104, "Dora Hand", 2, 7, QStringList())
        << office.addStarter(105, "Emma Scored", 2, 5) << office.addStarter(106, "Frida Absent", 1, 5);
    QVERIFY(!ids.contains(-1));
    QVERIFY(result(office, ids.at(4), 1, 4) > 0 && result(office, ids.at(5), 1, 5) > 0);
    office.db.insertOOC(office.wettId, ids.at(1));
    QByteArray sql
        = "UPDATE starter SET aufgestellt = 1234, Bestleistung = 9876 WHERE ID = " + QByteArray::number(ids.at(0))
        + "; UPDATE starter SET aufgestellt = 5 WHERE ID = " + QByteArray::number(ids.at(2)) + ";";
    const int other = SheetFixture::addVerein(office.db, QStringLiteral("RV Zeta"), QStringLiteral("Nord"));
    for (int c = 0; c < communities; ++c) {
        const int id = office.addStarter(201 + c, QStringLiteral("Gemeinschaft %1").arg(c));
        const int mate = SheetFixture::addSportler(
            office.db, other, QStringLiteral("Ida%1").arg(c), QStringLiteral("Zahn"), 2, 2004);
        QVERIFY(id > 0 && mate > 0);
        ids << id;
        sql += "UPDATE starter SET Verein = -1, Diszi = 2, s1 = " + QByteArray::number(mate)
            + " WHERE ID = " + QByteArray::number(id) + ";";
    }
    QString error;
    QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));

    ZozozWbListing listing(nullptr, &office.db, &reglement, execution, false);
    listing.fill();
    const QMap<int, QString> filled = dumpAll(listing);
    QCOMPARE(filled.size(), ids.size());
    // The points padded to six as the formatter makes them of the text's local bytes.
    const QString points = QString::asprintf(
        "%6s", qPrintable(QStringLiteral("12") + QChar::fromLatin1(separator) + QStringLiteral("34")));
    QVERIFY2(filled.value(ids.at(0)).contains(QLatin1Char('|') + points + QLatin1Char('|')),
        qPrintable(filled.value(ids.at(0))));
    for (int id : qAsConst(ids))
        listing.updateItem(id);
    const QMap<int, QString> single = dumpAll(listing);
    for (int id : qAsConst(ids))
        QCOMPARE(filled.value(id), single.value(id));

    // The fill measured each distinct cell once: the columns are as wide as measuring every cell
    // makes them.
    QTreeWidget* tree = listing.treeWidget();
    QList<int> widths;
    for (int col = 0; col < tree->columnCount(); ++col)
        widths << tree->header()->sectionSize(col);
    tree->setItemDelegate(new QStyledItemDelegate(tree));
    QList<int> measured;
    for (int col = 0; col < tree->columnCount(); ++col) {
        tree->resizeColumnToContents(col);
        measured << tree->header()->sectionSize(col);
    }
    QCOMPARE(widths, measured);
}

void TestZozozWbListing::columnsByMode()
{
    OfficeFixture office;
    QVERIFY(office.create(dir.filePath(QStringLiteral("columns%1.ldb").arg(++files)), 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    QVERIFY(office.addStarter(201, "Zora Late") > 0);
    QVERIFY(office.addStarter(101, "Anna Early") > 0);
    for (bool execution : { true, false }) {
        ZozozWbListing listing(nullptr, &office.db, &reglement, execution, false);
        listing.fill();
        QTreeWidget* tree = listing.treeWidget();
        QCOMPARE(tree->headerItem()->text(1) == QStringLiteral("Startnummer"), execution);
        QCOMPARE(tree->columnCount(), execution ? 5 : 4);
        if (execution) {
            QCOMPARE(tree->header()->sortIndicatorSection(), 1);
            QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("101"));
        }
    }
}

QTEST_MAIN(TestZozozWbListing)
#include "tst_zozozwblisting.moc"

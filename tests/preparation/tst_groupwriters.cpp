// The writers that put many writes into one commit, each while another connection reads the file
// (another office comparing with it, time by the fast clock): a read that ends within the commit's
// wait is waited for and everything is stored; a longer one leaves the file as it was, the user is
// told once, no box appears while a transaction is open, and the widgets show what the file holds.
// The file is read back with plain SQL.
#include "frame/vereinlisting.h"
#include "preparation/zozozneu.h"
#include "preparation/zozozoptionen.h"
#include "preparation/zozozoptionendiszi.h"
#include "preparation/zozozoptionenfactors.h"
#include "preparation/zozozstarterlisteedit.h"
#include "web/zozozbuildincustomerrecords.h"
#include "web/zozozucirecords.h"

#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/uciranking.h"
#include "core/zozozsettings.h"

#include "heldfile.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "startlistfixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QtTest>

#include <functional>
#include <memory>

namespace {

const int juniors = 46; // 1er Juniorinnen
const int elite = 47; // 1er Elite Frauen

} // namespace

class TestGroupWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storedOrTold_data();
    void storedOrTold();

private:
    // One writer on the fixture's file: its writes, what it stores as the file holds it, and
    // whether its widgets show what the file holds.
    struct Writer
    {
        std::function<void()> write;
        std::function<QList<QStringList>()> stored;
        QList<QStringList> wanted; // what stored() gives once everything is stored
        std::function<bool()> showsStored = [] { return true; };
        QString told; // the beginning of the box that tells it was not stored
        // Several commits, one after the other: those after the read are stored.
        bool oneCommit = true;
    };
    // The boxes that tell of a failure.
    static QStringList failures();
    Writer prepare(const QString& writer);
    QList<QStringList> rows(const char* sql) const { return RawSqlite::rows(path, sql); }
    QString setting(const char* key) const
    {
        return RawSqlite::value(
            path, (QByteArray("SELECT value FROM LumoProps WHERE key = '") + key + "';").constData());
    }

    QTemporaryDir dir;
    int files = 0;
    QString path;
    std::unique_ptr<StartlistFixture> f;
    // Widgets the writers live in, gone before the file.
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<ZozozStarterlisteEdit> editor;
};

void TestGroupWriters::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestGroupWriters::init()
{
    f.reset(new StartlistFixture);
    path = dir.filePath(QStringLiteral("office%1.ldb").arg(++files));
    QVERIFY2(f->create(path, 2), qPrintable(f->lastError));
    QVERIFY(setForceDisziAdapt(false));
    LumoPrompt::instance().clearShown();
}

void TestGroupWriters::cleanup()
{
    LumoPrompt::instance().setWhileOpen({});
    editor.reset();
    widget.reset();
    LumoProps::instance()->setDatabase(nullptr);
    f.reset();
}

TestGroupWriters::Writer TestGroupWriters::prepare(const QString& writer)
{
    Writer w;
    if (writer == "ETC factors") {
        // Up to 52 cells, each its own setting.
        auto* page = new ZozozOptionenFactors(nullptr, &f->db, &f->reglement);
        widget.reset(page);
        QList<QDoubleSpinBox*> cells = page->findChildren<QDoubleSpinBox*>();
        w.write = [page] { QMetaObject::invokeMethod(page, "setEtcDefaults"); };
        w.stored
            = [this] { return rows("SELECT key, value FROM LumoProps WHERE key LIKE 'ZozozFactor%' ORDER BY key;"); };
        QMap<QString, QString> wanted;
        for (QDoubleSpinBox* box : cells) {
            const int id = box->property("combinedID").toInt();
            int d = 0, s = 0, a = 0;
            splitCombinedID(&d, &s, &a, id);
            const int factor = qRound(etcDefaultFactor(id) * 100);
            if (qRound(box->value() * 100) != factor)
                wanted.insert(QStringLiteral("ZozozFactor_") + QLatin1Char(disziToChar(d)) + QLatin1Char(akToChar(a))
                        + QLatin1Char(sexToChar(s)),
                    QString::number(factor));
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
            w.wanted << QStringList({ it.key(), it.value() });
        w.showsStored = [cells] {
            for (QDoubleSpinBox* box : cells)
                if (qRound(box->value() * 100) != qRound(getFactor(box->property("combinedID").toInt()) * 100))
                    return false;
            return true;
        };
        w.told = QStringLiteral("Die Faktoren konnten <b>nicht gespeichert</b> werden!");
    } else if (writer == "age classes") {
        // A rider of 1990 entered as a junior: the adaptation moves the sheet to the elite class.
        Starter_t s = SheetFixture::starter(1, 6, 2);
        s.Verein = f->clubId;
        toUtf8Buffer(s.WbName, QStringLiteral("Kür"), sizeof s.WbName);
        SheetFixture::setRider(s, 0, SheetFixture::addSportler(f->db, f->clubId, "Xaver", "Rad", 2, 1990));
        const int id = f->db.insertStarter(&s);
        setDisziIncluded(juniors, true);
        setDisziIncluded(elite, true);
        setForceDisziAdapt(true);
        setAutoDisziAdapt(true);
        const QByteArray sql = "SELECT Diszi, AK, m_w FROM starter WHERE ID = " + QByteArray::number(id) + ";";
        w.write = [this] { editor.reset(new ZozozStarterlisteEdit(nullptr, &f->db, &f->reglement)); };
        w.stored = [this, sql] { return rows(sql.constData()) << QStringList { setting("ZozozForceDisziAdapt") }; };
        w.wanted = { { "1", "7", "w" }, { "0" } };
        w.told = QStringLiteral("Die Altersklassen der Starter konnten <b>nicht</b>");
    } else if (writer == "options dialog") {
        // Building the pages stores their layout values.
        w.write = [this] { widget.reset(new ZozozOptionen(nullptr, &f->db, &f->reglement)); };
        w.stored = [this] { return rows("SELECT value FROM LumoProps WHERE key = 'HEADER_CONTENT';"); };
        w.wanted = { { "7" } };
        w.told = QStringLiteral("Die Einstellungen konnten <b>nicht gespeichert</b> werden!");
    } else if (writer == "discipline cell") {
        // The cell and the youth classes it excludes stand or fall together.
        auto* page = new ZozozOptionenDiszi(nullptr, &f->db, &f->reglement);
        widget.reset(page);
        QCheckBox* cell = nullptr;
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            if (box->property("combinedID").toInt() == elite)
                cell = box;
        w.write = [cell] { cell->setChecked(true); };
        w.stored = [this] {
            return rows("SELECT value FROM LumoProps WHERE key LIKE 'ZozozDisziIncluded_%' ORDER BY key;");
        };
        w.wanted = { { "1" } };
        w.showsStored = [cell] { return cell->isChecked() == getDisziIncluded(elite); };
        w.told = QStringLiteral("Die Disziplinen konnten <b>nicht gespeichert</b> werden!");
    } else if (writer == "deleting clubs") {
        SheetFixture::addVerein(f->db, QStringLiteral("Aaa"));
        SheetFixture::addVerein(f->db, QStringLiteral("Falke"));
        auto* listing = new VereinListing(nullptr, &f->db);
        widget.reset(listing);
        listing->fill();
        w.write = [listing] {
            listing->selectAll();
            LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
            listing->delSelected();
        };
        w.stored = [this] { return rows("SELECT Name FROM vereine ORDER BY Name;"); };
        w.showsStored = [this, listing] {
            return listing->treeWidget()->topLevelItemCount()
                == RawSqlite::value(path, "SELECT COUNT(*) FROM vereine;").toInt();
        };
        w.told = QStringLiteral("Löschen nicht möglich:\n");
    } else if (writer == "new competition") {
        f->addStarter(elite, QStringLiteral("Anna"), 1000);
        setCurrentWettkampf(3);
        auto* dialog = new ZozozNeu(nullptr, &f->db);
        widget.reset(dialog);
        w.write = [dialog] { dialog->accept(); };
        w.stored = [this] {
            return rows("SELECT (SELECT COUNT(*) FROM starter), (SELECT COUNT(*) FROM vereine), "
                        "(SELECT value FROM LumoProps WHERE key = 'ZozozCurrentWettkampf');");
        };
        w.wanted = { { "0", "0", "0" } };
        w.told = QStringLiteral("Es wurde <b>nichts gelöscht</b>!");
    } else if (writer == "world records") {
        w.write = [this] { widget.reset(new ZozozUciRecords(nullptr, &f->db, &f->reglement)); };
        w.stored = [this] {
            return rows("SELECT value FROM LumoProps WHERE key IN ('RecordUCI_title', 'Record_List') ORDER BY key;");
        };
        w.wanted = { { "Weltrekord" }, { "UCI" } };
        w.told = QStringLiteral("Die eingebauten Rekorde konnten <b>nicht gespeichert</b> werden!");
    } else if (writer == "built-in record sets") {
        w.write = [this] { ZozozBuildinCustomerRecords(&f->db).installBuiltinSets(); };
        // Each set in a commit of its own, in any order.
        w.stored = [this] {
            QStringList names = setting("Record_List").split(QLatin1Char(';'), Qt::SkipEmptyParts);
            names.sort();
            return QList<QStringList> { names };
        };
        w.wanted = { { "ASIA", "AUT", "SUI" } };
        w.oneCommit = false;
        w.told = QStringLiteral("Die eingebauten Rekorde konnten <b>nicht gespeichert</b> werden!");
    }
    return w;
}

void TestGroupWriters::storedOrTold_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("readMs"); // by the clock, from the moment the commit waits
    QTest::addColumn<bool>("stored");
    for (const char* writer : { "ETC factors", "age classes", "options dialog", "discipline cell", "deleting clubs",
             "new competition", "world records", "built-in record sets" }) {
        // Longer than a statement waits: the commit keeps its transaction and waits on.
        QTest::addRow("%s, read 1 s", writer) << QString::fromLatin1(writer) << 1000 << true;
        QTest::addRow("%s, read 2 s", writer) << QString::fromLatin1(writer) << 2000 << false;
    }
}

void TestGroupWriters::storedOrTold()
{
    QFETCH(QString, writer);
    QFETCH(int, readMs);
    QFETCH(bool, stored);
    Writer w = prepare(writer);
    QVERIFY(w.write);
    const QList<QStringList> before = w.stored();
    QVERIFY(before != w.wanted);
    const QByteArray bytes = RawSqlite::fileBytes(path);
    LumoPrompt::instance().clearShown();

    bool boxInTransaction = false;
    LumoPrompt::instance().setWhileOpen(
        [&](const LumoPrompt::Shown&) { boxInTransaction = boxInTransaction || f->db.inTransaction(); });
    {
        HeldFile reader(path, "BEGIN; SELECT COUNT(*) FROM sqlite_master;");
        QVERIFY2(reader.holds(), qPrintable(reader.error));
        FastClock clock;
        reader.releaseAfterCommitWaits(readMs);
        w.write();
    }
    LumoPrompt::instance().setWhileOpen({});

    QVERIFY(!boxInTransaction);
    QVERIFY(!f->db.inTransaction());
    const QStringList told = failures();
    QVERIFY(w.showsStored());
    if (stored) {
        QCOMPARE(told, QStringList());
        QCOMPARE(w.stored(), w.wanted);
        return;
    }
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(w.told), qPrintable(told.first()));
    QVERIFY2(told.first().contains(LumoDB::lockedText().toHtmlEscaped()), qPrintable(told.first()));
    if (w.oneCommit) {
        QCOMPARE(w.stored(), before);
        QCOMPARE(RawSqlite::fileBytes(path), bytes);
    }
    // Told truly: the same once more, with nobody reading, stores all of it.
    LumoPrompt::instance().clearShown();
    w.write();
    QCOMPARE(failures(), QStringList());
    QCOMPARE(w.stored(), w.wanted);
    QVERIFY(w.showsStored());
}

QStringList TestGroupWriters::failures()
{
    QStringList told;
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
        if (box.kind == "warn" || box.kind == "critical")
            told << box.text;
    return told;
}

QTEST_MAIN(TestGroupWriters)
#include "tst_groupwriters.moc"

// The entries administration over real office files: start numbers and late entries, the starter
// hook, the import with its duplicate check and confirmation mail, the export and the close guard.
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "frame/lumodialog.h"
#include "frame/vereinedit.h"
#include "frame/vereinselector.h"
#include "frame/wbedit.h"
#include "import/meldeimportdialog.h"
#include "import/xmlimport.h"
#include "preparation/zozozdbadmin.h"
#include "preparation/zozozwblisting.h"

#include "exchangefixture.h"
#include "importedlists.h"
#include "officefixture.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "storingeditors.h"
#include "testdatabase.h"
#include "urlhandlerstub.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrlQuery>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Deletes the top-level windows derived from LumoDialog, which cases may leave open. They are
// deleted rather than closed, so a changed editor cannot refuse, as it can through close() in
// closeGuard().
void closeEditors()
{
    // Guarded pointers, because deleting one dialog may take another of the collected ones with
    // it. Its entry then turns null, and deleting null does nothing.
    QList<QPointer<QWidget>> editors;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<LumoDialog*>(w))
            editors << w;
    for (const QPointer<QWidget>& w : qAsConst(editors))
        delete w.data();
}

// Taking the field as a reference to an array keeps its size: for a char[64] N is 64. With a plain
// pointer the length of the buffer would be lost.
template <size_t N> QString text(const char (&field)[N])
{
    return fromUtf8OrLatin1(field, int(N));
}

} // namespace

// Each case builds an office file of its own, queues the answers the dialogs will need in
// LumoPrompt, drives the administration and then compares the boxes shown and the rows in the
// file. The rows are read through RawSqlite, past the database class under test. LumoPrompt,
// LumoProps and the editor windows outlive a case, so init() and cleanup() have to reset them.
class TestZozozDBAdmin : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Shared by the database and XML names of the cases. The directory lives as long as the test
    // object, so a number must not be used twice.
    int files = 0;
    StoringEditors editors;

    // The counter goes up before use and whatever the stem: if the first call is for "office" it
    // gives office1.ldb, and a following one for "numbers" gives numbers2.ldb.
    QString newPath(const char* stem) { return dir.filePath(QStringLiteral("%1%2.ldb").arg(stem).arg(++files)); }

    // The exchange fixture as the office's file: its competition current, two floors, its categories
    // offered so that only the cases that ask for it meet the hook's question.
    bool makeOffice(ExchangeFixture& fx)
    {
        // The order matters: fx.wettId is read after create() has succeeded, and the settings come
        // after the file they belong to.
        if (!fx.create(newPath("office")) || !setCurrentWettkampf(fx.wettId) || !setAreaCount(2))
            return false;
        // Three disciplines for two sexes, in age class 7: six categories. A sheet of another age
        // class, such as the pair moved to class 6 in duplicateCheck(), needs its category offered
        // separately.
        for (int diszi : { 1, 2, 4 })
            for (int sex : { 1, 2 })
                setDisziIncluded(makeCombinedID(diszi, sex, 7), true);
        return true;
    }

    // Imports the file without user interaction, with the storing editors in place of real ones.
    // Answers to the questions that come up must be queued by the caller beforehand, since
    // import() has run through when this returns.
    void runImport(ZozozDBAdmin& admin, const QString& file)
    {
        admin.importDialog()->editors = &editors;
        admin.importDialog()->interactive = false;
        LumoPrompt::instance().pushFileName(file, QStringLiteral("Ruvo  (XML,XQZ)"));
        admin.import();
    }

    // "letzte Änderungen" on one sheet, made current with nothing ticked, confirmed, then the file.
    void runLateChange(
        ZozozDBAdmin& admin, int sheet, const QString& file, QList<QMessageBox::StandardButton> more = {})
    {
        // The importer's interactive flag is left as it is here, unlike in runImport().
        admin.importDialog()->editors = &editors;
        QTreeWidget* tree = admin.sheetListing()->treeWidget();
        // The rows carry their sheet's ID as user data in column 0. If no row has the ID, the
        // current item stays as it was.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == sheet)
                tree->setCurrentItem(*it);
        // Answers are handed out in the order they were queued, so the Yes for the confirmation
        // has to come before those in "more". With more = { No } the confirmation gets Yes and the
        // question about raised points gets No.
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        for (QMessageBox::StandardButton answer : more)
            LumoPrompt::instance().pushAnswer(answer);
        LumoPrompt::instance().pushFileName(file, QStringLiteral("Ruvo  (XML,XQZ)"));
        admin.importLastChange();
    }

    // The mails an import of the file opens. The import writes the clubs it meets; the question
    // about a club without address is answered No.
    QList<QUrl> importMailing(ExchangeFixture& fx, const QString& file)
    {
        // The stub has to stand before the import runs, so that the mailto address ends up in its
        // list instead of in a mail program.
        UrlHandlerStub mails({ QStringLiteral("mailto") });
        // Preparation mode, the mode that has the mail box.
        ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, false);
        // More answers than the files used here need. cleanup() takes the rest out of the queue.
        for (int i = 0; i < 5; ++i)
            LumoPrompt::instance().pushAnswer(QMessageBox::No);
        runImport(admin, file);
        return mails.opened;
    }

    // A woman's single of one rider for the club.
    static int addSingle(ExchangeFixture& fx, int club, int rider, const char* name)
    {
        // Value initialisation zeroes the whole record, so the rider slots and exercises not set
        // below are empty.
        Starter_t s = Starter_t();
        s.Verein = club;
        s.Diszi = 1;
        s.m_w = 2;
        s.AK = 7;
        s.s0 = rider;
        // qstrncpy cuts a name that is too long and still terminates it, which strcpy would not
        // do.
        qstrncpy(s.WbName, name, sizeof s.WbName);
        strcpy(s.u[0], "1001a");
        // Gives the new sheet's ID. The callers check that it is above 0, because the insertion
        // can be refused.
        return fx.db.insertStarter(&s);
    }

    static QStringList sheetIds(const QString& path)
    {
        // Sorted by ID, so that two lists compare equal exactly when the same sheets are stored,
        // whatever order the rows are read in.
        QStringList ids;
        for (const QStringList& r : RawSqlite::rows(path, "SELECT ID FROM starter ORDER BY ID;"))
            ids << r.value(0);
        return ids;
    }

    static void setField(const QString& path, const QByteArray& sql)
    {
        // The statement goes straight to the file, past the database class and its starter hook.
        // This is how a case brings about states that the program itself might question or refuse.
        // A failed check leaves just this helper: the case is marked as failed but runs on.
        QString error;
        QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));
    }

private slots:
    void init()
    {
        // In test mode the prompts take queued answers. The list of shown boxes is emptied so that
        // counts such as "one warning" cover the running case alone.
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }
    void cleanup()
    {
        // Has to go first: the questions asked below would call it too, and it may refer to local
        // variables of a case that has already returned. With two answers of No left over, the
        // loop gets No, No and then its default Ignore, which ends it.
        LumoPrompt::instance().setWhileOpen(nullptr);
        // Answers a case left unused would answer the next case's questions.
        while (LumoPrompt::instance().ask(nullptr, QString(), QString(),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, QMessageBox::Ignore)
            != QMessageBox::Ignore) { }
        closeEditors();
        LumoPrompt::instance().setWhileOpen(nullptr);
        // The database object was a local of the case and is gone by now, so the shared properties
        // must not keep pointing to it.
        LumoProps::instance()->setDatabase(nullptr);
    }

    void layoutByMode();
    void startNumbers_data();
    void startNumbers();
    void lateEntryWithoutStartlistRow();
    void editTickedAndNewOnOtherTabs();
    void hook_data();
    void hook();
    void duplicateCheck();
    void nothingComparedWhenOnlyTheRowMoved();
    void confirmationMail();
    void confirmationRecipients_data();
    void confirmationRecipients();
    void exportReadsBack();
    void exportFailureKeepsOldTarget();
    void closeGuard();
    void importLastChange_data();
    void importLastChange();
    void importLastChangeKeepsStoredSheets();
};

// Checks which widgets each mode has, then saves pictures of the tabs. The dialogs of both modes
// work on the same office file, one after the other.
void TestZozozDBAdmin::layoutByMode()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    for (bool execution : { false, true }) {
        ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, execution);
        QCOMPARE(admin.windowTitle(),
            execution ? QStringLiteral("letzte Änderungen") : QStringLiteral("Starter bearbeiten"));
        QCOMPARE(admin.tabs()->count(), 3);
        QCOMPARE(admin.tabs()->tabText(0), QStringLiteral("Wertungsbogen"));
        QCOMPARE(admin.tabs()->tabText(1), QStringLiteral("Sportler"));
        QCOMPARE(admin.tabs()->tabText(2), QStringLiteral("Vereine"));
        QCOMPARE(admin.startNumberField()->maxLength(), 3);
        // Compares existence with the mode: the mail and Handwertung boxes and the delete button
        // belong to preparation, while "attest" and "fehlt" belong to execution.
        QCOMPARE(admin.mailBox() != nullptr, !execution);
        QCOMPARE(admin.handwertungBox() != nullptr, !execution);
        QCOMPARE(admin.findChild<QPushButton*>(QStringLiteral("delete")) != nullptr, !execution);
        QCOMPARE(admin.findChild<QPushButton*>(QStringLiteral("attest")) != nullptr, execution);
        QCOMPARE(admin.findChild<QPushButton*>(QStringLiteral("fehlt")) != nullptr, execution);
        QCOMPARE(admin.sheetListing()->treeWidget()->headerItem()->text(1) == QStringLiteral("Startnummer"), execution);
        QStringList texts;
        // Takes just the named buttons that are direct children of the dialog. Buttons inside the
        // tabs or parts that Qt itself adds would otherwise mix into the list.
        for (QPushButton* b : admin.findChildren<QPushButton*>())
            if (!b->objectName().isEmpty() && b->parent() == &admin)
                texts << b->text();
        // Eight buttons in execution and seven in preparation. The lists are compared as a whole,
        // so the order counts as well as the texts.
        QCOMPARE(texts,
            execution ? QStringList(
                { "Bearbeiten", "Neu", "außer Konkurrenz", "Attest", "Fehlt", "Import...", "Export...", "Close" })
                      : QStringList(
                          { "Bearbeiten", "Neu", "Delete", "außer Konkurrenz", "Import...", "Export...", "Close" }));
        // The dialog gets the screen less a margin: 1280x1024 gives 1020x824, and 1024x768 gives
        // 764x568. Two modes, two sizes and three tabs make twelve pictures, which are for looking
        // at: the test checks just that they can be saved.
        for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
            admin.resize(size.width() - 260, size.height() - 200);
            admin.show();
            QVERIFY(QTest::qWaitForWindowExposed(&admin));
            for (int tab = 0; tab < 3; ++tab) {
                admin.tabs()->setCurrentIndex(tab);
                // The name holds the width of the screen, not of the dialog, for example
                // dbadmin-execution-1280-tab0.png.
                QVERIFY(admin.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/dbadmin-%1-%2-tab%3.png")
                                              .arg(execution ? "execution" : "preparation")
                                              .arg(size.width())
                                              .arg(tab)));
            }
        }
    }
}

// Gives sixteen rows: six numbers in either mode, and 201 and 299 once per mode because there the
// two modes differ.
void TestZozozDBAdmin::startNumbers_data()
{
    QTest::addColumn<bool>("execution");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("box"); // the information shown, empty: an editor opened
    QTest::addColumn<int>("newSheets");

    const QString invalid = QStringLiteral("<b>%1</b> ist keine gültige Startnummer!");
    for (bool execution : { false, true }) {
        const char* mode = execution ? "execution" : "preparation";
        // The edges of the valid ranges: 99 and 300 lie outside, and 100 and 200 are refused
        // although 101, 201 and 299 pass. These must be refused before a sheet is looked up or
        // made.
        for (const char* n : { "99", "100", "200", "300" })
            QTest::addRow("%s %s", mode, n) << execution << n << invalid.arg(QLatin1String(n)) << 0;
        QTest::addRow("%s stored 101", mode) << execution << "101" << QString() << 0;
        // Text that is no number is read as 0, so the message names 0 and not "abc".
        QTest::addRow("%s no number", mode) << execution << "abc" << invalid.arg(0) << 0;
    }
    // A valid number without a sheet is just reported in preparation. In execution the same number
    // creates a late entry.
    QTest::newRow("preparation 201") << false << "201"
                                     << QStringLiteral("Startnummer <b>201</b> existiert <b>nicht</b>!") << 0;
    QTest::newRow("preparation 299") << false << "299"
                                     << QStringLiteral("Startnummer <b>299</b> existiert <b>nicht</b>!") << 0;
    QTest::newRow("execution late 201") << true << "201" << QString() << 1;
    QTest::newRow("execution late 299") << true << "299" << QString() << 1;
}

// Types a number, opens it and checks the box shown, the rows stored and the editor opened. Sheet
// 101 exists beforehand, so the counts start from one row.
void TestZozozDBAdmin::startNumbers()
{
    QFETCH(bool, execution);
    QFETCH(QString, number);
    QFETCH(QString, box);
    QFETCH(int, newSheets);
    OfficeFixture office;
    const QString path = newPath("numbers");
    QVERIFY(office.create(path, 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    const int stored = office.addStarter(101, "Anna Muster");
    QVERIFY(stored > 0);
    // The highest ID before the dialog acts. A late entry is expected to get the next one, which
    // identifies its start list row and its editor below.
    const int before = RawSqlite::value(path, "SELECT MAX(ID) FROM starter").toInt();

    ZozozDBAdmin admin(nullptr, &office.db, &reglement, execution);
    admin.startNumberField()->setText(number);
    admin.openSelected();
    // The field is emptied after an accepted and after a refused number alike. The failing late
    // entry in lateEntryWithoutStartlistRow() behaves differently and keeps it.
    QVERIFY(admin.startNumberField()->text().isEmpty());
    // An empty box stands for an expected editor, so no information may have been shown at all.
    QCOMPARE(shownTexts(QStringLiteral("inform")), box.isEmpty() ? QStringList() : QStringList { box });
    // The blank late entry passes the hook without a question.
    QCOMPARE(shownTexts(QStringLiteral("ask")), QStringList());
    QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM starter").toInt(), 1 + newSheets);
    if (newSheets) {
        // The late numbers 201 and 299 are above the stored 101, so the row with the highest start
        // number is the new one.
        QCOMPARE(RawSqlite::rows(path, "SELECT WbId, StartNr FROM starterliste ORDER BY StartNr DESC LIMIT 1"),
            QList<QStringList>({ { QString::number(before + 1), number } }));
        QVERIFY(LumoDialog::findOpenDialog("WbEdit", before + 1));
    } else {
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM starterliste").toInt(), 1);
        // Separates the stored 101, whose editor must be open, from the refused numbers, which
        // must not open it.
        QCOMPARE(LumoDialog::findOpenDialog("WbEdit", stored) != nullptr, box.isEmpty());
    }
}

// A late entry takes two insertions, the blank sheet and its start list row. When the second fails
// the first has to be undone, or a sheet without a start number would stay behind.
void TestZozozDBAdmin::lateEntryWithoutStartlistRow()
{
    OfficeFixture office;
    const QString path = newPath("late");
    QVERIFY(office.create(path, 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    ZozozDBAdmin admin(nullptr, &office.db, &reglement, true);
    // The start list cannot take the row: the blank sheet goes again, the database says why.
    setField(
        path, "CREATE TRIGGER full BEFORE INSERT ON starterliste BEGIN SELECT RAISE(ABORT, 'starterliste voll'); END;");
    // The number that openNew() will ask for on the sheets tab, queued before the call.
    LumoPrompt::instance().pushText(QStringLiteral("205"));
    admin.openNew();
    // The number stays in the field after the failure.
    QCOMPARE(admin.startNumberField()->text(), QStringLiteral("205"));
    const QStringList boxes = shownTexts(QStringLiteral("inform"));
    // Checked before first() is used, which must not be called on an empty list. A failed check
    // returns from the case.
    QCOMPARE(boxes.size(), 1);
    // The beginning is the program's own text. From the database's part just the table's name is
    // required, not its exact wording.
    QVERIFY2(boxes.first().startsWith(QStringLiteral("Der Starter <b>205</b> konnte nicht angelegt werden!<br><br><b>"))
            && boxes.first().contains(QStringLiteral("starterliste")),
        qPrintable(boxes.first()));
    // The sheet had been written before the start list refused its row, so zero shows that it was
    // removed again.
    QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM starter").toInt(), 0);
    QVERIFY(!admin.findChild<WbEdit*>());
}

void TestZozozDBAdmin::editTickedAndNewOnOtherTabs()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, true);
    // "Bearbeiten" with an empty number field opens every ticked sheet in the program's editor.
    WbListing::setEditorOpener([](MeldeListeDB* db, ReglementDB* rules, int id, bool copy, bool hand) {
        // The cast gives the lambda the return type QWidget*, since the listing deals with plain
        // widgets and not with WbEdit.
        return static_cast<QWidget*>(WbEdit::open(db, rules, id, copy, hand));
    });
    admin.sheetListing()->selectAll(true);
    admin.openSelected();
    // The opener is static and would stay in force for the cases that follow. It is taken back
    // before the first check, because a failing check returns at once.
    WbListing::setEditorOpener(WbListing::EditorOpener());
    for (int id : { fx.single, fx.pair, fx.community })
        QVERIFY2(LumoDialog::findOpenDialog("WbEdit", id), qPrintable(QString::number(id)));
    // "Neu" asks for a start number only on the sheets tab.
    admin.tabs()->setCurrentIndex(1);
    // The athletes tab is current, so this opens an empty athlete. Further down, the ID 0 stands
    // for a record that is not stored yet.
    admin.openNew();
    admin.tabs()->setCurrentIndex(2);
    admin.openNew();
    // Counts boxes of all kinds, so neither the two new records nor the opening of the ticked
    // sheets may have asked or told anything.
    QCOMPARE(LumoPrompt::instance().shown().size(), 0);
    QVERIFY(LumoDialog::findOpenDialog("SportlerEdit", 0));
    QVERIFY(LumoDialog::findOpenDialog("VereinEdit", 0));
}

// The same rider is entered in a class that is offered (7) or one that is not (5), with the
// automatic adaption off or on.
void TestZozozDBAdmin::hook_data()
{
    QTest::addColumn<bool>("autoAdapt");
    QTest::addColumn<int>("ak"); // the sheet's age class; only class 7 is offered
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("boxes"); // kinds shown
    QTest::addColumn<int>("storedAk"); // 0: not stored
    QTest::addColumn<bool>("offered"); // the sheet's own class offered afterwards

    QTest::newRow("offered: nothing asked") << false << 7 << 0 << "" << 7 << true;
    QTest::newRow("not offered, No refuses") << false << 5 << int(QMessageBox::No) << "ask" << 0 << false;
    // Yes does two things: the sheet is stored in class 5, and class 5 is offered from then on.
    QTest::newRow("not offered, Yes stores and offers") << false << 5 << int(QMessageBox::Yes) << "ask" << 5 << true;
    // The sheet asked for class 5 and is stored in 7, with an information instead of a question.
    // The offer itself does not change.
    QTest::newRow("adapted") << true << 5 << 0 << "inform" << 7 << false;
}

// The insertion runs through the hook, which can let the sheet pass, ask, refuse it or change its
// age class. The administration has to exist before the sheet is added.
void TestZozozDBAdmin::hook()
{
    QFETCH(bool, autoAdapt);
    QFETCH(int, ak);
    QFETCH(int, answer);
    QFETCH(QString, boxes);
    QFETCH(int, storedAk);
    QFETCH(bool, offered);
    OfficeFixture office;
    const QString path = newPath("hook");
    QVERIFY(office.create(path, 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    QVERIFY(setAutoDisziAdapt(autoAdapt));
    // The one category offered: discipline 1, sex 2, age class 7. Rows with class 5 therefore meet
    // the hook.
    QVERIFY(setDisziIncluded(makeCombinedID(1, 2, 7), true));
    ZozozDBAdmin admin(nullptr, &office.db, &reglement, false);
    // An answer of 0 means that no question is expected, so nothing is queued.
    if (answer)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    // A twenty-year-old rider: elite only.
    const int id = office.addStarter(101, "Eve <b>Bold</b>", 2, ak);
    // A refused insertion gives no positive ID, which must agree with the row's "not stored".
    QCOMPARE(id > 0, storedAk > 0);
    QStringList kinds;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown()) {
        kinds << s.kind;
        // The rider's name contains markup, and the boxes show rich text. It has to arrive
        // escaped, or "Bold" would be set in bold instead of the tags being shown.
        QVERIFY2(s.text.contains(QStringLiteral("Eve &lt;b&gt;Bold&lt;/b&gt;")), qPrintable(s.text));
    }
    QCOMPARE(kinds.join(QLatin1Char(',')), boxes);
    // Over an empty table MAX gives no value, which turns into 0 and so matches the "not stored"
    // of the data.
    QCOMPARE(RawSqlite::value(path, "SELECT MAX(AK) FROM starter").toInt(), storedAk);
    QCOMPARE(getDisziIncluded(makeCombinedID(1, 2, ak)), offered);
}

// Writes three sheets to a file, changes the office's data and imports the file again. Of the
// stored sheets one refuses the replacement, one takes it, and of two with the same name the user
// replaces just the second.
void TestZozozDBAdmin::duplicateCheck()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    // The pair is moved to age class 6 below. With that category offered the hook has no question
    // of its own, which would use up an answer meant for the duplicate check.
    QVERIFY(setDisziIncluded(makeCombinedID(2, 1, 6), true));
    const QString file = dir.filePath(QStringLiteral("dup%1.xml").arg(++files));
    // A team of club A under another name, then two teams under the name an import gives them.
    Starter_t team = Starter_t();
    team.Verein = fx.clubA;
    team.Diszi = 4;
    team.m_w = 1;
    team.AK = 7;
    team.aufgestellt = 3000;
    for (int i = 0; i < 4; ++i)
        team.setSlot(i, QList<int>({ fx.anna, fx.ben, fx.clara, fx.dora }).at(i));
    SheetFixture::setCodes(team, 0, { "4001a", "4002a", "4003a", "4004a", "4005a" });
    // Copied before buildWbName() fills in the team's name, and given its own name. The twin is
    // copied after that call and so shares the team's name.
    Starter_t other = team;
    strcpy(other.WbName, "Adler Anders");
    fx.db.buildWbName(&team);
    Starter_t twin = team;
    const int otherId = fx.db.insertStarter(&other);
    const int teamId = fx.db.insertStarter(&team);
    const int twinId = fx.db.insertStarter(&twin);
    QVERIFY(teamId > 0 && twinId > 0 && otherId > 0);
    const QString teamName = text(team.WbName);
    // The other team and the twin are not in the file. They are there to be found, or passed over,
    // when the file's team looks for sheets like itself.
    QVERIFY2(fx.exportTo(file, false, 0, { fx.single, fx.pair, teamId }), qPrintable(fx.lastError));
    // The pair gets a start number and a result, both tied to its ID. They show later whether the
    // sheet was updated in place or replaced by a new row.
    StartlistEntry_t number { fx.pair, 101 };
    QVERIFY(fx.db.insertStartlist(&number));
    Wertung_t pairResult;
    memset(&pairResult, 0, sizeof pairResult);
    pairResult.WbID = fx.pair;
    pairResult.WettID = fx.wettId;
    pairResult.Gericht = 1;
    pairResult.State = 4;
    QVERIFY(fx.db.insertWertung(&pairResult) > 0);

    // The office changed since: lower points everywhere, the pair's riders swapped and its age
    // class another, the single's exercises (it has results).
    const QByteArray pair = QByteArray::number(fx.pair);
    // In SQL the right-hand sides read the old row, so "s0 = s1, s1 = s0" swaps the riders without
    // a helper. Lowering the stored points makes the file's points look raised.
    setField(fx.db.fileName,
        "UPDATE starter SET aufgestellt = aufgestellt - 100;"
        "UPDATE starter SET s0 = s1, s1 = s0, AK = '6' WHERE ID = "
            + pair
            + ";"
              "UPDATE starter SET u0 = '1002a' WHERE ID = "
            + QByteArray::number(fx.single)
            + ";"
              "UPDATE starter SET WbName = 'Adler Anders' WHERE ID = "
            + QByteArray::number(otherId) + ";");
    // The three sheets that must come through the import unchanged: the refused single, the team
    // answered with No and the team of another name. They are read after the changes above, so
    // that these do not count as differences.
    const QByteArray stable = "SELECT * FROM starter WHERE ID IN (" + QByteArray::number(fx.single) + ","
        + QByteArray::number(teamId) + "," + QByteArray::number(otherId) + ") ORDER BY ID";
    const QList<QStringList> stableBefore = RawSqlite::rows(fx.db.fileName, stable.constData());
    const QList<QStringList> resultsBefore = RawSqlite::rows(fx.db.fileName, "SELECT * FROM wertung ORDER BY ID");
    const int sheetsBefore = RawSqlite::value(fx.db.fileName, "SELECT COUNT(*) FROM starter").toInt();

    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, false);
    // Without the confirmation mail the questions shown are those of the duplicate check alone.
    admin.mailBox()->setChecked(false);
    // In the listing's order: the single (Yes, refused by the database), the pair (Yes), the team
    // (the first of its name No, the second Yes; the one of another name is not asked about).
    for (auto a : { QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes })
        LumoPrompt::instance().pushAnswer(a);
    runImport(admin, file);

    const QStringList asked = shownTexts(QStringLiteral("ask"));
    // Four questions for three sheets, since the team meets two stored ones of its name. The check
    // also protects the indices 0 to 3 used below.
    QCOMPARE(asked.size(), 4);
    for (const QString& q : asked)
        qDebug("%s", qUtf8Printable(q));
    QVERIFY2(asked.at(0).contains(QStringLiteral("Anna Müller")), qPrintable(asked.at(0)));
    QVERIFY2(asked.at(1).contains(QStringLiteral("O'Brien / Weiß")), qPrintable(asked.at(1)));
    // The office has the pair in age class 6 and the file in class 7, so the question has to list
    // that difference. The points warning comes from the 100 taken off above.
    QVERIFY(asked.at(1).contains(QStringLiteral("<li>Altersklasse</li>")));
    QVERIFY(asked.at(1).contains(QStringLiteral("Achtung: Die Punkte wurden erhöht!")));
    const QString escapedTeam = QStringLiteral("<b>%1<b>").arg(teamName.toHtmlEscaped());
    QVERIFY2(asked.at(2).contains(escapedTeam), qPrintable(asked.at(2)));
    QVERIFY(asked.at(3).contains(escapedTeam));
    const QStringList warned = shownTexts(QStringLiteral("warn"));
    // The single was answered with Yes but has a result and other exercises than the file. The
    // database refuses the update, and the user is told once why.
    QCOMPARE(warned.size(), 1);
    QVERIFY2(warned.first().contains(QStringLiteral("weil Wertungen zugeordnet sind")), qPrintable(warned.first()));

    // The pair took the import's contents (the points as the import reckons them) under its ID,
    // keeping its age class, start number and result.
    QCOMPARE(
        RawSqlite::rows(fx.db.fileName, ("SELECT s0, s1, aufgestellt, AK FROM starter WHERE ID = " + pair).constData()),
        QList<QStringList>({ { QString::number(fx.ben), QString::number(fx.clara), "5240", "6" } }));
    // The start number still leads to the same sheet ID, so the contents were written into the old
    // row.
    QCOMPARE(RawSqlite::value(fx.db.fileName, "SELECT WbId FROM starterliste WHERE StartNr = 101").toInt(), fx.pair);
    QCOMPARE(RawSqlite::rows(fx.db.fileName, "SELECT * FROM wertung ORDER BY ID"), resultsBefore);
    // The second team took the file's points; the first, the refused single and the team of
    // another name are as they were, and the refused single's new sheet stays beside it.
    QCOMPARE(RawSqlite::value(fx.db.fileName,
                 ("SELECT aufgestellt FROM starter WHERE ID = " + QByteArray::number(twinId)).constData()),
        QStringLiteral("1350"));
    QCOMPARE(RawSqlite::rows(fx.db.fileName, stable.constData()), stableBefore);
    // Six sheets were stored: the fixture's three and the three teams. The file brings three more,
    // but the new sheets of the pair and the team do not remain once their contents are taken
    // over, which leaves seven.
    QCOMPARE(RawSqlite::value(fx.db.fileName, "SELECT COUNT(*) FROM starter").toInt(), sheetsBefore + 1);
    QCOMPARE(RawSqlite::value(fx.db.fileName, "SELECT COUNT(*) FROM starter WHERE WbName = 'Anna Müller'").toInt(), 2);
}

// When an import adds no sheet there is nothing to compare, even if the listing's current row has
// changed meanwhile. A row that merely moved must not be taken for a newly imported sheet.
void TestZozozDBAdmin::nothingComparedWhenOnlyTheRowMoved()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    const QString file = dir.filePath(QStringLiteral("same%1.xml").arg(++files));
    QVERIFY(fx.exportTo(file, false, 0, { fx.single }));
    // The file's only sheet is of a category the competition does not offer, and the user keeps
    // it out: the import adds nothing.
    QVERIFY(setAutoDisziAdapt(false));
    // Switched off after the export, and with the automatic adaption off as well, so the hook has
    // to ask instead of moving the sheet to another class.
    QVERIFY(setDisziIncluded(makeCombinedID(1, 2, 7), false));
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    const QList<QStringList> before = RawSqlite::rows(fx.db.fileName, "SELECT * FROM starter ORDER BY ID");

    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, false);
    QTreeWidget* tree = admin.sheetListing()->treeWidget();
    // A known starting row, so that the jump to the last row while a box is open is a real change.
    tree->setCurrentItem(tree->topLevelItem(0));
    // Meanwhile the current row moves to another stored sheet.
    LumoPrompt::instance().setWhileOpen(
        [&](const LumoPrompt::Shown&) { tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1)); });
    for (int i = 0; i < 5; ++i)
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
    runImport(admin, file);

    // Shows that the import did reach the hook's question. Without this the absence of questions
    // about replacing would prove nothing.
    QVERIFY(!shownTexts(QStringLiteral("ask")).filter(QStringLiteral("aufnehmen")).isEmpty());
    QCOMPARE(shownTexts(QStringLiteral("ask")).filter(QStringLiteral("ersetzen")), QStringList());
    QCOMPARE(RawSqlite::rows(fx.db.fileName, "SELECT * FROM starter ORDER BY ID"), before);
    // With no sheet taken in there is nothing to confirm, so no mail is opened.
    QCOMPARE(mails.opened, QList<QUrl>());
}

// Imports sheets of three clubs, one with a proper address, one with none and one whose address
// carries mailto parameters. The result must be a single mail with two parameters, subject and
// body.
void TestZozozDBAdmin::confirmationMail()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    // A third club whose address tries to add a recipient and an attachment.
    Verein_t c;
    memset(&c, 0, sizeof c);
    strcpy(c.Name, "RC Evil");
    strcpy(c.Email, "x@evil.example?bcc=spy@evil.example&attach=/etc/passwd");
    const int clubC = fx.db.insertVerein(&c);
    Sportler_t rider;
    memset(&rider, 0, sizeof rider);
    rider.Verein = clubC;
    rider.m_w = 2;
    rider.Jahrgang = 2000;
    strcpy(rider.Vorname, "Eva");
    // Question mark, equals sign and, in the sheet's name below, an ampersand have a meaning in a
    // mailto address. In the mail they may appear as text of the body only.
    strcpy(rider.Nachname, "Evil?attach=/etc/shadow");
    const int eva = fx.db.insertSportler(&rider);
    const int evil = addSingle(fx, clubC, eva, "Eva&body=hacked?attach=/etc/shadow");
    QVERIFY(clubC > 0 && eva > 0 && evil > 0);
    // Dora rides alone for club B, which has no address.
    const int dora = addSingle(fx, fx.clubB, fx.dora, "Dora Schön");
    QVERIFY(dora > 0);
    const QString file = dir.filePath(QStringLiteral("mail%1.xml").arg(++files));
    QVERIFY(fx.exportTo(file, false, 0, { fx.pair, dora, evil }));
    // The sheets are taken out of the office again, so the import brings them in as new ones.
    // Otherwise the duplicate check would find their stored counterparts.
    for (int id : { fx.pair, dora, evil })
        QVERIFY(fx.db.removeStarter(id));

    const QList<QUrl> mails = importMailing(fx, file);
    // One mail for all clubs together, not one for each.
    QCOMPARE(mails.size(), 1);
    const QUrl url = mails.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    // The clubs without a usable address are named, by their names cleaned like file names.
    QCOMPARE(url.path(), QStringLiteral("RSV_Öhringen,RC_Evil,info@adler.example"));
    const QUrlQuery query(url);
    // Exactly subject and body. A bcc or attach slipped in through an address or a name would show
    // up here as a further item.
    QCOMPARE(query.queryItems().size(), 2);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        QStringLiteral("Meldebestätigung - Landesmeisterschaft Süd"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    QVERIFY2(body.startsWith(QStringLiteral("Sehr geehrte Damen und Herren,\n\ndie folgenden Starter wurde in den "
                                            "Wettbewerb: Landesmeisterschaft Süd importiert.\n\n")),
        qPrintable(body));
    qDebug("%s", qUtf8Printable(body));
    // The pair is listed once, the singles of Dora and Eva make two. A sheet left out or listed
    // twice changes these counts.
    QCOMPARE(body.count(QStringLiteral(" - 2er Kunst")), 1);
    QCOMPARE(body.count(QStringLiteral(" - 1er Kunst")), 2);
    // The characters come back unchanged after decoding, so the name was encoded and not cut off
    // at the question mark.
    QVERIFY2(body.contains(QStringLiteral("Evil?attach=/etc/shadow")), qPrintable(body));
    QVERIFY(body.endsWith(QStringLiteral("\n\nMit sportlichen Grüßen\nRV 'Halle'")));
    // Just the club without an address may be asked about. The loop also passes if no such
    // question was shown.
    const QStringList askedClubs = shownTexts(QStringLiteral("ask")).filter(QStringLiteral("keine email Adresse"));
    for (const QString& q : askedClubs)
        QVERIFY2(q.contains(QStringLiteral("RSV Öhringen")), qPrintable(q));
}

void TestZozozDBAdmin::confirmationRecipients_data()
{
    QTest::addColumn<QString>("contact"); // the e-mail of the file's contact person
    QTest::addColumn<QString>("clubB"); // the address field of the second club
    QTest::addColumn<QString>("recipients"); // the contact first, then the clubs as the sheets list them

    QTest::newRow("the file's contact") << "meldung@verband.example" << QString()
                                        << "meldung@verband.example,RSV_Öhringen,info@adler.example";
    // The semicolon separates like a comma and the blank goes, so one field yields two recipients.
    QTest::newRow("several addresses, semicolon") << QString() << "kasse@rsv.example; trainer@rsv.example"
                                                  << "kasse@rsv.example,trainer@rsv.example,info@adler.example";
    // The part that is no address is dropped. As one usable address remains, the club's name is
    // not put in its place.
    QTest::newRow("several addresses, one no address") << QString() << "trainer@rsv.example, Max Mustermann"
                                                       << "trainer@rsv.example,info@adler.example";
    QTest::newRow("contact is a club's address") << "INFO@adler.example"
                                                 << "a@b.c"
                                                 << "INFO@adler.example,RSV_Öhringen";
    // A contact that does not pass as an address is left out altogether. Unlike a club it is not
    // replaced by a name.
    QTest::newRow("hostile contact") << "a@b.example?bcc=spy@evil.example" << QString()
                                     << "RSV_Öhringen,info@adler.example";
}

// A file with sheets of two clubs gives its contact to neither: the confirmation goes to the
// contact's own address and to the clubs, and a club without a usable address is named.
void TestZozozDBAdmin::confirmationRecipients()
{
    QFETCH(QString, contact);
    QFETCH(QString, clubB);
    QFETCH(QString, recipients);

    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    Verein_t office;
    memset(&office, 0, sizeof office);
    // Serves as a marker: the last check counts the clubs that carry this name.
    strcpy(office.Name, "Meldestelle");
    strcpy(office.Fachwart, "Eva Wart");
    // The size of the field goes along as the limit, since the text comes from the data rows and
    // the field is a fixed buffer.
    toUtf8Buffer(office.Email, contact, int(sizeof office.Email));
    const int contactClub = fx.db.insertVerein(&office);
    const int dora = addSingle(fx, fx.clubB, fx.dora, "Dora Schön");
    QVERIFY(contactClub > 0 && dora > 0);
    const QString file = dir.filePath(QStringLiteral("contact%1.xml").arg(++files));
    // The third argument is the club whose data the file gives as its contact. The other exports
    // here pass 0.
    QVERIFY(fx.exportTo(file, false, contactClub, { fx.pair, dora }));
    for (int id : { fx.pair, dora })
        QVERIFY(fx.db.removeStarter(id));
    // Club B is read, changed and written back as a whole, so its other fields survive. This comes
    // after the export, so the address expected in the mail is the one the office holds at the
    // time of the import.
    Verein_t b;
    QVERIFY(fx.db.getVereinByID(&b, fx.clubB));
    toUtf8Buffer(b.Email, clubB, int(sizeof b.Email));
    QVERIFY(fx.db.updateVerein(&b));

    const QList<QUrl> mails = importMailing(fx, file);
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.first().path(), recipients);
    // The contact's data went to no club.
    QCOMPARE(RawSqlite::value(fx.db.fileName, "SELECT COUNT(*) FROM vereine WHERE Fachwart = 'Eva Wart'").toInt(), 1);
}

void TestZozozDBAdmin::exportReadsBack()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, false);
    // The athletes tab exports nothing.
    admin.tabs()->setCurrentIndex(1);
    // No file name is queued: on this tab the export must stop with its information before asking
    // for a target.
    admin.exportWB();
    QCOMPARE(shownTexts(QStringLiteral("inform")), QStringList({ "Es können nur <b>Starter</b> exportiert werden!" }));

    admin.tabs()->setCurrentIndex(0);
    admin.sheetListing()->selectAll(true);
    const QString file = dir.filePath(QStringLiteral("export%1.xml").arg(++files));
    LumoPrompt::instance().pushFileName(file, QStringLiteral("Lumo/Ruvo (XML)"));
    admin.exportWB();
    // The target does not exist yet, so there is no question about replacing it.
    QCOMPARE(shownTexts(QStringLiteral("ask")), QStringList());

    XmlImport imp(file);
    ImportedLists in;
    in.run(imp);
    QVERIFY2(in.starterOk, qPrintable(imp.errorText));
    QCOMPARE(in.starter.count(), 3);
    QStringList names;
    for (const Starter_t* s : qAsConst(in.starter)) {
        names << text(s->WbName);
        Starter_t stored = Starter_t();
        // The file keeps the order of the listing: first the single, then the pair, and third the
        // community sheet. The ID for the comparison is chosen by that position.
        QVERIFY(fx.db.getStarterByID(stored,
            s == in.starter.at(0)       ? fx.single
                : s == in.starter.at(1) ? fx.pair
                                        : fx.community));
        QCOMPARE(text(s->WbName), text(stored.WbName));
        QCOMPARE(
            QList<int>({ s->m_w, s->AK, s->aufgestellt }), QList<int>({ stored.m_w, stored.AK, stored.aufgestellt }));
        // Compares the whole table of exercise codes byte by byte, including what lies behind the
        // ends of the strings, so it is stricter than comparing the texts.
        QCOMPARE(memcmp(s->u, stored.u, sizeof s->u), 0);
    }
    // The results of the current competition go with the single.
    QPtrList<Wertung_t*> results;
    // The list owns the results it is given and deletes them when it goes out of scope.
    results.setAutoDelete(true);
    QVERIFY(imp.ImportWertungen(results));
    WertungList stored;
    Wertung_t filter;
    memset(&filter, 0, sizeof filter);
    filter.WbID = fx.single;
    filter.WettID = fx.wettId;
    // The stored list must not be empty, or the comparison below would succeed with nothing on
    // both sides.
    QVERIFY(fx.db.getWertung(stored, &filter) && !stored.isEmpty());
    QCOMPARE(results.count(), stored.count());
    // Compared position by position, so the results also have to come back in the order in which
    // the database lists them.
    for (int i = 0; i < stored.count(); ++i)
        QCOMPARE(QList<int>({ results.at(i)->Gericht, results.at(i)->AbzugAusf, results.at(i)->AbzugSchw }),
            QList<int>({ stored.at(i)->Gericht, stored.at(i)->AbzugAusf, stored.at(i)->AbzugSchw }));
}

// An export that breaks off must leave an existing target as it was. It is therefore not enough
// that the failure is reported: the old bytes are compared at the end.
void TestZozozDBAdmin::exportFailureKeepsOldTarget()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, false);
    admin.sheetListing()->selectAll(true);
    const QString file = dir.filePath(QStringLiteral("old%1.xml").arg(++files));
    {
        // The inner block closes the file, which brings its contents to disk before the limit is
        // set.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents\n") > 0);
    }
    // A disk that takes only 1000 bytes of a file: the export's completion fails.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1000;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is ignored
    // the write fails with an error, as on a full disk.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    LumoPrompt::instance().pushFileName(file, QStringLiteral("Lumo/Ruvo (XML)"));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes); // replace the old file
    admin.exportWB();
    // The limit holds for whatever file the process writes, so it is lifted straight after the
    // export, before a failing check could return. The signal handler comes back after it, when
    // the limit can no longer be hit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    const QList<LumoPrompt::Shown> boxes = LumoPrompt::instance().shown();
    QVERIFY(!boxes.isEmpty());
    for (const auto& b : boxes)
        qDebug("BOX %s %s", qUtf8Printable(b.kind), qUtf8Printable(b.text));
    // Other boxes, such as the question about replacing, may come first, so the failure is looked
    // for in the last one.
    QVERIFY2(boxes.last().text.startsWith(QStringLiteral("Der Export ist fehlgeschlagen!<br><br>")),
        qPrintable(boxes.last().text));
    QFile old(file);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old contents\n"));
}

// A changed editor keeps the administration open, with a warning after a delay. Without changed
// editors the dialog closes and takes the unchanged ones along.
void TestZozozDBAdmin::closeGuard()
{
    OfficeFixture office;
    QVERIFY(office.create(newPath("close"), 2));
    ReglementDB reglement;
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    QVERIFY(setDisziIncluded(makeCombinedID(1, 2, 7), true));
    const int changed = office.addStarter(101, "Anna Muster");
    // On the heap, because WA_DeleteOnClose makes Qt delete the dialog when it closes. With a
    // local variable it would be destroyed twice. The guarded pointer below shows when it is gone.
    auto* admin = new ZozozDBAdmin(nullptr, &office.db, &reglement, false);
    admin->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ZozozDBAdmin> alive(admin);
    admin->show();
    admin->startNumberField()->setText(QStringLiteral("101"));
    admin->openWbByNr();
    QPointer<WbEdit> editor = qobject_cast<WbEdit*>(LumoDialog::findOpenDialog("WbEdit", changed));
    QPointer<VereinEdit> other = VereinEdit::open(&office.db, nullptr, office.clubId, false);
    other->show();
    QVERIFY(editor && other);
    // Makes this editor count as modified. The club editor stays untouched, so both kinds are open
    // when the dialog tries to close.
    editor->nameField()->setText(QStringLiteral("Anna geändert"));
    QVERIFY(editor->isModified() && !other->isModified());

    QVERIFY(!admin->close());
    QVERIFY(admin->isVisible() && editor);
    // The refusal itself is silent, and the warning is due only after CloseFailedDelayMs.
    QCOMPARE(shownTexts(QStringLiteral("warn")), QStringList());
    // Moves the program's clock forward instead of waiting. The check that follows keeps handling
    // events until the warning is there.
    LumoClock::instance().advance(ZozozDBAdmin::CloseFailedDelayMs);
    QTRY_COMPARE(shownTexts(QStringLiteral("warn")),
        QStringList({ "<b>Bitte schliessen Sie die Fenster</b> mit bearbeiteten Daten." }));

    // With the changed editor gone, the dialog closes and takes the unchanged one with it.
    delete editor.data();
    QVERIFY(admin->close());
    // Qt deletes a closed dialog later, from the event loop, so the check has to wait instead of
    // looking at once.
    QTRY_VERIFY(!alive);
    QTRY_VERIFY(!other);
}

void TestZozozDBAdmin::importLastChange_data()
{
    QTest::addColumn<bool>("single"); // the selected sheet: the single (it has results) or the pair
    QTest::addColumn<QByteArray>("change"); // what the office holds since the file was written
    QTest::addColumn<int>("pointsAnswer"); // NoButton: the raised points are not asked
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("warning");

    const int none = QMessageBox::NoButton;
    // Stored points of 0 bring no question, although the file has more. In the next two rows the
    // stored value is 1, and the raise is asked about.
    QTest::newRow("changed exercises taken over")
        << false << QByteArray("u0 = '1002a', aufgestellt = 0") << none << true << QString();
    QTest::newRow("raised points, No skips")
        << false << QByteArray("u0 = '1002a', aufgestellt = 1") << int(QMessageBox::No) << false << QString();
    QTest::newRow("raised points, Yes takes")
        << false << QByteArray("u0 = '1002a', aufgestellt = 1") << int(QMessageBox::Yes) << true << QString();
    // For a pair the order of the riders belongs to its identity. After the swap the file's sheet
    // no longer matches the selected one, and nothing is taken.
    QTest::newRow("2er with swapped riders is another entry")
        << false << QByteArray("s0 = s1, s1 = s0, aufgestellt = 0") << none << false << QString();
    QTest::newRow("refused: results stored, exercises changed")
        << true << QByteArray("u0 = '1002a', aufgestellt = 0") << none << false
        << QStringLiteral("weil Wertungen zugeordnet sind");
}

// Writes the file, changes the selected sheet in the office and then fetches the late change from
// the file. Whatever the outcome, no sheet may be added or removed.
void TestZozozDBAdmin::importLastChange()
{
    QFETCH(bool, single);
    QFETCH(QByteArray, change);
    QFETCH(int, pointsAnswer);
    QFETCH(bool, taken);
    QFETCH(QString, warning);

    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    const int o = single ? fx.single : fx.pair;
    const QString file = dir.filePath(QStringLiteral("late%1.xml").arg(++files));
    // The selected sheet and two others.
    QVERIFY2(fx.exportTo(file, false, 0, { fx.single, fx.pair, fx.community }), qPrintable(fx.lastError));
    const QByteArray row = "SELECT s0, s1, u0, aufgestellt FROM starter WHERE ID = " + QByteArray::number(o) + ";";
    // Read before the change and again after it: "inFile" is what an accepted import must restore,
    // "changed" what a refused one must leave.
    const QList<QStringList> inFile = RawSqlite::rows(fx.db.fileName, row.constData());
    setField(fx.db.fileName, "UPDATE starter SET " + change + " WHERE ID = " + QByteArray::number(o) + ";");
    const QList<QStringList> changed = RawSqlite::rows(fx.db.fileName, row.constData());
    const QStringList before = sheetIds(fx.db.fileName);

    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, true);
    // Ticked: a scored sheet's row cannot be made current.
    for (QTreeWidgetItemIterator it(admin.sheetListing()->treeWidget()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == o)
            (*it)->setCheckState(0, Qt::Checked);
    QList<QMessageBox::StandardButton> more;
    if (pointsAnswer != QMessageBox::NoButton)
        more << QMessageBox::StandardButton(pointsAnswer);
    runLateChange(admin, o, file, more);

    const QStringList asked = shownTexts(QStringLiteral("ask"));
    QVERIFY(!asked.isEmpty());
    // The sheet's name is shown as text, not markup.
    if (!single)
        QVERIFY2(asked.first().contains(QStringLiteral("O'Brien &lt;Ben&gt; / Weiß")), qPrintable(asked.first()));
    // The first question confirms the late change itself. A second one comes only where points
    // were raised, and it is the last in the list.
    QCOMPARE(asked.size(), pointsAnswer == QMessageBox::NoButton ? 1 : 2);
    // Points are stored in hundredths, so the stored value 1 appears as 0.01 in the question.
    if (pointsAnswer != QMessageBox::NoButton)
        QVERIFY(asked.last().contains(QStringLiteral("<b>0.01</b> auf")) || asked.last().contains("erhöht!"));
    QCOMPARE(sheetIds(fx.db.fileName), before);
    QList<QStringList> now = RawSqlite::rows(fx.db.fileName, row.constData());
    if (taken) {
        // The import's points are its own reckoning; the riders and exercises are the file's.
        QCOMPARE(now.value(0).mid(0, 3), inFile.value(0).mid(0, 3));
    } else {
        // Here the points are compared too: a sheet that was not taken must not have changed in
        // any of the four columns.
        QCOMPARE(now, changed);
    }
    const QStringList warned = shownTexts(QStringLiteral("warn"));
    QCOMPARE(warned.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warned.first().contains(warning), qPrintable(warned.first()));
    // The information appears in every case where nothing was taken over: no match, a No to the
    // points, and also a refusal by the database, which has given its own warning before.
    QCOMPARE(shownTexts(QStringLiteral("inform"))
                 .contains(QStringLiteral("Es konnte kein passender bzw. geänderter Wertungsbogen gefunden werden.")),
        !taken);
    // The sheet's editor is open afterwards whether or not the change was taken.
    QVERIFY(LumoDialog::findOpenDialog("WbEdit", o));
}

// When the import adds nothing there is no new sheet to compare or clear away. The stored sheet
// that happens to be current must then not be mistaken for one and removed.
void TestZozozDBAdmin::importLastChangeKeepsStoredSheets()
{
    ExchangeFixture fx;
    QVERIFY(makeOffice(fx));
    const QString file = dir.filePath(QStringLiteral("late%1.xml").arg(++files));
    QVERIFY2(fx.exportTo(file, false, 0, { fx.pair }), qPrintable(fx.lastError));
    // The file's only sheet is refused by the hook: the import adds nothing.
    QVERIFY(setDisziIncluded(makeCombinedID(2, 1, 7), false));
    const QStringList before = sheetIds(fx.db.fileName);

    ZozozDBAdmin admin(nullptr, &fx.db, &fx.reglement, true);
    // Meanwhile the current row moves to another stored sheet (a click while the import ran).
    QTreeWidget* tree = admin.sheetListing()->treeWidget();
    // Reacts to boxes of the kind "critical" alone. At the earlier confirmation the current row
    // has to stay on the pair, which is the sheet to be changed.
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != QStringLiteral("critical"))
            return;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == fx.community)
                tree->setCurrentItem(*it);
    });
    // The confirmation gets the Yes queued in runLateChange(), and the hook's questions get No.
    // Answers left over are removed in cleanup().
    runLateChange(admin, fx.pair, file, { QMessageBox::No, QMessageBox::No, QMessageBox::No });
    LumoPrompt::instance().setWhileOpen(nullptr);

    QCOMPARE(sheetIds(fx.db.fileName), before);
    // Proves that the row did move while the import ran. Without the move the unchanged list of
    // sheets would say little.
    QCOMPARE(admin.sheetListing()->currentItemID(), fx.community);
    QVERIFY(shownTexts(QStringLiteral("inform"))
                .contains(QStringLiteral("Es konnte kein passender bzw. geänderter Wertungsbogen gefunden werden.")));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestZozozDBAdmin)
#include "tst_zozozdbadmin.moc"

/*
 * Drives the entry import dialog through its static helpers and through complete runs, with no
 * user present. Each complete run gets its own numbered database and rule book in a temporary
 * folder. The file choice and the answers are queued in LumoPrompt before import() is called, and
 * hooks look at the file dialog or a prompt while the run has it open. Afterwards the checks
 * compare the prompts that were shown, the editors that were called and the rows read back from
 * the database file.
 */
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "frame/dateidialog.h"
#include "frame/languagelocale.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"
#include "import/meldeimportdialog.h"
#include "import/meldeimporteditors.h"
#include "import/meldeimporter.h"

#include "exchangefixture.h"
#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Has to equal an entry of the file dialog's format list, which fixtureImportPictures() spells
// out.
const char* const RadNetFilter = "RadNet (TXT)";

// One sheet of one club with one rider, as a semicolon-separated list.
QByteArray radNetList(const QByteArray& club = "RV Adler")
{
    // The club goes in unescaped as the last field of the second line, so a name with a semicolon
    // or a line break would change the layout of the list.
    return "Meldung;\nAnna M;1er Kunst Frauen;0;;;" + club
        + "\n1;Muster, Anna;03.04.1995\n1013a;x;y\n1014a;x;y\n1301a;x;y\n";
}

// The anchors of an HTML text as a rich-text label shows them.
QStringList anchors(const QString& html)
{
    // Parsing the text, rather than searching it for "href", lets the tests judge the links a
    // reader could click, after quotes and entities have been resolved.
    QTextDocument doc;
    doc.setHtml(html);
    QStringList hrefs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            // A link whose text changes format halfway spans several fragments with the same
            // target. Equal neighbours are therefore merged, which also means that two separate
            // links in a row to one target count as one.
            if (!href.isEmpty() && (hrefs.isEmpty() || hrefs.last() != href))
                hrefs << href;
        }
    }
    return hrefs;
}

// Editors that save every record straight into the database, or cancel.
class StandInEditors : public MeldeImportEditors
{
public:
    // When false, each editor leaves the record with ID 0 and returns false, as if the user had
    // closed it unsaved.
    bool save = true;
    // Grows over the whole life of the object, so a test with two runs sees the calls of both.
    QStringList calls;
    bool editVerein(MeldeListeDB* db, Verein_t& v, QMdiArea*) override
    {
        calls << QStringLiteral("Verein");
        // The insert's result becomes the record's ID and decides the return value: above 0 means
        // saved, while a failed insert that gives 0 or less looks like a cancelled editor.
        v.ID = save ? db->insertVerein(&v) : 0;
        return v.ID > 0;
    }
    bool editSportler(MeldeListeDB* db, Sportler_t& s, QMdiArea*) override
    {
        calls << QStringLiteral("Sportler");
        s.ID = save ? db->insertSportler(&s) : 0;
        return s.ID > 0;
    }
    bool editStarter(MeldeListeDB* db, ReglementDB*, Starter_t& s, QMdiArea*) override
    {
        calls << QStringLiteral("Starter");
        s.ID = save ? db->insertStarter(&s) : 0;
        return s.ID > 0;
    }
};

} // namespace

// QtTest calls each private slot as a test, once per row where a slot of the same name ending in
// _data exists. The fields outlive the single tests, which is why file names are numbered instead
// of reused.
class TestMeldeImportDialog : public QObject
{
    Q_OBJECT

    EntryFiles files { "meldung%1.txt" };
    QTemporaryDir dir;
    int offices = 0;

    // Keeps the path beside the open database so that a test can also read the file through
    // RawSqlite, independently of the connection under test.
    struct Office
    {
        QString path;
        VararazavIzidaDB db;
        ReglementDB reglement;
    };

    // Stops at the first step that fails and returns false, so callers wrap it in QVERIFY. The
    // counter goes up once per call, before its first use: the first call gives office1.ldb and
    // rules1.ldb, the second office2.ldb and rules2.ldb.
    bool open(Office& office)
    {
        office.path = dir.filePath(QStringLiteral("office%1.ldb").arg(++offices));
        // The lists' rules year, so that no sheet goes to the editor for being of another year.
        const QString rules = dir.filePath(QStringLiteral("rules%1.ldb").arg(offices));
        if (!ReglementFixture::sample().version(QStringLiteral("01.01.2011")).write(rules)
            || !office.reglement.open(rules, true) || !office.db.open(office.path))
            return false;
        // Registered once everything is open. cleanup() has to withdraw it again, because the
        // Office is a local of the test function and is destroyed when that function returns.
        LumoProps::instance()->setDatabase(&office.db);
        return true;
    }

private slots:
    // Runs before every test and every data row, so the prompts a test counts are its own.
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    // QtTest calls this after a failed test too, so the pointer to a destroyed database does not
    // reach the next one.
    void cleanup() { LumoProps::instance()->setDatabase(nullptr); }

    void importerByCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("className");
        QTest::newRow("exchange") << 5 << "XmlImport";
        QTest::newRow("plain exchange") << 3 << "XmlImport";
        QTest::newRow("compressed exchange") << 4 << "XmlImport";
        QTest::newRow("federation XML") << 2 << "DorabXmlImport";
        QTest::newRow("semicolon list") << 11 << "RadNetImport";
        QTest::newRow("CAHK workbook") << 12 << "CahkImport";
        // A code without an importer gives a null pointer, which the test turns into the empty
        // class name expected here.
        QTest::newRow("unknown") << 7 << QString();
    }

    void importerByCode()
    {
        QFETCH(int, code);
        QFETCH(QString, className);
        // Every code gets the same semicolon list, so the class must follow from the code alone
        // and not from the content. The scoped pointer deletes the importer after the row.
        QScopedPointer<MeldeImporter> imp(MeldeImportDialog::createImporter(code, files.write(radNetList())));
        QCOMPARE(imp ? QString::fromLatin1(imp->metaObject()->className()) : QString(), className);
    }

    void confirmation_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QString>("competition");
        QTest::addColumn<QStringList>("links");

        QTest::newRow("plain address") << QByteArray("RV Adler") << QByteArray("eva@rv.de") << "Pokal"
                                       << QStringList { "mailto:eva@rv.de?subject=Meldung Pokal" };
        // The null competition makes the test pass nullptr instead of a Wettkampf_t. The expected
        // subject then ends in the blank after "Meldung".
        QTest::newRow("no competition") << QByteArray("RV Adler") << QByteArray("eva@rv.de") << QString()
                                        << QStringList { "mailto:eva@rv.de?subject=Meldung " };
        // A quote would end the href attribute early. No link is expected, yet the address must
        // still be readable as text.
        QTest::newRow("hostile address: text only")
            << QByteArray("RV Adler") << QByteArray("a@b.c\" href=\"file:///x") << "Pokal" << QStringList();
        // In a mailto link a comma separates recipients, so a linked address like this one would
        // write to two people.
        QTest::newRow("two recipients: text only")
            << QByteArray("RV Adler") << QByteArray("a@b.c,x@y.z") << "Pokal" << QStringList();
        // The markup must show up as plain characters in the name and the competition, and the one
        // link must remain the club's own mail link.
        QTest::newRow("hostile club and competition")
            << QByteArray("<a href=\"file:///x\">RV</a>") << QByteArray("eva@rv.de")
            << "Pokal&x=1\"><a href=\"file:///y\">"
            << QStringList { "mailto:eva@rv.de?subject=Meldung Pokal&x=1\"><a href=\"file:///y\">" };
    }

    void confirmation()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, email);
        QFETCH(QString, competition);
        QFETCH(QStringList, links);

        Verein_t v;
        // Clears the whole record so that the text fields not set below read as empty strings.
        memset(&v, 0, sizeof v);
        // qstrncpy cuts at the size of the field and always terminates it. A test name must fit
        // completely, or the comparison with the full name below fails.
        qstrncpy(v.Name, name.constData(), sizeof v.Name);
        qstrncpy(v.Fachwart, "Eva Wart", sizeof v.Fachwart);
        qstrncpy(v.Email, email.constData(), sizeof v.Email);
        QPtrList<Verein_t*> list;
        list.append(&v);
        Wettkampf_t w;
        w.Name = competition;
        w.Datum = QDate(2022, 5, 14);
        const QString html = MeldeImportDialog::confirmationText(list, true, competition.isNull() ? nullptr : &w);

        QTextDocument doc;
        doc.setHtml(html);
        const QString plain = doc.toPlainText();
        // Unescaped tags would vanish from the plain text: the club given as an anchor around "RV"
        // would leave just "RV" and fail here.
        QVERIFY2(plain.contains(QString::fromUtf8(name)), qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("meldet")));
        QVERIFY(plain.contains(QString::fromUtf8(email)));
        QVERIFY(plain.endsWith(QStringLiteral("Wollen Sie die Meldung importieren?")));
        if (!competition.isNull())
            QVERIFY(plain.contains(competition));

        const QStringList hrefs = anchors(html);
        // Just the number of links is compared with the row. The href itself is percent-encoded,
        // so its parts are decoded and checked one by one below.
        QCOMPARE(hrefs.size(), links.size());
        for (int i = 0; i < hrefs.size(); ++i) {
            const QUrl url(hrefs.at(i), QUrl::StrictMode);
            QCOMPARE(url.scheme(), QStringLiteral("mailto"));
            QCOMPARE(url.path(), QString::fromUtf8(email));
            QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                QStringLiteral("Meldung ") + competition);
            // An unencoded "&" in the competition would split the query: "Pokal&x=1" would give
            // the subject "Meldung Pokal" and a second item x.
            QCOMPARE(QUrlQuery(url).queryItems().size(), 1);
        }
    }

    void confirmationPicture_data()
    {
        QTest::addColumn<QString>("language"); // a language folder's code
        QTest::addColumn<QString>("date");
        QTest::newRow("German") << "DE"
                                << "14 Mai 2022";
        QTest::newRow("English") << "GB"
                                 << "14 May 2022";
    }

    // The confirmation as the user sees it, kept as a picture under the build folder: the date in
    // the language chosen.
    void confirmationPicture()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        Verein_t v;
        memset(&v, 0, sizeof v);
        qstrncpy(v.Name, "RV Müllerstadt <1892>", sizeof v.Name);
        qstrncpy(v.Fachwart, "Eva Wart", sizeof v.Fachwart);
        qstrncpy(v.Tel, "0123 45678", sizeof v.Tel);
        qstrncpy(v.Email, "eva@rv-muellerstadt.de", sizeof v.Email);
        QPtrList<Verein_t*> list;
        list.append(&v);
        Wettkampf_t w;
        w.Name = QStringLiteral("Landespokal & Kür");
        w.Datum = QDate(2022, 5, 14);
        // Must be set before the text is built, since the date is written into the text at that
        // point.
        LanguageLocale::apply(LanguageLocale::forLanguage(language, QStringLiteral("de")));
        const QString html = MeldeImportDialog::confirmationText(list, true, &w);
        // Put back before the first check, because a failing QVERIFY2 returns at once and would
        // leave the language set for the tests that follow.
        LanguageLocale::apply(QLocale::c());
        QVERIFY2(html.contains(QStringLiteral("am <b>%1</b>").arg(date)), qPrintable(html));
        QMessageBox box(
            QMessageBox::Information, QStringLiteral("MeldungsImport"), html, QMessageBox::Yes | QMessageBox::No);
        // Shown without exec(), so nothing waits for a click. The picture is for people to look
        // at; the test checks no more than that it could be saved.
        box.show();
        QVERIFY(box.grab().save(QStringLiteral(LUMO_BUILD_DIR "/meldeimport-confirmation-%1.png").arg(language)));
    }

    void unreadableClubs()
    {
        QPtrList<Verein_t*> none;
        const QString html = MeldeImportDialog::confirmationText(none, false, nullptr);
        QCOMPARE(html, QStringLiteral("<html><b>??? </b> meldet.<br><br>Wollen Sie die Meldung importieren?"));
    }

    void resolveWildcards_data()
    {
        QTest::addColumn<QString>("name"); // relative to the test folder
        QTest::addColumn<QString>("result"); // relative; empty: unchanged

        QTest::newRow("no star") << "Meldung (2).txt"
                                 << "Meldung (2).txt";
        // The characters "*?" stand for the blank, while the brackets must be taken literally.
        // Read as a regular expression group, "(2)" would match a bare "2" and so lead to the
        // other file, "Meldung 2.txt".
        QTest::newRow("blank with brackets") << "Meldung*?(2).txt"
                                             << "Meldung (2).txt";
        QTest::newRow("blank, other name") << "Meldung*?2.txt"
                                           << "Meldung 2.txt";
        // The folder has to be resolved first, as the file can be looked up only in a folder that
        // exists.
        QTest::newRow("folder, then file") << "Neue*?Meldungen/Liste*?A.txt"
                                           << "Neue Meldungen/Liste A.txt";
        QTest::newRow("no match") << "Fehlt*?1.txt" << QString();
        QTest::newRow("dot is no wildcard") << "Meldung*?2xtxt" << QString();
    }

    void resolveWildcards()
    {
        QFETCH(QString, name);
        QFETCH(QString, result);
        // A folder of its own, so that lists written by other tests cannot match a pattern.
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("Neue Meldungen")));
        for (const char* f : { "Meldung (2).txt", "Meldung 2.txt", "Neue Meldungen/Liste A.txt" })
            QVERIFY(writeTestFile(tmp.filePath(QLatin1String(f)), "x"));
        const QString full = tmp.filePath(name);
        QCOMPARE(MeldeImportDialog::resolveWildcards(full), result.isEmpty() ? full : tmp.filePath(result));
    }

    // The file dialog's "interactive" button (click: the user switches it on) sets the run's flag:
    // an interactive run asks for confirmation and hands every new record to the editors; otherwise
    // the run stores the records itself. The flag stays for later imports.
    void confirmedImport_data()
    {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("click");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("sheets");

        QTest::newRow("Yes") << true << false << int(QMessageBox::Yes) << 1 << 1;
        QTest::newRow("No writes nothing") << true << false << int(QMessageBox::No) << 1 << 0;
        // The answer 0 means that none is queued, which fits a run that must not ask.
        QTest::newRow("last change: no question") << false << false << 0 << 0 << 1;
        QTest::newRow("switched on in the file dialog") << false << true << int(QMessageBox::Yes) << 1 << 1;
    }

    void confirmedImport()
    {
        QFETCH(bool, interactive);
        QFETCH(bool, click);
        QFETCH(int, answer);
        QFETCH(int, asked);
        QFETCH(int, sheets);
        Office office;
        QVERIFY(open(office));
        StandInEditors editors;
        MeldeImportDialog dialog(interactive);
        dialog.editors = &editors;
        // Starts as the opposite of the expected state, so the comparison below also fails if the
        // hook is never called.
        bool shownChecked = !interactive;
        // The hook captures locals by reference and is therefore removed right after the run. A
        // QVERIFY inside it leaves just the lambda, but still marks the test as failed.
        LumoPrompt::instance().setFileDialogHook([&](QWidget* fileDialog) {
            auto* button = fileDialog->findChild<QRadioButton*>();
            QVERIFY(button);
            shownChecked = button->isChecked();
            if (click)
                button->click();
        });
        const QString file = files.write(radNetList());
        LumoPrompt::instance().pushFileName(file, QLatin1String(RadNetFilter));
        if (answer)
            LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
        const bool ok = dialog.import(&office.db, &office.reglement, false, false, true);
        LumoPrompt::instance().setFileDialogHook(nullptr);

        QCOMPARE(ok, sheets > 0);
        QCOMPARE(shownChecked, interactive);
        QCOMPARE(dialog.interactive, interactive || click);
        const QStringList questions = shownTexts(QStringLiteral("ask")).filter(QStringLiteral("importieren?"));
        QCOMPARE(questions.size(), asked);
        if (asked)
            QVERIFY(questions.first().contains(QStringLiteral("RV Adler<br>")));
        // Read from the file through RawSqlite, so the row must really have been stored there.
        QCOMPARE(RawSqlite::value(office.path, "SELECT COUNT(*) FROM starter").toInt(), sheets);
        QCOMPARE(dialog.getImportPath(), QFileInfo(file).absolutePath());
        // The interactive run opened the editors for the new records.
        const QStringList opened { QStringLiteral("Verein"), QStringLiteral("Sportler"), QStringLiteral("Starter") };
        // Club, athlete and sheet come in this order because each later record refers to the
        // earlier ones. Refused and non-interactive runs must not have called an editor at all.
        QCOMPARE(editors.calls, sheets && (interactive || click) ? opened : QStringList());
    }

    // An exchange file with a contact as the user meets it: the file dialog with its five formats
    // and the confirmation with the contact's mail link, kept as pictures under the build folder.
    void fixtureImportPictures()
    {
        ExchangeFixture fx;
        const QString file = dir.filePath(QStringLiteral("kontakt.xml"));
        QVERIFY(fx.create(dir.filePath(QStringLiteral("fixture.ldb"))));
        // Exports the one club with the contact, whose name contains angle brackets and an umlaut.
        QVERIFY2(fx.exportTo(file, false, fx.clubA), qPrintable(fx.lastError));
        Office office;
        QVERIFY(open(office));

        QStringList formats;
        LumoPrompt::instance().setFileDialogHook([&](QWidget* w) {
            auto* fileDialog = qobject_cast<DateiDialog*>(w);
            QVERIFY(fileDialog);
            LumoComboBox* combo = fileDialog->formatSelector()->comboBox();
            for (int i = 0; i < combo->count(); ++i)
                formats << combo->itemText(i);
            fileDialog->setFilename(file);
            fileDialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(fileDialog));
            QVERIFY(fileDialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/meldeimport-filedialog.png")));
            // The open list is a window of its own and does not appear in a grab of the dialog,
            // hence the second picture.
            combo->showPopup();
            QVERIFY(QTest::qWaitForWindowExposed(combo->view()->window()));
            QVERIFY(combo->view()->window()->grab().save(
                QStringLiteral(LUMO_BUILD_DIR "/meldeimport-filedialog-formats.png")));
            combo->hidePopup();
        });
        QString question;
        // Called for any prompt, so the title picks out the confirmation. The box built here
        // displays the same text for the picture, while the queued answer decides the run.
        LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& s) {
            if (s.title != QLatin1String("MeldungsImport"))
                return;
            question = s.text;
            QMessageBox box(QMessageBox::Information, s.title, s.text, QMessageBox::Yes | QMessageBox::No);
            box.show();
            QVERIFY(box.grab().save(QStringLiteral(LUMO_BUILD_DIR "/meldeimport-fixture-confirmation.png")));
        });
        LumoPrompt::instance().pushFileName(file, QStringLiteral("Ruvo  (XML,XQZ)"));
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
        MeldeImportDialog dialog(true);
        const bool ok = dialog.import(&office.db, &office.reglement, false, false, false);
        LumoPrompt::instance().setFileDialogHook(nullptr);
        LumoPrompt::instance().setWhileOpen(nullptr);

        QVERIFY(!ok);
        // Fixes both the wording and the order of the formats, including the double blanks, since
        // tests choose a format by this text.
        QCOMPARE(formats,
            QStringList(
                { "Ruvo  (XML,XQZ)", "BDR/Dorab  (XML)", "Dorab (ME5)", "RadNet (TXT)", "HKG - CAHK (XLS,XLSX)" }));
        QTextDocument doc;
        doc.setHtml(question);
        QVERIFY2(doc.toPlainText().contains(QStringLiteral("RV <Adler> Süd")), qPrintable(doc.toPlainText()));
        QVERIFY(doc.toPlainText().contains(QStringLiteral("Jürgen Groß")));
        // The subject is percent-encoded as UTF-8: a blank becomes %20 and "ü" becomes %C3%BC.
        QCOMPARE(anchors(question),
            QStringList {
                QStringLiteral("mailto:info@adler.example?subject=Meldung%20Landesmeisterschaft%20S%C3%BCd") });
        QCOMPARE(RawSqlite::value(office.path, "SELECT COUNT(*) FROM vereine").toInt(), 0);
    }

    void cancelledFileChoice()
    {
        Office office;
        QVERIFY(open(office));
        MeldeImportDialog dialog(true);
        // No file name is queued, which stands for a cancelled file dialog. The run returns false
        // without an error box or a question.
        QVERIFY(!dialog.import(&office.db, &office.reglement, false, false, false));
        QCOMPARE(shownTexts(QStringLiteral("critical")), QStringList());
        QCOMPARE(shownTexts(QStringLiteral("ask")), QStringList());
    }

    void failureBox()
    {
        Office office;
        QVERIFY(open(office));
        StandInEditors editors;
        editors.save = false;
        MeldeImportDialog dialog(true);
        dialog.editors = &editors;

        // A list chosen as a CAHK workbook: the run's and the importer's reasons.
        LumoPrompt::instance().pushFileName(files.write(radNetList()), QStringLiteral("HKG - CAHK (XLS,XLSX)"));
        QVERIFY(!dialog.import(&office.db, &office.reglement, false, false, false));
        QCOMPARE(shownTexts(QStringLiteral("critical")),
            QStringList { QStringLiteral(
                "<html>keinen Verein gefunden<br><br>falsches Dateiformat - das ist keine CAHK Datei.</html>") });

        // Then a run stopped at its first club by the cancelled editor: not the earlier reason.
        LumoPrompt::instance().clearShown();
        LumoPrompt::instance().pushFileName(files.write(radNetList()), QLatin1String(RadNetFilter));
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        QVERIFY(!dialog.import(&office.db, &office.reglement, false, false, false));
        // The list spans both runs, so a single "Verein" shows that the rejected file opened no
        // editor and that the second run stopped at the first one.
        QCOMPARE(editors.calls, QStringList { QStringLiteral("Verein") });
        QCOMPARE(shownTexts(QStringLiteral("critical")),
            QStringList { QStringLiteral("<html>Der Import wurde abgebrochen</html>") });
        QCOMPARE(RawSqlite::value(office.path, "SELECT COUNT(*) FROM vereine").toInt(), 0);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMeldeImportDialog)
#include "tst_meldeimportdialog.moc"

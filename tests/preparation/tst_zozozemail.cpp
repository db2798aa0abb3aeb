// The mails to the clubs over a real office file: the mailto: URLs as the desktop receives them and
// the per-club sheet PDFs as a reader sees them.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "preparation/emailvereinlisting.h"
#include "preparation/zozozemail.h"

#include "importedlists.h"
#include "officefixture.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "urlhandlerstub.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

#include <cstring>

namespace {

// Gives one query field with its percent-encoding undone, so tests can compare it with plain text.
// When a key occurs more than once the first value counts, and a key that is absent gives an empty
// string.
QString item(const QUrl& url, const char* key)
{
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// Keeps the order the attachments have in the URL. The tests rely on it: they expect the chosen
// file first and the club's sheet after it.
QStringList attachments(const QUrl& url)
{
    return QUrlQuery(url).allQueryItemValues(QStringLiteral("attach"), QUrl::FullyDecoded);
}

// The PDF of a mail: its one attachment that is not the chosen file.
QString sheetFile(const QUrl& url, const QString& chosen = QString())
{
    // Takes the first attachment whose path differs from the chosen one. With the attachments
    // Starterliste.pdf and RV_Alpha.pdf and the first of them chosen, it returns the path of
    // RV_Alpha.pdf. When no file was chosen, the default empty string matches no real path and the
    // first attachment is returned.
    for (const QString& a : attachments(url))
        if (a != chosen)
            return a;
    // An empty result means that the mail carries nothing besides the chosen file.
    return QString();
}

} // namespace

// Qt Test runs each test slot between init() and cleanup(), so every test starts with a fresh
// office file and an empty record of boxes. A test adds clubs and entries, builds the dialog on
// that file, ticks rows with tick() and calls send(). The URLs are then collected by a
// UrlHandlerStub, which has to exist before send() is called.
class TestZozozEmail : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Counted up in init() and not reset, so each test gets an office file name of its own within
    // the shared folder. languageSheets() also uses it to name its work folder.
    int files = 0;
    OfficeFixture fx;
    ReglementDB reglement;

    // Returns what insertVerein() gives back, which the tests use as the club's ID. The address
    // comes as raw bytes and goes in unchecked, so a test can also store text that is not a plain
    // address.
    int addClub(const QString& name, const QByteArray& email)
    {
        Verein_t club;
        // Fields that are not set below must be zero, otherwise leftover stack bytes would be
        // written to the office file.
        memset(&club, 0, sizeof club);
        toUtf8Buffer(club.Name, name, sizeof club.Name);
        toUtf8Buffer(club.Nation, QStringLiteral("GER"), sizeof club.Nation);
        // Copies at most the size of the field less one byte and ends the text with a zero, so an
        // address that is too long is cut and does not run into the next field.
        qstrncpy(club.Email, email.constData(), sizeof club.Email);
        return fx.db.insertVerein(&club);
    }
    // An entry of discipline 1 (or a team) with one rider per club in riderClubs; in the start list
    // under startNr when it is not 0.
    int addEntry(int club, const QString& name, const QList<int>& riderClubs, int startNr = 0,
        const QString& nation = QStringLiteral("GER"))
    {
        // More than one rider selects 4 as the first argument, a single rider selects 1. The
        // riders themselves are filled in by the loop below.
        Starter_t s = SheetFixture::starter(riderClubs.size() > 1 ? 4 : 1, 7, 2, { "1011a" });
        // May be negative: the start community in sheetsByClubAndCommunity() is stored under the
        // negated ID of one of its clubs. The riders keep the positive IDs of their own clubs.
        s.Verein = club;
        toUtf8Buffer(s.WbName, name, sizeof s.WbName);
        // Splits the name at the blank into first and last name and numbers the riders after the
        // first. "Gemeinschaft Team" with four riders gives the first names Gemeinschaft,
        // Gemeinschaft1, Gemeinschaft2 and Gemeinschaft3, all with the last name Team.
        for (int i = 0; i < riderClubs.size(); ++i)
            SheetFixture::setRider(s, i,
                SheetFixture::addSportler(fx.db, riderClubs.at(i),
                    name.section(' ', 0, 0) + (i ? QString::number(i) : QString()), name.section(' ', -1), 2, 2004,
                    QString(), nation));
        // The riders have to be in the struct before this call, and the start list entry below
        // needs the ID it returns.
        const int id = fx.db.insertStarter(&s);
        if (startNr) {
            StartlistEntry_t entry { id, startNr };
            fx.db.insertStartlist(&entry);
        }
        return id;
    }
    // Finds rows by the club name in column 0 and adds ticks without taking others away. A name
    // that is not in the list is passed over without a message.
    void tick(ZozozEmail& mail, const QStringList& names)
    {
        // The check state role has to be valid first: setting a state on a row without a check box
        // would give it one, and a club that cannot be mailed would then look selectable.
        QTreeWidget* tree = mail.clubListing()->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (names.contains(tree->topLevelItem(i)->text(0))
                && tree->topLevelItem(i)->data(0, Qt::CheckStateRole).isValid())
                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // Creates a small file on the first call and returns the same path on later ones, so tests can
    // call it both to fill the field and to form the expected value.
    QString chosenFile()
    {
        const QString path = dir.filePath(QStringLiteral("Starterliste.pdf"));
        QFile f(path);
        // The existence test comes first because opening for writing would empty a file that is
        // already there. The file is closed when f goes out of scope.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4\n");
        return path;
    }
    // Yields the PDF's text, or the reader's error message in angle brackets when the file cannot
    // be read, so the caller gets a string in either case.
    QString pdfText(const QString& path)
    {
        PdfText pdf(path);
        return pdf.ok() ? pdf.simplified() : QStringLiteral("<%1>").arg(pdf.error());
    }

private slots:
    void initTestCase()
    {
        // The sheet folders of every send land inside the test's own folder.
        QVERIFY(dir.isValid() && QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        // Has to be set before the first send. On Unix QDir::tempPath() reads this variable, so
        // the expectations built from it in the tests point to the same place.
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    }
    // Runs before each test. Clearing the shown boxes lets a test compare exact counts without
    // boxes left from the one before.
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
        QVERIFY(dir.isValid());
        // The counter is raised before use, so the first test works on office1.ldb, the second on
        // office2.ldb.
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 1), qPrintable(fx.lastError));
        QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    }
    // Runs after each test, when the dialog on the test's stack is already gone. That order
    // matters because the dialog holds pointers to both databases.
    void cleanup()
    {
        reglement.close();
        fx.db.close();
    }

    void clubList();
    void oneMailWithoutSheets();
    void oneMailPerClubWithItsSheets();
    void importedTextStaysInItsField();
    void sheetsByClubAndCommunity();
    void judgesSheetsAfterTheCompetition();
    void languageSheets();
    void unreadableClubIsSkipped();
    void failedPrintIsReported();
};

// Checks the list's columns and order, which rows can be ticked, how the check boxes depend on
// each other, the preset text and a send with nothing ticked.
void TestZozozEmail::clubList()
{
    addClub(QStringLiteral("RV Bravo"), "b@club.de");
    addClub(QStringLiteral("RV Alpha"), "a@club.de");
    addClub(QStringLiteral("RV Kurz"), "a@b.de");
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    QTreeWidget* tree = mail.clubListing()->treeWidget();
    QCOMPARE(tree->columnCount(), 2);
    // The list shows one row more than the three clubs added here.
    QCOMPARE(tree->topLevelItemCount(), 4);
    // Bravo was added before Alpha, so Alpha in the first row shows that the list is sorted by
    // name and not by insertion.
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("RV Alpha"));
    QCOMPARE(tree->topLevelItem(0)->text(1), QStringLiteral("a@club.de"));
    // Six bytes or fewer: no check box, and ticking all leaves it out.
    mail.clubListing()->selectAll(true);
    QList<int> ids;
    mail.clubListing()->getSelectedIDs(ids, true);
    QCOMPARE(ids.size(), 2);
    QVERIFY(!tree->topLevelItem(3)->data(0, Qt::CheckStateRole).isValid());
    // The language box can be used only while sheets are wanted, so it has to follow the sheets
    // box.
    QVERIFY(!mail.languageCheck()->isEnabled());
    mail.sheetsCheck()->setChecked(true);
    QVERIFY(mail.languageCheck()->isEnabled());
    QVERIFY(mail.bodyField()->toPlainText().startsWith(
        QStringLiteral("Liebe Sportfreunde,\n\nim Anhang findet ihr die Starterliste für Landesmeisterschaft")));
    // A fixed size keeps the saved picture the same from run to run. grab() draws the dialog
    // without it being shown.
    mail.resize(640, 520);
    mail.grab().save(QStringLiteral(LUMO_BUILD_DIR "/shot_zozozemail.png"));

    // Nothing ticked: the critical box and no mail.
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    // Takes back the ticks set above; with them still in place two addresses would be selected and
    // the send would not stop.
    mail.clubListing()->selectAll(false);
    mail.send();
    QCOMPARE(shownTexts(QStringLiteral("critical")).size(), 1);
    QVERIFY(shownTexts(QStringLiteral("critical")).first().contains(QStringLiteral("keine Adresse")));
    QVERIFY(mails.opened.isEmpty());
}

// Without sheets all ticked clubs share one mail. The clubs are added in the order Charlie, Alpha,
// Bravo, so the sorted recipients prove that the list's order is used.
void TestZozozEmail::oneMailWithoutSheets()
{
    addClub(QStringLiteral("RV Charlie"), "c@club.de");
    addClub(QStringLiteral("RV Alpha"), "a@club.de");
    addClub(QStringLiteral("RV Bravo"), "b@club.de");
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    tick(mail, { "RV Alpha", "RV Bravo", "RV Charlie" });
    // The text holds characters the mail treats specially: double quotes, an ampersand and a line
    // break.
    mail.bodyField()->setPlainText(QStringLiteral("Hallo \"Sportfreunde\" & Co\nbis bald"));
    mail.send();
    QCOMPARE(mails.opened.size(), 1);
    const QUrl url = mails.opened.first();
    QCOMPARE(url.path(), QStringLiteral("a@club.de,b@club.de,c@club.de"));
    QCOMPARE(item(url, "subject"), QStringLiteral("Starterliste Landesmeisterschaft"));
    // Double quotes turn into single ones and the ampersand is dropped, which leaves two blanks
    // before "Co". The line break stays, and the attachment line is added even when there is
    // nothing to name.
    QCOMPARE(item(url, "body"), QStringLiteral("Hallo 'Sportfreunde'  Co\nbis bald\n\nAttachment: "));
    QVERIFY(attachments(url).isEmpty());
    QCOMPARE(shownTexts(QStringLiteral("inform")).size(), 1);

    // The chosen file goes with the one mail and is named in the body.
    mails.opened.clear();
    mail.attachmentField()->setText(chosenFile());
    mail.send();
    QCOMPARE(mails.opened.size(), 1);
    QCOMPARE(attachments(mails.opened.first()), QStringList({ chosenFile() }));
    QVERIFY(item(mails.opened.first(), "body").endsWith(QStringLiteral("Attachment: ") + chosenFile()));
}

// With sheets each club gets its own mail with two attachments. Charlie has no entry and still
// gets a mail and a file.
void TestZozozEmail::oneMailPerClubWithItsSheets()
{
    const int alpha = addClub(QStringLiteral("RV Alpha"), "a@club.de");
    const int bravo = addClub(QStringLiteral("RV Bravo"), "b@club.de");
    addClub(QStringLiteral("RV Charlie"), "c@club.de");
    addEntry(alpha, QStringLiteral("Anna Alpha"), { alpha });
    addEntry(bravo, QStringLiteral("Berta Bravo"), { bravo });
    // An earlier run's file under the club's name in the shared folder is never attached.
    const QString planted = QDir::temp().filePath(QStringLiteral("RV_Charlie.pdf"));
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    tick(mail, { "RV Alpha", "RV Bravo", "RV Charlie" });
    mail.sheetsCheck()->setChecked(true);
    mail.attachmentField()->setText(chosenFile());
    mail.send();
    QCOMPARE(mails.opened.size(), 3);
    const QStringList to = { "a@club.de", "b@club.de", "c@club.de" };
    // The blank in a club's name becomes an underscore in the file name.
    const QStringList names = { "RV_Alpha.pdf", "RV_Bravo.pdf", "RV_Charlie.pdf" };
    QString folder;
    // The mails open in the order of the list, so one index fits the mail, its address and its
    // file name.
    for (int i = 0; i < 3; ++i) {
        const QUrl url = mails.opened.at(i);
        QCOMPARE(url.path(), to.at(i));
        const QStringList files = attachments(url);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.first(), chosenFile());
        const QFileInfo sheet(files.at(1));
        QCOMPARE(sheet.fileName(), names.at(i));
        QVERIFY(sheet.isFile());
        QVERIFY(sheet.absoluteFilePath() != planted);
        // The first mail's folder is the measure for the others: all sheets of one send have to
        // lie together.
        if (i == 0)
            folder = sheet.absolutePath();
        QCOMPARE(sheet.absolutePath(), folder);
        // The body names both files with " + " between them, in the order of the attachments.
        QVERIFY(item(url, "body")
                    .endsWith(QStringLiteral("Attachment: ") + chosenFile() + QStringLiteral(" + ")
                        + sheet.absoluteFilePath()));
    }
    // The folder is this send's own, readable by its owner only.
    QVERIFY(folder != QDir::tempPath());
    // The mask keeps only reading and writing by others and reading by the group; zero means that
    // none of these is allowed.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    // Anna's sheet must be in Alpha's file and Berta's must not, so a club sees its own entries
    // only.
    QVERIFY(pdfText(sheetFile(mails.opened.at(0), chosenFile())).contains(QStringLiteral("Anna Alpha")));
    QVERIFY(!pdfText(sheetFile(mails.opened.at(0), chosenFile())).contains(QStringLiteral("Berta Bravo")));

    // A second send writes into a folder of its own.
    mails.opened.clear();
    mail.send();
    QCOMPARE(mails.opened.size(), 3);
    QVERIFY(QFileInfo(sheetFile(mails.opened.at(0), chosenFile())).absolutePath() != folder);
}

// Puts characters with a meaning in URLs, such as ?, &, # and /, into the club name, the address,
// the competition name and the body. Each text has to come back in the field it belongs to,
// without forming new ones.
void TestZozozEmail::importedTextStaysInItsField()
{
    const QString hostileName = QStringLiteral("C?attach=/etc/pw&bcc=e@x.org#x");
    addClub(hostileName, "hostile@club.de");
    addClub(QStringLiteral("RV Bad"), "a@b.de?attach=/etc/passwd&bcc=evil@x.org");
    addClub(QStringLiteral("RV Plain"), "p@club.de");
    const QString competition = QStringLiteral("Cup #1 ?attach=/etc/shadow");
    // Written straight into the file and before the dialog is built, so the dialog works with the
    // changed name.
    QVERIFY(RawSqlite::exec(
        fx.db.fileName, QStringLiteral("UPDATE wettkampf SET Name = '%1'").arg(competition).toUtf8().constData()));
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    mail.clubListing()->selectAll(true);
    mail.bodyField()->setPlainText(QStringLiteral("Hallo &bcc=evil@x.org #1 ?attach=/etc/shadow"));
    mail.sheetsCheck()->setChecked(true);
    mail.send();
    // Three clubs were added with addresses, but the one for "RV Bad" contains a query of its own
    // and is left out.
    QCOMPARE(mails.opened.size(), 2);
    QStringList recipients;
    for (const QUrl& url : qAsConst(mails.opened)) {
        recipients << url.path();
        QCOMPARE(item(url, "subject"), QStringLiteral("Starterliste ") + competition);
        // The ampersand is gone from the body while # and ? stay as ordinary text. No file was
        // chosen, so the place before " + " is empty.
        QVERIFY(item(url, "body")
                    .startsWith(QStringLiteral("Hallo bcc=evil@x.org #1 ?attach=/etc/shadow\n\nAttachment:  + ")));
        // Subject, body and one attachment make three. A text that broke out of its field would
        // add a fourth item, such as a bcc.
        QCOMPARE(QUrlQuery(url).queryItems().size(), 3);
        QCOMPARE(attachments(url).size(), 1);
        // A # that was not encoded would end the query and put the rest of the text into the
        // fragment.
        QVERIFY(url.fragment().isEmpty());
    }
    QCOMPARE(recipients, QStringList({ QStringLiteral("hostile@club.de"), QStringLiteral("p@club.de") }));
    // The first mail is this club's, since "C" sorts before "RV". Its file name loses the question
    // mark and gets underscores for the slashes, while @ and # are kept.
    const QString own = QFileInfo(attachments(mails.opened.at(0)).first()).fileName();
    QVERIFY2(own.startsWith(QStringLiteral("Cattach=_etc_pw")) && own.endsWith(QStringLiteral("e@x.org#x.pdf")),
        qPrintable(own));
    // The club whose address is not plain gets no mail, and the user is told.
    QCOMPARE(shownTexts(QStringLiteral("warn")).size(), 1);
    QVERIFY(shownTexts(QStringLiteral("warn")).first().contains(QStringLiteral("RV Bad")));
}

// Clubs with similar names must get exactly their own sheets, and a start community's sheet goes
// to each club that takes part in it.
void TestZozozEmail::sheetsByClubAndCommunity()
{
    const int foo = addClub(QStringLiteral("RV Foo"), "foo@club.de");
    const int foobar = addClub(QStringLiteral("RV Foobar"), "foobar@club.de");
    const int tsv = addClub(QStringLiteral("TSV X"), "tsv@club.de");
    addClub(QStringLiteral("RV Leer"), "leer@club.de");
    const int slash = addClub(QStringLiteral("RSV a/b"), "ab1@club.de");
    const int colon = addClub(QStringLiteral("RSV a:b"), "ab2@club.de");
    // The team added below is stored under Foobar's negated ID and has two riders each from Foobar
    // and TSV X, so its sheet is expected in both clubs' files.
    addEntry(foo, QStringLiteral("Fiona Foo"), { foo });
    addEntry(foobar, QStringLiteral("Frida Foobar"), { foobar });
    // A start community of Foobar and TSV X, whose joined club text names "RV Foo" as a substring.
    addEntry(-foobar, QStringLiteral("Gemeinschaft Team"), { foobar, tsv, tsv, foobar });
    addEntry(slash, QStringLiteral("Sina Slash"), { slash });
    addEntry(colon, QStringLiteral("Cora Colon"), { colon });
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    tick(mail, { "RV Foo", "RV Foobar", "TSV X", "RV Leer", "RSV a/b", "RSV a:b" });
    mail.sheetsCheck()->setChecked(true);
    mail.send();
    QCOMPARE(mails.opened.size(), 6);
    // Keyed by the recipient's address, so the checks below do not depend on the order of the
    // mails.
    QHash<QString, QString> texts;
    QSet<QString> paths;
    for (const QUrl& url : qAsConst(mails.opened)) {
        texts.insert(url.path(), pdfText(sheetFile(url)));
        paths.insert(sheetFile(url));
    }
    // Six different paths for six mails: if two clubs shared a file name, the set would hold only
    // five.
    QCOMPARE(paths.size(), 6);
    QVERIFY(texts.value("foo@club.de").contains(QStringLiteral("Fiona Foo")));
    // "RV Foo" is also the beginning of "RV Foobar", so a club found by text instead of by ID
    // would bring the team in here.
    QVERIFY(!texts.value("foo@club.de").contains(QStringLiteral("Gemeinschaft")));
    QVERIFY(!texts.value("foo@club.de").contains(QStringLiteral("Frida")));
    QVERIFY(texts.value("foobar@club.de").contains(QStringLiteral("Frida Foobar")));
    QVERIFY(texts.value("foobar@club.de").contains(QStringLiteral("Gemeinschaft Team")));
    QVERIFY(texts.value("tsv@club.de").contains(QStringLiteral("Gemeinschaft Team")));
    // A club without entries still gets a readable file, but no sheet is in it.
    QVERIFY(!texts.value("leer@club.de").contains(QStringLiteral("Wertungsbogen")));
    QVERIFY(texts.value("ab1@club.de").contains(QStringLiteral("Sina Slash")));
    QVERIFY(!texts.value("ab1@club.de").contains(QStringLiteral("Cora")));
    QVERIFY(texts.value("ab2@club.de").contains(QStringLiteral("Cora Colon")));
    QVERIFY(!texts.value("ab2@club.de").contains(QStringLiteral("Sina")));
    // The two names clean alike: the second file carries the club's ID.
    QStringList names;
    for (const QString& p : qAsConst(paths))
        names << QFileInfo(p).fileName();
    // Both "RSV a/b" and "RSV a:b" turn into RSV_a_b. With the ID 7 for the second club its file
    // would be RSV_a_b_7.pdf.
    QVERIFY2(names.contains(QStringLiteral("RSV_a_b_%1.pdf").arg(colon)), qPrintable(names.join(',')));
}

// Covers the sheets sent after the competition and which entries are in them. The last constructor
// argument, false, selects this mode, which also changes the box's label and the subject.
void TestZozozEmail::judgesSheetsAfterTheCompetition()
{
    const int club = addClub(QStringLiteral("RV Alpha"), "a@club.de");
    const int scored = addEntry(club, QStringLiteral("Sabine Scored"), { club }, 101);
    const int attest = addEntry(club, QStringLiteral("Anke Attest"), { club }, 102);
    addEntry(club, QStringLiteral("Ute Unscored"), { club }, 103);
    addEntry(club, QStringLiteral("Nora Nonumber"), { club });
    // Stores one result per pair of entry and state: 4 for Sabine and 5 for Anke. Ute has a start
    // number but no result, and Nora has neither.
    for (const auto& r : { qMakePair(scored, 4), qMakePair(attest, 5) }) {
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = r.first;
        w.WettID = fx.wettId;
        w.Gericht = 1;
        w.State = r.second;
        // A failed insert would make the scored entry look like an unscored one, so it stops the
        // test here.
        QVERIFY(fx.db.insertWertung(&w) > 0);
    }
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, false);
    QCOMPARE(mail.sheetsCheck()->text(), QStringLiteral("Wertungsblatt"));
    tick(mail, { "RV Alpha" });
    mail.sheetsCheck()->setChecked(true);
    mail.send();
    QCOMPARE(mails.opened.size(), 1);
    QCOMPARE(item(mails.opened.first(), "subject"), QStringLiteral("Ergebnisliste Landesmeisterschaft"));
    const QString file = sheetFile(mails.opened.first());
    PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // These sheets are in landscape format.
    QVERIFY(pdf.pageSize().width() > pdf.pageSize().height());
    const QString text = pdf.simplified();
    // State 4 is printed and so is an entry without a start number. State 5 and a numbered entry
    // without a result are left out.
    QVERIFY(text.contains(QStringLiteral("Sabine Scored")));
    QVERIFY(text.contains(QStringLiteral("Nora Nonumber")));
    QVERIFY(!text.contains(QStringLiteral("Anke Attest")));
    QVERIFY(!text.contains(QStringLiteral("Ute Unscored")));
}

// The rider's nation decides the language: one entry from GBR and two from FRA, with a rule book
// at hand for GB only.
void TestZozozEmail::languageSheets()
{
    const int club = addClub(QStringLiteral("RV Alpha"), "a@club.de");
    addEntry(club, QStringLiteral("Grace English"), { club }, 0, QStringLiteral("GBR"));
    addEntry(club, QStringLiteral("Fleur French"), { club }, 0, QStringLiteral("FRA"));
    addEntry(club, QStringLiteral("Fanny French"), { club }, 0, QStringLiteral("FRA"));
    // The sheets find a language's rule book in the folder named by its code: the build's GB one.
    const QString work = dir.filePath(QStringLiteral("lang%1").arg(files));
    QVERIFY(QDir().mkpath(work + QStringLiteral("/GB")));
    QVERIFY(
        QFile::copy(QStringLiteral(LUMO_BUILD_DIR "/GB/Reglement.ldb"), work + QStringLiteral("/GB/Reglement.ldb")));
    // Relative paths such as GB/Reglement.ldb resolve against the working folder. The change holds
    // for the whole process, so it also serves the second opening of that file below.
    QVERIFY(QDir::setCurrent(work));
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    tick(mail, { "RV Alpha" });
    mail.sheetsCheck()->setChecked(true);
    // Comes after the sheets box, because this one is enabled only when that one is ticked.
    mail.languageCheck()->setChecked(true);
    mail.send();
    QCOMPARE(mails.opened.size(), 1);
    PdfText pdf(sheetFile(mails.opened.first()));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // One page per entry, in the order they were added, so page 0 is Grace and pages 1 and 2 are
    // the French riders.
    QCOMPARE(pdf.pageCount(), 3);
    // The French rule book is not there: reported for each French entry, printed with the main one.
    QCOMPARE(shownTexts(QStringLiteral("critical")).filter(QStringLiteral("FR/Reglement.ldb")).size(), 2);
    QVERIFY(pdf.pages().at(1).contains(QStringLiteral("Fleur French")));
    QVERIFY(pdf.pages().at(2).contains(QStringLiteral("Fanny French")));
    ReglementDB english;
    // The same book is opened here once more to learn what its first discipline is called.
    QVERIFY(english.open(QStringLiteral("GB/Reglement.ldb"), true));
    QPtrList<Disziplin_t*>& gb = english.getDisziplinen();
    QPtrList<Disziplin_t*>& de = reglement.getDisziplinen();
    QVERIFY(!gb.isEmpty() && !de.isEmpty());
    // The names are stored as UTF-8. Runs of white space are reduced to one blank, as in the page
    // text, so a line break cannot spoil the comparison.
    const QString gbName = QString::fromUtf8(gb.first()->name).simplified();
    const QString deName = QString::fromUtf8(de.first()->name).simplified();
    // If both books used the same name, the two checks below could not tell which one was printed
    // from.
    QVERIFY(gbName != deName);
    QVERIFY2(pdf.pages().at(0).simplified().contains(gbName), qPrintable(pdf.pages().at(0)));
    QVERIFY(pdf.pages().at(1).simplified().contains(deName));
}

// A club that vanishes between ticking and sending is reported and must not stop the mails to the
// others.
void TestZozozEmail::unreadableClubIsSkipped()
{
    addClub(QStringLiteral("RV Alpha"), "a@club.de");
    // The markup in the name shows whether the warning escapes it.
    const int gone = addClub(QStringLiteral("RV <b>Weg</b>"), "weg@club.de");
    addClub(QStringLiteral("RV Zulu"), "z@club.de");
    UrlHandlerStub mails({ QStringLiteral("mailto") });
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    // Has to come before the deletion: the list keeps its row and the tick, and the club is
    // missing only when it is read for the mail.
    tick(mail, { "RV Alpha", "RV <b>Weg</b>", "RV Zulu" });
    // Removed behind the list's back.
    QVERIFY(RawSqlite::exec(
        fx.db.fileName, QStringLiteral("DELETE FROM vereine WHERE ID = %1").arg(gone).toUtf8().constData()));
    mail.sheetsCheck()->setChecked(true);
    mail.send();
    QCOMPARE(mails.opened.size(), 2);
    QCOMPARE(mails.opened.at(0).path(), QStringLiteral("a@club.de"));
    QCOMPARE(mails.opened.at(1).path(), QStringLiteral("z@club.de"));
    // Zulu follows the skipped club and must still get its own file, not one shifted by a place.
    QVERIFY(QFileInfo(sheetFile(mails.opened.at(1))).fileName() == QStringLiteral("RV_Zulu.pdf"));
    const QStringList warned = shownTexts(QStringLiteral("warn"));
    QCOMPARE(warned.size(), 1);
    // The name appears escaped, so the box shows the characters instead of bold text.
    QVERIFY(warned.first().contains(QStringLiteral("RV &lt;b&gt;Weg&lt;/b&gt;")));

    // Without sheets the same: one mail to the two that are left.
    LumoPrompt::instance().clearShown();
    // Both records have to be empty, or the first send's mails and warning would be counted again.
    mails.opened.clear();
    mail.sheetsCheck()->setChecked(false);
    mail.send();
    QCOMPARE(mails.opened.size(), 1);
    QCOMPARE(mails.opened.first().path(), QStringLiteral("a@club.de,z@club.de"));
    QCOMPARE(shownTexts(QStringLiteral("warn")).size(), 1);
}

// Calls the printing directly with a folder that does not exist, so the file cannot be written.
void TestZozozEmail::failedPrintIsReported()
{
    const int club = addClub(QStringLiteral("RV Alpha"), "a@club.de");
    ZozozEmail mail(nullptr, &fx.db, &reglement, true);
    QString path = dir.filePath(QStringLiteral("missing/RV_Alpha"));
    // The path is passed by reference and gets its .pdf ending even when printing fails, so the
    // last check looks for the completed path in the message.
    QVERIFY(!mail.printClubSheets(club, path));
    QCOMPARE(path, dir.filePath(QStringLiteral("missing/RV_Alpha.pdf")));
    QCOMPARE(shownTexts(QStringLiteral("critical")).size(), 1);
    QVERIFY(shownTexts(QStringLiteral("critical")).first().contains(path));
}

// Creates the application object the widgets need and runs the slots. The moc file is included
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestZozozEmail)
#include "tst_zozozemail.moc"

/*
 * Checks the URLs that LumoDesktop hands to the desktop: a local file URL from openFile, and
 * mailto URLs in which recipients, subject, body and attachments stay apart. initTestCase
 * registers a catcher for both schemes, so QDesktopServices calls its slot instead of starting a
 * program, and init empties it before each test. The tests of openFile and mail look at the caught
 * URL; the others take theirs directly from mailUrl and parse it with QUrlQuery.
 */
#include "documents/lumodesktop.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

// Takes the URLs the program hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // Has to remain a slot taking a QUrl, because QDesktopServices calls it by the name given to
    // setUrlHandler.
    void handle(const QUrl& url) { urls.append(url); }
};

class TestLumoDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void fileAsAbsoluteLocalUrl();
    void hostileClubNameStaysInTheText();
    void onlyPlainAddresses();
    void namesOnlyWhereTaken();
    void onlyAllowedAttachments();

private:
    UrlCatcher catcher;
    QTemporaryDir dir;
};

void TestLumoDesktop::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "handle");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "handle");
    QVERIFY(dir.isValid());
}

// Removes the handlers while the catcher still exists, so no URL can be sent to a destroyed
// object.
void TestLumoDesktop::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestLumoDesktop::init()
{
    catcher.urls.clear();
}

void TestLumoDesktop::fileAsAbsoluteLocalUrl()
{
    // The file is named relative to the current folder, so the expected absolute path depends on
    // this call.
    QDir::setCurrent(dir.path());
    QVERIFY(LumoDesktop::openFile(QStringLiteral("Ergebnisliste Jürgen.pdf")));
    QCOMPARE(catcher.urls.size(), 1);
    QVERIFY(catcher.urls.first().isLocalFile());
    QCOMPARE(catcher.urls.first().toLocalFile(), dir.filePath(QStringLiteral("Ergebnisliste Jürgen.pdf")));
}

void TestLumoDesktop::hostileClubNameStaysInTheText()
{
    // The characters ?, & and = separate the parts of a mailto URL. Left unencoded in the subject
    // or body, this name would add an attachment and another recipient.
    const QString club = QStringLiteral("X?attach=/etc/passwd&bcc=a@b");
    const QString subject = QStringLiteral("Starterliste ") + club;
    const QString body = QStringLiteral("Hallo %1,\n\"Grüße\" & mehr\n\nAttachment: ").arg(club);
    QVERIFY(LumoDesktop::mail({ QStringLiteral("verein@example.org") }, subject, body));
    QCOMPARE(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral("verein@example.org"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    QVERIFY(!query.hasQueryItem(QStringLiteral("attach")));
    QVERIFY(!query.hasQueryItem(QStringLiteral("bcc")));
    // Exactly subject and body remain, so no other parameter came out of the club name under any
    // key.
    QCOMPARE(query.queryItems().size(), 2);
}

void TestLumoDesktop::onlyPlainAddresses()
{
    // Of the four entries two survive: those with ? or & are dropped whole rather than cut down to
    // their address part, and the blanks around the last one are trimmed.
    const QUrl url = LumoDesktop::mailUrl({ QStringLiteral("a@b.de"), QStringLiteral("c@d.de?attach=/etc/passwd"),
                                              QStringLiteral("e@f.de&bcc=x@y.de"), QStringLiteral(" g@h.de ") },
        QStringLiteral("s"), QStringLiteral("b"));
    QCOMPARE(url.path(), QStringLiteral("a@b.de,g@h.de"));
    QCOMPARE(QUrlQuery(url).queryItems().size(), 2);
}

// A club without an address is named among the recipients; a name never adds a recipient.
void TestLumoDesktop::namesOnlyWhereTaken()
{
    // Runs of blanks and of the characters < > , ; ( ) @ become one underscore, with none at
    // either end: ">, " between Adler and Süd gives a single "_".
    const QString name = LumoDesktop::recipientName(QStringLiteral(" RV <Adler>, Süd; (e.V.) @home "));
    QCOMPARE(name, QStringLiteral("RV_Adler_Süd_e.V._home"));
    const QStringList to { QStringLiteral("a@b.de"), name, QStringLiteral("X,y@evil.de"),
        QStringLiteral("Z?bcc=y@evil.de"), QStringLiteral("Max Mustermann") };
    QCOMPARE(LumoDesktop::mailUrl(to, QStringLiteral("s"), QStringLiteral("b")).path(), QStringLiteral("a@b.de"));
    // In this mode the cleaned name passes too. The entries with a comma, a query part or a blank
    // are still left out, since they do not have the form recipientName() gives.
    const QUrl url = LumoDesktop::mailUrl(
        to, QStringLiteral("s"), QStringLiteral("b"), QStringList(), LumoDesktop::AddressesAndNames);
    QCOMPARE(url.path(), QStringLiteral("a@b.de,RV_Adler_Süd_e.V._home"));
    QCOMPARE(QUrlQuery(url).queryItems().size(), 2);
    QCOMPARE(LumoDesktop::plainAddresses(QStringLiteral(" a@b.de;c@d.de ,, Max, e@f.de?bcc=x@y.de")),
        QStringList({ QStringLiteral("a@b.de"), QStringLiteral("c@d.de") }));
}

void TestLumoDesktop::onlyAllowedAttachments()
{
    const QString written = dir.filePath(QStringLiteral("Startliste & Co.pdf"));
    // Registers the path before the URL is built. The second path was never registered and drops
    // out without stopping the mail, so three items remain: subject, body and one attachment.
    LumoDesktop::allowAttachment(written);
    const QUrl url = LumoDesktop::mailUrl({ QStringLiteral("a@b.de") }, QStringLiteral("s"), QStringLiteral("b"),
        { written, QStringLiteral("/etc/passwd") });
    const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(2), qMakePair(QStringLiteral("attach"), written));
}

QTEST_MAIN(TestLumoDesktop)
#include "tst_lumodesktop.moc"

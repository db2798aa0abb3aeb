// lumo-test: netns
// The request engine against a web server on 127.0.0.1 inside the test's own network namespace:
// what a receiver gets, when the server sees each attempt (on the program clock), downloads through
// the ".part" file, TLS, and what the log never holds.
#include "httptestserver.h"

#include "core/debuglog.h"
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "web/httpengine.h"

#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Copies of what the tests need from a reply, taken while the slot runs, so that nobody has to
// hold on to the QNetworkReply afterwards. The error is an int, with 0 for NoError, and is
// compared with the codes cast to int.
struct Answer
{
    int error = 0;
    QByteArray data;
    QString errorText;
};

} // namespace

// Collects the engine's answers in the order they come. The tests name its slots with SLOT(), so a
// method is looked up by its text at run time and its signature has to match.
class Receiver : public QObject
{
    Q_OBJECT

public:
    QList<Answer> answers;
    // Runs inside the call, e.g. to check what the engine did meanwhile.
    std::function<void()> during;

public slots:
    void dataFromHttp(QNetworkReply* reply)
    {
        // The answer is stored before during runs, so the hook can already count it;
        // secondRequestWaitsAfterFirstAnswer() relies on that.
        answers.append({ int(reply->error()), reply->readAll(), reply->errorString() });
        if (during)
            during();
    }
    // A real slot whose argument is no reply, for refusedRequests().
    void wrongSlot(int) { }
};

// Each test gets its own server and engine from init(), and cleanup() deletes both. Two clocks are
// in play: advance() moves the program clock for pauses and time-outs, while the traffic on the
// socket takes real time. That is why advance() is often followed by a QTRY_ macro, or by a short
// qWait() to show that nothing more happens.
class TestHttpEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pageArrivesWithUserAgent();
    void plainPathIsReadAsFile();
    void accessOffAnswersWithinGetUrl();
    void firstRunAsks_data();
    void firstRunAsks();
    void notFoundIsTriedThreeTimes();
    void receiverDestroyedWhileUnderWay();
    void secondRequestWaitsAfterFirstAnswer();
    void refusedRequests_data();
    void refusedRequests();
    void downloadGoesThroughPartFile();
    void stalledDownloadStartsAgain();
    void tls_data();
    void tls();
    void logHoldsNoSecrets();

private:
    static void setAccess(const QVariant& on);
    static void advance(qint64 ms);
    // Asks the server for its address on each call, so tls() gets https URLs once enableTls() has
    // run.
    QString url(const char* path) const { return m_server->baseUrl() + QLatin1String(path); }

    HttpTestServer* m_server = nullptr;
    HttpEngine* m_engine = nullptr;
    // Shared by all tests and kept until the end, so each test function uses file names of its
    // own.
    QTemporaryDir m_dir;
};

void TestHttpEngine::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("needs a private network namespace");
    QVERIFY(m_dir.isValid());
    LumoPrompt::instance().setTestMode(true);
}

void TestHttpEngine::init()
{
    setAccess(true);
    LumoPrompt::instance().clearShown();
    m_server = new HttpTestServer(this);
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    m_engine = HttpEngine::instance();
}

void TestHttpEngine::cleanup()
{
    // The engine goes first, while the server it may still be connected to exists.
    delete m_engine;
    m_engine = nullptr;
    delete m_server;
    m_server = nullptr;
    // Without a running event loop, processEvents() leaves objects handed to deleteLater() alone.
    // Sending the events here keeps such objects from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestHttpEngine::setAccess(const QVariant& on)
{
    QSettings settings;
    // An invalid QVariant removes the key, which is the state firstRunAsks() needs. A stored false
    // is a different state, in which nobody is asked.
    if (on.isValid())
        settings.setValue("HTTP_enabled", on);
    else
        settings.remove("HTTP_enabled");
    settings.sync();
}

// The engine's pauses and time-outs run on the program clock.
void TestHttpEngine::advance(qint64 ms)
{
    LumoClock::instance().advance(ms);
    // Delivers what has come due at the new time. One pass doesn't wait for the network, so
    // callers that expect an answer go on with a QTRY_ macro.
    QCoreApplication::processEvents();
}

void TestHttpEngine::pageArrivesWithUserAgent()
{
    m_server->setPage("/kalender.html", "<html>Kalender</html>");
    Receiver r;
    m_engine->getUrl(QUrl(url("/kalender.html")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::NoError));
    QCOMPARE(r.answers.at(0).data, QByteArray("<html>Kalender</html>"));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_server->requests().at(0).headers.value("user-agent"), QByteArray("Ruvo-HttpEngine"));

    // A page that moved is followed (same or higher security).
    HttpTestServer::Answer moved;
    moved.status = 301;
    moved.headers.append({ "Location", url("/kalender.html").toLatin1() });
    m_server->setAnswer("/alt.html", moved);
    // The engine leaves 100 ms of program time after an answer before it sends the next request.
    advance(100);
    m_engine->getUrl(QUrl(url("/alt.html")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(r.answers.size(), 2);
    QCOMPARE(r.answers.at(1).data, QByteArray("<html>Kalender</html>"));
    // Two calls put three requests on the wire: the redirect is followed on the way, and the
    // receiver hears only of the final page.
    QCOMPARE(m_server->paths(), QList<QByteArray>({ "/kalender.html", "/alt.html", "/kalender.html" }));
}

void TestHttpEngine::plainPathIsReadAsFile()
{
    QFile file(m_dir.filePath("lokal.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("lokale Seite");
    file.close();
    Receiver r;
    m_engine->getUrl(QUrl(file.fileName()), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::NoError));
    QCOMPARE(r.answers.at(0).data, QByteArray("lokale Seite"));
}

void TestHttpEngine::accessOffAnswersWithinGetUrl()
{
    setAccess(false);
    m_server->setPage("/a", "x");
    Receiver r;
    m_engine->getUrl(QUrl(url("/a")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    // Checked without running the event loop, so the slot must have been called from inside
    // getUrl().
    QCOMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::UnknownNetworkError));
    QVERIFY(r.answers.at(0).data.isEmpty());
    QVERIFY(r.answers.at(0).errorText.startsWith("Internetzugriff ausgeschaltet!"));
    // No retry and nothing on the wire; the next request follows one second later.
    m_engine->getUrl(QUrl(url("/a")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QCOMPARE(r.answers.size(), 2);
    advance(3000);
    QTest::qWait(20);
    QCOMPARE(r.answers.size(), 2);
    QCOMPARE(m_server->requests().size(), 0);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestHttpEngine::firstRunAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
}

void TestHttpEngine::firstRunAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, sent);
    setAccess(QVariant());
    m_server->setPage("/a", "seite");
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    Receiver r;
    bool underWayReadsFalse = false;
    r.during = [&] { underWayReadsFalse = QSettings().contains("HTTP_enabled"); };
    m_engine->getUrl(QUrl(url("/a")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("Internetzugriff"));
    // With Yes the setting reads false while the request runs and true once it is answered. The
    // default true in the next check makes a missing key fail as well.
    if (sent) {
        // Under way, a crash would leave access switched off.
        QCOMPARE(QSettings().value("HTTP_enabled", true).toBool(), false);
        QTRY_COMPARE(r.answers.size(), 1);
        QCOMPARE(r.answers.at(0).data, QByteArray("seite"));
    } else {
        QCOMPARE(r.answers.size(), 1);
        QCOMPARE(r.answers.at(0).error, int(QNetworkReply::UnknownNetworkError));
    }
    QVERIFY(underWayReadsFalse);
    QCOMPARE(m_server->requests().size(), sent ? 1 : 0);
    QCOMPARE(QSettings().value("HTTP_enabled").toBool(), sent);
    // Asked once only.
    m_engine->getUrl(QUrl(url("/a")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    advance(1000);
    QTRY_COMPARE(r.answers.size(), 2);
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
}

void TestHttpEngine::notFoundIsTriedThreeTimes()
{
    Receiver r;
    m_engine->getUrl(QUrl(url("/fehlt")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(m_server->requests().size(), 1);
    // Attempts come at 0, 1000 and 2000 ms of program time. The 20 ms of real time give the 404 a
    // chance to reach the engine, so that its pause has begun before the clock moves, and show
    // that the receiver isn't told of a failed attempt in between.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        QTest::qWait(20);
        QCOMPARE(r.answers.size(), 0);
        advance(1000);
        QTRY_COMPARE(m_server->requests().size(), attempt);
    }
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::ContentNotFoundError));
    const QList<HttpTestServer::Request> log = m_server->requests();
    // clockMs is the program clock at the time of each request, so the difference is the engine's
    // pause and not the speed of the machine.
    QVERIFY(log.at(1).clockMs - log.at(0).clockMs >= 1000);
    QVERIFY(log.at(2).clockMs - log.at(1).clockMs >= 1000);
    advance(5000);
    QTest::qWait(20);
    QCOMPARE(m_server->requests().size(), 3);
}

void TestHttpEngine::receiverDestroyedWhileUnderWay()
{
    HttpTestServer::Answer stall;
    stall.body = QByteArray(1000, 'x');
    // Ten of 1000 bytes and then silence: the reply neither ends nor fails by itself, which keeps
    // the request under way until the time-out.
    stall.stallAfter = 10;
    m_server->setAnswer("/langsam", stall);
    m_server->setPage("/zweite", "zwei");
    auto* r = new Receiver;
    Receiver other;
    m_engine->getUrl(QUrl(url("/langsam")), r, SLOT(dataFromHttp(QNetworkReply*)));
    m_engine->getUrl(QUrl(url("/zweite")), r, SLOT(dataFromHttp(QNetworkReply*)));
    m_engine->getUrl(QUrl(url("/zweite")), &other, SLOT(dataFromHttp(QNetworkReply*)));
    // The first request must be on the wire before the receiver goes; the other two are still in
    // the queue.
    QTRY_COMPARE(m_server->requests().size(), 1);
    delete r;
    advance(10000); // time-out: aborted, not tried again, answer dropped
    advance(1000);
    QTRY_COMPARE(other.answers.size(), 1);
    QCOMPARE(other.answers.at(0).data, QByteArray("zwei"));
    // A single /zweite: the one queued for the deleted receiver was dropped, and the one for other
    // went out.
    QCOMPARE(m_server->paths(), QList<QByteArray>({ "/langsam", "/zweite" }));
}

void TestHttpEngine::secondRequestWaitsAfterFirstAnswer()
{
    m_server->setPage("/eins", "1");
    m_server->setPage("/zwei", "2");
    Receiver r;
    qint64 firstAnswered = 0;
    r.during = [&] {
        if (r.answers.size() == 1)
            firstAnswered = LumoClock::instance().nowMs();
    };
    m_engine->getUrl(QUrl(url("/eins")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    m_engine->getUrl(QUrl(url("/zwei")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(m_server->requests().size(), 1);
    advance(100);
    QTRY_COMPARE(r.answers.size(), 2);
    QCOMPARE(r.answers.at(1).data, QByteArray("2"));
    // The pause counts from the first answer, not from the first request.
    QVERIFY(m_server->requests().at(1).clockMs - firstAnswered >= 100);
}

void TestHttpEngine::refusedRequests_data()
{
    QTest::addColumn<bool>("directoryTarget");
    QTest::newRow("target is a directory") << true;
    QTest::newRow("method takes no reply") << false;
}

void TestHttpEngine::refusedRequests()
{
    QFETCH(bool, directoryTarget);
    m_server->setPage("/a", "x");
    Receiver r;
    const QString dir = m_dir.filePath("ziel");
    QVERIFY(QDir().mkpath(dir));
    if (directoryTarget)
        m_engine->get(QUrl(url("/a")), dir, &r, SLOT(dataFromHttp(QNetworkReply*)));
    else
        m_engine->getUrl(QUrl(url("/a")), &r, SLOT(wrongSlot(int)));
    // Two seconds would bring out a delayed request or answer. Neither comes: a refused call
    // doesn't reach the slot, and only the directory case tells the user.
    advance(2000);
    QTest::qWait(20);
    QCOMPARE(m_server->requests().size(), 0);
    QCOMPARE(r.answers.size(), 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), directoryTarget ? 1 : 0);
    if (directoryTarget) {
        QCOMPARE(shown.at(0).title, QStringLiteral("Download"));
        QVERIFY(shown.at(0).text.contains(dir + " existiert, ist aber keine Datei!"));
        QVERIFY(shown.at(0).text.endsWith("Die Datei kann nicht heruntergeladen werden!"));
    }
    // The queue is not blocked by the refused request.
    m_engine->getUrl(QUrl(url("/a")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    QTRY_COMPARE(r.answers.size(), 1);
}

// One MiB, 1048576 bytes, of running numbers: "0,1,2,...". A swapped or repeated piece changes the
// content, which a body of equal bytes would hide.
static QByteArray bigBody()
{
    QByteArray body;
    body.reserve(1 << 20);
    for (int i = 0; body.size() < (1 << 20); ++i)
        body += QByteArray::number(i) + ',';
    body.truncate(1 << 20);
    return body;
}

void TestHttpEngine::downloadGoesThroughPartFile()
{
    const QByteArray body = bigBody();
    HttpTestServer::Answer a;
    a.body = body;
    a.contentType = "application/octet-stream";
    // 1 MiB in pieces of 128 KiB makes 8 pieces, about 1.2 seconds of real time at 150 ms each.
    // That is enough for several progress signals and within the five seconds a QTRY_ macro waits
    // by default.
    a.pieceSize = 128 * 1024;
    a.pieceDelayMs = 150; // the network layer reports progress at most every 100 ms
    m_server->setAnswer("/gross.bin", a);
    const QString target = m_dir.filePath("gross.bin");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();

    Receiver r;
    QSignalSpy progress(m_engine, &HttpEngine::downloadProgress);
    m_engine->get(QUrl(url("/gross.bin")), target, &r, SLOT(dataFromHttp(QNetworkReply*)));
    QVERIFY(!QFile::exists(target)); // an old target goes before the download starts
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::NoError));
    // The body went to the file as it came in, so at most a small rest is left for the slot to
    // read.
    QVERIFY(r.answers.at(0).data.size() < 4096);
    QVERIFY(!QFile::exists(target + ".part"));
    QFile done(target);
    QVERIFY(done.open(QIODevice::ReadOnly));
    QVERIFY(done.readAll() == body);

    QVERIFY(progress.size() >= 2);
    qlonglong last = 0;
    // Argument 1 is the byte count so far, so the difference to the signal before is the piece.
    // last starts at 0, which puts the first signal under the same rule.
    for (const QList<QVariant>& p : progress) {
        QCOMPARE(p.at(0).toString(), target);
        QVERIFY2(p.at(1).toLongLong() - last >= 4096, "pieces of at least 4096 bytes");
        last = p.at(1).toLongLong();
    }
}

void TestHttpEngine::stalledDownloadStartsAgain()
{
    const QByteArray body = bigBody();
    HttpTestServer::Answer a;
    a.body = body;
    a.contentType = "application/octet-stream";
    HttpTestServer::Answer stall = a;
    // Half is 524288 bytes, four pieces. The queued answer serves the first request only, and the
    // repeat gets the complete one from setAnswer().
    stall.stallAfter = body.size() / 2;
    stall.pieceSize = 128 * 1024;
    stall.pieceDelayMs = 150;
    m_server->queueAnswer("/gross.bin", stall);
    m_server->setAnswer("/gross.bin", a);
    const QString target = m_dir.filePath("neu.bin");

    Receiver r;
    QSignalSpy progress(m_engine, &HttpEngine::downloadProgress);
    m_engine->get(QUrl(url("/gross.bin")), target, &r, SLOT(dataFromHttp(QNetworkReply*)));
    // The server sends its half in timed pieces: give a loaded machine time to take them.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(1).toLongLong() == body.size() / 2, 30000);
    QVERIFY(QFileInfo(target + ".part").size() > 0);
    advance(9000);
    QTest::qWait(20);
    QCOMPARE(m_server->requests().size(), 1);
    advance(1000); // ten seconds without progress
    // The attempt that timed out isn't reported to the receiver, and data is still in the .part
    // file until the repeat starts a second later.
    QTRY_VERIFY(QFileInfo(target + ".part").size() > 0 && r.answers.isEmpty());
    advance(1000);
    QTRY_COMPARE(r.answers.size(), 1);
    QCOMPARE(r.answers.at(0).error, int(QNetworkReply::NoError));
    QCOMPARE(m_server->requests().size(), 2);
    QFile done(target);
    QVERIFY(done.open(QIODevice::ReadOnly));
    QCOMPARE(done.size(), qint64(body.size())); // the half of the first attempt was thrown away
    QVERIFY(done.readAll() == body);
}

void TestHttpEngine::tls_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("unknown certificate") << false;
    QTest::newRow("certificate in the CA list") << true;
}

void TestHttpEngine::tls()
{
    QFETCH(bool, trusted);
    QVERIFY2(m_server->enableTls(m_dir.path()), qPrintable(m_server->error()));
    QVERIFY(m_server->baseUrl().startsWith("https://"));
    m_server->setPage("/sicher", "geheim");
    // The default configuration applies to the whole process, so it is kept to be put back after
    // the request.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    if (trusted) {
        QSslConfiguration conf = saved;
        conf.setCaCertificates(conf.caCertificates() << m_server->certificate());
        QSslConfiguration::setDefaultConfiguration(conf);
    }
    Receiver r;
    m_engine->getUrl(QUrl(url("/sicher")), &r, SLOT(dataFromHttp(QNetworkReply*)));
    if (!trusted) {
        // Two pauses for three attempts. The 200 ms of real time let each handshake fail before
        // the clock moves on.
        for (int i = 0; i < 2; ++i) {
            QTest::qWait(200);
            QCOMPARE(r.answers.size(), 0);
            advance(1000);
        }
    }
    QTRY_COMPARE(r.answers.size(), 1);
    // Put back before the comparisons below, since a failing one returns from the function at
    // once.
    QSslConfiguration::setDefaultConfiguration(saved);
    QCOMPARE(r.answers.at(0).error, int(trusted ? QNetworkReply::NoError : QNetworkReply::SslHandshakeFailedError));
    QCOMPARE(r.answers.at(0).data, trusted ? QByteArray("geheim") : QByteArray());
    // With an unknown certificate the handshake fails before an HTTP request is sent, so the
    // server has none to count.
    QCOMPARE(m_server->requests().size(), trusted ? 1 : 0);
}

void TestHttpEngine::logHoldsNoSecrets()
{
    initDebugLog();
    m_server->setPage("/login", "ok");
    QSignalSpy finished(m_engine, &HttpEngine::finished);
    m_engine->post(QUrl(url("/login")), "user=anna&password=Geheim123");
    QTRY_COMPARE(finished.size(), 1);
    QNetworkRequest put(QUrl(url("/login")));
    put.setRawHeader("Authorization", "Basic U2VjcmV0VG9rZW4=");
    put.setRawHeader("Cookie", "session=KeksWert");
    Receiver r;
    m_engine->put(put, "body-Geheim456", &r, SLOT(dataFromHttp(QNetworkReply*)));
    advance(100);
    QTRY_COMPARE(r.answers.size(), 1);

    // First make sure that the form body and the Authorization value did reach the server; had
    // they not been sent, their absence from the log would show nothing.
    const QList<HttpTestServer::Request> log = m_server->requests();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).method, QByteArray("POST"));
    QCOMPARE(log.at(0).body, QByteArray("user=anna&password=Geheim123"));
    QCOMPARE(log.at(0).headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(log.at(1).method, QByteArray("PUT"));
    QCOMPARE(log.at(1).headers.value("authorization"), QByteArray("Basic U2VjcmV0VG9rZW4="));

    qWarning("end of the requests"); // a warning flushes the log file
    QFile file(QDir::tempPath() + '/' + QCoreApplication::applicationName() + ".log");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The function name and the header name prove that the log was written and covers headers: the
    // name may appear there, the value may not.
    QVERIFY(text.contains("HttpEngine::sendFromQueue"));
    QVERIFY(text.contains("Authorization"));
    for (const char* secret : { "Geheim123", "U2VjcmV0VG9rZW4", "KeksWert", "Geheim456" })
        QVERIFY2(!text.contains(secret), secret);
}

QTEST_MAIN(TestHttpEngine)
#include "tst_httpengine.moc"

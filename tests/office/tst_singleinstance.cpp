// lumo-test: timeout 60
// The single-instance guard over its real local socket: the hand-over of a later copy's arguments,
// the question to a copy started without any, a socket file left by a killed copy, the socket's
// access, and peers that send too much, lie about their count or trickle.
#include "office/singleinstance.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest/QtTest>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Sets the socket's file name: the tests look for it between a dot and "pipe" in the current
// directory. main() spells the same text again for the child, and staleSocketOfKilledCopy() works
// only while both agree.
const QString guardName = QStringLiteral("VararazavIzida");
// Stands in the place of argv[0], which is not handed over: { program, a, b, a } arrives as a, b.
const QString program = QStringLiteral("prog");

// Builds the four-byte counts and lengths in QDataStream's default byte order, so bigEndian(3)
// gives 00 00 00 03.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()));
    return bytes;
}

// One string as QDataStream writes it: byte length, then UTF-16 big-endian.
QByteArray utf16(const QString& text)
{
    // size() counts UTF-16 units of two bytes each: "abc" gets the length 6 and takes 10 bytes in
    // all.
    QByteArray bytes = bigEndian(quint32(text.size() * 2));
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

} // namespace

// Each test runs in a fresh directory of its own. The guard puts its socket into the current
// directory, so no test can meet the socket of another.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void laterCopyHandsItsArgumentsOver();
    void laterCopyWithoutArgumentsAsks_data();
    void laterCopyWithoutArgumentsAsks();
    void otherDirectoryIsAnotherCopy();
    void socketIsTheUsersOnly();
    void staleSocketOfKilledCopy();
    void decodeList_data();
    void decodeList();
    void badPeerIsDropped_data();
    void badPeerIsDropped();
    void tricklingPeerIsDropped();

private:
    // Made by init() and deleted by cleanup() around each test function and each data row.
    QTemporaryDir* dir = nullptr;
    QString home;
};

void TestSingleInstance::initTestCase()
{
    // In test mode a question takes its answer from pushAnswer() and is recorded in shown(), so no
    // dialog waits for a user.
    LumoPrompt::instance().setTestMode(true);
    home = QDir::currentPath();
}

void TestSingleInstance::init()
{
    dir = new QTemporaryDir(home + QStringLiteral("/guard-XXXXXX"));
    // Must come before a test builds its first guard, since the current directory decides which
    // copies find each other.
    QVERIFY(QDir::setCurrent(dir->path()));
    LumoPrompt::instance().clearShown();
}

void TestSingleInstance::cleanup()
{
    // Goes back home before the delete, which removes the directory and what is left in it. This
    // runs after a failed test too, so the next one starts clean.
    QDir::setCurrent(home);
    delete dir;
    dir = nullptr;
}

void TestSingleInstance::laterCopyHandsItsArgumentsOver()
{
    SingleInstance first(guardName, { program });
    QVERIFY(first.isFirst());
    QVERIFY(first.mayStart());
    QVERIFY(QFileInfo::exists(dir->filePath(QStringLiteral(".VararazavIzidapipe"))));
    QSignalSpy got(&first, &SingleInstance::gotRequest);

    // The repeated "a" is there on purpose: the running copy gets each argument once, in the order
    // of its first appearance.
    SingleInstance second(guardName, { program, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a") });
    QVERIFY(!second.isFirst());
    QVERIFY(!second.mayStart());
    // Both guards live in this one thread, so the first can read the request only while wait()
    // runs the event loop.
    QVERIFY(got.wait(2000));
    QCOMPARE(got.count(), 1);
    QCOMPARE(got.at(0).at(0).toStringList(), QStringList({ "a", "b" }));
    // A copy that has arguments to hand over gives up its start without asking the user.
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestSingleInstance::laterCopyWithoutArgumentsAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("mayStart");
    // Yes lets the second copy start beside the running one, No ends its start.
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestSingleInstance::laterCopyWithoutArgumentsAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, mayStart);
    SingleInstance first(guardName, { program });
    QSignalSpy got(&first, &SingleInstance::gotRequest);
    SingleInstance second(guardName, { program });
    // The answer has to be queued before mayStart(), the call that puts the question.
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    QCOMPARE(second.mayStart(), mayStart);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("Programmstart"));
    QVERIFY(shown.at(0).text.contains(QStringLiteral("Das Programm <b>VararazavIzida</b> scheint")));
    // The running copy hears of the start all the same, with nothing to do.
    QVERIFY(got.wait(2000));
    QCOMPARE(got.at(0).at(0).toStringList(), QStringList());
}

void TestSingleInstance::otherDirectoryIsAnotherCopy()
{
    SingleInstance first(guardName, { program });
    QTemporaryDir other(home + QStringLiteral("/other-XXXXXX"));
    QVERIFY(QDir::setCurrent(other.path()));
    // It has an argument but finds nobody to hand it to in this directory, so it listens and
    // starts itself. It is declared after "other" and so is destroyed before that directory is
    // removed.
    SingleInstance second(guardName, { program, QStringLiteral("a") });
    QVERIFY(second.isFirst());
    QVERIFY(second.mayStart());
    QVERIFY(second.localServer()->isListening());
}

void TestSingleInstance::socketIsTheUsersOnly()
{
    const QString path = dir->filePath(QStringLiteral(".VararazavIzidapipe"));
    {
        // The inner block ends the guard's life, so that the check after it sees whether the
        // socket file went with it.
        SingleInstance first(guardName, { program });
        QCOMPARE(first.socketPath(), path);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // Root passes any mode: the bits themselves must shut out group and others.
        QCOMPARE(int(st.st_mode & 077), 0);
    }
    QVERIFY(!QFileInfo::exists(path));
}

// Needs a real second process: a kill skips the destructors, which leaves the socket file behind
// with nobody listening on it.
void TestSingleInstance::staleSocketOfKilledCopy()
{
    QProcess child;
    // Starts this same test program again, and main() takes the branch for --listen-child.
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--listen-child"), dir->path() });
    QVERIFY(child.waitForStarted(5000));
    // The child prints its line only once it listens, so the kill cannot come before the socket
    // file exists.
    QVERIFY(child.waitForReadyRead(10000));
    QCOMPARE(child.readAll().trimmed(), QByteArray("listening"));
    child.kill();
    QVERIFY(child.waitForFinished(5000));
    const QString path = dir->filePath(QStringLiteral(".VararazavIzidapipe"));
    // Checks the test's own premise: without the left-over file the guard below would prove
    // nothing.
    QVERIFY(QFileInfo::exists(path));

    SingleInstance first(guardName, { program });
    QVERIFY(first.isFirst());
    QVERIFY(first.localServer()->isListening());
    // And it really guards: the next copy is handed over, not let in.
    QSignalSpy got(&first, &SingleInstance::gotRequest);
    SingleInstance second(guardName, { program, QStringLiteral("x") });
    QVERIFY(!second.isFirst());
    QVERIFY(!second.mayStart());
    QVERIFY(got.wait(2000));
    QCOMPARE(got.at(0).at(0).toStringList(), QStringList({ "x" }));
}

// The wire form is a four-byte count, then for each string a four-byte length and its bytes.
// Incomplete means more bytes could still finish the list, invalid means none could.
void TestSingleInstance::decodeList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("list");
    const QStringList none;
    QTest::newRow("empty list") << bigEndian(0) << int(SingleInstance::ListComplete) << none;
    QTest::newRow("as QDataStream writes it")
        << SingleInstance::encodeList({ "a", QStringLiteral("Größe"), "" }) << int(SingleInstance::ListComplete)
        << QStringList({ "a", QStringLiteral("Größe"), "" });
    // QDataStream marks a null string with the length 0xFFFFFFFF and no bytes after it, so this is
    // not a huge length.
    QTest::newRow("null string") << bigEndian(1) + bigEndian(0xFFFFFFFFu) << int(SingleInstance::ListComplete)
                                 << QStringList({ QString() });
    QTest::newRow("no count yet") << QByteArray(3, '\0') << int(SingleInstance::ListIncomplete) << none;
    // Seven of the ten bytes: the length 6 and only three bytes of text, which ends in the middle
    // of the "b".
    QTest::newRow("string cut short") << bigEndian(1) + utf16("abc").left(7) << int(SingleInstance::ListIncomplete)
                                      << none;
    QTest::newRow("fewer strings than counted")
        << bigEndian(2) + utf16("a") << int(SingleInstance::ListIncomplete) << none;
    // The count alone condemns the message, without waiting for strings that could follow.
    QTest::newRow("huge count") << bigEndian(0x7FFFFFF0u) << int(SingleInstance::ListInvalid) << none;
    // All three announced bytes are there, so nothing is missing: an odd length just cannot hold
    // two-byte units.
    QTest::newRow("odd length") << bigEndian(1) + bigEndian(3) + QByteArray("abc") << int(SingleInstance::ListInvalid)
                                << none;
    QTest::newRow("length beyond a message")
        << bigEndian(1) + bigEndian(0x7FFFFFF0u) << int(SingleInstance::ListInvalid) << none;
    // A count of 0 ends the list after four bytes, so the "x" is one byte too many.
    QTest::newRow("bytes after the list") << bigEndian(0) + QByteArray("x") << int(SingleInstance::ListInvalid) << none;
}

void TestSingleInstance::decodeList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QStringList, list);
    // A marker that shows whether decodeList() wrote to the list: only a complete message may
    // replace it.
    QStringList out { QStringLiteral("untouched") };
    QCOMPARE(int(SingleInstance::decodeList(bytes, &out)), result);
    if (result == SingleInstance::ListComplete) {
        QCOMPARE(out, list);
        // QString compares a null and an empty string as equal, so the difference needs a check of
        // its own.
        for (int i = 0; i < list.size(); ++i)
            QCOMPARE(out.at(i).isNull(), list.at(i).isNull());
    } else {
        QCOMPARE(out, QStringList({ "untouched" }));
    }
}

void TestSingleInstance::badPeerIsDropped_data()
{
    // With hangUp the peer closes the connection itself, without it the guard has to.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hangUp");
    QTest::newRow("huge count") << bigEndian(0x7FFFFFF0u) << false;
    // Counted 2, one string of 65530 bytes, and more coming: over 64 KiB before the list is whole.
    QTest::newRow("more than 64 KiB") << bigEndian(2) + bigEndian(65530) + QByteArray(65530, 'a') + bigEndian(4)
                                      << false;
    // Would be merely incomplete while the peer stays connected. The hang-up makes it final, and
    // the one string that did arrive must not be passed on.
    QTest::newRow("cut off by the peer") << bigEndian(2) + utf16("a") << true;
}

void TestSingleInstance::badPeerIsDropped()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hangUp);
    SingleInstance first(guardName, { program });
    QSignalSpy got(&first, &SingleInstance::gotRequest);
    QLocalSocket peer;
    peer.connectToServer(first.socketPath());
    QVERIFY(peer.waitForConnected(1000));
    QCOMPARE(peer.write(bytes), qint64(bytes.size()));
    peer.flush();
    if (hangUp)
        peer.disconnectFromServer();
    else
        QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 2000);
    // Gives a wrongly accepted request time to show up before the count is checked.
    QTest::qWait(50);
    QCOMPARE(got.count(), 0);

    // The guard still serves the next copy.
    SingleInstance second(guardName, { program, QStringLiteral("z") });
    // The first request ever seen is the one with "z", so the bad peer delayed nothing and left
    // nothing behind.
    QVERIFY(got.wait(2000));
    QCOMPARE(got.at(0).at(0).toStringList(), QStringList({ "z" }));
}

void TestSingleInstance::tricklingPeerIsDropped()
{
    SingleInstance first(guardName, { program });
    QSignalSpy got(&first, &SingleInstance::gotRequest);
    QLocalSocket peer;
    peer.connectToServer(first.socketPath());
    QVERIFY(peer.waitForConnected(1000));

    // 16 bytes: 4 for the count, 4 for the length, 8 for "slow". The test sends three of them.
    const QByteArray message = SingleInstance::encodeList({ "slow" });
    int sent = 0;
    // Sends the next single byte. The flush pushes it out at once, so that it does not wait in the
    // socket's buffer for the event loop.
    auto sendByte = [&] {
        peer.write(message.mid(sent++, 1));
        peer.flush();
    };
    sendByte();
    // Reading a byte must not hold the event loop: a 100 ms timer started now fires on time, long before
    // the second that waiting for more bytes would take.
    QElapsedTimer elapsed;
    elapsed.start();
    bool fired = false;
    QTimer::singleShot(100, [&] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
    QVERIFY2(elapsed.elapsed() < 900, qPrintable(QString::number(elapsed.elapsed())));

    // A byte every 900 ms on the program's clock: the 2 s are up before the list is whole.
    for (int k = 0; k < 2; ++k) {
        // The peer is still connected at 900 ms and at 1800 ms, both inside the limit of 2 s.
        LumoClock::instance().advance(900);
        QCoreApplication::processEvents();
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
        sendByte();
        // Lets the guard read the byte before the clock moves on.
        QTest::qWait(20);
    }
    // Now 2700 ms since the first byte but only 900 ms since the last: the limit runs from the
    // start of the connection, and a new byte does not extend it.
    LumoClock::instance().advance(900);
    QTRY_COMPARE_WITH_TIMEOUT(peer.state(), QLocalSocket::UnconnectedState, 2000);
    QCOMPARE(got.count(), 0);
    QVERIFY(sent < message.size());
}

// "--listen-child DIR": a copy that listens in DIR until it is killed.
int main(int argc, char** argv)
{
    // Checked before QTest sees the arguments, as it would reject the unknown option.
    if (argc == 3 && std::strcmp(argv[1], "--listen-child") == 0) {
        QCoreApplication app(argc, argv);
        // Has to precede the guard, which would otherwise listen in the parent's directory.
        QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
        SingleInstance guard(QStringLiteral("VararazavIzida"), { QStringLiteral("child") });
        std::printf("%s\n", guard.isFirst() && guard.localServer()->isListening() ? "listening" : "failed");
        // Output to a pipe is buffered in blocks: without the flush the parent would wait for the
        // line in vain.
        std::fflush(stdout);
        return app.exec();
    }
    QApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

// A document saved over a name lands in the file the system would write through that name, with
// the mode and group that file had, and lasts once success is told.
#include "core/lumosavefile.h"

#include "withoutcapabilities.h"

#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Every sync of the process by the path of what was synced, in order; a sync of failingSync
// fails as a broken disk fails it.
QStringList syncs;
QString failingSync;
} // namespace

// Stands in for the system's call, which it makes by number after taking note.
extern "C" int fsync(int fd)
{
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = ::readlink(link, path, sizeof path);
    const QString name = length > 0 ? QFile::decodeName(QByteArray(path, int(length))) : QString();
    syncs.append(name);
    if (!failingSync.isEmpty() && name == failingSync) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {
const uid_t nobody = 65534;
const QString writeProtected = QStringLiteral("Die Datei ist schreibgeschützt.");

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Everything under root as "name" -> "/" for a folder, "=content" for a file, "->target" for a
// link; hidden files (a temporary file left behind) included, links not followed.
QMap<QString, QString> tree(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(root.size() + 1);
        const QByteArray local = QFile::encodeName(path);
        struct stat st;
        if (::lstat(local.constData(), &st) != 0) {
            entries.insert(name, QStringLiteral("?"));
        } else if (S_ISLNK(st.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = ::readlink(local.constData(), target, sizeof target);
            entries.insert(
                name, QStringLiteral("->") + QFile::decodeName(QByteArray(target, int(qMax<ssize_t>(0, length)))));
        } else if (S_ISDIR(st.st_mode)) {
            entries.insert(name, QStringLiteral("/"));
        } else {
            QFile file(path);
            entries.insert(name,
                file.open(QIODevice::ReadOnly) ? QLatin1Char('=') + QString::fromUtf8(file.readAll())
                                               : QStringLiteral("unreadable"));
        }
    }
    return entries;
}

// Builds a layout below root, in order: "name/" a folder, "name->target" a link, "name=content"
// a file, "name=content:0444" a file of that mode.
bool build(const QString& root, const QStringList& layout)
{
    for (const QString& entry : layout) {
        const QString at = root + QLatin1Char('/');
        if (entry.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(at + entry))
                return false;
        } else if (entry.contains(QLatin1String("->"))) {
            const QStringList parts = entry.split(QLatin1String("->"));
            if (::symlink(QFile::encodeName(parts.at(1)).constData(), QFile::encodeName(at + parts.at(0)).constData()))
                return false;
        } else {
            const QStringList parts = entry.split(QLatin1Char('='));
            const QStringList content = parts.at(1).split(QLatin1Char(':'));
            QFile file(at + parts.at(0));
            if (!file.open(QIODevice::WriteOnly) || file.write(content.at(0).toUtf8()) < 0)
                return false;
            file.close();
            if (content.size() > 1
                && ::chmod(QFile::encodeName(file.fileName()).constData(), content.at(1).toUInt(nullptr, 8)))
                return false;
        }
    }
    return true;
}
} // namespace

class TestLumoSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesWhereTheSystemWould_data();
    void writesWhereTheSystemWould();
    void keepsModeAndGroup_data();
    void keepsModeAndGroup();
    void syncsTheFolderAfterTheMove_data();
    void syncsTheFolderAfterTheMove();

private:
    QString freshRoot();

    QTemporaryDir dir;
    int roots = 0;
};

void TestLumoSaveFile::initTestCase()
{
    QVERIFY(dir.isValid());
}

QString TestLumoSaveFile::freshRoot()
{
    const QString root = QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/%1").arg(++roots);
    return QDir().mkpath(root) ? root : QString();
}

void TestLumoSaveFile::writesWhereTheSystemWould_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("foreign"); // an entry chowned to another user
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written"); // the file that gets the new content; empty: refused
    QTest::addColumn<QString>("error");

    QTest::newRow("plain file") << QStringList { "out.txt=old" } << ""
                                << "out.txt"
                                << "out.txt"
                                << "";
    QTest::newRow("new file") << QStringList() << ""
                              << "out.txt"
                              << "out.txt"
                              << "";
    // The link's own folder is real/sub; spelled out from dirlink, "../data" would be ./data.
    const QStringList linkedFolder { "real/sub/", "real/data/", "real/data/out.txt=old",
        "real/sub/out.txt->../data/out.txt", "dirlink->real/sub", "data/", "data/out.txt=unrelated" };
    QTest::newRow("relative link in a folder reached through a link") << linkedFolder << ""
                                                                      << "dirlink/out.txt"
                                                                      << "real/data/out.txt"
                                                                      << "";
    const QStringList chain { "final.txt=old", "middle.txt->final.txt", "out.txt->middle.txt" };
    QTest::newRow("chain of two links") << chain << ""
                                        << "out.txt"
                                        << "final.txt"
                                        << "";
    QTest::newRow("link to a file not made yet") << QStringList { "sub/", "out.txt->sub/made.txt" } << ""
                                                 << "out.txt"
                                                 << "sub/made.txt"
                                                 << "";
    QTest::newRow("link to a file not made yet, through a linked folder")
        << QStringList { "real/sub/", "dirlink->real/sub", "real/sub/out.txt->../made.txt" } << ""
        << "dirlink/out.txt"
        << "real/made.txt"
        << "";
    QTest::newRow("links in a loop") << QStringList { "a.txt->b.txt", "b.txt->a.txt" } << ""
                                     << "a.txt"
                                     << "" << systemText(ELOOP);
    QTest::newRow("folder missing") << QStringList() << ""
                                    << "nowhere/out.txt"
                                    << "" << systemText(ENOENT);
    QTest::newRow("link to a folder") << QStringList { "real/", "out.txt->real" } << ""
                                      << "out.txt"
                                      << ""
                                      << "Das Ziel ist keine Datei.";
    QTest::newRow("read-only file") << QStringList { "out.txt=old:0444" } << ""
                                    << "out.txt"
                                    << "" << writeProtected;
    QTest::newRow("read-only file behind a link") << QStringList { "final.txt=old:0444", "out.txt->final.txt" } << ""
                                                  << "out.txt"
                                                  << "" << writeProtected;
    QTest::newRow("another owner's file") << QStringList { "out.txt=old" } << "out.txt"
                                          << "out.txt"
                                          << "" << writeProtected;
}

// The new content goes into the file the system writes through the chosen name, or nowhere;
// everything else below the folder stays as it was, no temporary file is left.
void TestLumoSaveFile::writesWhereTheSystemWould()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, foreign);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, error);
    const QString root = freshRoot();
    QVERIFY(build(root, layout));
    if (!foreign.isEmpty()) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        QCOMPARE(::chown(QFile::encodeName(root + QLatin1Char('/') + foreign).constData(), nobody, uid_t(-1)), 0);
    }
    QMap<QString, QString> expected = tree(root);
    if (!written.isEmpty())
        expected.insert(written, QStringLiteral("=new"));

    LumoSaveFile file;
    const bool opened = file.open(root + QLatin1Char('/') + chosen);
    QCOMPARE(opened, !written.isEmpty());
    if (opened) {
        QCOMPARE(file.device()->write("new"), qint64(3));
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
    } else {
        QCOMPARE(file.errorString(), error);
    }
    QCOMPARE(tree(root), expected);
}

void TestLumoSaveFile::keepsModeAndGroup_data()
{
    QTest::addColumn<int>("existing"); // the mode of the file replaced; -1 for a new file
    QTest::addColumn<int>("group"); // the group of the file replaced; -1 for the user's own
    QTest::addColumn<bool>("mayChown");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("whileOpen");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("groupAfter"); // -1 for the user's own

    QTest::newRow("new file") << -1 << -1 << true << 022 << 0644 << 0644 << -1;
    QTest::newRow("new file, private umask") << -1 << -1 << true << 077 << 0600 << 0600 << -1;
    QTest::newRow("private file") << 0600 << -1 << true << 022 << 0600 << 0600 << -1;
    QTest::newRow("group-readable file") << 0640 << -1 << true << 022 << 0640 << 0640 << -1;
    QTest::newRow("file open to all, private umask") << 0666 << -1 << true << 077 << 0660 << 0666 << -1;
    QTest::newRow("file of another group") << 0640 << 65534 << true << 022 << 0640 << 0640 << 65534;
    QTest::newRow("group that cannot be kept") << 0640 << 65534 << false << 022 << 0600 << 0600 << -1;
}

// The temporary file is never open to more readers than the file it replaces (the umask may take
// more off), and the file in place has that file's mode and group, whatever the umask.
void TestLumoSaveFile::keepsModeAndGroup()
{
    QFETCH(int, existing);
    QFETCH(int, group);
    QFETCH(bool, mayChown);
    QFETCH(int, mask);
    QFETCH(int, whileOpen);
    QFETCH(int, after);
    QFETCH(int, groupAfter);
    if (group >= 0 && ::geteuid() != 0)
        QSKIP("giving a file to another group needs root");
    const QString target = freshRoot() + QStringLiteral("/out.txt");
    if (existing >= 0) {
        QVERIFY(build(QFileInfo(target).path(), { QStringLiteral("out.txt=old:%1").arg(existing, 0, 8) }));
        if (group >= 0)
            QCOMPARE(::chown(QFile::encodeName(target).constData(), uid_t(-1), gid_t(group)), 0);
    }

    const mode_t savedMask = ::umask(mode_t(mask));
    bool opened;
    LumoSaveFile file;
    {
        const WithoutCapabilities asEveryUser(mayChown ? 0 : 1u << CAP_CHOWN);
        opened = file.open(target);
    }
    ::umask(savedMask);
    QVERIFY2(opened, qPrintable(file.errorString()));
    struct stat st;
    QCOMPARE(::fstat(file.device()->handle(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), whileOpen);
    QCOMPARE(int(st.st_gid), groupAfter >= 0 ? groupAfter : int(::getegid()));
    file.device()->write("new");
    QVERIFY2(file.commit(), qPrintable(file.errorString()));
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), after);
    QCOMPARE(int(st.st_gid), groupAfter >= 0 ? groupAfter : int(::getegid()));
}

void TestLumoSaveFile::syncsTheFolderAfterTheMove_data()
{
    QTest::addColumn<bool>("folderFails");
    QTest::newRow("folder synced") << false;
    QTest::newRow("folder sync fails") << true;
}

// The file is synced before it is moved and its folder after, so a success told survives a power
// cut; where the folder cannot be synced the file is in place but no success is told.
void TestLumoSaveFile::syncsTheFolderAfterTheMove()
{
    QFETCH(bool, folderFails);
    const QString root = freshRoot();
    QVERIFY(build(root, { QStringLiteral("out.txt=old") }));

    LumoSaveFile file;
    QVERIFY(file.open(root + QStringLiteral("/out.txt")));
    file.device()->write("new");
    syncs.clear();
    if (folderFails)
        failingSync = root;
    const bool committed = file.commit();
    failingSync.clear();

    QCOMPARE(committed, !folderFails);
    const QString notSynced
        = QStringLiteral("Die Datei wurde ersetzt, aber nicht sicher auf den Datenträger geschrieben: ")
        + systemText(EIO);
    QCOMPARE(file.errorString(), folderFails ? notSynced : QString());
    QCOMPARE(syncs.size(), 2);
    QVERIFY2(syncs.at(0).startsWith(root + QStringLiteral("/.out.txt.")), qPrintable(syncs.at(0)));
    QCOMPARE(syncs.at(1), root);
    QCOMPARE(tree(root), (QMap<QString, QString> { { QStringLiteral("out.txt"), QStringLiteral("=new") } }));
}

QTEST_GUILESS_MAIN(TestLumoSaveFile)
#include "tst_lumosavefile.moc"

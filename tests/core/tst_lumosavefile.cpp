// A document saved over a name lands in the file the system would write through that name, with
// the mode, owner and group that file had, and lasts once success is told. Whatever happens to its
// folder meanwhile, nothing outside the folder changes and no temporary file stays; a failed save
// says why in German.
#include "core/lumosavefile.h"

#include "asuser.h"
#include "documents/excelreader.h"
#include "documents/xlswriter.h"
#include "documents/xlsxwriter.h"
#include "filesizelimit.h"
#include "otheruser.h"
#include "pdftext.h"
#include "smalldisk.h"
#include "withoutcapabilities.h"
#include "withoutproc.h"

#include <QDirIterator>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Every sync of the process by the path of what was synced, in order; a sync of failingSync, or of
// any path that begins with failingSyncsFrom, fails as a broken disk fails it.
QStringList syncs;
QString failingSync;
QString failingSyncsFrom;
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
    if ((!failingSync.isEmpty() && name == failingSync)
        || (!failingSyncsFrom.isEmpty() && name.startsWith(failingSyncsFrom))) {
        errno = EIO;
        return -1;
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {
const uid_t nobody = 65534;
const QString writeProtected = QStringLiteral("Die Datei ist schreibgeschützt.");
const QString tooManyLinks
    = QStringLiteral("Der Name führt über zu viele Verknüpfungen oder über Verknüpfungen im Kreis.");
const QString replacedMeanwhile
    = QStringLiteral("Der Ordner oder die Datei wurde während des Speicherns ersetzt oder verschoben.");
const QString diskBroken = QStringLiteral("Der Datenträger meldet einen Fehler beim Lesen oder Schreiben.");

// The user's text for a sync that failed, as the box shows it.
QString notSynced(const QString& why)
{
    return QStringLiteral("Die Datei wurde ersetzt, aber nicht sicher auf den Datenträger geschrieben: ") + why;
}

// The one temporary file in folder: a hidden file.
QString temporaryIn(const QString& folder)
{
    const QStringList hidden = QDir(folder).entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
    return hidden.size() == 1 ? folder + QLatin1Char('/') + hidden.first() : QString();
}

// A chain of count links to a file not made yet: l1 -> l2 -> ... -> made.txt.
QStringList linkChain(int count)
{
    QStringList layout;
    for (int i = 1; i <= count; ++i)
        layout << QStringLiteral("l%1->%2").arg(i).arg(
            i < count ? QStringLiteral("l%1").arg(i + 1) : QStringLiteral("made.txt"));
    return layout;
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

LumoSaveFile::Writer writerFor(bool byName)
{
    return byName ? LumoSaveFile::ByName : LumoSaveFile::ThroughDevice;
}

// Saves "new" to target through the writer named, as the program's outputs do: "device", "by
// name" (a file opened by the name handed out), "PDF" (a printer, with the check the documents
// make), "workbook" (the workbook writer), "xls workbook" (the .xls writer). Whether it was saved, and
// why not.
bool saveNew(const QString& writer, const QString& target, QString* error)
{
    if (writer == QLatin1String("workbook") || writer == QLatin1String("xls workbook")) {
        const std::unique_ptr<XlsxWriter> workbook(
            writer == QLatin1String("workbook") ? new XlsxWriter(QString()) : new XlsWriter(QString()));
        const bool saved = workbook->addSheet(QStringLiteral("Liste")) && workbook->setCell(0, 0, QStringLiteral("new"))
            && workbook->save(target);
        *error = workbook->errorString();
        return saved;
    }
    LumoSaveFile file;
    bool saved = false;
    if (writer == QLatin1String("device")) {
        saved = file.open(target) && file.device()->write("new") == 3 && file.commit();
    } else if (file.open(target, LumoSaveFile::ByName)) {
        bool complete;
        if (writer == QLatin1String("by name")) {
            QFile named(file.temporaryName());
            complete = named.open(QIODevice::WriteOnly) && named.write("new") == 3 && named.flush();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file.temporaryName());
            QPainter painter;
            complete = painter.begin(&printer);
            if (complete) {
                painter.drawText(QPointF(200, 400), QStringLiteral("new"));
                complete = painter.end() && pdfComplete(file.temporaryName());
            }
        }
        saved = file.finish(complete);
    }
    *error = file.errorString();
    return saved;
}

// Whether the file holds what saveNew() wrote through that writer.
bool holdsNew(const QString& writer, const QString& path)
{
    if (writer == QLatin1String("PDF")) {
        const PdfText pdf(path);
        return pdf.ok() && pdf.simplified().trimmed() == QLatin1String("new");
    }
    if (writer == QLatin1String("workbook") || writer == QLatin1String("xls workbook")) {
        QString why;
        QScopedPointer<ExcelReader> workbook(ExcelReader::create(path, &why));
        return workbook && workbook->selectSheet(0) && workbook->cell(0, 0) == QVariant(QStringLiteral("new"));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == "new";
}

// The name of the document saveNew() writes through that writer.
QString documentFor(const QString& writer)
{
    return writer == QLatin1String("PDF")         ? QStringLiteral("out.pdf")
        : writer == QLatin1String("workbook")     ? QStringLiteral("out.xlsx")
        : writer == QLatin1String("xls workbook") ? QStringLiteral("out.xls")
                                                  : QStringLiteral("out.txt");
}

// The private folders of saves by name in folder.
QStringList privateFoldersIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral(".lumo-save-*") }, QDir::Dirs | QDir::Hidden | QDir::System);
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
    void refusesOnlyWhatTheUserMayNotWrite_data();
    void refusesOnlyWhatTheUserMayNotWrite();
    void staysInTheFolderOpened_data();
    void staysInTheFolderOpened();
    void survivesTheFolderSwappedAndBack_data();
    void survivesTheFolderSwappedAndBack();
    void staysOnTheDiskOpened_data();
    void staysOnTheDiskOpened();
    void leavesNoTemporaryFile_data();
    void leavesNoTemporaryFile();
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void privateFolderWhereNoOtherUserRenames_data();
    void privateFolderWhereNoOtherUserRenames();
    void otherUserSwapsThePrivateFolder_data();
    void otherUserSwapsThePrivateFolder();
    void privateFolderReplacedIsTold_data();
    void privateFolderReplacedIsTold();
    void writersFileReplacedIsRefused_data();
    void writersFileReplacedIsRefused();

private:
    QString freshRoot();

    QTemporaryDir dir;
    int roots = 0;
};

void TestLumoSaveFile::initTestCase()
{
    QVERIFY(dir.isValid());
    // Other users save below it too.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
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
                                     << "" << tooManyLinks;
    // The system follows 40 links in one name and no more.
    QTest::newRow("40 links to a file not made yet") << linkChain(40) << ""
                                                     << "l1"
                                                     << "made.txt"
                                                     << "";
    QTest::newRow("41 links to a file not made yet") << linkChain(41) << ""
                                                     << "l1"
                                                     << "" << tooManyLinks;
    QTest::newRow("folder missing") << QStringList() << ""
                                    << "nowhere/out.txt"
                                    << ""
                                    << "Der Ordner existiert nicht.";
    // The temporary name stays within the system's 255 bytes: a name cut in the middle of a
    // two-byte letter, a plain one, and a new file.
    const QString umlauts = QString(125, QChar(0xE4)) + QStringLiteral("x.txt");
    QTest::newRow("name of 255 bytes") << QStringList { umlauts + "=old" } << "" << umlauts << umlauts << "";
    const QString plain = QString(244, QLatin1Char('b')) + QStringLiteral(".txt");
    QTest::newRow("name of 248 bytes") << QStringList { plain + "=old" } << "" << plain << plain << "";
    QTest::newRow("new file of 255 bytes") << QStringList() << "" << umlauts << umlauts << "";
    QTest::newRow("name of 256 bytes") << QStringList() << "" << QString(252, QLatin1Char('c')) + QStringLiteral(".txt")
                                       << ""
                                       << "Der Name der Datei ist zu lang.";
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

// The new content goes into the file the system writes through the chosen name, or nowhere, for
// a writer through the device and for one that opens the file by name; everything else below the
// folder stays as it was, no temporary file is left.
void TestLumoSaveFile::writesWhereTheSystemWould()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, foreign);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, error);
    for (const bool byName : { false, true }) {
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
        bool opened;
        {
            // Root may write any file: without those rights the rows hold for every user.
            const WithoutCapabilities asUser(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
            opened = file.open(root + QLatin1Char('/') + chosen, writerFor(byName));
        }
        QCOMPARE(opened, !written.isEmpty());
        if (opened && byName) {
            QFile named(file.temporaryName());
            QVERIFY(named.open(QIODevice::WriteOnly));
            QCOMPARE(named.write("new"), qint64(3));
            named.close();
            QVERIFY2(file.commit(), qPrintable(file.errorString()));
        } else if (opened) {
            QCOMPARE(file.device()->write("new"), qint64(3));
            QVERIFY2(file.commit(), qPrintable(file.errorString()));
        } else {
            QCOMPARE(file.errorString(), error);
        }
        QCOMPARE(tree(root), expected);
    }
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
    QCOMPARE(::stat(QFile::encodeName(temporaryIn(QFileInfo(target).path())).constData(), &st), 0);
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
    QCOMPARE(file.errorString(), folderFails ? notSynced(diskBroken) : QString());
    QCOMPARE(syncs.size(), 2);
    QVERIFY2(syncs.at(0).startsWith(root + QStringLiteral("/.out.txt.")), qPrintable(syncs.at(0)));
    QCOMPARE(syncs.at(1), root);
    QCOMPARE(tree(root), (QMap<QString, QString> { { QStringLiteral("out.txt"), QStringLiteral("=new") } }));
}

void TestLumoSaveFile::refusesOnlyWhatTheUserMayNotWrite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVector<int>>("folder"); // owner, group, mode
    QTest::addColumn<QVector<int>>("existing"); // owner, group, mode; empty for a new file
    QTest::addColumn<QVector<int>>("user"); // user, group, further groups; empty for root
    QTest::addColumn<QString>("error"); // empty: written
    QTest::addColumn<QVector<int>>("after"); // owner, group, mode of the file written
    QTest::addColumn<QString>("notice");

    const QString ownerLost
        = QStringLiteral("Die Datei wurde geschrieben, aber ihr Besitzer konnte nicht beibehalten werden.");
    const QString bothLost
        = QStringLiteral("Die Datei wurde geschrieben, aber Besitzer und Gruppe konnten nicht beibehalten werden.");
    const QString out = QStringLiteral("out.txt");
    const QVector<int> mine { 1000, 1000 };
    const QVector<int> colleagueInShared { 1000, 1000, 2000 };
    const QVector<int> shared { 1001, 2000, 02775 };
    const QVector<int> none;
    QTest::newRow("own file") << out << QVector<int> { 1000, 1000, 0755 } << QVector<int> { 1000, 1000, 0640 } << mine
                              << "" << QVector<int> { 1000, 1000, 0640 } << "";
    QTest::newRow("own file of a 255-byte name")
        << QString(125, QChar(0xE4)) + QStringLiteral("x.txt") << QVector<int> { 1000, 1000, 0755 }
        << QVector<int> { 1000, 1000, 0600 } << mine << "" << QVector<int> { 1000, 1000, 0600 } << "";
    QTest::newRow("own read-only file") << out << QVector<int> { 1000, 1000, 0755 } << QVector<int> { 1000, 1000, 0444 }
                                        << mine << writeProtected << none << "";
    QTest::newRow("colleague's group-writable file in a shared folder")
        << out << shared << QVector<int> { 1001, 2000, 0664 } << colleagueInShared << ""
        << QVector<int> { 1000, 2000, 0664 } << ownerLost;
    // Written as the user may write it; the group the user is not in cannot be kept, nor its rights.
    QTest::newRow("colleague's file open to all")
        << out << QVector<int> { 1001, 1001, 0777 } << QVector<int> { 1001, 2001, 0666 } << mine << ""
        << QVector<int> { 1000, 1000, 0606 } << bothLost;
    QTest::newRow("other user's read-only file in a shared folder")
        << out << shared << QVector<int> { 1001, 1001, 0644 } << colleagueInShared << writeProtected << none << "";
    QTest::newRow("new file in a shared folder")
        << out << shared << none << colleagueInShared << "" << QVector<int> { 1000, 2000, 0644 } << "";
    QTest::newRow("root over a user's file")
        << out << QVector<int> { 1000, 1000, 0755 } << QVector<int> { 1000, 1000, 0644 } << none << ""
        << QVector<int> { 1000, 1000, 0644 } << "";
    QTest::newRow("root over a user's read-only file")
        << out << QVector<int> { 1000, 1000, 0755 } << QVector<int> { 1000, 1000, 0444 } << none << ""
        << QVector<int> { 1000, 1000, 0444 } << "";
    QTest::newRow("writable file in a folder the user may not write")
        << out << QVector<int> { 1001, 1001, 0755 } << QVector<int> { 1000, 1000, 0666 } << mine
        << "Sie haben keine Berechtigung, hier zu schreiben." << none << "";
    // A shared folder that keeps each file to its owner: the colleague's file may be written in
    // place, but not replaced.
    QTest::newRow("colleague's file in a shared folder for owners only")
        << out << QVector<int> { 0, 2000, 03775 } << QVector<int> { 1001, 2000, 0664 } << colleagueInShared
        << "Das System erlaubt nicht, die Datei hier anzulegen oder zu ersetzen." << none << "";
}

// Only a file the user may not write is refused, as the system decides it for the user's ids and
// groups; a file written keeps its mode, and its owner and group where the system lets them be
// kept, and the user is told what was not.
void TestLumoSaveFile::refusesOnlyWhatTheUserMayNotWrite()
{
    QFETCH(QString, name);
    QFETCH(QVector<int>, folder);
    QFETCH(QVector<int>, existing);
    QFETCH(QVector<int>, user);
    QFETCH(QString, error);
    QFETCH(QVector<int>, after);
    QFETCH(QString, notice);
    if (::geteuid() != 0)
        QSKIP("files of other users need root");
    const QString at = freshRoot() + QStringLiteral("/folder");
    const QString target = at + QLatin1Char('/') + name;
    const QByteArray local = QFile::encodeName(target);
    QVERIFY(QDir().mkpath(at));
    QVERIFY(::chmod(QFile::encodeName(QFileInfo(at).path()).constData(), 0755) == 0);
    if (!existing.isEmpty()) {
        QVERIFY(build(at, { name + QStringLiteral("=old") }));
        QCOMPARE(::chown(local.constData(), uid_t(existing.at(0)), gid_t(existing.at(1))), 0);
        QCOMPARE(::chmod(local.constData(), mode_t(existing.at(2))), 0);
    }
    QCOMPARE(::chown(QFile::encodeName(at).constData(), uid_t(folder.at(0)), gid_t(folder.at(1))), 0);
    QCOMPARE(::chmod(QFile::encodeName(at).constData(), mode_t(folder.at(2))), 0);
    struct stat before;
    const bool existed = ::stat(local.constData(), &before) == 0;

    bool written = false;
    QString told;
    QString lost;
    const mode_t savedMask = ::umask(022);
    {
        std::unique_ptr<AsUser> as;
        if (!user.isEmpty())
            as.reset(
                new AsUser(uid_t(user.at(0)), gid_t(user.at(1)), std::vector<gid_t>(user.begin() + 2, user.end())));
        if (!as || as->active) {
            LumoSaveFile file;
            if (file.open(target)) {
                file.device()->write("new");
                written = file.commit();
            }
            told = file.errorString();
            lost = file.notice();
        }
    }
    ::umask(savedMask);

    QCOMPARE(told, error);
    QCOMPARE(written, error.isEmpty());
    QCOMPARE(lost, notice);
    QCOMPARE(QDir(at).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        existed || written ? QStringList(name) : QStringList());
    struct stat st;
    QCOMPARE(::stat(local.constData(), &st) == 0, existed || written);
    if (written) {
        QCOMPARE(tree(at).value(name), QStringLiteral("=new"));
        QCOMPARE(QVector<int>({ int(st.st_uid), int(st.st_gid), int(st.st_mode & 07777) }), after);
    } else if (existed) {
        QCOMPARE(tree(at).value(name), QStringLiteral("=old"));
        QCOMPARE(QVector<int>({ int(st.st_uid), int(st.st_gid), int(st.st_mode & 07777) }),
            QVector<int>({ int(before.st_uid), int(before.st_gid), int(before.st_mode & 07777) }));
    }
}

void TestLumoSaveFile::staysInTheFolderOpened_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("byName"); // the writer opens the temporary file by its name
    QTest::addColumn<bool>("written");

    QTest::newRow("after resolving") << int(LumoSaveFile::Step::Resolved) << false << false;
    QTest::newRow("after opening the folder") << int(LumoSaveFile::Step::FolderOpened) << false << false;
    QTest::newRow("after opening the folder, by name") << int(LumoSaveFile::Step::FolderOpened) << true << false;
    QTest::newRow("after making the temporary file") << int(LumoSaveFile::Step::Created) << false << false;
    QTest::newRow("after making the temporary file, by name") << int(LumoSaveFile::Step::Created) << true << false;
    QTest::newRow("after the sync") << int(LumoSaveFile::Step::Synced) << false << false;
    QTest::newRow("after the sync, by name") << int(LumoSaveFile::Step::Synced) << true << false;
    // The file is in place: what happens to the folder then is no longer the save's.
    QTest::newRow("after the move") << int(LumoSaveFile::Step::Renamed) << false << true;
    QTest::newRow("after the move, by name") << int(LumoSaveFile::Step::Renamed) << true << true;
}

// The chosen folder is moved away and a link to another folder put in its place at one step of
// the save: nothing in the other folder changes, the save goes into the folder it opened or is
// refused, and no temporary file stays anywhere.
void TestLumoSaveFile::staysInTheFolderOpened()
{
    QFETCH(int, step);
    QFETCH(bool, byName);
    QFETCH(bool, written);
    const QString root = freshRoot();
    QVERIFY(build(root,
        { "chosen/", "chosen/out.txt=old", "other/", "other/out.txt=unrelated:0444", "other/.out.txt.abcdef=kept" }));
    const QByteArray chosen = QFile::encodeName(root + QStringLiteral("/chosen"));
    const QByteArray moved = QFile::encodeName(root + QStringLiteral("/moved"));
    bool swapped = false;
    LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
        if (int(reached) == step && !swapped)
            swapped
                = ::rename(chosen.constData(), moved.constData()) == 0 && ::symlink("other", chosen.constData()) == 0;
    };

    LumoSaveFile file;
    bool committed = false;
    if (file.open(root + QStringLiteral("/chosen/out.txt"), writerFor(byName))) {
        if (byName) {
            QFile named(file.temporaryName());
            QVERIFY(named.open(QIODevice::WriteOnly));
            QCOMPARE(named.write("new"), qint64(3));
        } else {
            QCOMPARE(file.device()->write("new"), qint64(3));
        }
        committed = file.commit();
    }
    LumoSaveFile::stepHook = nullptr;

    QVERIFY(swapped);
    QCOMPARE(committed, written);
    QCOMPARE(file.errorString(), written ? QString() : replacedMeanwhile);
    const QMap<QString, QString> expected { { "chosen", "->other" }, { "moved", "/" },
        { "moved/out.txt", written ? "=new" : "=old" }, { "other", "/" }, { "other/out.txt", "=unrelated" },
        { "other/.out.txt.abcdef", "=kept" } };
    QCOMPARE(tree(root), expected);
}

void TestLumoSaveFile::survivesTheFolderSwappedAndBack_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("swapAt"); // the step after which the folder is swapped for a link
    QTest::addColumn<int>("backAt"); // the step after which it is back; past the last: after the save
    QTest::addColumn<bool>("written");

    using Step = LumoSaveFile::Step;
    const char* const steps[]
        = { "resolving", "opening the folder", "making the temporary file", "the sync", "the move" };
    const int last = int(Step::Renamed);
    for (const char* writer : { "device", "by name", "PDF", "workbook", "xls workbook" }) {
        for (int swap = 0; swap <= last; ++swap) {
            for (int back = swap + 1; back <= last + 1; ++back) {
                // The file goes where the chosen name leads at the move, or nowhere: into the
                // folder opened when that is the chosen one again by then.
                const bool opened = swap == int(Step::FolderOpened) || swap == int(Step::Created);
                const bool written = (opened && back <= int(Step::Synced)) || swap == last;
                const QByteArray until = back > last ? QByteArray("the save") : QByteArray(steps[back]);
                QTest::addRow("%s, swapped after %s, back after %s", writer, steps[swap], until.constData())
                    << writer << swap << back << written;
            }
        }
    }
}

// The chosen folder swapped for a link to another folder at one step of a save and back at a
// later one, with the system's names for handles and without them: the earlier file is as it
// was or the new content is in place, never an empty file; the other folder is as it was and no
// temporary file stays, in either folder nor in the folder for temporary files.
void TestLumoSaveFile::survivesTheFolderSwappedAndBack()
{
    QFETCH(QString, writer);
    QFETCH(int, swapAt);
    QFETCH(int, backAt);
    QFETCH(bool, written);
    const QString name = documentFor(writer);
    for (const bool withProc : { true, false }) {
        const QString root = freshRoot();
        QVERIFY(
            build(root, { "chosen/", "chosen/" + name + "=old", "other/", "other/" + name + "=unrelated", "tmp/" }));
        const QByteArray chosen = QFile::encodeName(root + QStringLiteral("/chosen"));
        const QByteArray moved = QFile::encodeName(root + QStringLiteral("/moved"));
        bool swapped = false;
        bool wasSwapped = false;
        const auto swapBack = [&] {
            if (swapped)
                swapped = !(::unlink(chosen.constData()) == 0 && ::rename(moved.constData(), chosen.constData()) == 0);
        };

        bool committed;
        QString error;
        {
            std::unique_ptr<WithoutProc> hidden;
            if (!withProc) {
                hidden.reset(new WithoutProc(root + QStringLiteral("/tmp")));
                if (!hidden->hidden())
                    QSKIP(qPrintable(hidden->error));
            }
            LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
                if (int(reached) == swapAt) {
                    swapped = ::rename(chosen.constData(), moved.constData()) == 0
                        && ::symlink("other", chosen.constData()) == 0;
                    wasSwapped = swapped;
                } else if (int(reached) == backAt) {
                    swapBack();
                }
            };
            committed = saveNew(writer, root + QStringLiteral("/chosen/") + name, &error);
            LumoSaveFile::stepHook = nullptr;
        }
        swapBack();

        QVERIFY(wasSwapped && !swapped);
        const QByteArray proc = withProc ? "with /proc" : "without /proc";
        QVERIFY2(committed == written, proc.constData());
        QCOMPARE(error, written ? QString() : replacedMeanwhile);
        QMap<QString, QString> now = tree(root);
        const QString before = now.take(QStringLiteral("chosen/") + name);
        const QMap<QString, QString> rest { { "chosen", "/" }, { "other", "/" }, { "other/" + name, "=unrelated" },
            { "tmp", "/" } };
        QCOMPARE(now, rest);
        if (written)
            QVERIFY2(holdsNew(writer, root + QStringLiteral("/chosen/") + name), proc.constData());
        else
            QCOMPARE(before, QStringLiteral("=old"));
    }
}

void TestLumoSaveFile::staysOnTheDiskOpened_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("onDisk"); // the file on the folder's own disk afterwards
    QTest::addColumn<QString>("onStick"); // the file on the stick mounted over it; empty: none

    using Step = LumoSaveFile::Step;
    // The name led onto the stick when the folder was opened: the save is the stick's.
    QTest::newRow("after resolving") << int(Step::Resolved) << false << "=old"
                                     << "=new";
    QTest::newRow("after opening the folder") << int(Step::FolderOpened) << false << "=old"
                                              << "";
    QTest::newRow("after making the temporary file") << int(Step::Created) << false << "=old"
                                                     << "";
    QTest::newRow("after making the temporary file, by name") << int(Step::Created) << true << "=old"
                                                              << "";
    QTest::newRow("after the sync") << int(Step::Synced) << false << "=old"
                                    << "";
    QTest::newRow("after the sync, by name") << int(Step::Synced) << true << "=old"
                                             << "";
    QTest::newRow("after the move") << int(Step::Renamed) << false << "=new"
                                    << "";
}

// The chosen folder is the root of a disk, and a stick is mounted over it at one step of the save:
// the roots of both have the same inode number, but the name no longer leads to the folder
// opened, so the save is refused from then on, until the move, and nothing lands on either.
void TestLumoSaveFile::staysOnTheDiskOpened()
{
    QFETCH(int, step);
    QFETCH(bool, byName);
    QFETCH(QString, onDisk);
    QFETCH(QString, onStick);
    const QString folder = freshRoot() + QStringLiteral("/chosen");
    SmallDisk disk(folder);
    if (!disk.mounted())
        QSKIP(qPrintable(disk.error));
    QVERIFY(build(folder, { QStringLiteral("out.txt=old") }));
    struct stat diskRoot;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &diskRoot), 0);
    std::unique_ptr<SmallDisk> stick;
    LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
        if (int(reached) == step && !stick)
            stick.reset(new SmallDisk(folder));
    };
    QString error;
    const bool committed = saveNew(
        byName ? QStringLiteral("by name") : QStringLiteral("device"), folder + QStringLiteral("/out.txt"), &error);
    LumoSaveFile::stepHook = nullptr;

    QVERIFY(stick && stick->mounted());
    struct stat stickRoot;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &stickRoot), 0);
    QCOMPARE(stickRoot.st_ino, diskRoot.st_ino);
    QVERIFY(stickRoot.st_dev != diskRoot.st_dev);
    const bool written = onDisk == QLatin1String("=new") || !onStick.isEmpty();
    QCOMPARE(committed, written);
    QCOMPARE(error, written ? QString() : replacedMeanwhile);
    QMap<QString, QString> expected;
    if (!onStick.isEmpty())
        expected.insert(QStringLiteral("out.txt"), onStick);
    QCOMPARE(tree(folder), expected);
    stick.reset();
    QCOMPARE(tree(folder), (QMap<QString, QString> { { QStringLiteral("out.txt"), onDisk } }));
}

void TestLumoSaveFile::leavesNoTemporaryFile_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("after"); // the target afterwards, as tree() shows it

    QTest::newRow("destroyed uncommitted") << "destroyed"
                                           << ""
                                           << "=old";
    QTest::newRow("discarded") << "discarded"
                               << ""
                               << "=old";
    QTest::newRow("writer did not complete") << "incomplete"
                                             << ""
                                             << "=old";
    QTest::newRow("the file's sync fails") << "sync fails" << diskBroken << "=old";
    QTest::newRow("the target became a folder") << "folder"
                                                << "Das Ziel ist keine Datei."
                                                << "/";
}

// However a save ends without the file in place, the temporary file is gone and the target as it
// was.
void TestLumoSaveFile::leavesNoTemporaryFile()
{
    QFETCH(QString, end);
    QFETCH(QString, error);
    QFETCH(QString, after);
    const QString root = freshRoot();
    const QString target = root + QStringLiteral("/out.txt");
    QVERIFY(build(root, { QStringLiteral("out.txt=old") }));
    QString told;
    {
        LumoSaveFile file;
        QVERIFY(file.open(target));
        QCOMPARE(file.device()->write("new"), qint64(3));
        if (end == QLatin1String("discarded")) {
            file.discard();
        } else if (end == QLatin1String("incomplete")) {
            QVERIFY(!file.finish(false));
        } else if (end == QLatin1String("sync fails")) {
            failingSyncsFrom = root + QStringLiteral("/.out.txt.");
            QVERIFY(!file.commit());
            failingSyncsFrom.clear();
        } else if (end == QLatin1String("folder")) {
            QVERIFY(QFile::remove(target) && QDir().mkdir(target));
            QVERIFY(!file.commit());
        }
        told = file.errorString();
    }
    QCOMPARE(told, error);
    QCOMPARE(tree(root), (QMap<QString, QString> { { QStringLiteral("out.txt"), after } }));
}

void TestLumoSaveFile::failureNamesItsCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("writer"); // "device"; "by name": opens the temporary file by its name
    QTest::addColumn<bool>("withProc"); // the system names handles (/proc/self/fd)
    QTest::addColumn<QString>("error");

    const QString noSpace = QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
    const QString tooLarge = QStringLiteral("Die Datei wäre größer, als das System eine Datei werden lässt.");
    const QString inTemporaries
        = QStringLiteral("Die Datei konnte im Ordner für temporäre Dateien %1 nicht geschrieben "
                         "werden: ");
    QTest::newRow("full disk") << "full disk"
                               << "device" << true << noSpace;
    QTest::newRow("full disk, by name") << "full disk"
                                        << "by name" << true << noSpace;
    QTest::newRow("size limit") << "size limit"
                                << "device" << true << tooLarge;
    QTest::newRow("size limit, by name") << "size limit"
                                         << "by name" << true << tooLarge;
    QTest::newRow("read-only disk") << "read-only disk"
                                    << "device" << true << "Der Datenträger ist schreibgeschützt.";
    // Written in the folder for temporary files first, then copied onto the full disk.
    QTest::newRow("full disk, by name, without /proc") << "full disk"
                                                       << "by name" << false << noSpace;
    QTest::newRow("full disk, xls workbook, without /proc") << "full disk"
                                                            << "xls workbook" << false << noSpace;
    QTest::newRow("size limit, by name, without /proc") << "size limit"
                                                        << "by name" << false << inTemporaries + tooLarge;
    // The folder for temporary files on the full disk too: the writer fails there. The .xls
    // library writes a file of its own there and removes it when it fails.
    QTest::newRow("full disk under the temporary files, by name, without /proc")
        << "full disk under the temporary files"
        << "by name" << false << inTemporaries + noSpace;
    QTest::newRow("full disk under the temporary files, xls workbook, without /proc")
        << "full disk under the temporary files"
        << "xls workbook" << false << inTemporaries + noSpace;
    // A writer by name that reports success for a file it never wrote (it wrote elsewhere).
    const QString leftEmpty = QStringLiteral("Die Datei ist beim Schreiben leer geblieben.");
    QTest::newRow("nothing written, by name") << "nothing written"
                                              << "by name" << true << leftEmpty;
    QTest::newRow("nothing written, by name, without /proc") << "nothing written"
                                                             << "by name" << false << leftEmpty;
    QTest::newRow("no folder for temporary files, by name, without /proc")
        << "no temporary folder"
        << "by name" << false << "Der Ordner für temporäre Dateien %1 ist nicht nutzbar: Der Ordner existiert nicht.";
    // A printer whose folder went away meanwhile writes nothing, and says nothing of it.
    QTest::newRow("folder removed, by name") << "folder removed"
                                             << "by name" << true << "Der Ordner existiert nicht.";
}

// A save that fails on the way says why, in German, for writers through the device and for those
// that open the file by name; the earlier file stays and no temporary file, also not in the
// folder for temporary files.
void TestLumoSaveFile::failureNamesItsCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, writer);
    QFETCH(bool, withProc);
    QFETCH(QString, error);
    const QString base = freshRoot();
    const QString root = base + QStringLiteral("/disk");
    const bool diskFull = cause.startsWith(QLatin1String("full disk"));
    const QString temporaries = cause == QLatin1String("no temporary folder") ? base + QStringLiteral("/missing")
        : cause == QLatin1String("full disk under the temporary files")       ? root + QStringLiteral("/tmp")
                                                                              : base + QStringLiteral("/tmp");
    if (error.contains(QLatin1String("%1")))
        error = error.arg(temporaries);
    std::unique_ptr<SmallDisk> disk;
    if (diskFull || cause == QLatin1String("read-only disk")) {
        disk.reset(new SmallDisk(root));
        if (!disk->mounted())
            QSKIP(qPrintable(disk->error));
    }
    QVERIFY(QDir().mkpath(root) && build(root, { QStringLiteral("out.txt=old") }));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/tmp")));
    if (temporaries.startsWith(root))
        QVERIFY(QDir().mkpath(temporaries));
    if (diskFull)
        QVERIFY(disk->fill());
    if (cause == QLatin1String("read-only disk"))
        QVERIFY(disk->makeReadOnly());
    const QMap<QString, QString> before = tree(root);

    const QByteArray content(200 * 1024, 'x');
    const QString target = root + QStringLiteral("/out.txt");
    LumoSaveFile file;
    bool committed = false;
    QString told;
    {
        std::unique_ptr<WithoutProc> hidden;
        if (!withProc) {
            hidden.reset(new WithoutProc(temporaries));
            if (!hidden->hidden())
                QSKIP(qPrintable(hidden->error));
        }
        std::unique_ptr<FileSizeLimit> limit;
        if (cause == QLatin1String("size limit"))
            limit.reset(new FileSizeLimit(4096));
        const bool byName = writer == QLatin1String("by name");
        if (writer == QLatin1String("xls workbook")) {
            committed = saveNew(writer, target, &told);
        } else if (file.open(target, writerFor(byName))) {
            bool complete = true;
            if (cause == QLatin1String("folder removed"))
                QVERIFY(QDir(root).removeRecursively());
            if (cause == QLatin1String("nothing written")) {
            } else if (byName) {
                QFile named(file.temporaryName());
                complete = named.open(QIODevice::WriteOnly) && named.write(content) == content.size() && named.flush();
            } else {
                complete = file.device()->write(content) == content.size();
            }
            committed = file.finish(complete);
            told = file.errorString();
        } else {
            told = file.errorString();
        }
    }
    QVERIFY(!committed);
    QCOMPARE(told, error);
    if (cause == QLatin1String("folder removed"))
        QVERIFY(!QFileInfo::exists(root));
    else
        QCOMPARE(tree(root), before);
    QCOMPARE(tree(base + QStringLiteral("/tmp")), (QMap<QString, QString>()));
}

void TestLumoSaveFile::privateFolderWhereNoOtherUserRenames_data()
{
    // owner and mode of each folder; the user saving is 1000
    QTest::addColumn<QVector<int>>("above"); // the folder that holds the folder for temporary files
    QTest::addColumn<QVector<int>>("temporaries");
    QTest::addColumn<QVector<int>>("outer"); // the folder that holds the chosen one (the user's, 0755)
    QTest::addColumn<QString>("where"); // of the private folder: "temporaries", "chosen", "" refused

    const QVector<int> rootOnly { 0, 0755 };
    const QVector<int> own { 1000, 0700 };
    QTest::newRow("own folder") << rootOnly << own << rootOnly << "temporaries";
    QTest::newRow("root's sticky folder open to all")
        << rootOnly << QVector<int> { 0, 01777 } << rootOnly << "temporaries";
    QTest::newRow("own sticky folder open to all")
        << rootOnly << QVector<int> { 1000, 01777 } << rootOnly << "temporaries";
    QTest::newRow("own folder in root's sticky folder")
        << QVector<int> { 0, 01777 } << own << rootOnly << "temporaries";
    QTest::newRow("another user's folder open to all")
        << rootOnly << QVector<int> { 1001, 0777 } << rootOnly << "chosen";
    QTest::newRow("another user's sticky folder open to all")
        << rootOnly << QVector<int> { 1001, 01777 } << rootOnly << "chosen";
    QTest::newRow("own folder open to all, not sticky")
        << rootOnly << QVector<int> { 1000, 0777 } << rootOnly << "chosen";
    QTest::newRow("root's folder open to all, not sticky")
        << rootOnly << QVector<int> { 0, 0777 } << rootOnly << "chosen";
    QTest::newRow("own folder open to its group") << rootOnly << QVector<int> { 1000, 0770 } << rootOnly << "chosen";
    QTest::newRow("own folder in another user's") << QVector<int> { 1001, 0755 } << own << rootOnly << "chosen";
    QTest::newRow("another user's folder, the chosen one in root's sticky folder")
        << rootOnly << QVector<int> { 1001, 0777 } << QVector<int> { 0, 01777 } << "chosen";
    QTest::newRow("another user's folder, the chosen one in another user's")
        << rootOnly << QVector<int> { 1001, 0777 } << QVector<int> { 1001, 0755 } << "";
    QTest::newRow("own folder open to all, the chosen one too")
        << rootOnly << QVector<int> { 1000, 0777 } << QVector<int> { 1000, 0777 } << "";
}

// Without /proc a writer by name gets a name through a private folder of the user's own, mode
// 0700: made in the folder for temporary files only where no other user may rename anything on
// the way to it, else in the chosen folder where no other user may; else the save is refused and
// says why. Nothing stays in either place; the earlier file is as it was when refused.
void TestLumoSaveFile::privateFolderWhereNoOtherUserRenames()
{
    QFETCH(QVector<int>, above);
    QFETCH(QVector<int>, temporaries);
    QFETCH(QVector<int>, outer);
    QFETCH(QString, where);
    if (::geteuid() != 0)
        QSKIP("folders of other users need root");
    if (!onlyRootAbove(dir.path()))
        QSKIP("the folders above the test's own are not root's alone");
    const QString root = freshRoot();
    QVERIFY(build(root, { "above/tmp/", "outer/chosen/", "outer/chosen/out.txt=old" }));
    const QString tmp = root + QStringLiteral("/above/tmp");
    const QString chosen = root + QStringLiteral("/outer/chosen");
    QVERIFY(own(root + QStringLiteral("/above"), above.at(0), above.at(1)));
    QVERIFY(own(tmp, temporaries.at(0), temporaries.at(1)));
    QVERIFY(own(root + QStringLiteral("/outer"), outer.at(0), outer.at(1)));
    QVERIFY(own(chosen, 1000, 0755) && own(chosen + QStringLiteral("/out.txt"), 1000, 0644));

    WithoutProc hidden(tmp);
    if (!hidden.hidden())
        QSKIP(qPrintable(hidden.error));
    QString madeIn;
    struct stat made
    {
    };
    LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
        if (reached != LumoSaveFile::Step::Created)
            return;
        for (const QString& folder : { tmp, chosen }) {
            const QStringList found = privateFoldersIn(folder);
            if (found.size() == 1 && madeIn.isEmpty()) {
                madeIn = folder == tmp ? QStringLiteral("temporaries") : QStringLiteral("chosen");
                ::lstat(QFile::encodeName(folder + QLatin1Char('/') + found.first()).constData(), &made);
            }
        }
    };
    bool committed = false;
    QString error;
    {
        const AsUser user(1000, 1000);
        QVERIFY(user.active);
        committed = saveNew(QStringLiteral("by name"), chosen + QStringLiteral("/out.txt"), &error);
    }
    LumoSaveFile::stepHook = nullptr;

    QCOMPARE(madeIn, where);
    QCOMPARE(committed, !where.isEmpty());
    if (where.isEmpty()) {
        QCOMPARE(error,
            QStringLiteral("Die Datei kann hier nicht sicher geschrieben werden: im Ordner für temporäre Dateien %1 "
                           "wie im Ordner %2, oder in einem Ordner darüber, können andere Benutzer Einträge "
                           "umbenennen.")
                .arg(tmp, chosen));
    } else {
        QCOMPARE(error, QString());
        QVERIFY(S_ISDIR(made.st_mode));
        QCOMPARE(int(made.st_mode & 07777), 0700);
        QCOMPARE(int(made.st_uid), 1000);
    }
    QCOMPARE(tree(tmp), (QMap<QString, QString>()));
    QCOMPARE(
        tree(chosen), (QMap<QString, QString> { { QStringLiteral("out.txt"), where.isEmpty() ? "=old" : "=new" } }));
}

void TestLumoSaveFile::otherUserSwapsThePrivateFolder_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QVector<int>>("temporaries"); // owner and mode; the user saving is 1000
    QTest::addColumn<QString>("leadTo"); // where the other user's links lead

    for (const char* writer : { "by name", "PDF", "workbook", "xls workbook" }) {
        QTest::addRow("%s, another user's folder open to all, into that user's folder", writer)
            << writer << QVector<int> { 1001, 0777 } << "theirs";
        QTest::addRow("%s, another user's folder open to all, onto the user's file elsewhere", writer)
            << writer << QVector<int> { 1001, 0777 } << "elsewhere";
        QTest::addRow("%s, another user's sticky folder, into that user's folder", writer)
            << writer << QVector<int> { 1001, 01777 } << "theirs";
        QTest::addRow("%s, root's folder open to all, not sticky, into the other user's folder", writer)
            << writer << QVector<int> { 0, 0777 } << "theirs";
    }
}

// A folder for temporary files that another user may rename entries in: that user's process
// swaps every folder there for a link to a folder of its choice after the writer has been given
// its name and before it writes. The document never lands in the other user's folder, never
// over a file of the user's elsewhere; it is saved in place through the chosen folder.
void TestLumoSaveFile::otherUserSwapsThePrivateFolder()
{
    QFETCH(QString, writer);
    QFETCH(QVector<int>, temporaries);
    QFETCH(QString, leadTo);
    if (::geteuid() != 0)
        QSKIP("another user's process needs root");
    if (!onlyRootAbove(dir.path()))
        QSKIP("the folders above the test's own are not root's alone");
    const QString name = documentFor(writer);
    const QString root = freshRoot();
    QVERIFY(build(root,
        { "tmp/", "theirs/", "elsewhere/", "elsewhere/" + name + "=unrelated", "chosen/", "chosen/" + name + "=old" }));
    const QString tmp = root + QStringLiteral("/tmp");
    QVERIFY(own(tmp, temporaries.at(0), temporaries.at(1)));
    QVERIFY(own(root + QStringLiteral("/theirs"), 1001, 0777));
    QVERIFY(own(root + QStringLiteral("/elsewhere"), 1000, 0755));
    QVERIFY(own(root + QStringLiteral("/elsewhere/") + name, 1000, 0644));
    QVERIFY(own(root + QStringLiteral("/chosen"), 1000, 0755));
    QVERIFY(own(root + QStringLiteral("/chosen/") + name, 1000, 0644));

    WithoutProc hidden(tmp);
    if (!hidden.hidden())
        QSKIP(qPrintable(hidden.error));
    OtherUser other(1001, tmp, root + QLatin1Char('/') + leadTo);
    QVERIFY(other.running());
    // It can: a folder of the user's there is swapped.
    QVERIFY(QDir().mkdir(tmp + QStringLiteral("/probe")) && own(tmp + QStringLiteral("/probe"), 1000, 0700));
    QCOMPARE(other.swap(), 1);
    QVERIFY(QFileInfo(tmp + QStringLiteral("/probe")).isSymLink());
    QVERIFY(QFile::remove(tmp + QStringLiteral("/probe")) && QDir().rmdir(tmp + QStringLiteral("/aside-probe")));
    const QMap<QString, QString> before = tree(root);

    int swapped = -1;
    LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
        if (reached == LumoSaveFile::Step::Created)
            swapped = other.swap();
    };
    bool committed = false;
    QString error;
    {
        const AsUser user(1000, 1000);
        QVERIFY(user.active);
        committed = saveNew(writer, root + QStringLiteral("/chosen/") + name, &error);
    }
    LumoSaveFile::stepHook = nullptr;

    // Nothing in the other user's folder, nothing over the file elsewhere, nothing to swap.
    QMap<QString, QString> now = tree(root);
    QMap<QString, QString> expected = before;
    now.remove(QStringLiteral("chosen/") + name);
    expected.remove(QStringLiteral("chosen/") + name);
    QCOMPARE(now, expected);
    QVERIFY2(committed, qPrintable(error));
    QVERIFY(holdsNew(writer, root + QStringLiteral("/chosen/") + name));
    QCOMPARE(swapped, 0);
}

void TestLumoSaveFile::privateFolderReplacedIsTold_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("ownTemporaries"); // else another user's: the private folder is the chosen one's
    QTest::addColumn<bool>("leadsElsewhere"); // a link in its place, else nothing

    for (const char* writer : { "by name", "PDF", "workbook", "xls workbook" }) {
        QTest::addRow("%s, moved away", writer) << writer << true << false;
        QTest::addRow("%s, a link to another folder in its place", writer) << writer << true << true;
        QTest::addRow("%s, in the chosen folder, moved away", writer) << writer << false << false;
        QTest::addRow("%s, in the chosen folder, a link in its place", writer) << writer << false << true;
    }
}

// The private folder replaced by the user's own hand (another program of the user's, root) after
// the writer was given its name: the writer then writes elsewhere or nowhere. The save is
// refused and says so, never that the file stayed empty, never without a reason.
void TestLumoSaveFile::privateFolderReplacedIsTold()
{
    QFETCH(QString, writer);
    QFETCH(bool, ownTemporaries);
    QFETCH(bool, leadsElsewhere);
    if (!ownTemporaries && ::geteuid() != 0)
        QSKIP("a folder of another user needs root");
    if (!onlyRootAbove(dir.path()))
        QSKIP("the folders above the test's own are not root's alone");
    const QString name = documentFor(writer);
    const QString root = freshRoot();
    QVERIFY(build(root, { "tmp/", "other/", "chosen/", "chosen/" + name + "=old" }));
    const QString tmp = root + QStringLiteral("/tmp");
    const QString chosen = root + QStringLiteral("/chosen");
    if (!ownTemporaries)
        QVERIFY(own(tmp, 65534, 0755));
    const QString base = ownTemporaries ? tmp : chosen;

    WithoutProc hidden(tmp);
    if (!hidden.hidden())
        QSKIP(qPrintable(hidden.error));
    QString aside;
    LumoSaveFile::stepHook = [&](LumoSaveFile::Step reached) {
        const QStringList found = privateFoldersIn(base);
        if (reached != LumoSaveFile::Step::Created || found.size() != 1)
            return;
        const QString made = base + QLatin1Char('/') + found.first();
        aside = root + QStringLiteral("/aside");
        if (QFile::rename(made, aside) && leadsElsewhere)
            QFile::link(root + QStringLiteral("/other"), made);
    };
    QString error;
    const bool committed = saveNew(writer, chosen + QLatin1Char('/') + name, &error);
    LumoSaveFile::stepHook = nullptr;

    QVERIFY(!aside.isEmpty());
    QVERIFY(!committed);
    QCOMPARE(error,
        QStringLiteral("Der Ordner in %1, in den die Datei zuerst geschrieben wird, wurde während des Speicherns "
                       "ersetzt oder verschoben: die Datei wurde nicht gespeichert.")
            .arg(base));
    // What was made in the folder held is gone with it.
    QCOMPARE(tree(aside), (QMap<QString, QString>()));
    QVERIFY(QDir().rmdir(aside));
    for (const QString& link : privateFoldersIn(base))
        QVERIFY(QFile::remove(base + QLatin1Char('/') + link));
    QCOMPARE(tree(chosen), (QMap<QString, QString> { { name, "=old" } }));
    QCOMPARE(tree(tmp), (QMap<QString, QString>()));
}

void TestLumoSaveFile::writersFileReplacedIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another file moved over it") << "moved over";
    QTest::newRow("removed and written anew") << "written anew";
    QTest::newRow("a link to another file in its place") << "link";
}

// Without /proc the writer's file in the private folder is replaced by another program of the
// user's after the writer completed it and before it is copied into place: the save is refused
// as replaced, never told as success with the other file's bytes.
void TestLumoSaveFile::writersFileReplacedIsRefused()
{
    QFETCH(QString, how);
    const QString root = freshRoot();
    QVERIFY(build(root, { "tmp/", "chosen/", "chosen/out.txt=old", "foreign.txt=foreign" }));
    const QString tmp = root + QStringLiteral("/tmp");
    const QByteArray foreign = QFile::encodeName(root + QStringLiteral("/foreign.txt"));
    WithoutProc hidden(tmp);
    if (!hidden.hidden())
        QSKIP(qPrintable(hidden.error));

    LumoSaveFile file;
    QVERIFY2(file.open(root + QStringLiteral("/chosen/out.txt"), LumoSaveFile::ByName), qPrintable(file.errorString()));
    const QByteArray named = QFile::encodeName(file.temporaryName());
    QVERIFY(named.startsWith(QFile::encodeName(tmp)));
    QFile writer(file.temporaryName());
    QVERIFY(writer.open(QIODevice::WriteOnly) && writer.write("new") == 3);
    writer.close();
    if (how == QLatin1String("moved over")) {
        QCOMPARE(::rename(foreign.constData(), named.constData()), 0);
    } else if (how == QLatin1String("written anew")) {
        QFile again(file.temporaryName());
        QVERIFY(again.remove() && again.open(QIODevice::WriteOnly) && again.write("foreign") == 7);
    } else {
        QVERIFY(QFile::remove(file.temporaryName()) && ::symlink(foreign.constData(), named.constData()) == 0);
    }
    const bool committed = file.finish(true);

    QVERIFY(!committed);
    QCOMPARE(file.errorString(), replacedMeanwhile);
    QCOMPARE(tree(root + QStringLiteral("/chosen")), (QMap<QString, QString> { { "out.txt", "=old" } }));
    QCOMPARE(tree(tmp), (QMap<QString, QString>()));
}

QTEST_MAIN(TestLumoSaveFile)
#include "tst_lumosavefile.moc"

#include "lumosavefile.h"

#include "lumoprivatefolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Folder = LumoPrivateFolder;

QString text(const char* source)
{
    return QCoreApplication::translate("LumoSaveFile", source);
}

QString notAFile()
{
    return text("Das Ziel ist keine Datei.");
}

QString replacedMeanwhile()
{
    return text("Der Ordner oder die Datei wurde während des Speicherns ersetzt oder verschoben.");
}

// The file a write through path lands in, as the system finds it: links followed one by one
// from the folder each lies in, also one to a file not made yet, then the folder made
// canonical. folder is empty for the root folder. On failure code holds the system's error, or
// 0 for a name that is no file.
bool resolveTarget(QByteArray path, QByteArray* folder, QByteArray* name, int* code)
{
    // The system's own limit of links in one path.
    for (int links = 0; links <= 40; ++links) {
        if (char* real = ::realpath(path.constData(), nullptr)) {
            const QByteArray whole(real);
            ::free(real);
            const int slash = whole.lastIndexOf('/');
            *folder = whole.left(slash);
            *name = whole.mid(slash + 1);
            return true;
        }
        if (errno != ENOENT) {
            *code = errno;
            return false;
        }
        const int slash = path.lastIndexOf('/');
        const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
        const QByteArray last = path.mid(slash + 1);
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
            path = LumoSaveFile::linkTarget(path, code);
            if (path.isEmpty())
                return false;
            continue;
        }
        // Nothing there: the file is made in the folder the path names.
        if (last.isEmpty() || last == "." || last == "..") {
            *code = 0;
            return false;
        }
        char* real = ::realpath(dir.constData(), nullptr);
        if (!real) {
            *code = errno;
            return false;
        }
        *folder = real;
        ::free(real);
        if (*folder == "/")
            folder->clear();
        *name = last;
        return true;
    }
    *code = ELOOP;
    return false;
}

// A name of at most limit bytes: "." name "." and six letters, the name cut at a character.
QByteArray temporaryStem(const QByteArray& name, long limit)
{
    QByteArray stem = name;
    const int room = int(qMax(1L, limit - 8));
    if (stem.size() > room) {
        int cut = room;
        while (cut > 0 && (uchar(stem.at(cut)) & 0xC0) == 0x80)
            --cut;
        stem.truncate(cut);
    }
    return '.' + stem + '.';
}

QString leftEmpty()
{
    return text("Die Datei ist beim Schreiben leer geblieben.");
}

// A writer by name whose private folder lost its name meanwhile wrote elsewhere, or nowhere.
QString privateReplaced(const QByteArray& base)
{
    return text("Der Ordner in %1, in den die Datei zuerst geschrieben wird, wurde während des Speicherns ersetzt "
                "oder verschoben: die Datei wurde nicht gespeichert.")
        .arg(QFile::decodeName(base.isEmpty() ? QByteArray("/") : base));
}

} // namespace

// The temporary file's handle. Writes are gathered and go out in large pieces; the system's error
// of a failed one is kept, so that its reason can be told (a QFile keeps only an English text).
class LumoSaveFile::Device : public QIODevice
{
public:
    explicit Device(int fd)
        : fd(fd)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Device() override
    {
        Device::close();
        ::close(fd);
    }

    bool isSequential() const override { return false; }
    qint64 size() const override
    {
        struct stat st;
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        return qMax<qint64>(::fstat(fd, &st) == 0 ? st.st_size : 0, (at < 0 ? 0 : at) + pending.size());
    }
    bool seek(qint64 pos) override
    {
        if (!drain())
            return false;
        if (::lseek(fd, off_t(pos), SEEK_SET) < 0) {
            code = errno;
            return false;
        }
        return QIODevice::seek(pos);
    }
    void close() override
    {
        if (isOpen())
            drain();
        QIODevice::close();
    }
    // Writes out what is gathered; false (see code) when the system refused.
    bool drain()
    {
        int done = 0;
        while (code == 0 && done < pending.size()) {
            const ssize_t n = ::write(fd, pending.constData() + done, size_t(pending.size() - done));
            if (n >= 0)
                done += int(n);
            else if (errno != EINTR)
                code = errno;
        }
        pending.clear();
        return code == 0;
    }

    const int fd;
    int code = 0; // the system's error of the first write that failed

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        if (code != 0)
            return -1;
        pending.append(data, int(length));
        if (pending.size() >= 64 * 1024 && !drain())
            return -1;
        return length;
    }

private:
    QByteArray pending;
};

std::function<void(LumoSaveFile::Step)> LumoSaveFile::stepHook;

void LumoSaveFile::reached(Step step)
{
    if (stepHook)
        stepHook(step);
}

QString LumoSaveFile::writtenAt(const QString& target)
{
    QByteArray folder, name;
    int code = 0;
    if (!resolveTarget(QFile::encodeName(target), &folder, &name, &code))
        return QString();
    return QFile::decodeName(folder + '/' + name);
}

QByteArray LumoSaveFile::linkTarget(const QByteArray& path, int* code)
{
    char link[PATH_MAX];
    const ssize_t length = ::readlink(path.constData(), link, sizeof link);
    if (length <= 0 || size_t(length) >= sizeof link) {
        *code = length < 0 ? errno : ENAMETOOLONG;
        return QByteArray();
    }
    // A relative link is meant from the folder that holds it.
    const int slash = path.lastIndexOf('/');
    const QByteArray target(link, int(length));
    return link[0] == '/' || slash < 0 ? target : path.left(slash + 1) + target;
}

QString LumoSaveFile::reason(int code)
{
    switch (code) {
    case ENOSPC:
        return text("Auf dem Datenträger ist kein Platz mehr frei.");
    case EDQUOT:
        return text("Der Speicherplatz, der Ihnen auf dem Datenträger zusteht, ist aufgebraucht.");
    case EFBIG:
        return text("Die Datei wäre größer, als das System eine Datei werden lässt.");
    case EIO:
        return text("Der Datenträger meldet einen Fehler beim Lesen oder Schreiben.");
    case EROFS:
        return text("Der Datenträger ist schreibgeschützt.");
    case EACCES:
        return text("Sie haben keine Berechtigung, hier zu schreiben.");
    case EPERM:
        return text("Das System erlaubt nicht, die Datei hier anzulegen oder zu ersetzen.");
    case ELOOP:
        return text("Der Name führt über zu viele Verknüpfungen oder über Verknüpfungen im Kreis.");
    case ENAMETOOLONG:
        return text("Der Name der Datei ist zu lang.");
    case ENOENT:
        return text("Der Ordner existiert nicht.");
    case ENOTDIR:
        return text("Ein Teil des Pfades ist kein Ordner.");
    case EISDIR:
        return notAFile();
    case ETXTBSY:
        return text("Die Datei wird gerade als Programm ausgeführt.");
    case EBUSY:
        return text("Die Datei oder der Ordner wird gerade vom System benutzt.");
    case EMFILE:
    case ENFILE:
        return text("Es sind zu viele Dateien geöffnet.");
    case ENOMEM:
        return text("Es ist nicht genug Speicher frei.");
    case EXDEV:
        return text("Die Datei kann nicht über die Grenze des Datenträgers verschoben werden.");
    case EINVAL:
        return text("Der Name ist auf diesem Datenträger nicht erlaubt.");
    case ESTALE:
        return text("Die Datei auf dem Netzlaufwerk ist nicht mehr erreichbar.");
    case ETIMEDOUT:
        return text("Der Datenträger antwortet nicht rechtzeitig.");
    case EINTR:
        return text("Das Schreiben wurde unterbrochen.");
    default:
        return text("Das System meldet den Fehler Nummer %1.").arg(code);
    }
}

LumoSaveFile::LumoSaveFile() = default;

LumoSaveFile::~LumoSaveFile()
{
    discard();
    closeFolder();
}

QIODevice* LumoSaveFile::device() const
{
    return file.get();
}

void LumoSaveFile::closeFolder()
{
    if (folder >= 0)
        ::close(folder);
    folder = -1;
}

bool LumoSaveFile::fail(const QString& why)
{
    error = why;
    qWarning("LumoSaveFile %s: %s", qUtf8Printable(targetName), qUtf8Printable(why));
    discard();
    return false;
}

bool LumoSaveFile::open(const QString& target, Writer writer)
{
    discard();
    closeFolder();
    error.clear();
    lost.clear();
    ownerKept = groupKept = true;
    byName = writer == ByName;
    requested = target;
    targetName = target;
    int code = 0;
    if (!resolveTarget(QFile::encodeName(target), &folderPath, &name, &code))
        return fail(code ? reason(code) : notAFile());
    targetName = QFile::decodeName(folderPath + '/' + name);
    reached(Step::Resolved);
    folder = Folder::openFolder(folderPath, &code, &folderShared);
    if (folder < 0)
        return fail(code == ENOTDIR || code == ELOOP || code == ENOENT ? replacedMeanwhile() : reason(code));
    reached(Step::FolderOpened);

    struct stat existing;
    replaces = ::fstatat(folder, name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replaces && errno != ENOENT)
        return fail(reason(errno));
    // Resolved, the name was no link.
    if (replaces && S_ISLNK(existing.st_mode))
        return fail(replacedMeanwhile());
    // Never replace a folder or a device by a rename.
    if (replaces && !S_ISREG(existing.st_mode))
        return fail(notAFile());
    // Only what the user could write in place, as the system decides it for the user's ids.
    if (replaces && ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno == EACCES || errno == EPERM ? text("Die Datei ist schreibgeschützt.") : reason(errno));

    const long longest = ::fpathconf(folder, _PC_NAME_MAX);
    const QByteArray stem = temporaryStem(name, longest > 0 ? longest : NAME_MAX);
    const mode_t ownerOnly = S_IRUSR | S_IWUSR;
    // The new content is never open to more readers than the file it replaces: made with its mode
    // (the umask may take more off), the group's rights only once the group is that file's. A new
    // file gets 0666 less the umask, as any new file.
    const mode_t createMode = replaces ? ((existing.st_mode & 0777 & ~S_IRWXG) | ownerOnly) : 0666;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QByteArray candidate = stem + Folder::randomLetters();
        fd = ::openat(folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd >= 0)
            tempName = candidate;
        else if (errno != EEXIST)
            return fail(reason(errno));
    }
    if (fd < 0)
        return fail(reason(EEXIST));
    file.reset(new Device(fd));
    struct stat created;
    if (::fstat(fd, &created) != 0)
        return fail(reason(errno));
    createdDevice = created.st_dev;
    createdInode = created.st_ino;
    mode = created.st_mode & 0777;
    if (replaces) {
        owner = existing.st_uid;
        group = existing.st_gid;
        mode = existing.st_mode & 0777;
        // The group's rights once the group is the file's.
        if (!keepOwner(fd)
            || (groupKept && (mode & S_IRWXG) && ::fchmod(fd, (created.st_mode & 0777) | (mode & S_IRWXG))))
            return fail(reason(errno));
    }
    if (byName && !nameForWriter())
        return false;
    reached(Step::Created);
    return true;
}

bool LumoSaveFile::nameForWriter()
{
    // The writer writes the file itself.
    file.reset();
    // Through the folder's handle: the writer's file goes into the folder opened, even where its
    // name now leads elsewhere.
    const QByteArray handle = Folder::nameOfHandle(folder);
    if (!handle.isEmpty()) {
        writerName = QFile::decodeName(handle + '/' + tempName);
        return true;
    }
    // Without /proc (a container, a chroot) the folder's path is no way in: swapped for a link
    // while the writer opens its file, it would lead the file elsewhere, and an empty one would
    // be moved into place.
    return makePrivateFolder();
}

bool LumoSaveFile::makePrivateFolder()
{
    const QByteArray temporaries = Folder::temporaries();
    const auto unusable = [this, &temporaries](int code) {
        return fail(text("Der Ordner für temporäre Dateien %1 ist nicht nutzbar: %2")
                        .arg(QFile::decodeName(temporaries), reason(code)));
    };
    // Where the folder for temporary files is not safe from other users, the private folder goes
    // into the chosen folder, unless another user may rename there too.
    privateFolder.reset(new Folder);
    if (!privateFolder->make(".lumo-save-", folder, folderPath, folderShared)) {
        switch (privateFolder->failure()) {
        case Folder::OthersMayRename:
            return fail(text("Die Datei kann hier nicht sicher geschrieben werden: im Ordner für temporäre Dateien %1 "
                             "wie im Ordner %2, oder in einem Ordner darüber, können andere Benutzer Einträge "
                             "umbenennen.")
                            .arg(QFile::decodeName(temporaries),
                                QFile::decodeName(folderPath.isEmpty() ? QByteArray("/") : folderPath)));
        case Folder::Replaced:
            return fail(privateReplaced(privateFolder->basePath()));
        case Folder::NotMade:
            if (!privateFolder->inTemporaries())
                return fail(reason(privateFolder->code()));
            return unusable(privateFolder->code());
        default:
            return unusable(privateFolder->code());
        }
    }
    // The writer's file is made here and held: what is copied back is the file the writer was
    // named, known by its identity, not whatever bears its name by then.
    writerFile = ::openat(privateFolder->handle(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
        S_IRUSR | S_IWUSR);
    if (writerFile < 0)
        return privateFolder->inTemporaries() ? unusable(errno) : fail(reason(errno));
    writerName = QFile::decodeName(privateFolder->path() + '/' + name);
    return true;
}

bool LumoSaveFile::copyFromPrivateFolder()
{
    // The writer opened its file by the private folder's name and its check read it by that name:
    // both must still lead to what is held, or what is copied is not what the writer completed.
    if (!privateFolder->stillHeld())
        return fail(privateReplaced(privateFolder->basePath()));
    struct stat named;
    struct stat source;
    if (::fstatat(privateFolder->handle(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || ::fstat(writerFile, &source) != 0 || !Folder::sameFile(named, source)
        || !Folder::leadsTo(privateFolder->path() + '/' + name, writerFile))
        return fail(replacedMeanwhile());
    const int out = ::openat(folder, tempName.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    struct stat target;
    int code = 0;
    bool same = true;
    if (out < 0 || ::fstat(out, &target) != 0)
        code = errno;
    else
        same = target.st_dev == createdDevice && target.st_ino == createdInode;
    // Read from the writer's file itself: what bears its name by now is no matter.
    qint64 copied = 0;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while (same && code == 0) {
        const ssize_t n = ::pread(writerFile, buffer.data(), size_t(buffer.size()), off_t(copied));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno != EINTR)
                code = errno;
            continue;
        }
        for (ssize_t done = 0; code == 0 && done < n;) {
            const ssize_t written = ::write(out, buffer.constData() + done, size_t(n - done));
            if (written >= 0)
                done += written;
            else if (errno != EINTR)
                code = errno;
        }
        copied += n;
    }
    if (out >= 0)
        ::close(out);
    if (code != 0)
        return fail(reason(code));
    if (!same || copied != qint64(source.st_size))
        return fail(replacedMeanwhile());
    removePrivateFolder();
    return true;
}

void LumoSaveFile::removePrivateFolder()
{
    if (writerFile >= 0)
        ::close(writerFile);
    writerFile = -1;
    // With whatever the writer left there too (a library's own file beside the one it was named).
    if (privateFolder)
        privateFolder->remove();
}

bool LumoSaveFile::keepOwner(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    // Where the owner cannot be kept the group may still be.
    if ((st.st_uid != owner || st.st_gid != group) && ::fchown(fd, owner, group) != 0 && st.st_gid != group)
        ::fchown(fd, uid_t(-1), group);
    if (::fstat(fd, &st) != 0)
        return false;
    ownerKept = st.st_uid == owner;
    groupKept = st.st_gid == group;
    return true;
}

bool LumoSaveFile::commit()
{
    if (tempName.isEmpty())
        return fail(error.isEmpty() ? reason(EBADF) : error);
    if (file) {
        // A full disk shows only when the gathered writes go out.
        const bool drained = file->drain();
        const int code = file->code;
        file.reset();
        if (!drained)
            return fail(reason(code));
    }
    if (writerFile >= 0 && !copyFromPrivateFolder())
        return false;
    // By name: a writer that opens the file itself may even have put a file of its own in this
    // one's place.
    const int fd = ::openat(folder, tempName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(reason(errno));
    struct stat st;
    bool ready = ::fstat(fd, &st) == 0;
    // A writer by name that wrote nothing here has written elsewhere, or not at all.
    if (ready && byName && st.st_size == 0) {
        ::close(fd);
        return fail(leftEmpty());
    }
    if (ready && (st.st_dev != createdDevice || st.st_ino != createdInode))
        ready = !replaces || keepOwner(fd);
    const unsigned finalMode = groupKept ? mode : mode & ~unsigned(S_IRWXG);
    ready = ready && ::fsync(fd) == 0 && ::fchmod(fd, finalMode) == 0;
    const int code = errno;
    ::close(fd);
    if (!ready)
        return fail(reason(code));
    reached(Step::Synced);
    // The file goes where the chosen name leads now, or nowhere.
    if (!stillChosen())
        return fail(replacedMeanwhile());
    if (::renameat(folder, tempName.constData(), folder, name.constData()) != 0)
        return fail(reason(errno));
    tempName.clear();
    writerName.clear();
    reached(Step::Renamed);
    if (!ownerKept && !groupKept)
        lost = text("Die Datei wurde geschrieben, aber Besitzer und Gruppe konnten nicht beibehalten werden.");
    else if (!ownerKept)
        lost = text("Die Datei wurde geschrieben, aber ihr Besitzer konnte nicht beibehalten werden.");
    else if (!groupKept)
        lost = text("Die Datei wurde geschrieben, aber ihre Gruppe konnte nicht beibehalten werden.");
    // The rename lasts through a power cut only once the folder is on the disk too. Failing that,
    // the file is in place but not for sure: no success is told. A file system without a sync of
    // folders (EINVAL) has done all it can.
    if (::fsync(folder) != 0 && errno != EINVAL)
        return fail(
            text("Die Datei wurde ersetzt, aber nicht sicher auf den Datenträger geschrieben: %1").arg(reason(errno)));
    return true;
}

bool LumoSaveFile::stillChosen() const
{
    QByteArray nowFolder;
    QByteArray nowName;
    int code = 0;
    if (!resolveTarget(QFile::encodeName(requested), &nowFolder, &nowName, &code) || nowFolder != folderPath
        || nowName != name)
        return false;
    struct stat now;
    struct stat held;
    return ::stat(nowFolder.isEmpty() ? "/" : nowFolder.constData(), &now) == 0 && ::fstat(folder, &held) == 0
        && Folder::sameFile(now, held);
}

bool LumoSaveFile::finish(bool complete)
{
    if (complete)
        return commit();
    if (file && file->code != 0) {
        error = reason(file->code);
    } else if (!file && writerFile >= 0 && !privateFolder->stillHeld()) {
        // The writer's name led elsewhere, where it could not write.
        error = privateReplaced(privateFolder->basePath());
    } else if (!file && !tempName.isEmpty()) {
        const int code = probe();
        if (code != 0 && writerFile >= 0 && privateFolder->inTemporaries())
            error = text("Die Datei konnte im Ordner für temporäre Dateien %1 nicht geschrieben werden: %2")
                        .arg(QFile::decodeName(Folder::temporaries()), reason(code));
        else if (code != 0)
            error = reason(code);
    }
    if (!error.isEmpty())
        qWarning("LumoSaveFile %s: %s", qUtf8Printable(targetName), qUtf8Printable(error));
    discard();
    return false;
}

int LumoSaveFile::probe() const
{
    // The condition that stopped the writer stops this too: a full disk, a size limit, a broken
    // disk. Some file systems tell only at the sync. The file probed is the one the writer wrote:
    // in the private folder the one made for it, held, also where the writer took its name away
    // (a library that writes a file of its own and removes it when it fails).
    int fd = -1;
    if (writerFile >= 0) {
        fd = ::fcntl(writerFile, F_DUPFD_CLOEXEC, 0);
        if (fd >= 0 && ::lseek(fd, 0, SEEK_END) < 0) {
            ::close(fd);
            fd = -1;
        }
    } else {
        fd = ::openat(folder, tempName.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0 && errno == ENOENT) {
        // The folder itself removed meanwhile: its handle has no name left to be written through.
        struct stat held;
        return ::fstat(folder, &held) == 0 && held.st_nlink == 0 ? ENOENT : 0;
    }
    if (fd < 0)
        return errno;
    static const char zeros[64 * 1024] = {};
    int code = 0;
    for (size_t done = 0; code == 0 && done < sizeof zeros;) {
        const ssize_t n = ::write(fd, zeros + done, sizeof zeros - done);
        if (n >= 0)
            done += size_t(n);
        else if (errno != EINTR)
            code = errno;
    }
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    ::close(fd);
    return code;
}

void LumoSaveFile::discard()
{
    file.reset();
    if (!tempName.isEmpty()) {
        ::unlinkat(folder, tempName.constData(), 0);
        tempName.clear();
    }
    removePrivateFolder();
    writerName.clear();
}

bool pdfComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    file.seek(file.size() - 16);
    return file.read(16).trimmed().endsWith("%%EOF");
}

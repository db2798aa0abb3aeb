#include "lumohelpers.h"

#include "decimalseparator.h"
#include "lumoprompt.h"
#include "lumosavefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QTextCodec>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Leading base-10 integer like atoi (blanks, sign, digits), but clamped to the int range
// instead of overflowing. Returns false when no digit was read; p ends after the number.
bool readInt(const char*& p, int& value)
{
    const char* s = p;
    while (isBlank(*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!isDigit(*s))
        return false;
    long long v = 0;
    while (isDigit(*s)) {
        if (v <= INT_MAX)
            v = v * 10 + (*s - '0');
        ++s;
    }
    if (negative)
        v = -v;
    value = int(qBound<long long>(INT_MIN, v, INT_MAX));
    p = s;
    return true;
}

int leadingInt(const char* text)
{
    int v = 0;
    if (text && readInt(text, v))
        return v;
    return 0;
}

// Up to three integers separated by exactly one sep character ("%d.%d.%d").
int readThree(const char* p, char sep, int out[3])
{
    int n = 0;
    while (n < 3 && readInt(p, out[n])) {
        ++n;
        if (n < 3) {
            if (*p != sep)
                break;
            ++p;
        }
    }
    return n;
}

QByteArray utf8Prefix(const QString& text, int bytes)
{
    return text.toUtf8().left(bytes);
}

} // namespace

int akFromChar(char c)
{
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

char akToChar(int ak)
{
    return ak >= 1 && ak <= 7 ? char('0' + ak) : '0';
}

int disziFromChar(char c)
{
    return c >= '1' && c <= '7' ? c - '0' : 0;
}

char disziToChar(int diszi)
{
    return diszi >= 1 && diszi <= 7 ? char('0' + diszi) : '0';
}

int sexFromChar(char c)
{
    if (c == 'M' || c == 'm')
        return 1;
    if (c == 'W' || c == 'w')
        return 2;
    return 0;
}

char sexToChar(int sex)
{
    return sex == 1 ? 'm' : sex == 2 ? 'w' : '?';
}

int getUebungsGruppe(const char* nummer)
{
    const int g = leadingInt(nummer) / 1000;
    return g >= 0 && g <= 7 ? g : 0;
}

int makeCombinedID(int diszi, int sex, int ak)
{
    return ak + sex * 8 + diszi * 24;
}

bool splitCombinedID(int* diszi, int* sex, int* ak, int combinedID)
{
    int a = combinedID % 8;
    int s = (combinedID / 8) % 3;
    int d = combinedID / 24;
    bool ok = true;
    if (a < 1 || a > 7) {
        a = 0;
        ok = false;
    }
    if (s < 1 || s > 2) {
        s = 0;
        ok = false;
    }
    if (d < 1 || d > 7) {
        d = 0;
        ok = false;
    }
    if (diszi)
        *diszi = d;
    if (sex)
        *sex = s;
    if (ak)
        *ak = a;
    return ok;
}

bool splitCombinedID(int combinedID, int* diszi, int* sex, int* ak)
{
    return splitCombinedID(diszi, sex, ak, combinedID);
}

int punkteFromText(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    int whole = 0;
    readInt(p, whole);
    // Below that bound whole * 100 would leave the int range.
    if (whole >= 1000 || whole < -(INT_MAX / 100) + 1) {
        qDebug("invalid Punkte: %s -> %d", text, whole);
        return 0;
    }
    const char* sep = strchr(text, ',');
    if (!sep)
        sep = strchr(text, '.');
    int decimals = 0;
    if (sep) {
        const char* d = sep + 1;
        if (*d) {
            if (isDigit(*d))
                decimals = 10 * (*d - '0');
            ++d;
            if (isDigit(*d))
                decimals += *d - '0';
        }
    }
    const char* s = text;
    while (isBlank(*s))
        ++s;
    const bool negative = *s == '-';
    return whole * 100 + (negative ? -decimals : decimals);
}

int punkteFromQString(const QString& text)
{
    return punkteFromText(utf8Prefix(text, 15).constData());
}

namespace {

// The point and seconds texts are cut to 8 characters in their 10-byte buffers.
const char* cutToBuffer(char* buffer, const char* text)
{
    qstrncpy(buffer, text, 9);
    return buffer;
}

} // namespace

const char* punkteToText(int punkte)
{
    return punkteToText(punkte, lumoDecimalSeparator());
}

const char* punkteToText(int punkte, char sep)
{
    static thread_local char buffer[10];
    char text[32];
    const int hundredths = qAbs(punkte % 100);
    if (punkte < 0 && punkte > -100)
        snprintf(text, sizeof text, "-0%c%02d", sep, hundredths);
    else
        snprintf(text, sizeof text, "%d%c%02d", punkte / 100, sep, hundredths);
    return cutToBuffer(buffer, text);
}

const char* secondsToText(int seconds)
{
    static thread_local char buffer[10];
    char text[32] = "";
    if (seconds > 0)
        snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return cutToBuffer(buffer, text);
}

int qStringToInt(const QString& text)
{
    return leadingInt(utf8Prefix(text, 255).constData());
}

char* toUtf8Buffer(char* dest, const QString& text, int n)
{
    if (!dest || n < 1)
        return dest;
    // ASCII is its own UTF-8, one byte a character: most names and codes are copied as they are.
    const int ascii = qMin(text.size(), n - 1);
    const QChar* chars = text.constData();
    int i = 0;
    while (i < ascii && chars[i].unicode() < 0x80) {
        dest[i] = char(chars[i].unicode());
        ++i;
    }
    if (i == ascii) {
        dest[i] = 0;
        return dest;
    }
    const QByteArray utf8 = text.toUtf8();
    int len = qMin(utf8.size(), n - 1);
    // Never end the field inside a character: drop continuation bytes of a cut sequence
    // together with their lead byte.
    if (len < utf8.size()) {
        while (len > 0 && (uchar(utf8.at(len)) & 0xC0) == 0x80)
            --len;
    }
    memcpy(dest, utf8.constData(), size_t(len));
    dest[len] = 0;
    return dest;
}

QString fromUtf8OrLatin1(const char* text, int length)
{
    if (!text)
        return QString();
    const int len = length < 0 ? int(strlen(text)) : int(qstrnlen(text, uint(length)));
    // ASCII reads the same either way; the codec is slow.
    int i = 0;
    while (i < len && uchar(text[i]) < 0x80)
        ++i;
    if (i == len)
        return QString::fromLatin1(text, len);
    static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
    static QTextCodec* const latin1 = QTextCodec::codecForName("ISO-8859-1");
    QTextCodec::ConverterState state;
    const QString s = utf8->toUnicode(text, len, &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return latin1->toUnicode(text, len);
    return s;
}

QString& sanitizeText(QString& text)
{
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text.replace(QLatin1Char('&'), QLatin1Char('+'));
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    return text;
}

char* sanitizeChars(char* text)
{
    if (!text)
        return nullptr;
    for (char* p = text; *p; ++p) {
        switch (*p) {
        case '"':
            *p = '\'';
            break;
        case '\\':
            *p = '/';
            break;
        case '&':
            *p = '+';
            break;
        case ';':
            *p = ',';
            break;
        default:
            break;
        }
    }
    return text;
}

void addExtension(QString& name, const QString& ext)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int at = name.lastIndexOf(ext, -1, Qt::CaseInsensitive);
    if (dot >= 0 && at == dot + 1 && at + ext.length() == name.length())
        return;
    name += QLatin1Char('.') + ext;
}

QString nation2Language(const QString& nation)
{
    static const struct
    {
        const char* nations;
        const char* language;
    } table[] = {
        { "GER SUI AUT ITA LIE LUX", "DE" },
        { "FRA", "FR" },
        { "HUN SVK UKR", "HU" },
        { "CZE", "CZ" },
        { "CAN GBR JPN MAC MAS", "GB" },
        { "HKG", "HKG" },
        { "ESP PER", "ES" },
    };
    const QString code = nation.toUpper();
    if (code.isEmpty() || code.contains(QLatin1Char(' ')))
        return QString();
    for (const auto& row : table) {
        if (QString::fromLatin1(row.nations).split(QLatin1Char(' ')).contains(code))
            return QString::fromLatin1(row.language);
    }
    return QString();
}

bool fuzzyMatch(const QString& a, const QString& b, int n, Qt::CaseSensitivity cs, double threshold)
{
    if (a.isEmpty() || b.isEmpty() || n <= 0)
        return false;
    const QString sa = a.simplified();
    const QString sb = b.simplified();
    // Blank-only texts would leave fewer than n characters to compare.
    if (sa.isEmpty() || sb.isEmpty())
        return false;
    const QString pad(n - 1, QLatin1Char(' '));
    const QString s1 = pad + sa + pad;
    const QString s2 = pad + sb + pad;
    int hits = 0;
    for (int i = 0; i <= s1.length() - n; ++i) {
        if (s2.contains(s1.midRef(i, n), cs))
            ++hits;
    }
    const int shorter = qMin(s1.length(), s2.length());
    const double score = hits * 100.0 / double(shorter - n + 1);
    qDebug("MATCH=%.2f %s %s", score, qUtf8Printable(a), qUtf8Printable(b));
    return score > threshold;
}

QDate dateFromText(const char* text)
{
    if (!text)
        return QDate();
    int v[3] = { 0, 0, -1 };
    if (strchr(text, '.'))
        readThree(text, '.', v);
    else if (strchr(text, '/'))
        readThree(text, '/', v);
    else if (strchr(text, '-'))
        readThree(text, '-', v);
    else {
        int ymd = 0;
        const char* p = text;
        if (readInt(p, ymd)) {
            v[0] = ymd % 100;
            v[1] = (ymd % 10000) / 100;
            v[2] = ymd / 10000;
        }
    }
    int day = v[0], month = v[1], year = v[2];
    if (year == 1) {
        year = day;
        day = 1;
    }
    if (year == -1)
        return QDate();
    return QDate(year, month, day);
}

time_t timeFromText(const char* text)
{
    const QDate date = dateFromText(text);
    if (!date.isValid())
        return 0;
    return time_t(QDateTime(date, QTime(12, 0, 0), Qt::UTC).toSecsSinceEpoch());
}

time_t timeFromQString(const QString& text)
{
    return timeFromText(utf8Prefix(text, 63).constData());
}

bool validUCI_ID(const char* lizenz)
{
    bool ok = lizenz && qstrnlen(lizenz, 12) == 11;
    for (int i = 0; ok && i < 11; ++i)
        ok = isDigit(lizenz[i]);
    if (!ok)
        qDebug("validUCI_ID: no UCI-ID '%.12s'", lizenz ? lizenz : ""); // a full field has no NUL
    return ok;
}

namespace {

// An old licence is three characters and a date yyyymmdd; hasNation tells whether the
// three characters are letters.
bool parseOldLizenz(const char* lizenz, bool* hasNation)
{
    *hasNation = false;
    if (!lizenz || qstrnlen(lizenz, 12) != 11)
        return false;
    int y = 0, m = 0, d = 0;
    if (sscanf(lizenz + 3, "%4d%2d%2d", &y, &m, &d) != 3 || !QDate(y, m, d).isValid())
        return false;
    *hasNation = true;
    for (int i = 0; i < 3; ++i) {
        const uchar c = uchar(lizenz[i]);
        if (c < 65 || c > 127)
            *hasNation = false;
    }
    return true;
}

// The prefix of the last old licence with a letter nation, 3 characters and a NUL.
const char* recordNation(const char* lizenz)
{
    static thread_local char buffer[4];
    qstrncpy(buffer, lizenz, sizeof buffer);
    return buffer;
}

} // namespace

bool isOldLizenz(const char* lizenz)
{
    bool hasNation = false;
    const bool old = parseOldLizenz(lizenz, &hasNation);
    if (hasNation)
        recordNation(lizenz);
    return old;
}

const char* getLizenzNation(const char* lizenz)
{
    bool hasNation = false;
    if (!parseOldLizenz(lizenz, &hasNation) || !hasNation)
        return nullptr;
    return recordNation(lizenz);
}

QString programTitle()
{
    return QCoreApplication::applicationName() + QStringLiteral(" - Qt");
}

void showMessage(const QString& text, int icon)
{
    const QString title = programTitle();
    LumoPrompt& prompt = LumoPrompt::instance();
    switch (icon) {
    case QMessageBox::Critical:
        prompt.critical(nullptr, title, text);
        break;
    case QMessageBox::Warning:
        prompt.warn(nullptr, title, text);
        break;
    default:
        prompt.inform(nullptr, title, text);
        break;
    }
}

namespace {

// Whether the links of the name's last part lead back to one of them, however many they are; false
// when they end, or a folder on the way is what loops. The system gives up after 40 links, so a
// longer circle is only found by walking on.
bool linksLoop(QByteArray path)
{
    constexpr int farMoreThanAnyName = 4096;
    QSet<QPair<dev_t, ino_t>> seen;
    struct stat st;
    while (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode) && seen.size() < farMoreThanAnyName) {
        const QPair<dev_t, ino_t> link(st.st_dev, st.st_ino);
        if (seen.contains(link))
            return true;
        seen.insert(link);
        int code = 0;
        path = LumoSaveFile::linkTarget(path, &code);
        if (path.isEmpty())
            return false;
    }
    return false;
}

// File systems whose files the kernel makes up as they are read (process and device information,
// settings of the kernel): none of them holds a file of the user's.
bool isPseudoFileSystem(const struct statfs& fs)
{
    // Not all of them in every system's headers.
    constexpr quint32 configFs = 0x62656570;
    constexpr quint32 fuseControl = 0x65735543;
    constexpr quint32 messageQueues = 0x19800202;
    static const quint32 types[]
        = { PROC_SUPER_MAGIC, SYSFS_MAGIC, DEBUGFS_MAGIC, TRACEFS_MAGIC, SECURITYFS_MAGIC, SELINUX_MAGIC, SMACK_MAGIC,
              CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, BPF_FS_MAGIC, PSTOREFS_MAGIC, EFIVARFS_MAGIC, BINFMTFS_MAGIC,
              NSFS_MAGIC, ANON_INODE_FS_MAGIC, RDTGROUP_SUPER_MAGIC, configFs, fuseControl, messageQueues };
    // The type is a word of the kernel's, 32 bits on every system.
    for (const quint32 type : types) {
        if (quint32(fs.f_type) == type)
            return true;
    }
    return false;
}

} // namespace

QString notAFileReason(const QString& path)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("LumoHelpers", source); };
    if (path.isEmpty())
        return QString();
    const QByteArray name = QFile::encodeName(path);
    // One look-up of the name for what it leads to and the file system that holds it; O_PATH opens
    // no pipe or device, and follows links as the opening will.
    const int fd = ::open(name.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        // Opened to be written, a link to nothing would have the file made where it leads.
        const int code = errno;
        if (code == ELOOP)
            return linksLoop(name) ? text("Die Verknüpfung führt im Kreis.") : LumoSaveFile::reason(ELOOP);
        struct stat link;
        if (code == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            return text("Die Verknüpfung führt zu keiner Datei.");
        return QString();
    }
    struct stat st;
    struct statfs fs;
    const bool known = ::fstat(fd, &st) == 0;
    const bool pseudo = known && ::fstatfs(fd, &fs) == 0 && isPseudoFileSystem(fs);
    ::close(fd);
    if (!known)
        return QString();
    if (S_ISDIR(st.st_mode))
        return text("Dies ist ein Ordner, keine Datei.");
    if (S_ISFIFO(st.st_mode))
        return text("Dies ist keine Datei, sondern eine Pipe.");
    if (S_ISSOCK(st.st_mode))
        return text("Dies ist keine Datei, sondern ein Socket.");
    // Its size and contents are made up anew at every read: no damaged database to set aside.
    if (pseudo)
        return text("Dies ist keine Datei, sondern eine Schnittstelle des Betriebssystems (wie in /proc oder /sys).");
    if (S_ISREG(st.st_mode))
        return QString();
    return text("Dies ist keine Datei, sondern ein Gerät.");
}

LumoFileId fileIdentity(const QString& path)
{
    LumoFileId id;
    if (path.isEmpty())
        return id;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return fileIdentity(st);
    // Only a name that leads nowhere tells that no file is there.
    if (errno != ENOENT && errno != ENOTDIR)
        id.unreachable = errno;
    id.path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return id;
}

LumoFileId fileIdentity(const struct stat& st)
{
    LumoFileId id;
    id.exists = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    return id;
}

bool sameFile(const LumoFileId& a, const LumoFileId& b)
{
    // Two file systems may give the same inode number (every tmpfs root is inode 1): only the
    // device with it names one file.
    if (a.exists || b.exists)
        return a.exists == b.exists && a.device == b.device && a.inode == b.inode;
    return a.path == b.path;
}

bool sameFile(const QString& a, const QString& b)
{
    return sameFile(fileIdentity(a), fileIdentity(b));
}

bool copyFile(const QString& source, const QString& target, QString* error)
{
    const auto unread
        = [] { return QCoreApplication::translate("LumoHelpers", "Die Datei kann nicht gelesen werden."); };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = unread();
        return false;
    }
    if (sameFile(source, target))
        return true;
    // The program's own save tells why it failed in German (a full disk), which QSaveFile does not.
    LumoSaveFile out;
    QString failure;
    if (out.open(target)) {
        char buffer[65536];
        qint64 n;
        while ((n = in.read(buffer, sizeof buffer)) > 0 && out.device()->write(buffer, n) == n) { }
        // A write that failed makes the commit fail, with its reason.
        if (n < 0)
            failure = unread();
        else if (out.commit())
            return true;
        else
            failure = out.errorString();
    } else {
        failure = out.errorString();
    }
    qWarning("copyFile %s -> %s failed: %s", qUtf8Printable(source), qUtf8Printable(target), qUtf8Printable(failure));
    if (error)
        *error = failure;
    return false;
}

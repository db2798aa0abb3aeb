/*
 * Chooses the icon for each entry of a file dialog: folders by their path, files by the code that
 * fileKind derives from the suffix and, for xml and txt, from the first bytes. The constructor
 * prepares the program's icons as members, icon() selects among them, and whatever is not
 * recognised goes on to Qt's own provider.
 */
#include "iconprovider.h"

#include "geticon.h"
#include "helpviewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

namespace {

// The first bytes of a file as text up to the first NUL; empty when it cannot be read.
QString leadingText(const QFileInfo& info, qint64 bytes)
{
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The limit may split a multi-byte character; that garbles only the end of the text, and the
    // words sought are plain ASCII.
    QByteArray head = file.read(bytes);
    const int nul = head.indexOf('\0');
    if (nul >= 0)
        head.truncate(nul);
    return QString::fromUtf8(head);
}

// An empty path matches nothing, so a provider made without a start directory marks no folder on
// its account.
bool sameDir(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// getIcon and workbookPicture make pixmaps, which belong to the GUI thread, so the provider has to
// be constructed there.
IconProvider::IconProvider(const QString& startDir)
    : startDir(startDir)
    , userDir(getUserDataDir())
    , downloadDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
    , backupIcon(getIcon(68))
    , federationIcon(getIcon(46))
    , exchangeIcon(getIcon(85))
    , pdfIcon(getIcon(50))
    , sheetsIcon(getIcon(82))
    , workbookIcon(workbookPicture())
    , ownFolderIcon(getIcon(22))
    , downloadIcon(getIcon(53))
    , computerIcon(QFileIconProvider::icon(QFileIconProvider::Computer))
    , driveIcon(QFileIconProvider::icon(QFileIconProvider::Drive))
{ }

int IconProvider::fileKind(const QFileInfo& info)
{
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("xqz"))
        return 5;
    if (suffix == QLatin1String("xml")) {
        const QString text = leadingText(info, 10000);
        // This test has to come first: "Kunstradmeldung" also contains "meldung" when case is
        // ignored, so the next test would turn a 2 into a 5 or 8.
        if (text.contains(QLatin1String("Kunstradmeldung"), Qt::CaseInsensitive))
            return 2;
        if (text.contains(QLatin1String("Meldung"), Qt::CaseInsensitive))
            return text.contains(QLatin1String("Wertungsblatt"), Qt::CaseInsensitive) ? 8 : 5;
        return 0;
    }
    if (suffix == QLatin1String("me5"))
        return 1;
    if (suffix == QLatin1String("pdf"))
        return 7;
    if (suffix == QLatin1String("txt"))
        return leadingText(info, 100).contains(QLatin1String("Meldung;"), Qt::CaseInsensitive) ? 11 : 0;
    if (suffix == QLatin1String("xls") || suffix == QLatin1String("xlsx"))
        return 12;
    return 0;
}

QIcon IconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir()) {
        const QString path = info.absoluteFilePath();
        if (info.isRoot())
            return computerIcon;
        if (path.contains(QLatin1String("/media")))
            return driveIcon;
        // userDir ends in a slash but absoluteFilePath() normally does not, so "/home/x/Kunstrad"
        // becomes "/home/x/Kunstrad/" before the comparison. A startDir matches only if it was
        // given with its slash too.
        const QString withSlash = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        if (sameDir(withSlash, userDir) || sameDir(withSlash, startDir))
            return ownFolderIcon;
        if (!downloadDir.isEmpty() && path == downloadDir)
            return downloadIcon;
        return QFileIconProvider::icon(info);
    }
    switch (fileKind(info)) {
    case 1:
        return backupIcon;
    case 2:
    case 11:
        return federationIcon;
    case 5:
        return exchangeIcon;
    case 7:
        return pdfIcon;
    case 8:
        return sheetsIcon;
    case 12:
        return workbookIcon;
    default:
        return QFileIconProvider::icon(info);
    }
}

QIcon IconProvider::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QPixmap IconProvider::workbookPicture()
{
    QPixmap picture(56, 70);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner, a green title bar and a grid of cells.
    const QPolygon sheet({ QPoint(2, 1), QPoint(42, 1), QPoint(54, 13), QPoint(54, 68), QPoint(2, 68) });
    p.setPen(QPen(QColor(0x44, 0x44, 0x44), 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.setBrush(QColor(0xdd, 0xdd, 0xdd));
    p.drawPolygon(QPolygon({ QPoint(42, 1), QPoint(42, 13), QPoint(54, 13) }));
    p.fillRect(QRect(7, 17, 43, 9), QColor(0x1d, 0x6f, 0x42));
    p.setPen(QPen(QColor(0x1d, 0x6f, 0x42), 1));
    // Row lines lie at y = 26, 35, 44, 53 and 62, the first on the lower edge of the title bar (17
    // + 9); column lines lie at x = 7, 21, 35 and 49.
    for (int y = 26; y <= 62; y += 9)
        p.drawLine(7, y, 50, y);
    for (int x = 7; x <= 50; x += 14)
        p.drawLine(x, 17, x, 62);
    // Painting has to end before the pixmap is handed out, while the painter object itself still
    // exists.
    p.end();
    return picture;
}

#ifndef ICONPROVIDER_H
#define ICONPROVIDER_H

#include <QFileIconProvider>
#include <QIcon>
#include <QString>

class QFileInfo;

// Icons of the file browser by the kind of file (format code where there is one) and for the
// program's own folders. The file model asks from its worker thread: every icon is made here in
// the constructor and only copies are handed out.
class IconProvider : public QFileIconProvider
{
public:
    // startDir: the directory the browsing dialog started in ("" for none).
    explicit IconProvider(const QString& startDir = QString());

    // 0 unknown, 1 Firebird backup, 2 federation XML, 5 own exchange file, 7 PDF, 8 own exchange file
    // with judges' sheets, 11 RadNet list, 12 spreadsheet workbook. By suffix and first bytes.
    static int fileKind(const QFileInfo& info);

    QIcon icon(const QFileInfo& info) const override;
    QIcon icon(IconType type) const override;

    // The built-in 56 x 70 picture of a spreadsheet workbook.
    static QPixmap workbookPicture();

private:
    QString startDir;
    QString userDir;
    QString downloadDir;
    QIcon backupIcon, federationIcon, exchangeIcon, pdfIcon, sheetsIcon, workbookIcon;
    QIcon ownFolderIcon, downloadIcon, computerIcon, driveIcon;
};

#endif

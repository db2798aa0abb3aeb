#ifndef LUMODESKTOP_H
#define LUMODESKTOP_H

#include <QString>
#include <QStringList>
#include <QUrl>

// Hands written files and prepared mails to the desktop's programs. Mails are built from their
// parts, each percent-encoded, so that imported names and addresses cannot add recipients or
// attachments; only files this run wrote or the user picked are attached.
class LumoDesktop
{
public:
    // Opens a file in the desktop's program for it; true when the desktop took the URL.
    static bool openFile(const QString& path);

    // Marks a file as one a mail may carry: written by this run or picked by the user.
    static void allowAttachment(const QString& path);

    // The mailto: URL of a mail. Addresses that are not plain (name@host) are left out, and so
    // are attachments that were not allowed.
    static QUrl mailUrl(const QStringList& recipients, const QString& subject, const QString& body,
        const QStringList& attachments = QStringList());
    static bool mail(const QStringList& recipients, const QString& subject, const QString& body,
        const QStringList& attachments = QStringList());

    static bool isPlainAddress(const QString& address);
};

#endif

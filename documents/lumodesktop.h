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

    // What a mail takes as recipients besides plain addresses (name@host).
    enum Recipients {
        AddressesOnly,
        // Also names as recipientName makes them: the mail program shows whom the mail misses.
        AddressesAndNames,
    };

    // The mailto: URL of a mail. Recipients that are not plain addresses (or, where taken, names)
    // are left out, and so are attachments that were not allowed.
    static QUrl mailUrl(const QStringList& recipients, const QString& subject, const QString& body,
        const QStringList& attachments = QStringList(), Recipients accepted = AddressesOnly);
    static bool mail(const QStringList& recipients, const QString& subject, const QString& body,
        const QStringList& attachments = QStringList(), Recipients accepted = AddressesOnly);

    static bool isPlainAddress(const QString& address);
    // The plain addresses of a stored address field, which may hold several separated by ";" or
    // ","; each is checked alone and the rest is left out.
    static QStringList plainAddresses(const QString& field);
    // A name among the recipients: every character that a mail program reads as address syntax
    // (or that separates recipients) becomes "_".
    static QString recipientName(const QString& name);
};

#endif

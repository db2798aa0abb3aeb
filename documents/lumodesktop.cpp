/*
 * Opens files and composes mails through the desktop's URL handling. allowAttachment records paths
 * for as long as the program runs, and mailUrl later attaches a file only if its path was
 * recorded. Recipients are checked one by one, and whatever fails a check is logged and left out
 * while the rest of the mail is still made.
 */
#include "lumodesktop.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

QSet<QString>& allowedAttachments()
{
    static QSet<QString> files;
    return files;
}

// Paths are recorded and looked up in this form, so a relative and a full path to one file match.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

bool LumoDesktop::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(absolute(path)));
}

void LumoDesktop::allowAttachment(const QString& path)
{
    allowedAttachments().insert(absolute(path));
}

bool LumoDesktop::isPlainAddress(const QString& address)
{
    // Neither character class holds "@", so a second one makes the match fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+$"));
    return plain.match(address).hasMatch();
}

QStringList LumoDesktop::plainAddresses(const QString& field)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList addresses;
    for (const QString& part : field.split(separators, Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (isPlainAddress(address))
            addresses << address;
        else if (!address.isEmpty())
            qDebug() << "mail: no plain address:" << address;
    }
    return addresses;
}

QString LumoDesktop::recipientName(const QString& name)
{
    // A whole run of such characters becomes one "_", and those at the ends are dropped: "Club
    // <A>, B" gives "Club_A_B".
    static const QRegularExpression syntax(QStringLiteral("[\\s\\x00-\\x1f\\x7f@,;:<>()\\[\\]\\\\\"']+"));
    static const QRegularExpression edges(QStringLiteral("^_+|_+$"));
    return QString(name).replace(syntax, QStringLiteral("_")).remove(edges);
}

QUrl LumoDesktop::mailUrl(const QStringList& recipients, const QString& subject, const QString& body,
    const QStringList& attachments, Recipients accepted)
{
    QList<QByteArray> to;
    for (const QString& r : recipients) {
        const QString address = r.trimmed();
        // A name passes only if recipientName would leave it unchanged, so callers must run names
        // through that function first.
        const bool name = accepted == AddressesAndNames && !address.isEmpty() && recipientName(address) == address;
        if (name || isPlainAddress(address))
            to.append(encoded(address));
        else if (!address.isEmpty())
            qWarning() << "mail: address left out:" << address;
    }
    // The separators are added here as they are, while the parts are encoded: an "&" in the
    // subject becomes %26 and cannot start another field.
    QByteArray text = "mailto:" + to.join(',') + "?subject=" + encoded(subject) + "&body=" + encoded(body);
    for (const QString& a : attachments) {
        const QString path = absolute(a);
        if (allowedAttachments().contains(path))
            text += "&attach=" + encoded(path);
        else
            qWarning() << "mail: attachment left out:" << path;
    }
    // The text is already encoded, so it is parsed as such; building the URL from plain text could
    // change the escapes.
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

bool LumoDesktop::mail(const QStringList& recipients, const QString& subject, const QString& body,
    const QStringList& attachments, Recipients accepted)
{
    return QDesktopServices::openUrl(mailUrl(recipients, subject, body, attachments, accepted));
}

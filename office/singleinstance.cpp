/*
 * Decides on construction whether this process is the first copy: it tries the socket, and if a
 * copy answers, sends its arguments there and stays without a server. Otherwise it starts to
 * listen itself. On the listening side each connection gets an entry in pending with a buffer and
 * a deadline, and bytes collect there until decodeList() calls the message complete or invalid.
 * Finished, malformed and late requests all leave through forget(). Complete lists go out as
 * gotRequest, which relies on a running event loop.
 */
#include "singleinstance.h"

#include "core/debuglog.h"
#include "core/lumoprompt.h"
#include "core/lumotimer.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

// Blocks the caller for up to a second while connecting and up to another while writing. After a
// hand-over it returns early, with first still false and server still null.
SingleInstance::SingleInstance(const QString& name, const QStringList& arguments)
    : QObject(nullptr)
    , name(name)
    , path(QDir(QDir::currentPath()).absoluteFilePath(QStringLiteral(".%1pipe").arg(name)))
    , args(arguments)
{
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (socket.waitForConnected(1000)) {
        qDebug("Connected!");
        // The program path is left out. Without further arguments an empty list is still sent,
        // which the first copy decodes as a complete message of four bytes.
        QStringList request = args.mid(1);
        request.removeDuplicates();
        socket.write(encodeList(request));
        socket.flush();
        // Waits here because the socket is a local object that ends with this constructor, before
        // any event loop could send the rest.
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        socket.close();
        return;
    }
    const QLocalSocket::LocalSocketError error = socket.error();
    socket.abort();
    socket.close();

    // A socket file that refuses connections was left by a copy that crashed: without removing it
    // nobody could listen, and every later copy would start beside us.
    if (error == QLocalSocket::ConnectionRefusedError) {
        qDebug("SingleInstance: removing the stale socket %s", qUtf8Printable(path));
        QLocalServer::removeServer(path);
    }
    server = new QLocalServer(nullptr);
    // Other users have no business talking to this copy.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (server->listen(path))
        connect(server, &QLocalServer::newConnection, this, &SingleInstance::newConnection);
    else
        qDebug("listen failed %s", qUtf8Printable(server->errorString()));
    qDebug("%s", qUtf8Printable(server->fullServerName()));
    // Set whether or not listen() succeeded: a copy that found nobody to talk to counts as first,
    // even if it cannot receive requests itself.
    first = true;
}

SingleInstance::~SingleInstance()
{
    // Works on a copy of the keys, since dropRequest() removes entries from pending during the
    // loop. The sockets go before the server, which is their parent.
    const QList<QLocalSocket*> sockets = pending.keys();
    for (QLocalSocket* socket : sockets)
        dropRequest(socket, nullptr);
    if (server) {
        server->close();
        delete server;
    }
}

// With arguments a later copy has already handed them over and simply ends; the program path alone
// makes args.size() 1 and leads to the question, whose default answer is No.
bool SingleInstance::mayStart()
{
    if (first)
        return true;
    if (args.size() > 1)
        return false;
    const QString text = QCoreApplication::translate("singleInstance",
        "Das Programm <b>%1</b> scheint <b>schon einmal gestartet</b> zu sein.<br>Wenn das Programm mehrfach "
        "gestartet wird, kann es zu <b>Datenverlusten</b> kommen! <br><br>Wollen Sie das Programm <b>trotzdem "
        "(noch einmal) starten</b>?")
                             .arg(name.toHtmlEscaped());
    return LumoPrompt::instance().ask(nullptr, QCoreApplication::translate("singleInstance", "Programmstart"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Critical, QString())
        == QMessageBox::Yes;
}

// The layout decodeList() expects is a big-endian count, then for each string its length in bytes
// and its UTF-16 data. The list "ab" takes 12 bytes: count 1, length 4, then 00 61 00 62.
QByteArray SingleInstance::encodeList(const QStringList& list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << list;
    return bytes;
}

// Parses from the start on each call, so a caller can retry with a longer buffer after
// ListIncomplete. The output list is touched only on ListComplete.
SingleInstance::Decoded SingleInstance::decodeList(const QByteArray& bytes, QStringList* list)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    QStringList out;
    if (size < 4)
        return ListIncomplete;
    const quint32 count = qFromBigEndian<quint32>(data);
    // Every string takes at least its 4-byte length: a count beyond what a message may hold is a lie.
    if (count > quint32((MaxMessageBytes - 4) / 4))
        return ListInvalid;
    qint64 pos = 4;
    for (quint32 i = 0; i < count; ++i) {
        if (size - pos < 4)
            return ListIncomplete;
        const quint32 length = qFromBigEndian<quint32>(data + pos);
        pos += 4;
        // The stream's mark for a null string, with no data behind it. It has to be tested before
        // the parity check, which would reject this odd number.
        if (length == 0xFFFFFFFFu) {
            out << QString();
            continue;
        }
        // A length that could not fit any accepted message is refused at once instead of waiting
        // for its bytes; this also keeps the int conversion below in range.
        if (length % 2 != 0 || length > quint32(MaxMessageBytes))
            return ListInvalid;
        if (size - pos < qint64(length))
            return ListIncomplete;
        QString text(int(length / 2), Qt::Uninitialized);
        for (int k = 0; k < text.size(); ++k)
            text[k] = QChar(qFromBigEndian<quint16>(data + pos + 2 * k));
        out << text;
        pos += length;
    }
    // One connection carries exactly one list, so bytes after the last string make the message
    // invalid.
    if (pos != size)
        return ListInvalid;
    if (list)
        *list = out;
    return ListComplete;
}

void SingleInstance::newConnection()
{
    qDebug("SingleInstance::newConnection()");
    while (QLocalSocket* socket = server ? server->nextPendingConnection() : nullptr) {
        // Read as the bytes come, so that a slow or silent peer never holds the event loop.
        Pending p;
        // The socket owns its timer: both are deleted together, and requestTimedOut() finds the
        // socket as the timer's parent.
        p.deadline = new LumoTimer(socket);
        p.deadline->setSingleShot(true);
        connect(p.deadline, &LumoTimer::timeout, this, &SingleInstance::requestTimedOut);
        // Entered before any reading, because readRequest() ignores sockets that are not in
        // pending.
        pending.insert(socket, p);
        connect(socket, &QLocalSocket::readyRead, this, &SingleInstance::requestReadable);
        connect(socket, &QLocalSocket::disconnected, this, &SingleInstance::requestDisconnected);
        p.deadline->start(MessageDeadlineMs);
        // Bytes that arrived before readyRead was connected may not be announced again.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void SingleInstance::requestReadable()
{
    if (auto* socket = qobject_cast<QLocalSocket*>(sender()))
        readRequest(socket);
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    auto it = pending.find(socket);
    if (it == pending.end())
        return;
    const qint64 room = MaxMessageBytes - it->buffer.size();
    // Asks for one byte more than allowed, so an overlong message shows up as 65537 bytes while
    // the buffer stays bounded.
    it->buffer.append(socket->read(room + 1));
    if (it->buffer.size() > MaxMessageBytes) {
        dropRequest(socket, "too long");
        return;
    }
    QStringList list;
    switch (decodeList(it->buffer, &list)) {
    case ListComplete:
        finishRequest(socket, list);
        break;
    case ListInvalid:
        dropRequest(socket, "malformed");
        break;
    case ListIncomplete:
        break;
    }
}

void SingleInstance::requestDisconnected()
{
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket || !pending.contains(socket))
        return;
    // Whatever is still buffered in the socket came before the end.
    readRequest(socket);
    // A complete or malformed message has already removed the entry; if it is still there, the
    // peer left before finishing.
    if (pending.contains(socket))
        dropRequest(socket, "incomplete");
}

void SingleInstance::requestTimedOut()
{
    auto* timer = qobject_cast<LumoTimer*>(sender());
    if (auto* socket = timer ? qobject_cast<QLocalSocket*>(timer->parent()) : nullptr)
        dropRequest(socket, "too slow");
}

void SingleInstance::finishRequest(QLocalSocket* socket, const QStringList& list)
{
    qDebug("got %d bytes", int(pending.value(socket).buffer.size()));
    qDebug() << list;
    // A hand-over is rare and what one looks for in the log: write it out now, not with the
    // next flush of the log's buffer, which may come much later on an idle office.
    flushDebugLog();
    // Done before the signal, so a receiver that runs its own event loop cannot have this request
    // time out underneath it.
    forget(socket);
    emit gotRequest(list);
}

void SingleInstance::dropRequest(QLocalSocket* socket, const char* why)
{
    if (why)
        qDebug("SingleInstance: request dropped (%s, %d bytes)", why, int(pending.value(socket).buffer.size()));
    forget(socket);
}

void SingleInstance::forget(QLocalSocket* socket)
{
    // The entry goes first, which makes a repeated call harmless. Then the signals are cut before
    // abort(), whose disconnected signal would otherwise lead back here. deleteLater() is needed
    // because the caller may be a slot of this very socket or its timer.
    if (!pending.remove(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

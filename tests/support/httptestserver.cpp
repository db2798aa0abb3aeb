/*
 * A small HTTP server on the local host that records requests and plays back prepared answers.
 * Bytes from a connection gather in a buffer of its own until readFrom can cut out a whole
 * request; answer then picks the reply and sendBody writes it, at once, in delayed pieces or only
 * up to a stall. After a complete answer the connection is closed. Answers are looked up by the
 * exact path of the request line. It all runs through the event loop, so a test has to let events
 * run while it waits.
 */
#include "httptestserver.h"

#include "core/lumoclock.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

HttpTestServer::HttpTestServer(QObject* parent)
    : QTcpServer(parent)
{ }

HttpTestServer::~HttpTestServer()
{
    close();
}

bool HttpTestServer::start(quint16 port)
{
    // Port 0 lets the system pick a free port, which baseUrl() then reports.
    if (!listen(QHostAddress::LocalHost, port)) {
        m_error = errorString();
        return false;
    }
    return true;
}

bool HttpTestServer::enableTls(const QString& dir)
{
    const QString keyFile = dir + QStringLiteral("/server.key");
    const QString certFile = dir + QStringLiteral("/server.crt");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // Makes a self-signed certificate for the address baseUrl() uses, valid for two days. -nodes
    // leaves the key without a passphrase, so that it can be read below without one.
    openssl.start(QStringLiteral("openssl"),
        { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
            QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile,
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:127.0.0.1") });
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        return false;
    }
    QFile cert(certFile);
    QFile key(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read the certificate files");
        return false;
    }
    m_certificate = QSslCertificate(cert.readAll(), QSsl::Pem);
    m_key = QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem);
    if (m_certificate.isNull() || m_key.isNull()) {
        m_error = QStringLiteral("certificate or key unreadable");
        return false;
    }
    // Set last: after a failure the server goes on with plain HTTP. Connections accepted before
    // this point stay plain too.
    m_tls = true;
    return true;
}

QString HttpTestServer::baseUrl() const
{
    // Needs a listening server for the port and, for https, enableTls() called before.
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(serverPort());
}

void HttpTestServer::setAnswer(const QByteArray& path, const Answer& answer)
{
    m_answers.insert(path, answer);
}

void HttpTestServer::setPage(const QByteArray& path, const QByteArray& body, int status)
{
    Answer a;
    a.status = status;
    a.body = body;
    setAnswer(path, a);
}

void HttpTestServer::queueAnswer(const QByteArray& path, const Answer& answer)
{
    // Each queued answer serves one request, in the order given; after that the standing answer
    // for the path applies again.
    m_queued[path].enqueue(answer);
}

QList<QByteArray> HttpTestServer::paths() const
{
    QList<QByteArray> list;
    for (const Request& r : m_requests)
        list.append(r.path);
    return list;
}

int HttpTestServer::count(const QByteArray& path) const
{
    int n = 0;
    for (const Request& r : m_requests)
        n += r.path == path;
    return n;
}

void HttpTestServer::dropStalled()
{
    // abort() emits disconnected, whose handler removes the socket from m_stalled, so the loop
    // runs over a copy.
    const QList<QTcpSocket*> stalled = m_stalled;
    m_stalled.clear();
    for (QTcpSocket* s : stalled)
        s->abort();
}

void HttpTestServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket;
    if (m_tls) {
        auto* ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(descriptor)) {
            delete ssl;
            return;
        }
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        // The client may refuse our certificate; that is what some tests are about.
        connect(ssl, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), ssl, [] {});
        // Certificate and key have to be set before the handshake starts.
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // Forgets the socket wherever it is kept, so no buffer or stalled entry outlives it.
    // deleteLater is needed because the signal comes from the socket itself.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        m_stalled.removeAll(socket);
        socket->deleteLater();
    });
}

void HttpTestServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    // A request may come in several parts; what is here so far waits in the buffer for the next
    // readyRead.
    buffer += socket->readAll();
    // One read can also hold several requests, so the loop goes on until the rest is incomplete.
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        // "GET /a?x=1 HTTP/1.1" gives the method "GET" and the path "/a?x=1", query included.
        // value() yields an empty string where a part is absent.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            // Names are stored in lower case, so lookups need the lower-case form. A line without
            // a colon, or with nothing before it, is skipped, and the value keeps any further
            // colons.
            if (colon > 0)
                request.headers.insert(
                    lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
        }
        // Without the header this is 0, and the request ends with its head.
        const int length = request.headers.value("content-length").toInt();
        // With the blank line found at 40 and a length of 10, 54 bytes are needed: 40 of head, 4
        // of line ends and 10 of body. Until then nothing is recorded or answered.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        // The program's clock rather than real time, so that tests which move the clock can check
        // the intervals between requests.
        request.clockMs = LumoClock::instance().nowMs();
        m_requests.append(request);
        answer(socket, request);
    }
}

void HttpTestServer::answer(QTcpSocket* socket, const Request& request)
{
    Answer a;
    // A queued answer goes before the standing one; a path with neither gets a 404.
    QQueue<Answer>& queued = m_queued[request.path];
    if (!queued.isEmpty())
        a = queued.dequeue();
    else if (m_answers.contains(request.path))
        a = m_answers.value(request.path);
    else {
        a.status = 404;
        a.body = "<html><body>not found</body></html>";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    // The length of the whole body even if the answer will stall, so the client knows that bytes
    // are still to come.
    head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    for (const auto& h : a.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    sendBody(socket, a, 0);
}

void HttpTestServer::sendBody(QTcpSocket* socket, const Answer& a, int offset)
{
    // A stallAfter that is negative or not below the body size means no stall; 0 stalls right
    // after the head. With 1000 bytes, stallAfter 300 and pieceSize 200, the pieces are 0 to 200
    // and 200 to 300, and then nothing more comes.
    const int end = a.stallAfter >= 0 && a.stallAfter < a.body.size() ? a.stallAfter : a.body.size();
    int next = end;
    if (a.pieceSize > 0)
        next = qMin(end, offset + a.pieceSize);
    socket->write(a.body.mid(offset, next - offset));
    if (next < end) {
        // The client may hang up during the delay; the guard is then null and the rest is dropped.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(a.pieceDelayMs, this, [this, guard, a, next] {
            if (guard)
                sendBody(guard, a, next);
        });
        return;
    }
    if (end < a.body.size()) {
        // Left open without a further byte until dropStalled() or the client ends it.
        m_stalled.append(socket);
        return;
    }
    // Qt closes the connection only after the pending bytes are written, so the end of the body is
    // not cut off.
    socket->disconnectFromHost();
}

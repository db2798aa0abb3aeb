#ifndef HTTPTESTSERVER_H
#define HTTPTESTSERVER_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QQueue>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A web server on 127.0.0.1 for tests: scripted answers per request path, a log of what came in,
// and optionally TLS with a throwaway certificate for 127.0.0.1 made with the openssl command.
class HttpTestServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html";
        // Send only this many bytes of the body, then keep the connection open without a word.
        int stallAfter = -1;
        // Send the body in pieces of this many bytes, pieceDelayMs real milliseconds apart (0: at once).
        int pieceSize = 0;
        int pieceDelayMs = 0;
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers, e.g. Location
    };

    struct Request
    {
        QByteArray method;
        QByteArray path; // the request target: path and query, as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        qint64 clockMs = 0; // LumoClock time when the request was complete
    };

    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    // Listens on 127.0.0.1 on a free port (or the given one).
    bool start(quint16 port = 0);
    // Makes a key and a certificate for 127.0.0.1 in dir and serves https from now on.
    // False (with the reason in error()) when openssl is missing or fails.
    bool enableTls(const QString& dir);
    QSslCertificate certificate() const { return m_certificate; }
    QString error() const { return m_error; }

    // "http://127.0.0.1:<port>" or "https://..."
    QString baseUrl() const;

    // The answer for a path whenever nothing is queued for it; unknown paths get 404.
    void setAnswer(const QByteArray& path, const Answer& answer);
    void setPage(const QByteArray& path, const QByteArray& body, int status = 200);
    // Answers given once each, in order, before the standing answer of the path.
    void queueAnswer(const QByteArray& path, const Answer& answer);

    QList<Request> requests() const { return m_requests; }
    QList<QByteArray> paths() const;
    int count(const QByteArray& path) const;
    void clearLog() { m_requests.clear(); }
    // Closes every connection that is held open by a stall.
    void dropStalled();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void sendBody(QTcpSocket* socket, const Answer& answer, int offset);

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QString m_error;
    QHash<QByteArray, Answer> m_answers;
    QHash<QByteArray, QQueue<Answer>> m_queued;
    QList<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QTcpSocket*> m_stalled;
};

#endif

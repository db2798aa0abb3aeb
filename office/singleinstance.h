#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class LumoTimer;
class QLocalServer;
class QLocalSocket;

// Makes sure one copy of the program runs per working directory. The first copy listens on the
// local socket "." + name + "pipe" there; a later copy hands its arguments over and ends, or, started
// without arguments, asks whether it may run anyway.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Largest message taken from a later copy, and the time it has to deliver it.
    enum { MaxMessageBytes = 64 * 1024, MessageDeadlineMs = 2000 };

    // arguments: the command line including the program path.
    explicit SingleInstance(const QString& name, const QStringList& arguments = QCoreApplication::arguments());
    ~SingleInstance() override;

    bool mayStart();
    bool isFirst() const { return first; }
    // The absolute path of the socket file.
    QString socketPath() const { return path; }
    QLocalServer* localServer() const { return server; }

    // A list as a later copy sends it (QDataStream's QStringList, stream version 5.6), and its strict
    // decoding: the count and every length are checked against the bytes before anything is kept.
    enum Decoded { ListComplete, ListIncomplete, ListInvalid };
    static QByteArray encodeList(const QStringList& list);
    static Decoded decodeList(const QByteArray& bytes, QStringList* list);

signals:
    void gotRequest(QStringList request);

public slots:
    void newConnection();

private slots:
    void requestReadable();
    void requestDisconnected();
    void requestTimedOut();

private:
    struct Pending
    {
        QByteArray buffer;
        LumoTimer* deadline;
    };
    void readRequest(QLocalSocket* socket);
    void finishRequest(QLocalSocket* socket, const QStringList& list);
    void dropRequest(QLocalSocket* socket, const char* why);
    void forget(QLocalSocket* socket);

    bool first = false;
    QString name;
    QString path;
    QStringList args;
    QLocalServer* server = nullptr;
    QHash<QLocalSocket*, Pending> pending;
};

#endif

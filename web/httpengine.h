#ifndef HTTPENGINE_H
#define HTTPENGINE_H

#include "httprequest.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

class LumoTimer;
class QNetworkAccessManager;
class QNetworkReply;

// The program's one HTTP client for answers that go back to a QObject: a process-wide queue that
// sends one request at a time, with an inactivity time-out, three attempts, downloads into a
// ".part" file and the per-user switch "HTTP_enabled", asked on first use.
class HttpEngine : public QObject
{
    Q_OBJECT

public:
    static HttpEngine* instance();
    ~HttpEngine() override;

    void getUrl(const QUrl& url, QObject* receiver, const char* method);
    void get(const QUrl& url, const QString& fileName, QObject* receiver, const char* method);
    void put(const QNetworkRequest& request, const QByteArray& data, QObject* receiver, const char* method);
    void post(const QUrl& url, const QByteArray& data);
    void postQuery(const QUrl& url, const QUrlQuery& query);

    void setTimeout(int ms) { m_timeout = ms; }
    void setMaxAttempts(int count) { m_maxAttempts = count; }

signals:
    void finished(QNetworkReply* reply);
    void downloadProgress(QString filename, qlonglong size);

public slots:
    void enableHttp();
    void httpResponse(QNetworkReply* reply);
    void progress();
    void timeout();
    void sendFromQueue();
    void objectDeleted(QObject* obj);
    void quit();

private:
    HttpEngine();

    bool prepareTarget(const QString& fileName);
    bool checkReceiver(HttpRequest& request, const char* caller);
    void enqueue(const HttpRequest& request);
    void sendLater(int ms);
    void logRequest(const HttpRequest& request);

    QList<HttpRequest> m_queue;
    QMutex m_mutex;
    QNetworkAccessManager* m_manager = nullptr;
    QNetworkReply* m_reply = nullptr;
    int m_maxAttempts = 3;
    int m_timeout = 10000;
    int m_attempts = 0;
    LumoTimer* m_timer;
    LumoTimer* m_sendTimer; // the pause before the next (or repeated) request
    bool m_active = false;
    bool m_httpEnabled = true;
    bool m_checkSetting = true;
    bool m_quitting = false;
};

#endif

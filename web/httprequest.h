#ifndef HTTPREQUEST_H
#define HTTPREQUEST_H

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

// One queued request of the HttpEngine; the queue keeps its own copies.
struct HttpRequest
{
    enum Operation { Get = 1, Post = 2, Put = 3 };

    QByteArray data; // body of a POST or PUT
    QNetworkRequest request;
    int operation = Get;
    QObject* receiver = nullptr; // not owned; null once it was destroyed
    const char* method = nullptr; // SLOT() form: "1name(QNetworkReply *)"; not owned
    QString fileName; // download target; empty: the data stays in the reply
};

#endif

#ifndef URLHANDLERSTUB_H
#define URLHANDLERSTUB_H

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the place of the desktop's programs for the given URL schemes while it lives: every URL
// the program hands to QDesktopServices::openUrl lands in opened.
class UrlHandlerStub : public QObject
{
    Q_OBJECT

public:
    explicit UrlHandlerStub(const QStringList& schemes = { "http", "https", "file", "smb" });
    ~UrlHandlerStub() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes;
};

#endif

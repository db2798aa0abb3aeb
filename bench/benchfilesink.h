#ifndef BENCHFILESINK_H
#define BENCHFILESINK_H

#include <QObject>
#include <QUrl>

// Takes the written files in place of the desktop (a benchmark opens nothing it writes).
class FileSink : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl&) { }
};

#endif

#ifndef HTTPCOMPETITIONWIDGET_H
#define HTTPCOMPETITIONWIDGET_H

#include "httpcompetition.h"

#include "core/addressdb.h"

#include <QDate>
#include <QDialog>
#include <QList>

class HttpCompetitionReader;
class LumoTimer;
class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTcpSocket;

// Looks a competition up in the web calendars: one tab per calendar, and "OK" takes an entry's
// name, place and date over into the competition being edited.
class HttpCompetitionWidget : public QDialog
{
    Q_OBJECT

public:
    explicit HttpCompetitionWidget(QWidget* parent = nullptr);
    ~HttpCompetitionWidget() override;

    void search(const QDate& from, const QDate& to, int mode);

    QList<HttpCompetitionReader*> readers() const { return m_readers; }
    // The host and port of the connectivity check (per-user settings).
    static QString probeHost();
    static int probePort();
    // A date of the heading and the entries: the chosen language's long date with the short day
    // and month names ("So., 10. März 2019").
    static QString dateText(const QDate& date);

signals:
    void WettkampfSelected(Wettkampf_t wettkampf);

public slots:
    void updateFromHttp(QList<HttpCompetition>& result);
    void clicked();
    void go();

private slots:
    void probeConnected();
    void probeFailed();
    void openLink(const QString& link);

private:
    void endProbe();
    void askReaders();

    QList<HttpCompetitionReader*> m_readers;
    int m_mode = 0;
    QLabel* m_heading;
    QTabWidget* m_tabs;
    QComboBox* m_modeBox;
    QDateEdit* m_dateEdit;
    // The search under way while the connectivity check runs (without a nested event loop)
    QTcpSocket* m_probe = nullptr;
    LumoTimer* m_probeTimer;
    QDate m_searchFrom;
    QDate m_searchTo;
};

#endif

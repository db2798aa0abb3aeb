/*
 * Shows which applications of the network are present, as coloured lamps, and turns the bar red
 * for alerts. Which lamps are visible follows from the kind in the own address, so it is settled
 * when that address or the judge count changes. The colours are worked out afresh from the
 * transport's application list whenever an application comes or goes. The lamps start hidden, and
 * a change of colour alone does not show them.
 */
#include "tolkastatusbar.h"

#include "statuslabel.h"
#include "statustext.h"
#include "tolkanetio.h"

#include <QDebug>

static const int kAlertMs = 60000;
static const int kNoticeMs = 10000;

TolkaStatusBar::TolkaStatusBar(TolkaNetIo* transport, QWidget* parent)
    : QStatusBar(parent)
    , m_transport(transport)
{
    // Hiding comes before adding: QStatusBar shows a widget on adding unless it was hidden
    // explicitly.
    auto lamp = [this](const QString& text) {
        StatusLabel* l = new StatusLabel(this);
        l->setText(text);
        l->hide();
        addPermanentWidget(l);
        return l;
    };
    for (StatusLabel*& l : m_judgeLamps)
        l = lamp(QString());
    m_chiefLamp = lamp(QString::fromLatin1(appKindName(Chief)));
    m_anzeigeLamp = lamp(QString::fromLatin1(appKindName(Anzeige)));
    m_zevidLamp = lamp(QString::fromLatin1(appKindName(Zevid)));
    m_trainingLamps[0] = lamp(QString::fromLatin1(appKindName(TrainingsZeiten)));
    for (int n = 1; n <= 3; ++n)
        m_trainingLamps[n] = lamp(QStringLiteral("Training %1").arg(n));
    m_textLabel = new StatusText(this);
    addWidget(m_textLabel);

    connect(transport, SIGNAL(ownAddrChanged(TolkaAddress&)), this, SLOT(addrChanged(TolkaAddress&)));
    connect(transport, SIGNAL(newApp(const AppLocation&)), this, SLOT(updateStatus()));
    connect(transport, SIGNAL(appLost(const AppLocation&)), this, SLOT(updateStatus()));
}

// Keeps the count for addrChanged, which calls this again because texts and visibility depend on
// the own kind. With a count of 2, a Chief sees Jury lamps 1 and 2 and a Zevid sees Chief lamps 1
// and 2; the third is hidden.
void TolkaStatusBar::setMaxKampfrichter(int count)
{
    qDebug("setMaxKampfrichter %d", count);
    m_maxKampfrichter = count;
    const int own = m_transport->getOwnAddress().kind;
    for (int n = 1; n <= 3; ++n) {
        StatusLabel* l = m_judgeLamps[n - 1];
        if (own == Chief || own == Zevid) {
            l->setText(
                QStringLiteral("%1 %2").arg(QString::fromLatin1(appKindName(own == Chief ? Jury : Chief))).arg(n));
            l->setVisible(n <= count);
        } else {
            l->hide();
        }
    }
}

void TolkaStatusBar::addrChanged(TolkaAddress& newAddr)
{
    setMaxKampfrichter(m_maxKampfrichter);
    for (StatusLabel* l : m_trainingLamps)
        l->hide();
    switch (newAddr.kind) {
    case Jury:
        m_chiefLamp->show();
        m_zevidLamp->hide();
        m_anzeigeLamp->hide();
        break;
    case TrainingsZeiten:
        for (StatusLabel* l : m_trainingLamps)
            l->show();
        break;
    case Chief:
        m_zevidLamp->show();
        m_anzeigeLamp->show();
        m_chiefLamp->hide();
        break;
    default:
        m_zevidLamp->hide();
        m_anzeigeLamp->hide();
        m_chiefLamp->hide();
        break;
    }
    updateStatus();
}

void TolkaStatusBar::updateStatus()
{
    // Back to the absent colours first, so that a lamp whose application has gone does not stay
    // green.
    for (StatusLabel* l : m_judgeLamps)
        l->setRed();
    m_chiefLamp->setRed();
    m_anzeigeLamp->setYellow();
    m_zevidLamp->setYellow();
    for (StatusLabel* l : m_trainingLamps)
        l->setYellow();

    const TolkaAddress own = m_transport->getOwnAddress();
    const bool training = m_transport->trainingMode();
    for (const AppLocation* app : m_transport->appList()) {
        const TolkaAddress& a = app->address;
        if (a.kind == Zevid)
            m_zevidLamp->setGreen();
        if (a.kind == TrainingsZeiten && a.id <= 3)
            m_trainingLamps[a.id]->setGreen();
        if (own.kind == Zevid) {
            // Here the judge lamps stand for areas: the Chief of area 2 lights m_judgeLamps[1].
            if (a.kind == Chief && a.area >= 1 && a.area <= 3)
                m_judgeLamps[a.area - 1]->setGreen();
        } else if (training) {
            // In training mode an Ausbilder of whatever area lights the chief lamp.
            if (a.kind == Ausbilder)
                m_chiefLamp->setGreen();
        } else if (a.area == own.area) {
            if (a.kind == Chief)
                m_chiefLamp->setGreen();
            else if (a.kind == Anzeige)
                m_anzeigeLamp->setGreen();
            else if (a.kind == Jury && a.id >= 1 && a.id <= 3)
                m_judgeLamps[a.id - 1]->setGreen();
        }
    }
}

void TolkaStatusBar::showAlert(bool alert, QString text)
{
    if (alert) {
        QPalette p = palette();
        p.setBrush(QPalette::All, backgroundRole(), QBrush(QColor(QStringLiteral("red")), Qt::SolidPattern));
        setPalette(p);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
        // A default palette drops the red and lets the inherited colours through again.
        setPalette(QPalette());
    }
    // A message covers the text label but not the permanent lamps; an empty text leaves a message
    // already shown in place.
    if (!text.isEmpty())
        showMessage(text, alert ? kAlertMs : kNoticeMs);
}

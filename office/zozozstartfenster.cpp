/*
 * Builds the start face as a framed box in the middle of the window, with a notice about the
 * database that can be shown or hidden at its top. The constructor creates the widgets and wires
 * them: the face buttons go to the parent's slot by their ids, the button of the notice goes out
 * as the openAgain signal, and quitting closes the application's windows.
 */
#include "zozozstartfenster.h"

#include "zozozapplication.h"

#include "frame/applicationwindow.h"
#include "frame/geticon.h"
#include "frame/tolkatitle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

// The pictures live in the office library: a static library needs its resources named. (The macro
// must not stand in a namespace.)
static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}

QPixmap ZozozStartFenster::picture()
{
    // Has to run before the renderer opens the resource path below; this method is static and may
    // be called before a start face exists.
    initPictures();
    QPixmap pixmap(PictureSize, PictureSize);
    // A new QPixmap has undefined content, so it is cleared before the drawing is painted over it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/lumo/pictures/startbild.svg"));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

ZozozStartFenster::ZozozStartFenster(QWidget* parent)
    : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new TolkaTitle(tr("Tolka-Qt Ruvevevivuded"), this));
    auto* grid = new QGridLayout();
    outer->addLayout(grid);
    // The outer rows and columns share the spare room equally, which keeps the frame in cell 1, 1
    // centred.
    for (int i : { 0, 2 }) {
        grid->setRowStretch(i, 10);
        grid->setColumnStretch(i, 10);
    }

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    frame->setLineWidth(3);
    frame->setMidLineWidth(3);
    grid->addWidget(frame, 1, 1);
    auto* box = new QVBoxLayout(frame);
    box->setSpacing(0);

    // Above the ways into the work: while it shows, the faces refuse to open and say why.
    m_notice = new QLabel(frame);
    m_notice->setTextFormat(Qt::RichText);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("QLabel { color: #a00000; padding: 4px; }"));
    box->addWidget(m_notice);
    m_openAgain = new QPushButton(getIcon(79), tr("Erneut öffnen"), frame);
    auto* again = new QHBoxLayout();
    again->addStretch(1);
    again->addWidget(m_openAgain);
    box->addLayout(again);
    connect(m_openAgain, &QPushButton::clicked, this, &ZozozStartFenster::openAgain);
    // Starts with both hidden. The call has to follow the creation of the label and the button, as
    // it uses both.
    setDatabaseNotice(QString());

    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    box->addLayout(top);
    auto* pictureLabel = new QLabel(frame);
    pictureLabel->setPixmap(picture());
    pictureLabel->setFixedSize(PictureSize, PictureSize);
    top->addWidget(pictureLabel);
    auto* buttons = new QVBoxLayout();
    top->addLayout(buttons);
    m_group = new QButtonGroup(this);
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop translates them. The ids
    // are what setMainWindow receives and do not follow the order on screen: the second button
    // sends 3.
    const struct
    {
        const char* text;
        int id;
    } faces[] = { { QT_TR_NOOP("Vorbereitung"), 1 }, { QT_TR_NOOP("Durchführung"), 3 }, { QT_TR_NOOP("Optionen"), 2 } };
    for (const auto& f : faces) {
        auto* button = new QPushButton(tr(f.text), frame);
        buttons->addWidget(button);
        m_group->addButton(button, f.id);
    }

    box->addWidget(new QLabel(QStringLiteral("<html><hr></html>"), frame));
    auto* bottom = new QHBoxLayout();
    box->addLayout(bottom);
    bottom->addWidget(new QLabel(QStringLiteral("Version: ") + ZozozApplication::programVersion(), frame));
    bottom->addStretch(5);
    auto* quit = new QPushButton(getIcon(20), ApplicationWindow::menuText(99), frame);
    bottom->addWidget(quit);

    // The slot is looked up by name at run time, so a parent of another class is accepted and its
    // buttons simply stay unconnected. A parent that creates this face in its constructor must
    // declare the slot in that class or a base, since a derived class is not visible yet.
    if (parent && parent->metaObject()->indexOfSlot("setMainWindow(int)") >= 0)
        connect(m_group, SIGNAL(buttonClicked(int)), parent, SLOT(setMainWindow(int)));
    // Closing the windows, unlike quitting directly, lets each one refuse in its close event.
    connect(quit, &QPushButton::clicked, qApp, &QApplication::closeAllWindows);
}

void ZozozStartFenster::setDatabaseNotice(const QString& text)
{
    // The label reads this as rich text, so callers must escape plain parts such as file names.
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
    m_openAgain->setVisible(!text.isEmpty());
}

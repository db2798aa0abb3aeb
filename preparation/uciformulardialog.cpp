/*
 * Opens form documents in the desktop's own programs. Every button carries its relative file path
 * as a dynamic property, and all of them share the slot openFormular, which reads the path from
 * the button that sent the click. A missing file and a failed start each lead to their own
 * message. To add a form, one more formButton call is enough.
 */
#include "uciformulardialog.h"

#include "core/lumoprompt.h"
#include "documents/lumodesktop.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const fileProperty = "FILE";
} // namespace

UciFormularDialog::UciFormularDialog(QWidget* parent)
    : QDialog(parent)
{
    // Closing deletes the dialog, so it must be created with new, and pointers to it must not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("UCI + UEC Formulare"));
    setSizeGripEnabled(false);
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("Hier haben Sie die Möglichkeit die <b>UCI und UEC Formulare</b> zu drucken.<br><br>"
                      "Bitte prüfen Sie zuerst, ob die Zusammensetzung des Kampfgerichtes die <br>"
                      "Voraussetzungen für die Anerkennung von Rekorden und/oder Ranking erfüllt."),
            this));

    // The file name travels with the button instead of in a slot per form; the name passes through
    // Latin-1, so the paths must stay within that character set.
    auto formButton = [this](const QString& text, const char* file) {
        auto* button = new QPushButton(text, this);
        button->setProperty(fileProperty, QString::fromLatin1(file));
        connect(button, &QPushButton::clicked, this, &UciFormularDialog::openFormular);
        return button;
    };

    layout->addSpacing(20);
    auto* rules = new QHBoxLayout;
    rules->addStretch(10);
    rules->addWidget(formButton(tr("Voraussetzungen"), "UCI/Rules_world_record_and_UCI_ranking.pdf"));
    rules->addStretch(10);
    layout->addLayout(rules);

    layout->addSpacing(20);
    auto* forms = new QHBoxLayout;
    forms->addWidget(formButton(tr("Weltrekorde\n(Kunstrad)"), "UCI/Form_World_Record.pdf"));
    forms->addWidget(formButton(tr("Europarekorde\n(Einrad)"), "UCI/Form_European_Record.pdf"));
    forms->addWidget(formButton(tr("UCI Ranking\nWettbewerbe"), "UCI/UCI_Event_Results_BLANKO.xlsx"));
    layout->addLayout(forms);

    layout->addSpacing(20);
    auto* hint = new QHBoxLayout;
    hint->addWidget(new QLabel(QStringLiteral("<b>") + tr("Hinweis:") + QStringLiteral("</b>"), this), 0, Qt::AlignTop);
    hintLabel
        = new QLabel(tr("Das Formular wird mit der zugehörigen Anwendung gestartet.<br> Die kann etwas dauern."), this);
    hint->addWidget(hintLabel);
    hint->addStretch(10);
    layout->addLayout(hint);

    adjustSize();
}

void UciFormularDialog::openFormular()
{
    // sender() is null when the slot is called directly and not through a signal; then there is no
    // path to open.
    QObject* button = sender();
    if (!button)
        return;
    const QString file = button->property(fileProperty).toString();
    qDebug().noquote() << file;
    // The path is resolved at each click, against the working directory of that moment. With
    // /opt/app as working directory, "UCI/Form_World_Record.pdf" becomes
    // /opt/app/UCI/Form_World_Record.pdf.
    const QString path = QDir::current().absoluteFilePath(file);

    // A folder or anything else in the form's place is no form.
    if (!QFileInfo(path).isFile()) {
        LumoPrompt::instance().inform(this, windowTitle(),
            tr("Das Dokument steht nicht zur Verfügung.<br>Wahrscheinlich ist die Installation unvollständig."));
        return;
    }
    // The message is rich text, so the path is escaped to show characters such as "&" or "<"
    // literally.
    if (!LumoDesktop::openFile(path))
        LumoPrompt::instance().inform(this, windowTitle(),
            tr("Auf Ihrem Rechner ist kein geeignetes Programm zum Öffnen des Dokumentes registriert.<br>Sie finden "
               "das Dokument unter: <br><br><b>'%1'</b>")
                .arg(path.toHtmlEscaped()));
}

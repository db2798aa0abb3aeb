/*
 * Asks for a file and a format, and lets a name through only after checking it. The name is typed,
 * picked in the browser of BrowseFile(), or supplied by the prompt service in exec(), and each way
 * it lands in the same line edit. OK ends in done(), which completes and checks that text, writes
 * the final path back into the edit and closes the dialog. getFilename() and getFormat() are read
 * after that and go by result(). The file itself is neither read nor written here.
 */
#include "dateidialog.h"

#include "applicationwindow.h"
#include "basetext.h"
#include "helpviewer.h"
#include "iconprovider.h"
#include "lumodbselector.h"
#include "lumotoucharea.h"

#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUrl>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// The constructor walks such a table up to the null name, so the last entry must stay. Each id
// should also stand in formatCodes, or the format has neither a browser filter nor a suffix.
const DateiFormat_t exportFormats[] = {
    { "Lumo/Ruvo (XML)", 3 },
    { "Ruvo compressed (XQZ)", 4 },
    { "BDR/Dorab  (XML)", 2 },
    { "PDF (PDF)", 7 },
    { nullptr, 0 },
};

const DateiFormat_t importFormats[] = {
    { "Ruvo  (XML,XQZ)", 5 },
    { "BDR/Dorab  (XML)", 2 },
    { "Dorab (ME5)", 1 },
    { "RadNet (TXT)", 11 },
    { "HKG - CAHK (XLS,XLSX)", 12 },
    { nullptr, 0 },
};

// Ties a format code to what the browser shows and to the ending a name gets.
struct FormatCode_t
{
    int code;
    const char* filter;
    // Null where a format has several endings, as code 5 with xml and xqz: no single one could be
    // added, so the name must be given in full.
    const char* suffix;
};

const FormatCode_t formatCodes[] = {
    { 1, "Dorab (*.ME5 *.me5);;", "me5" },
    { 2, "Dorab (*.XML *.xml);;", "xml" },
    { 3, "Lumo/Ruvo (*.xml *.XML);;", "xml" },
    { 4, "Ruvo compressed (*.xqz *.XQZ);;", "xqz" },
    { 5, "Ruvo  (*.xml *.XML *.xqz *.XQZ);;", nullptr },
    { 7, "PDF (*.pdf *.PDF);;", "pdf" },
    { 8, "CVS-Export (*.csv *.CSV);;", "csv" },
    { 9, "Excel-Export (*.xls *.XLS);;", "xls" },
    { 10, "Ruvo/Tolka-Qt Datanbank (*.ldb *.LDB);;", "ldb" },
    { 11, "RadNet/BDR (*.txt *.TXT);;", "txt" },
    { 12, "HKG - CAHK (*.xls *.XLS *.xlsx *.XLSX);;", nullptr },
};

// Null for a code without an entry, which includes the 0 that getFormat() gives when no format is
// selected.
const FormatCode_t* formatCode(int code)
{
    for (const FormatCode_t& f : formatCodes) {
        if (f.code == code)
            return &f;
    }
    return nullptr;
}

// Whether the file may be replaced: the file itself and its folder (the writer replaces it there).
// The owner's write bits count for root too, as for the database.
bool replaceable(const QFileInfo& info)
{
    for (const QString& path : { info.absoluteFilePath(), info.absolutePath() }) {
        const QByteArray name = QFile::encodeName(path);
        if (::access(name.constData(), W_OK) != 0)
            return false;
        // access() grants root writing whatever the mode bits say. For root a file or folder
        // without a single write bit, such as mode 0444 or 0555, is therefore turned down here.
        if (::geteuid() == 0
            && !(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
            return false;
    }
    return true;
}

} // namespace

// The table is needed only during this call, since its names are copied into formatList. The bool
// behind flag is kept by pointer and written later, so it must outlive the dialog.
DateiDialog::DateiDialog(QWidget* parent, bool importMode, const DateiFormat_t* formats, int defaultId, bool* flag)
    : QDialog(parent)
    , import(importMode)
    , interactive(flag)
{
    formatList.setAutoDelete(true);
    if (!formats)
        formats = import ? importFormats : exportFormats;
    for (const DateiFormat_t* f = formats; f->name; ++f)
        formatList.append(new LumoDBString(QString::fromUtf8(f->name), f->id));

    auto* area = new LumoTouchArea(this);
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    setWindowTitle((import ? tr("%1 Import Dialog") : tr("%1 Export Dialog")).arg(QStringLiteral("Ruvo2008-Qt")));
    layout->addWidget(new QLabel(tr("Wählen Sie bitte Format und Name der Datei aus."), contents));

    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    grid->setColumnStretch(1, 10);
    layout->addLayout(grid);
    grid->addWidget(new QLabel(tr("Format:"), contents), 0, 0, Qt::AlignRight);
    selector = new LumoDBSelector(contents);
    selector->setList(&formatList);
    selector->refresh();
    selector->selectID(defaultId);
    grid->addWidget(selector, 0, 1, Qt::AlignLeft);

    grid->addWidget(new QLabel(ApplicationWindow::menuText(0) + QLatin1Char(':'), contents), 1, 0, Qt::AlignRight);
    edit = new QLineEdit(contents);
    edit->setMinimumWidth(selector->sizeHint().width());
    edit->setInputMethodHints(Qt::ImhNoPredictiveText);
    grid->addWidget(edit, 1, 1);
    auto* browse = new QPushButton(baseText(17), contents);
    connect(browse, &QPushButton::clicked, this, &DateiDialog::BrowseFile);
    grid->addWidget(browse, 1, 2);

    if (interactive) {
        interactiveButton = new QRadioButton(tr("interactive"), contents);
        // Set before the signal is connected, so taking over the caller's value does not call
        // toggleInteractiv().
        interactiveButton->setChecked(*interactive);
        // Alone in an exclusive group: a click checks it but never unchecks it.
        interactiveGroup = new QButtonGroup(this);
        interactiveGroup->setExclusive(true);
        interactiveGroup->addButton(interactiveButton);
        connect(interactiveButton, &QRadioButton::toggled, this, &DateiDialog::toggleInteractiv);
        grid->addWidget(interactiveButton, 2, 1);
    }

    auto* ok = new QPushButton(baseText(9), contents);
    // accept() calls the virtual done() with Accepted, so the checks there run before the dialog
    // can close.
    connect(ok, &QPushButton::clicked, this, &DateiDialog::accept);
    grid->addWidget(ok, 3, 0, Qt::AlignRight);
    auto* cancel = new QPushButton(baseText(4), contents);
    connect(cancel, &QPushButton::clicked, this, &DateiDialog::reject);
    grid->addWidget(cancel, 3, 1, Qt::AlignLeft);

    area->setWidget(contents);
    // Only inside the dialog does the button become its default: made default before, it would
    // leave the dialog without one, and showing the dialog would make "Browse..." default instead.
    ok->setDefault(true);
    edit->setFocus();
    adjustSize();
    setModal(true);
}

DateiDialog::~DateiDialog() = default;

QString DateiDialog::formatFilter(int code)
{
    const FormatCode_t* f = formatCode(code);
    return f ? QString::fromUtf8(f->filter) : QString();
}

QString DateiDialog::formatSuffix(int code)
{
    const FormatCode_t* f = formatCode(code);
    return f && f->suffix ? QString::fromLatin1(f->suffix) : QString();
}

void DateiDialog::setPath(const QString& dir)
{
    // "/data/in" becomes "/data/in/". An empty path stays empty, as a slash alone would mean the
    // root folder.
    startDir = dir;
    if (!startDir.isEmpty() && !startDir.endsWith(QLatin1Char('/')))
        startDir += QLatin1Char('/');
}

void DateiDialog::setFilename(const QString& name)
{
    // For an export the chosen format stays as it is, because done() takes the suffix from the
    // format and not the other way round.
    edit->setText(name);
    if (import)
        selector->selectID(IconProvider::fileKind(QFileInfo(name)));
}

void DateiDialog::setInteractive(bool on)
{
    if (!interactiveButton)
        return;
    // The exclusive group would not let its only button be unchecked, so the rule is lifted for
    // the moment of the change. The toggled signal still fires and carries the new value to the
    // caller's bool.
    interactiveGroup->setExclusive(false);
    interactiveButton->setChecked(on);
    interactiveGroup->setExclusive(true);
}

QString DateiDialog::askFile(
    QWidget* parent, bool import, const char* formatName, int code, const QString& title, const Refusal& refusal)
{
    // A table of one format with its end mark. It may live on the stack because the constructor
    // copies what it needs.
    const DateiFormat_t formats[] = { { formatName, code }, { nullptr, 0 } };
    DateiDialog dialog(parent, import, formats, 5);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setRefusal(refusal);
    dialog.exec();
    return dialog.getFilename();
}

QString DateiDialog::getFilename()
{
    qDebug("DateiDialog::getFilename %s", qUtf8Printable(edit->text()));
    // result() is Rejected until done() has accepted a name, so a call before the dialog has run
    // gives a null string. An accepted text is the completed one, with the folder and suffix that
    // done() added.
    return result() == Accepted ? edit->text() : QString();
}

int DateiDialog::getFormat(bool onlyIfAccepted)
{
    // done() and BrowseFile() pass false, since they need the format while the dialog is still
    // open and nothing has been accepted.
    if (onlyIfAccepted && result() != Accepted)
        return 0;
    const LumoDBString* entry = selector->currentEntry();
    return entry ? entry->ID : 0;
}

void DateiDialog::toggleInteractiv(bool checked)
{
    qDebug("DateiDialog::toggleInteractiv=%d", int(checked));
    // The caller's bool changes at once with the button, and a later Cancel does not set it back.
    if (interactive)
        *interactive = checked;
}

int DateiDialog::exec()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    QString answer, format;
    if (!prompt.answerFileDialog(this, &answer, &format))
        return QDialog::exec();
    // Clears the outcome of an earlier run. A refused name leaves result() untouched, so without
    // this an old Accepted would end the loop below with a name that failed the checks.
    setResult(Rejected);
    // Each answer is one try of the user's; a refused name leaves the dialog open for the next.
    while (!answer.isEmpty()) {
        // The format comes first, because done() derives the suffix from the selected entry.
        if (!format.isEmpty())
            selector->selectText(format);
        edit->setText(answer);
        done(Accepted);
        if (result() == Accepted)
            return Accepted;
        prompt.answerFileDialog(this, &answer, &format);
    }
    // An empty answer counts as Cancel, whether it is the first or follows a refused name.
    done(Rejected);
    return Rejected;
}

// The dialog closes only where QDialog::done() is called; each plain return leaves it open with
// the text for another try. The order matters: folder and suffix are settled first, so that the
// later checks see the name that will really be used.
void DateiDialog::done(int r)
{
    if (r != Accepted) {
        QDialog::done(r);
        return;
    }
    LumoPrompt& prompt = LumoPrompt::instance();
    QString name = edit->text();
    if (name.isEmpty()) {
        prompt.warn(this, QString(), tr("keine Datei ausgewählt"));
        return;
    }
    // A bare name that is not found in the working directory is taken to lie in the user's data
    // folder; a name with a slash is left alone. The test uses the name as typed, before any
    // suffix is added.
    if (!QFileInfo::exists(name) && !name.contains(QLatin1Char('/')))
        name = getUserDataDir() + name;
    const QString suffix = formatSuffix(getFormat(false));

    if (import) {
        // The suffix is only tried when the name as given leads to nothing, so an existing file
        // with an unusual ending can still be imported.
        if (!QFileInfo::exists(name) && !suffix.isEmpty())
            addExtension(name, suffix);
        const QFileInfo info(name);
        if (!info.exists()) {
            // A link that leads to nothing, or in a circle, is there: the user is told what it is.
            const QString link = notAFileReason(name);
            prompt.warn(this, QString(), link.isEmpty() ? tr("die angegebene Datei existiert nicht") : link);
            return;
        }
        if (!info.isReadable()) {
            prompt.warn(this, QString(), tr("die Datei ist nicht lesebar"));
            return;
        }
        edit->setText(name);
        QDialog::done(Accepted);
        return;
    }

    if (!suffix.isEmpty())
        addExtension(name, suffix);
    // Asked whether to replace it, the user would say yes to what is refused after all.
    const QString refused = refusal ? refusal(name) : QString();
    if (!refused.isEmpty()) {
        prompt.warn(this, QString(), tr("%1<br><br>Wählen Sie bitte einen anderen Namen.").arg(refused.toHtmlEscaped()),
            Qt::RichText);
        return;
    }
    const QFileInfo info(name);
    // exists() follows links and is false for a link whose target is gone, so the link itself is
    // asked for as well.
    if (info.exists() || info.isSymLink()) {
        if (prompt.ask(this, windowTitle(), baseText(20).arg(name), QMessageBox::Yes | QMessageBox::Abort,
                QMessageBox::Yes, QMessageBox::Information, QString())
            != QMessageBox::Yes)
            return;
        // Nothing is removed here: the writer replaces the file once the new one is whole, and the
        // file may be one that is open right now (the database itself).
        if (!replaceable(info)) {
            prompt.warn(this, QString(),
                tr("Die Datei <b>%1 kann nicht überschrieben werden</b>!<br><br>Entweder es fehlen die benötigten "
                   "<b>Rechte</b>, oder die Datei wird von einem <b>anderen Programm verwendet</b>.")
                    .arg(name.toHtmlEscaped()));
            return;
        }
    }
    edit->setText(name);
    QDialog::done(Accepted);
}

void DateiDialog::BrowseFile()
{
    // Code 7 gives "PDF (*.pdf *.PDF);;Alle Dateien (*)". Without a filter for the code only the
    // part for all files remains.
    const QString filter = formatFilter(getFormat(false)) + tr("Alle Dateien (*)");
    const QString caption = import ? tr("Auswahl der Importdatei") : tr("Auswahl der Exportdatei");
    const QString current = QFileInfo(edit->text()).absoluteFilePath();
    QFileDialog dialog(this, caption, current, filter);
    // The icon provider and the sidebar places set below work only in Qt's own dialog, not in the
    // desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // done() asks about replacing a file, and the user should not be asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setFileMode(import ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::List);
    IconProvider provider(startDir);
    dialog.setIconProvider(&provider);

    QList<QUrl> places { QUrl::fromLocalFile(QFileInfo(current).absolutePath()) };
    if (!startDir.isEmpty())
        places << QUrl::fromLocalFile(startDir);
    places << QUrl::fromLocalFile(getUserDataDir())
           << QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
           << QUrl(QStringLiteral("file:"));
    for (const char* mounts : { "/media", "/run/media" }) {
        if (QFileInfo::exists(QLatin1String(mounts)))
            places << QUrl::fromLocalFile(QLatin1String(mounts));
    }
    dialog.setSidebarUrls(places);

    QString chosen;
    // The browser is shown only if the prompt service has no answer. After a cancel chosen stays
    // empty and the line edit keeps its text.
    if (!LumoPrompt::instance().answerFileDialog(&dialog, &chosen) && dialog.exec() == QDialog::Accepted
        && !dialog.selectedFiles().isEmpty())
        chosen = dialog.selectedFiles().first();
    if (!chosen.isEmpty()) {
        setFilename(chosen);
        qDebug("DateiDialog::BrowseFile %s", qUtf8Printable(edit->text()));
    }
}

QString DateiDialog::checkFilename(const QString& name, bool ask)
{
    const QString s0 = name.simplified();
    QTextCodec* codec = QTextCodec::codecForLocale();
    const auto roundTrip = [codec](const QString& text) { return codec->toUnicode(codec->fromUnicode(text)); };
    QString s = roundTrip(s0);
    const bool changed = s != s0;
    if (changed) {
        // Starts again from the trimmed text, since the round trip has already lost the characters
        // in question. In an ASCII locale "ü" becomes "ue", while "é" is split into "e" and an
        // accent, of which only the "e" survives.
        s = s0;
        static const struct
        {
            const char* from;
            const char* to;
        } umlauts[] = { { "ö", "oe" }, { "ä", "ae" }, { "ü", "ue" }, { "Ö", "Oe" }, { "Ä", "Ae" }, { "Ü", "Ue" },
            { "ß", "ss" } };
        for (const auto& u : umlauts)
            s.replace(QString::fromUtf8(u.from), QString::fromLatin1(u.to));
        s = roundTrip(s.normalized(QString::NormalizationForm_D));
    }
    // Must come before slashes are replaced, or "./a" would turn into "._a".
    if (s.startsWith(QLatin1String("./")))
        s.remove(0, 2);
    s.remove(QChar(0));
    // This also removes the question marks that the round trip leaves for characters it could not
    // encode.
    for (const QChar c : { QChar('?'), QChar('`'), QChar(0x00B4), QChar('~') })
        s.remove(c);
    for (const QChar c :
        { QChar(' '), QChar('/'), QChar(':'), QChar('*'), QChar('"'), QChar('<'), QChar('>'), QChar('|'), QChar('\'') })
        s.replace(c, QLatin1Char('_'));
    // One pass only halves a run: "____" becomes "__", which needs another.
    while (s.contains(QLatin1String("__")))
        s.replace(QLatin1String("__"), QLatin1String("_"));

    // The comparison is with the trimmed text, so spaces lost at the ends raise no question.
    // Without ask the corrected name is returned silently.
    if ((s != s0 || changed) && ask) {
        if (LumoPrompt::instance().ask(nullptr, tr("Dateiname"),
                tr("Der Dateiname wurde korrigiert: <br>%1 --> <br><b>%2</b><br><br>Wollen Sie diesen Namen "
                   "verwenden?")
                    .arg(name.toHtmlEscaped(), s.toHtmlEscaped()),
                QMessageBox::Yes | QMessageBox::Abort, QMessageBox::Yes, QMessageBox::Information, QString())
            == QMessageBox::Abort)
            return QString();
    }
    return s;
}

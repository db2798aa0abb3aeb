/*
 * Builds the form that edits one record set and writes it back. The constructor fills the fields
 * from the stored settings through the base class getters, which find their keys by the set name.
 * After that, edits stay in the widgets and raise modifiedFlag; storage changes when save() runs.
 * save() checks the input, settles the name of a new set, then calls writeSet() and
 * addToRecordList() in one commit group. The record type steers the form: it decides whether the
 * nation row, the two code lists or neither can be edited, and which of them supplies the stored
 * whitelist.
 */
#include "zozozcustomerconfig.h"

#include "core/addressdb.h"
#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "documents/mrichtextedit.h"
#include "frame/basetext.h"
#include "frame/geticon.h"
#include "frame/lumotoucharea.h"
#include "frame/nationselector.h"
#include "frame/widgetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

const char* const configTitle = "Rekord config";

// The word goes into rich text unescaped, so it must hold no markup of its own; the callers pass
// fixed, translated labels.
QLabel* boldLabel(const QString& word, QWidget* parent)
{
    return new QLabel(QStringLiteral("<b>") + word + QStringLiteral(": "), parent);
}

// The container becomes the parent of the widgets, so disabling it disables them together, as
// enableNation() and enableBlackWhiteList() do. A null entry in the list makes a gap of 10 pixels.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets, int spacing = 5)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget* c : widgets) {
        if (c)
            h->addWidget(c);
        else
            h->addSpacing(10);
    }
    return w;
}

// Parts are not trimmed: "GER;FRA;" gives two codes, while "GER; FRA" gives " FRA" with its blank,
// which the pattern in save() then rejects.
QStringList codes(const QString& list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

ZozozCustomerConfig::ZozozCustomerConfig(
    const QString& name, QWidget* dialog, QObject* database, ReglementDB* reglement)
    : ZozozRecordsBase(name, dialog, database, reglement)
{
    splitBySex = true;
    // Runs in this constructor and not in the base one, so virtual calls made from it reach the
    // createInput() of this class.
    buildTable(true);
    // Taken before anything else is added, because the grid grows with each widget. The rows and
    // columns below are all counted from this edge of the table.
    const int r = grid->rowCount();
    const int n = grid->columnCount();

    grid->setColumnMinimumWidth(n, 20);
    auto* note = new QTextBrowser(this);
    note->setFrameShape(QFrame::NoFrame);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    note->setPalette(pal);
    note->setMaximumWidth(110);
    note->setText(tr("Bitte wählen Sie die vom Rekord berücksichtigten Disziplinen"));
    // Stands beside the table from its third row to its last: with r = 10 it spans 8 rows, 2 to 9.
    grid->addWidget(note, 2, n + 1, r - 2, 1);

    grid->setRowMinimumHeight(r, 20);
    grid->addWidget(boldLabel(tr("Bedingungen"), this), r + 1, 0, Qt::AlignLeft);
    auto* previewButton = new QPushButton(getIcon(26), baseText(15), this);
    connect(previewButton, &QPushButton::clicked, this, &ZozozCustomerConfig::preview);
    grid->addWidget(previewButton, r + 1, n - 1, 1, 3, Qt::AlignRight);
    conditionEdit = new MRichTextEdit(this);
    conditionEdit->setHtml(condition());
    // Connected after setHtml(), so loading the stored text does not count as an edit. The line
    // edits below get their text in the constructor call for the same reason.
    connect(conditionEdit, &MRichTextEdit::textChanged, this, &ZozozCustomerConfig::modified);
    grid->addWidget(conditionEdit, r + 2, 0, 1, n + 2);
    grid->setRowMinimumHeight(r + 3, 20);

    auto* form = new QWidget(this);
    auto* fl = new QGridLayout(form);
    fl->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(form, r + 4, 0, 1, n + 2);
    grid->setRowMinimumHeight(r + 5, 20);

    typeBox = new QComboBox(form);
    typeBox->addItem(tr("Kontinentaler Rekord"), int(Continental));
    typeBox->addItem(tr("Nationaler Rekord"), int(National));
    typeBox->addItem(tr("sonstiger Rekord"), int(Other));
    nationBox = new NationSelector(true, form, "");
    nationRow = row(form, { new QLabel(AddressDB::labelText(17), form), nationBox });
    fl->addWidget(boldLabel(tr("Rekord Type"), form), 0, 0);
    fl->addWidget(row(form, { typeBox, nullptr, nationRow }), 0, 1, Qt::AlignLeft);
    // Both slots hang on the same signal and run in the order of connection. The end of this
    // constructor calls them by hand in the same order.
    connect(typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZozozCustomerConfig::enableNation);
    connect(
        typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZozozCustomerConfig::enableBlackWhiteList);
    connect(nationBox, &QComboBox::editTextChanged, this, &ZozozCustomerConfig::setIconByNation);

    whitelistEdit = new QLineEdit(form);
    blacklistEdit = new QLineEdit(form);
    listRows = row(form,
        { new QLabel(QStringLiteral("white list"), form), whitelistEdit, new QLabel(QStringLiteral("black list"), form),
            blacklistEdit },
        0);
    fl->addWidget(listRows, 1, 1);
    connect(whitelistEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);
    connect(blacklistEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);
    fl->setRowMinimumHeight(2, 10);

    titleEdit = new QLineEdit(title(), form);
    fl->addWidget(boldLabel(tr("Name"), form), 3, 0);
    fl->addWidget(titleEdit, 3, 1);
    connect(titleEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);

    iconLabel = new QLabel(form);
    iconLabel->setMinimumWidth(32);
    iconLabel->setMaximumHeight(20);
    iconEdit = new QLineEdit(iconFile(), form);
    auto* browseIconButton = new QPushButton(baseText(17), form);
    fl->addWidget(boldLabel(tr("Icon"), form), 4, 0);
    fl->addWidget(row(form, { iconLabel, iconEdit, browseIconButton }), 4, 1);
    // editingFinished comes from the user's typing and not from setText(), so code that sets the
    // path itself has to call displayIcon() afterwards.
    connect(iconEdit, &QLineEdit::editingFinished, this, &ZozozCustomerConfig::displayIcon);
    connect(iconEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);
    connect(browseIconButton, &QPushButton::clicked, this, &ZozozCustomerConfig::browseIcon);

    homepageEdit = new QLineEdit(homepage(), form);
    auto* testHome = new QPushButton(getIcon(29), tr("Test"), form);
    fl->addWidget(boldLabel(tr("Homepage"), form), 5, 0);
    fl->addWidget(row(form, { homepageEdit, testHome }), 5, 1);
    connect(homepageEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);
    connect(testHome, &QPushButton::clicked, this, &ZozozCustomerConfig::testHomepage);

    updateUrlEdit = new QLineEdit(updateUrl(), form);
    fl->addWidget(boldLabel(tr("update URL"), form), 6, 0);
    fl->addWidget(updateUrlEdit, 6, 1);
    connect(updateUrlEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);

    approvalEdit = new QLineEdit(approval(), form);
    auto* browseApproval = new QPushButton(baseText(17), form);
    auto* testApprovalButton = new QPushButton(getIcon(29), tr("Test"), form);
    fl->addWidget(boldLabel(tr("Antrag"), form), 7, 0);
    fl->addWidget(row(form, { approvalEdit, browseApproval, testApprovalButton }), 7, 1);
    connect(approvalEdit, &QLineEdit::textChanged, this, &ZozozCustomerConfig::modified);
    connect(browseApproval, &QPushButton::clicked, this, &ZozozCustomerConfig::browseFile);
    connect(testApprovalButton, &QPushButton::clicked, this, &ZozozCustomerConfig::testApproval);
    displayIcon();

    const int type = recordType();
    if (type == National) {
        // A national set keeps its nation as its whitelist: "GER;" puts "GER" into the selector.
        const QStringList white = codes(whitelist());
        if (!white.isEmpty())
            nationBox->setEditText(white.first());
    }
    const int index = typeBox->findData(type);
    if (index >= 0) {
        // setCurrentIndex() emits nothing when the index is already the current one, such as 0 in
        // a fresh box. Blocking the signal and calling both slots directly makes them run exactly
        // once in either case.
        typeBox->blockSignals(true);
        typeBox->setCurrentIndex(index);
        typeBox->blockSignals(false);
        enableNation(index);
        enableBlackWhiteList(index);
    } else {
        // Types without an entry: the box shows its first entry and the rows stay as built.
    }
    // Has to come last, since filling the form has already raised the flag through the slots. A
    // new set counts as modified from the start.
    modifiedFlag = name.isEmpty();
}

// Gives a tick box to the categories that can hold a record, by the same rule as hasRecordSlots()
// in the base class: age classes 5 to 7, without sex 2 in disciplines 6 and 7. Null means no cell.
QWidget* ZozozCustomerConfig::createInput(int discipline, int ageClass, int sex)
{
    if (ageClass < 5 || ageClass > 7 || (sex == 2 && (discipline == 6 || discipline == 7)))
        return nullptr;
    auto* box = new QCheckBox(this);
    // writeSet() reads the category back from this property. The order here is discipline, sex,
    // age class, unlike the parameters of this method.
    box->setProperty("combinedID", makeCombinedID(discipline, sex, ageClass));
    // A category never stored reads 10.001, so a new set starts with its boxes ticked. A category
    // switched off is stored as 0, reads 0.001 and stays unticked.
    box->setChecked(recordValue(discipline, ageClass, sex) > 1.0);
    connect(box, &QCheckBox::stateChanged, this, &ZozozCustomerConfig::modified);
    return box;
}

void ZozozCustomerConfig::modified()
{
    modifiedFlag = true;
}

// Raises the flag even when called from the constructor, which therefore sets it once more at its
// end.
void ZozozCustomerConfig::enableNation(int index)
{
    modifiedFlag = true;
    nationRow->setEnabled(typeBox->itemData(index).toInt() == National);
}

// Leaving the continental type empties both fields; coming back loads the stored lists again, so
// codes typed in between are not kept.
void ZozozCustomerConfig::enableBlackWhiteList(int index)
{
    const bool continental = typeBox->itemData(index).toInt() == Continental;
    listRows->setEnabled(continental);
    whitelistEdit->setText(continental ? whitelist() : QString());
    blacklistEdit->setText(continental ? blacklist() : QString());
}

void ZozozCustomerConfig::browseFile()
{
    const QString file
        = LumoPrompt::instance().askFileName(this, LumoPrompt::OpenFile, tr("Auswahl der Daten"), approvalEdit->text());
    // An empty answer means that no file was chosen, and the former text stays.
    if (!file.isEmpty())
        approvalEdit->setText(file);
}

void ZozozCustomerConfig::browseIcon()
{
    const QString file
        = LumoPrompt::instance().askFileName(this, LumoPrompt::OpenFile, tr("Auswahl des Icons"), iconEdit->text());
    if (!file.isEmpty())
        iconEdit->setText(file);
    // Needed because setText() does not emit editingFinished. After a cancelled choice it merely
    // redraws the same icon.
    displayIcon();
}

void ZozozCustomerConfig::displayIcon()
{
    // A relative path is resolved against the working directory. A file that is missing or no
    // image gives a null pixmap, which empties the label.
    const QPixmap pixmap(iconEdit->text());
    // Fits the picture into 32 by 20 pixels without distortion: 64 by 64 becomes 20 by 20.
    iconLabel->setPixmap(
        pixmap.isNull() ? QPixmap() : pixmap.scaled(32, 20, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void ZozozCustomerConfig::testHomepage()
{
    // Tests what stands in the field now, saved or not.
    openDocument(this, QUrl::fromUserInput(homepageEdit->text(), QString(), QUrl::AssumeLocalFile));
}

void ZozozCustomerConfig::testApproval()
{
    // Text without a scheme is read as a local path, relative ones from the working directory.
    // showApprovalSheet() reads the stored value in the same way.
    openDocument(this, QUrl::fromUserInput(approvalEdit->text(), QString(), QUrl::AssumeLocalFile));
}

void ZozozCustomerConfig::preview()
{
    auto* view = new QTextBrowser;
    // Links of the condition go through the same web-only handler as the set's own view.
    view->setOpenLinks(false);
    connect(view, &QTextBrowser::anchorClicked, this, &ZozozCustomerConfig::openConditionLink);
    // Shows the condition as it stands in the editor, so it can be judged before saving.
    view->setHtml(conditionEdit->toHtml());
    WidgetDialog dialog(view);
    dialog.setMinimumWidth(525);
    runDialog(&dialog);
}

// Runs with each change of the nation text, so half-typed codes arrive here too; they usually
// match no file and leave the icon alone.
void ZozozCustomerConfig::setIconByNation()
{
    modifiedFlag = true;
    const QString code = nationBox->currentText();
    if (code.isEmpty())
        return;
    const QDir folder(QStringLiteral("LOGOS/Nationen/"));
    // The pattern accepts any extension: "GER" finds GER.png as well as GER.gif. The order of the
    // hits is not defined.
    const QStringList files
        = folder.entryList({ code + QStringLiteral(".*") }, QDir::Files | QDir::Readable, QDir::Unsorted);
    for (const QString& f : files) {
        const QPixmap pixmap(folder.filePath(f));
        // A file that matches by name but cannot be read as an image is passed over in favour of
        // the next one.
        if (pixmap.isNull())
            continue;
        iconEdit->setText(QStringLiteral("LOGOS/Nationen") + QDir::separator() + f);
        displayIcon();
        return;
    }
}

// Works in stages: input errors are gathered into one message, then come the question about a
// missing condition, the length check and the name of a new set. Writing begins after all of them
// have passed, so a return before that leaves storage untouched.
bool ZozozCustomerConfig::save()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    const int type = typeBox->currentData().toInt();
    QString error;
    // A title of blanks only would name a new set with nothing.
    if (titleEdit->text().trimmed().isEmpty())
        error += tr("Sie müssen dem Rekord einen <b>Namen</b> geben!") + QStringLiteral("<p>");
    // The homepage is what showHomepage() opens to stamp a set as visited, and that stamp keeps
    // isOutdated() from ruling the set out of record checks.
    if (homepageEdit->text().isEmpty())
        error += tr("Sie müssen eine <b>Homepage</b> eingeben, um die <b>Rekorde prüfen</b> zu können!")
            + QStringLiteral("<p>");
    QString white, black;
    // Blanks are taken out before the length is tested, so "G ER" counts as three letters.
    const QString nation = nationBox->currentText().remove(QLatin1Char(' '));
    if (type == Continental) {
        white = whitelistEdit->text();
        black = blacklistEdit->text();
    } else if (type == National) {
        // Tests the length alone; the pattern below then catches "ger" or "G1R". The semicolon
        // gives the stored form of a list with one code.
        if (nation.size() == 3)
            white = nation + QLatin1Char(';');
        else
            error += tr("Sie müssen eine <b>gültige Nation</b> eingeben!") + QStringLiteral("<p>");
    }
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    QString invalid;
    // For the type Other both lists are empty here, so nothing is tested and writeSet() clears
    // whatever was stored.
    for (const QString& c : codes(white) + codes(black)) {
        if (!code.match(c).hasMatch())
            invalid += QStringLiteral(" '%1'").arg(c.toHtmlEscaped());
    }
    if (!invalid.isEmpty())
        error
            += tr(" Die folgenden <b>Nationenkennzeichen</b> sind nicht gültig:<b><br>%1<br></b>Evtl. wurde in white- "
                  "und black-list nicht '<b>;</b>' (Semikolon)</b> als Trennzeichen verwendet.")
                   .arg(invalid);
    if (!error.isEmpty()) {
        prompt.critical(this, QLatin1String(configTitle), error);
        modifiedFlag = true;
        return false;
    }

    // Judged by the plain text, because the HTML of an empty rich text still contains markup.
    const bool hasCondition = !conditionEdit->toPlainText().isEmpty();
    // A set without a condition is confirmed by checkRecord() without any question, hence this
    // warning with No as the default.
    if (!hasCondition
        && prompt.ask(this, QLatin1String(configTitle),
               tr("Sie haben <b>keine Bedingungen</b> für den Rekord eingegeben. Somit kann dieser Rekord bei jedem "
                  "Wettkampf <b>immer erzielt</b> werden.<br><br>Ist das korrekt?"),
               QMessageBox::No | QMessageBox::Yes, QMessageBox::No)
            != QMessageBox::Yes)
        return false;
    // The limit applies to the UTF-8 bytes of the HTML, so markup counts too and an umlaut takes
    // two bytes.
    const QString conditionHtml = hasCondition ? conditionEdit->toHtml() : QString();
    // The settings table would cut a longer text, maybe inside a tag.
    if (conditionHtml.toUtf8().size() > MaxTextBytes) {
        prompt.critical(this, QLatin1String(configTitle),
            tr("Die <b>Bedingungen</b> sind zu lang: gespeichert werden höchstens %1 Bytes (als HTML), "
               "eingegeben sind %2.")
                .arg(int(MaxTextBytes))
                .arg(conditionHtml.toUtf8().size()));
        return false;
    }

    // A saved set keeps its name even when its title changes, because the name is part of each
    // settings key.
    const bool isNew = name.isEmpty();
    QString setName = name;
    if (isNew) {
        // A national set is named after its nation, so there can be one set for each code.
        if (type == National) {
            setName = nation;
        } else {
            setName = titleEdit->text();
            // The semicolon separates the names in the record list and must not occur in one.
            // "Mein Rekord; 2" becomes "MeinRekord2".
            setName.remove(QRegularExpression(QStringLiteral("[ ';]")));
        }
        // A title made of nothing but the removed characters passes the first check and ends up
        // empty here.
        if (setName.isEmpty()) {
            prompt.critical(this, QLatin1String(configTitle), tr("Sie müssen dem Rekord einen <b>Namen</b> geben!"));
            return false;
        }
        // Two sets of the same name would share their keys, and the new one would overwrite the
        // old one.
        if (recordList().contains(setName)) {
            prompt.critical(this, QLatin1String(configTitle),
                tr("Ein <b>Rekord</b> dieses Namens bzw. für die Nation <b>existiert bereits</b>!"));
            return false;
        }
        if (!isValidName(setName)) {
            prompt.critical(this, QLatin1String(configTitle),
                tr("Der aus dem Namen gebildete Kurzname <b>%1</b> ist zu lang: höchstens %2 Bytes sind möglich. Bitte "
                   "wählen Sie einen kürzeren Namen.")
                    .arg(setName.toHtmlEscaped())
                    .arg(int(MaxNameBytes)));
            return false;
        }
        // Built just as addToRecordList() will build it, so the length is known before anything is
        // written. A set already listed does not lengthen the list.
        const QString list = (recordList() << setName).join(QLatin1Char(';'));
        if (list.toUtf8().size() > MaxTextBytes) {
            prompt.critical(this, QLatin1String(configTitle),
                tr("Die Liste der Rekorde wäre mit <b>%1</b> länger als %2 Bytes. Bitte löschen Sie zuerst einen "
                   "anderen Rekord.")
                    .arg(setName.toHtmlEscaped())
                    .arg(int(MaxTextBytes)));
            return false;
        }
    }

    // Must precede writeSet(), since the setters build their keys from name.
    name = setName;
    LumoDB* database = LumoProps::instance()->database();
    bool written;
    {
        LumoCommitGroup batch(database);
        // The set enters the list after its settings have all been written, so a failed write adds
        // no entry.
        written = writeSet(type, white, black) && addToRecordList(name);
        // finish() stands first so that it runs even when a write has failed; the other way round,
        // && would skip it.
        written = batch.finish() && written;
    }
    if (!written) {
        // Makes the next attempt count as a new set again, with the name formed afresh from the
        // input.
        if (isNew)
            name.clear();
        modifiedFlag = true;
        prompt.critical(this, QLatin1String(configTitle),
            tr("Der Rekord konnte nicht gespeichert werden:<br><br>%1")
                .arg((database ? database->lastError : QString()).toHtmlEscaped()));
        return false;
    }
    modifiedFlag = false;
    return true;
}

// Takes the two lists from save() and not from the fields, since a national set gets its whitelist
// from the nation selector. The && chain stops at the first setter that fails.
bool ZozozCustomerConfig::writeSet(int type, const QString& white, const QString& black)
{
    const bool hasCondition = !conditionEdit->toPlainText().isEmpty();
    if (!setRecordType(type) || !setIconFile(iconEdit->text()) || !setWhitelist(white) || !setBlacklist(black)
        || !setApproval(approvalEdit->text()) || !setTitle(titleEdit->text())
        || !setCondition(hasCondition ? conditionEdit->toHtml() : QString()) || !setHomepage(homepageEdit->text())
        || !setUpdateUrl(updateUrlEdit->text()))
        return false;
    for (QWidget* cell : qAsConst(inputs)) {
        int discipline = 0, sex = 0, ageClass = 0;
        splitCombinedID(cell->property("combinedID").toInt(), &discipline, &sex, &ageClass);
        const auto* box = qobject_cast<QCheckBox*>(cell);
        // A ticked box keeps a stored value but never less than 10.0: 180.501 is stored again as
        // 18050 hundredths, while 0.001 from a category switched off becomes 10.0. An unticked box
        // stores 0, which drops the former record.
        const double value = box && box->isChecked() ? qMax(10.0, recordValue(discipline, ageClass, sex)) : 0.0;
        if (!setRecordValue(discipline, ageClass, sex, value))
            return false;
    }
    return true;
}

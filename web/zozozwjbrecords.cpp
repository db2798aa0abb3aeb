/*
 * Shows record values from a web service as read-only labels. The constructor sets up title,
 * address and conditions text; processResponse() hands a reply to readLines() with the column to
 * use, and createInput() turns a stored value into a label.
 */
#include "zozozwjbrecords.h"

#include "core/lumohelpers.h"
#include "frame/geticon.h"

#include <QLabel>
#include <QTextBrowser>

ZozozWjbRecords::ZozozWjbRecords(QWidget* parent, QObject* database, ReglementDB* reglement, const char* name)
    : ZozozRecordsBase(QString::fromUtf8(name), parent, database, reglement)
{
    initBuiltin();
    url = QUrl(siteAddress("Service") + QStringLiteral("/WJB_Tolka.php"));
    initUi();
    // Only the update counts for these sets: its line turns red once it is old.
    if (visitedLabel) {
        // deleteLater() frees the label only once the event loop runs, so it is hidden at once and
        // the pointer cleared.
        visitedLabel->hide();
        visitedLabel->deleteLater();
        visitedLabel = nullptr;
    }
    showDateStamp(true);
    conditionView->setHtml(conditionIntro()
        + tr("<b>Was ist die WJB?</b><p>Die <b>WJB</b> ist das <b>aktuell im laufenden Jahr höchste erzielte "
             "Ergebnis</b> in der entsprechenden Disziplin.<br>"));
    conditionView->show();
}

QString ZozozWjbRecords::conditionIntro()
{
    const QString site = siteAddress("Ergebnisse");
    const QString link
        = QStringLiteral("<a href=\"%1\">%2</a>").arg(site.toHtmlEscaped(), QUrl(site).host().toHtmlEscaped());
    return tr("Für die WJB werden <b>alle veröffentlichten Ergebnisse</b> auf allgemein zugänglichen und bekannten "
              "Ergebnisplattformen (z.B. %1) <b>regulärer Wettkämpfe</b> (keine Vereinsmeisterschaften) "
              "berücksichtigt.<p><br>")
        .arg(link);
}

QWidget* ZozozWjbRecords::createInput(int discipline, int ageClass, int sex)
{
    const double v = recordValue(discipline, ageClass, sex);
    // Written negated so that NaN, like any value up to 1.0, gives no cell.
    if (!(v > 1.0))
        return nullptr;
    // The text is made from hundredths: 412.5 is passed as 41250.
    auto* label = new QLabel(QString::fromLatin1(punkteToText(int(v * 100))), this);
    // Sex comes before age class here, unlike in this method's parameters.
    label->setProperty("combinedID", makeCombinedID(discipline, sex, ageClass));
    return label;
}

QIcon ZozozWjbRecords::icon()
{
    return getIcon(69);
}

int ZozozWjbRecords::processResponse(QString text)
{
    // The service's lines: category, best ever, best of this year.
    return readLines(text, 3, 2);
}

void ZozozWjbRecords::initBuiltin()
{
    // A derived set also gets here through the base constructor, so it is registered under the
    // name it passed, such as "WB".
    addToRecordList(name);
    setHomepage(siteAddress("Service"));
    setTitle(QStringLiteral("WJB"));
    setRecordType(BestOfYear);
}

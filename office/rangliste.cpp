#include "rangliste.h"

#include "lumotextview.h"
#include "resizelabel.h"

#include <QVBoxLayout>

namespace {
// A sample page shown until the first ranking arrives.
QString sampleTable()
{
    QString html = QStringLiteral("<html><table border=\"0\" width=\"100%\">");
    for (int i = 1; i <= 24; ++i) {
        QString open;
        QString close;
        if (i <= 3 || i == 5) {
            open = QStringLiteral("<font color=\"#2f2f2f\">");
            close = QStringLiteral("</font>");
        } else if (i == 4) {
            open = QStringLiteral("<s>");
            close = QStringLiteral("</s>");
        } else if (i == 6) {
            open = QStringLiteral("<b>");
            close = QStringLiteral("</b>");
        }
        html += QString::asprintf("<tr><td>%s1%02d%s</td><td>%sStarter #%d auf dieser Fl&auml;che.%s</td>"
                                  "<td align=\"right\">%s123.12%s</td></tr>",
            qPrintable(open), i, qPrintable(close), qPrintable(open), i, qPrintable(close), qPrintable(open),
            qPrintable(close));
    }
    return html + QStringLiteral("</table></html>");
}
}

Rangliste::Rangliste(QWidget* parent)
    : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSizeConstraint(QLayout::SetNoConstraint);

    titleLabel = new ResizeLabel(this);
    QFont bold = font();
    bold.setWeight(75);
    titleLabel->setFont(bold);
    titleLabel->setRelativeSize(0, 10);
    titleLabel->setText(QStringLiteral("<html>Fl&auml;che 1</html>"));
    titleLabel->setAlignment(Qt::AlignCenter);
    box->addWidget(titleLabel);

    textView = new LumoTextView(this, 3);
    connect(textView, &LumoTextView::endPage, this, &Rangliste::endPage);
    textView->setLayoutHint(0, 42);
    textView->setText(sampleTable());
    box->addWidget(textView);
}

void Rangliste::setContents(const QString& title, const QString& html)
{
    titleLabel->setText(title);
    textView->setText(html);
    if (html.isNull())
        emit endPage();
}

void Rangliste::moveToTop()
{
    textView->newText(QString());
}

void Rangliste::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The title's font fills its share of the page's height. The label asks the layout for no
    // minimum, so the page below would squeeze it and cut the text at top and bottom: it gets that
    // share whole.
    const int share = titleLabel->relativeHeight();
    if (share > 0)
        titleLabel->setFixedHeight(qMax(1, height() * share / 100));
}

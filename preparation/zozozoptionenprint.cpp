/*
 * Builds the options page for the header of printed pages and passes a change on to the settings
 * functions as soon as it is made. The constructor fills the controls from the stored values and
 * then calls the slots itself, because setting a control from code does not send the click signals
 * they are connected to. The logo buttons lead to one getLogo, which loads a picture, stores it
 * and has updateLogos read the stored pictures again. The banner height is stored in pixels but
 * edited in millimetres; both directions use the file-wide pixelsPerCentimetre, which the
 * constructor measures before the first conversion.
 */
#include "zozozoptionenprint.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// At 96 dots per inch this is about 37.8. The value stays in use until a page is built while a
// primary screen exists, and it is shared by the pages of the program, not kept per page.
double pixelsPerCentimetre = 96 / 2.54;

QLabel* rule(QWidget* parent)
{
    return new QLabel(QStringLiteral("<hr>"), parent);
}

// The hint of a button without picture in the largest font, up to the page's own, in which each
// of its lines fits the button's fixed size: cut, "ca. 1050x640 pixe" names no size.
void fitHint(QPushButton* button, const QFont& pageFont)
{
    // initFrom copies the general widget state but no button features, so the flat look is added
    // by hand; the style may leave a different room for the text of a flat button.
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = QStyleOptionButton::Flat;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int width = room.width() - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    const QStringList lines = button->text().split(QLatin1Char('\n'));
    QFont font = pageFont;
    // A font set in points reports a pixel size of -1, so its real size is then taken from
    // QFontInfo. If no size fits, the loop ends with 7 pixels, the last size tried.
    for (int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(); size > 6; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& line : lines)
            widest = qMax(widest, metrics.horizontalAdvance(line));
        // The longest line must fit the width and the lines together the height: in a room 60
        // pixels high, two lines may have a line spacing of at most 30.
        if (widest <= width && metrics.lineSpacing() * lines.size() <= room.height())
            break;
    }
    button->setFont(font);
}

} // namespace

double ZozozOptionenPrint::pixelsPerCm()
{
    return pixelsPerCentimetre;
}

ZozozOptionenPrint::ZozozOptionenPrint(QWidget* parent, VararazavIzidaDB* database)
    : QWidget(parent)
    , db(database)
    , layoutGroup(new QButtonGroup(this))
    , bannerGroup(new QButtonGroup(this))
    , contentGroup(new QButtonGroup(this))
{
    // Has to come before the height box is filled below, since the stored pixels are turned into
    // millimetres with this value.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        pixelsPerCentimetre = screen->logicalDotsPerInchY() / 2.54;

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("<html><b>") + tr("Kopfzeile:") + QStringLiteral("</b></html>"), this), 0,
        0, 1, -1, Qt::AlignLeft);

    QPalette palette = this->palette();
    for (QPalette::ColorRole role : { QPalette::Button, QPalette::Window, QPalette::Base })
        palette.setColor(QPalette::All, role, QColor(QStringLiteral("#EEEEEE")));
    // The type of the slot parameter, a member function without arguments, picks the right one of
    // the two getLogo overloads. Icon size and button size are equal, so a picture can fill the
    // whole button.
    auto logoButton = [&](QWidget* owner, int width, void (ZozozOptionenPrint::*slot)()) {
        auto* button = new QPushButton(owner);
        button->setFlat(true);
        button->setFixedSize(width, 64);
        button->setIconSize(QSize(width, 64));
        button->setPalette(palette);
        button->setAutoFillBackground(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };

    grid->addWidget(rule(this), 1, 0, 1, -1);
    grid->setRowMinimumHeight(1, 20);

    const QString title = tr("Starterliste");
    // The two header variants sit in panels of their own, so that layoutSelected can switch off
    // everything belonging to the other variant with one call.
    logosPanel = new QWidget(this);
    auto* logoRow = new QHBoxLayout(logosPanel);
    logoRow->setContentsMargins(0, 0, 0, 0);
    logoRow->setSpacing(0);
    logoButtons[LogoLeft] = logoButton(logosPanel, 150, &ZozozOptionenPrint::getLogo);
    logoRow->addWidget(logoButtons[LogoLeft]);
    auto* preview = new QLabel(QStringLiteral("<html><font size=+2>") + title + QStringLiteral("</font><br><b>")
            + Wertungsbogen::caption(12) + QStringLiteral("<br>") + Wertungsbogen::caption(13),
        logosPanel);
    // With two logos of 150 pixels the title block of 300 makes a row of 600, the width of the
    // banner button further down.
    preview->setFixedSize(300, 64);
    preview->setAlignment(Qt::AlignCenter);
    logoRow->addWidget(preview);
    logoButtons[LogoRight] = logoButton(logosPanel, 150, &ZozozOptionenPrint::getLogoRight);
    logoRow->addWidget(logoButtons[LogoRight]);

    auto* logosChoice = new QRadioButton(this);
    layoutGroup->addButton(logosChoice, 0);
    grid->addWidget(logosChoice, 2, 1, Qt::AlignCenter);
    grid->addWidget(logosPanel, 2, 2);
    grid->addWidget(rule(this), 3, 0, 1, -1);
    grid->setRowMinimumHeight(3, 20);

    bannerPanel = new QWidget(this);
    auto* bannerColumn = new QVBoxLayout(bannerPanel);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->setSpacing(0);
    logoButtons[LogoBanner] = logoButton(bannerPanel, 600, &ZozozOptionenPrint::getLogoBanner);
    bannerColumn->addWidget(logoButtons[LogoBanner]);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addStretch();
    auto* fullWidth = new QRadioButton(tr("volle Breite"), bannerPanel);
    bannerGroup->addButton(fullWidth, 0);
    sizeRow->addWidget(fullWidth);
    sizeRow->addSpacing(20);
    auto* maxHeight = new QRadioButton(tr("max. Höhe [mm]:"), bannerPanel);
    bannerGroup->addButton(maxHeight, 1);
    sizeRow->addWidget(maxHeight);
    heightBox = new QSpinBox(bannerPanel);
    heightBox->setRange(10, 50);
    heightBox->setSingleStep(1);
    // At 37.8 pixels per centimetre, 64 stored pixels give 16.9 and are shown as 17 mm. The box
    // limits the result to 10 to 50. Its signal is connected afterwards, so opening the page does
    // not write the rounded or limited height back.
    heightBox->setValue(int(std::lround(getHeaderMaxHeight() * 10 / pixelsPerCentimetre)));
    sizeRow->addWidget(heightBox);
    sizeRow->addWidget(new QLabel(QStringLiteral(" ") + tr("(standard: 17mm)"), bannerPanel));
    sizeRow->addStretch();
    bannerColumn->addLayout(sizeRow);
    connect(heightBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &ZozozOptionenPrint::maxHeightChanged);
    connect(bannerGroup, &QButtonGroup::idClicked, this, &ZozozOptionenPrint::bannerLayout);
    // Checking the button from code sends no idClicked, so bannerLayout is called directly to
    // bring the height box into the matching state.
    const int bannerId = getBannerLayout() ? 1 : 0;
    bannerGroup->button(bannerId)->setChecked(true);
    bannerLayout(bannerId);
    bannerColumn->addSpacing(20);

    // The boxes are independent of each other; the group serves as one common source for the click
    // signal.
    contentGroup->setExclusive(false);
    contentForm = new QFormLayout;
    const int content = getHeaderContent();
    // The bits are added up to one mask: title and the last line without the middle one give 1 + 4
    // = 5.
    const struct
    {
        int bit;
        QString label;
    } lines[] = {
        { 1, QStringLiteral("&nbsp;&nbsp;<html><font size=+2>") + title },
        { 2, QStringLiteral("&nbsp;&nbsp;<b>") + Wertungsbogen::caption(12) },
        { 4, QStringLiteral("&nbsp;&nbsp;<b>") + Wertungsbogen::caption(13) },
    };
    for (const auto& line : lines) {
        auto* box = new QCheckBox(bannerPanel);
        box->setChecked(content & line.bit);
        box->setProperty("HeaderContent", line.bit);
        contentGroup->addButton(box);
        // The check box takes the label place of the row and the text the field place;
        // contentChanged looks for them in exactly these roles.
        contentForm->addRow(box, new QLabel(line.label, bannerPanel));
    }
    auto* contentRow = new QHBoxLayout;
    contentRow->addStretch();
    contentRow->addLayout(contentForm);
    contentRow->addStretch();
    bannerColumn->addLayout(contentRow);
    connect(contentGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
        &ZozozOptionenPrint::contentChanged);

    auto* bannerChoice = new QRadioButton(this);
    layoutGroup->addButton(bannerChoice, 1);
    grid->addWidget(bannerChoice, 4, 1, Qt::AlignCenter);
    grid->addWidget(bannerPanel, 4, 2);
    grid->addWidget(rule(this), 5, 0, 1, -1);
    grid->setRowMinimumHeight(5, 20);

    connect(layoutGroup, &QButtonGroup::idClicked, this, &ZozozOptionenPrint::layoutSelected);
    const int layoutId = getHeaderLayout() ? 1 : 0;
    layoutGroup->button(layoutId)->setChecked(true);
    // Disables the panel of the variant not chosen; contentChanged then greys the texts of the
    // unchecked lines.
    layoutSelected(layoutId);
    contentChanged();

    grid->setRowMinimumHeight(6, 20);
    grid->setRowStretch(7, 10);
    auto* hintRow = new QHBoxLayout;
    hintRow->addStretch();
    hintRow->addWidget(new QLabel(tr("<b>Klicken Sie auf die Logos</b> links bzw. rechts, um dieses zu "
                                     "ändern.<br>Wählen Sie eine nicht darstellbare Datei, um ein Logo zu löschen."),
        this));
    hintRow->addStretch();
    grid->addLayout(hintRow, 8, 0, 1, -1);
    grid->setRowStretch(9, 10);
    grid->setColumnStretch(0, 10);
    grid->setColumnStretch(3, 10);

    updateLogos();
}

void ZozozOptionenPrint::updateLogos()
{
    for (int n = LogoLeft; n <= LogoBanner; ++n) {
        QPushButton* button = logoButtons[n];
        const QImage image = getHeaderLogo(n);
        if (image.isNull()) {
            button->setIcon(QIcon());
            button->setText(
                QStringLiteral("LOGO\n") + (n == LogoBanner ? tr("ca. 4200x420 pixel") : tr("ca. 1050x640 pixel")));
            // The page's font is passed, not the button's: fitHint changes the button's font, and
            // starting from that one the hint could shrink but not grow again.
            fitHint(button, font());
        } else {
            // Scaled to fit inside the button with its proportions kept: 1050x640 becomes 105x64
            // on a side button, 4200x420 becomes 600x60 on the banner.
            button->setIcon(QIcon(
                QPixmap::fromImage(image.scaled(button->iconSize(), Qt::KeepAspectRatio, Qt::FastTransformation))));
            button->setText(QString());
        }
    }
}

void ZozozOptionenPrint::getLogo(whichLogo which)
{
    // The value is used as a logo number and may come from any caller of this public slot, so
    // numbers outside the three logos are dropped.
    if (which < LogoLeft || which > LogoBanner)
        return;
    const QString file = LumoPrompt::instance().askFileName(this, LumoPrompt::OpenFile, tr("Logo Auswahl"), QString());
    // A cancelled dialog leaves the logo as it is, unlike an unreadable file, which deletes it.
    if (file.isEmpty())
        return;
    QImage image;
    if (image.load(file)) {
        if (!setHeaderLogo(which, image))
            LumoPrompt::instance().inform(this, tr("Logo Auswahl"), tr("Das logo kann nicht gespeichert werden."));
    } else {
        // The name comes from outside and the box shows rich text.
        LumoPrompt::instance().inform(
            this, tr("Logo Auswahl"), tr("%1<br>kann nicht angezeigt werden.").arg(file.toHtmlEscaped()));
        // An empty value deletes the picture and keeps the default file from coming back.
        setHeaderLogo(which, QImage());
    }
    // The buttons are drawn from what getHeaderLogo returns, not from the chosen picture, so they
    // show the stored state even after a failed save.
    updateLogos();
}

void ZozozOptionenPrint::getLogo()
{
    getLogo(LogoLeft);
}

void ZozozOptionenPrint::getLogoRight()
{
    getLogo(LogoRight);
}

void ZozozOptionenPrint::getLogoBanner()
{
    getLogo(LogoBanner);
}

void ZozozOptionenPrint::bannerLayout(int id)
{
    setBannerLayout(id);
    // The height counts for id 1 only; switching to full width greys the box but does not change
    // the stored height.
    heightBox->setEnabled(id == 1);
}

void ZozozOptionenPrint::maxHeightChanged(int millimetres)
{
    // The reverse of the conversion in the constructor: at 96 dots per inch 17 mm are 64.3, stored
    // as 64 pixels, which read back as 17.
    setHeaderMaxHeight(int(std::lround(millimetres * pixelsPerCentimetre / 10)));
}

void ZozozOptionenPrint::layoutSelected(int id)
{
    // Ids other than the two variants are neither shown nor stored.
    if (id != 0 && id != 1)
        return;
    logosPanel->setEnabled(id == 0);
    bannerPanel->setEnabled(id == 1);
    setHeaderLayout(id);
}

void ZozozOptionenPrint::contentChanged()
{
    // The mask is built anew from the rows instead of flipping the bit of the clicked box, so the
    // constructor can call this without any click.
    int mask = 0;
    for (int row = 0; row < contentForm->rowCount(); ++row) {
        QLayoutItem* boxItem = contentForm->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* labelItem = contentForm->itemAt(row, QFormLayout::FieldRole);
        auto* box = boxItem ? qobject_cast<QCheckBox*>(boxItem->widget()) : nullptr;
        if (!box)
            continue;
        if (labelItem && labelItem->widget())
            labelItem->widget()->setEnabled(box->isChecked());
        if (box->isChecked())
            mask |= box->property("HeaderContent").toInt();
    }
    qDebug("contentMask = %02X", mask);
    setHeaderContent(mask);
}

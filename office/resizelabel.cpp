/*
 * Fits a label's image or text to a share of its parent's size. Setters, moves and resizes lead to
 * a new fit, in which a held image goes before the text. Images are scaled from the kept original,
 * while text is measured at one font size after another, with nextFontSize choosing each next try.
 * LumoTextView::fitFont uses the same step for its own search.
 */
#include "resizelabel.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPixmap>

namespace {
const int maxPasses = 9;
const int minPoints = 2;
const int maxPoints = 800;
const int maxShrinkSteps = 5;
}

ResizeLabel::ResizeLabel(QWidget* parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
    setScaledContents(false);
}

ResizeLabel::ResizeLabel(const QString& text, QWidget* parent, Qt::WindowFlags f)
    : QLabel(text, parent, f)
{
    setScaledContents(false);
}

void ResizeLabel::setRelativeSize(int widthPercent, int heightPercent)
{
    if (widthPercent < 0 || heightPercent < 0) {
        // The scaled-contents flag doubles as the switch for fitFont and minimumSizeHint. The
        // stored percentages stay as they were, and rescaleImage goes on using them.
        setScaledContents(false);
    } else {
        setScaledContents(true);
        relWidth = widthPercent;
        relHeight = heightPercent;
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    refit();
}

void ResizeLabel::setTwoLines(bool on)
{
    twoLines = on;
    refit();
}

void ResizeLabel::refit()
{
    if (!image.isNull())
        rescaleImage();
    else if (!text().isEmpty())
        fitFont();
}

void ResizeLabel::setText(const QString& text)
{
    QLabel::setText(text);
    refit();
}

void ResizeLabel::setPixmap(const QPixmap& pixmap)
{
    image = pixmap.toImage();
    rescaleImage();
}

void ResizeLabel::setImage(const QImage& img)
{
    image = img;
    rescaleImage();
}

void ResizeLabel::setImage(const QString& filename)
{
    // A file that cannot be read leaves a null image, which empties the label.
    image = QImage(filename);
    rescaleImage();
}

void ResizeLabel::rescaleImage()
{
    QWidget* parent = parentWidget();
    if (!parent || image.isNull()) {
        if (image.isNull())
            QLabel::clear();
        else
            QLabel::setPixmap(QPixmap::fromImage(image));
        return;
    }
    int w = parent->width();
    int h = parent->height();
    // A percentage of 0 leaves the parent's full length in that direction.
    if (relWidth > 0)
        w = w * relWidth / 100;
    if (relHeight > 0)
        h = h * relHeight / 100;
    qDebug("ResizeLabel::rescaleImage %d/%d --> %d/%d", parent->width(), parent->height(), w, h);
    // Starting from the original avoids adding up losses over many resizes. In a box of 400 by 300
    // a square image becomes 300 by 300; the lower limit of 1 keeps a collapsed parent from giving
    // an empty size.
    scaledImage = image.scaled(qMax(1, w), qMax(1, h), Qt::KeepAspectRatio, Qt::FastTransformation);
    QLabel::setPixmap(QPixmap::fromImage(scaledImage));
}

int ResizeLabel::nextFontSize(int pt, double factor, int lower, int upper, int maxSize, bool* done)
{
    // Bounds of 0 are unknown. Say 18 points fit, 20 do not and the factor is 1.08: 19 is tried.
    // If that fails with 0.99, 18 comes back, and from there the bound 19 gives 18 again, which
    // sets done.
    int next = int(pt * factor);
    if (upper != 0 && next >= upper)
        next = upper - 1;
    *done = true;
    // Falling below a size known to fit ends the search at that size.
    if (lower != 0 && next < lower)
        return lower;
    if (next <= minPoints)
        return minPoints;
    if (next > maxSize) {
        qDebug("font limited to max.");
        return maxSize;
    }
    *done = next == pt;
    return next;
}

void ResizeLabel::fitFont()
{
    QWidget* parent = parentWidget();
    if (!hasScaledContents() || !parent || text().isEmpty())
        return;

    int W = parent->width();
    int H = parent->height();
    if (QLayout* l = parent->layout()) {
        const QMargins m = l->contentsMargins();
        W -= m.left() + m.right();
        H -= m.top() + m.bottom();
    }
    if (relWidth > 0)
        W = W * relWidth / 100;
    if (relHeight > 0)
        H = H * relHeight / 100;

    QFont f = font();
    int pt = f.pointSize() > 0 ? f.pointSize() : 12;
    int lines = 1;
    int lower = 0;
    int upper = 0;
    int result = pt;
    const QString t = text();
    // The number of passes is limited; if none reports done, the last proposal is used.
    for (int pass = 0; pass < maxPasses; ++pass) {
        f.setPointSize(pt);
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(t);
        const int h = fm.height();
        // Text too wide for one line may take two if their height fits. With W = 100, H = 50, w =
        // 180 and h = 20, half the width is 90, so lines becomes 2 and the factor is min(200 /
        // 180, 50 / 20 / 2) = 1.11.
        if (twoLines && 2 * h < H && w > W) {
            if (w / 2 > W) {
                if (pt < upper || upper == 0)
                    upper = pt;
                lines = 1;
            } else {
                lines = 2;
                lower = qMax(lower, pt);
            }
        } else if (w <= W && h <= H) {
            lower = qMax(lower, pt);
        } else if (pt < upper || upper == 0) {
            upper = pt;
        }
        double factor = 1.0;
        if (w != 0)
            factor = double(lines) * W / w;
        if (h != 0)
            factor = qMin(factor, double(H) / h / lines);
        qDebug().noquote() << t << "points=" << pt << " width=" << W << "/" << w << "height=" << H << "/" << h
                           << "  lines=" << lines;
        bool done = false;
        result = nextFontSize(pt, factor, lower, upper, maxPoints, &done);
        if (done)
            break;
        pt = result;
    }

    if (result == font().pointSize())
        return;
    f.setPointSize(result);
    setFont(f);
    if (twoLines)
        setWordWrap(lines == 2);
    if (wordWrap()) {
        // Halving the width assumes an even split, but wrapping happens between words and one line
        // can come out longer. A few single-point steps make up for that, never going below
        // minPoints.
        for (int i = 0; i < maxShrinkSteps && sizeHint().width() > W && result > minPoints; ++i) {
            f.setPointSize(--result);
            setFont(f);
        }
    }
}

QSize ResizeLabel::minimumSizeHint() const
{
    if (hasScaledContents())
        return QSize();
    return QLabel::minimumSizeHint();
}

void ResizeLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

bool ResizeLabel::event(QEvent* e)
{
    if (e->type() == QEvent::Move)
        refit();
    return QLabel::event(e);
}

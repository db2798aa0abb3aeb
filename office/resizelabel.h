#ifndef RESIZELABEL_H
#define RESIZELABEL_H

#include <QImage>
#include <QLabel>

// A label for screens watched from a distance: its font (or its image) fills a share of the parent
// widget. Fitting is on once setRelativeSize got two non-negative shares.
class ResizeLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ResizeLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    explicit ResizeLabel(const QString& text, QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    // Shares of the parent's width and height in percent; 0 is the full width or height, a negative
    // share switches fitting off.
    void setRelativeSize(int widthPercent, int heightPercent);
    void setTwoLines(bool on);
    void refit();
    void fitFont();
    void rescaleImage();

    int relativeWidth() const { return relWidth; }
    int relativeHeight() const { return relHeight; }

    QSize minimumSizeHint() const override;

    // One step of the fitting search from pt: the next size to try, or the result when done.
    // lower is the largest size known to fit, upper the smallest known not to (0: none yet).
    static int nextFontSize(int pt, double factor, int lower, int upper, int maxSize, bool* done);

public slots:
    virtual void setText(const QString& text);
    virtual void setPixmap(const QPixmap& pixmap);
    virtual void setImage(const QImage& img);
    virtual void setImage(const QString& filename);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* e) override;

private:
    int relWidth = -1;
    int relHeight = -1;
    bool twoLines = false;
    QImage image;
    QImage scaledImage;
};

#endif

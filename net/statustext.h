#ifndef STATUSTEXT_H
#define STATUSTEXT_H

#include <QLabel>

// A text of the status bar that gives way to the lamps: as wide as its text where there is room,
// cut short with "…" where there is not. Its whole text always stands in its tooltip. Plain text.
class StatusText : public QLabel
{
    Q_OBJECT

public:
    explicit StatusText(QWidget* parent);

    // The text, and the same as the tooltip.
    void setText(const QString& text);
    // What shows at the width it has now.
    QString shownText() const;

    // As high as a line of text, and as narrow as the bar needs.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

#endif // STATUSTEXT_H

#ifndef RECORDINGDEVICE_H
#define RECORDINGDEVICE_H

#include <QBrush>
#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QTransform>

// A paint surface of a given size and resolution that keeps every text drawn on it, with its
// point size, weight and position in device pixels, and every filled rectangle, and draws
// nothing else. Lets tests see how a
// sheet writes its texts, which a PDF does not tell (fitted sizes, the lines values fall on).
class RecordingDevice : public QPaintDevice, public QPaintEngine
{
public:
    struct Text
    {
        QString text;
        int pointSize;
        bool bold;
        QPointF pos;
    };

    // A rectangle filled with a brush, in device pixels; textsBefore counts the texts drawn
    // before it, which tells the pages of one run apart.
    struct Fill
    {
        QRectF rect;
        QColor color;
        int textsBefore;
    };

    RecordingDevice(int width, int height, int dpi);

    QList<Text> texts;
    QList<Fill> fills;
    // The texts drawn at or near one baseline, left to right.
    QList<Text> line(qreal y, qreal tolerance = 2) const;
    // The first text equal to t; null when none.
    const Text* find(const QString& t) const;

    // QPaintDevice
    QPaintEngine* paintEngine() const override;
    int metric(PaintDeviceMetric metric) const override;

    // QPaintEngine
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawLines(const QLineF*, int) override { }
    void drawRects(const QRectF* rects, int count) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    Type type() const override { return QPaintEngine::User; }

private:
    int w;
    int h;
    int resolution;
    QTransform transform;
    QBrush brush;
};

#endif

/*
 * Acts as paint device and paint engine in one object, so that a QPainter opened on it hands its
 * drawing back to the recorder. The painter first reports changed state, which is kept, and then
 * the drawing calls, which are stored in device pixels using that state. Tests read the two lists
 * afterwards.
 */
#include "recordingdevice.h"

#include <algorithm>

RecordingDevice::RecordingDevice(int width, int height, int dpi)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , w(width)
    , h(height)
    , resolution(dpi)
{ }

QPaintEngine* RecordingDevice::paintEngine() const
{
    // The object is its own engine; the cast is needed because Qt declares this method const but
    // wants a mutable engine.
    return const_cast<RecordingDevice*>(this);
}

int RecordingDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return w;
    case PdmHeight:
        return h;
    case PdmWidthMM:
        // Whole millimetres, cut off: 600 pixels at 300 dpi are 50.8 mm and give 50.
        return int(w * 25.4 / resolution);
    case PdmHeightMM:
        return int(h * 25.4 / resolution);
    case PdmNumColors:
        return 256;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return resolution;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

void RecordingDevice::updateState(const QPaintEngineState& state)
{
    // Only the parts flagged dirty are taken over; the others keep their last value.
    if (state.state() & QPaintEngine::DirtyTransform)
        transform = state.transform();
    if (state.state() & QPaintEngine::DirtyBrush)
        brush = state.brush();
}

void RecordingDevice::drawRects(const QRectF* rects, int count)
{
    if (brush.style() == Qt::NoBrush)
        return;
    for (int i = 0; i < count; ++i)
        fills.append({ transform.mapRect(rects[i]), brush.color(), texts.size() });
}

void RecordingDevice::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    const QFont font = textItem.font();
    texts.append({ textItem.text(), font.pointSize(), font.weight() >= QFont::Bold, transform.map(p) });
}

QList<RecordingDevice::Text> RecordingDevice::line(qreal y, qreal tolerance) const
{
    // With the default tolerance, y 100 takes baselines from 98 to 102.
    QList<Text> found;
    for (const Text& t : texts)
        if (qAbs(t.pos.y() - y) <= tolerance)
            found.append(t);
    std::sort(found.begin(), found.end(), [](const Text& a, const Text& b) { return a.pos.x() < b.pos.x(); });
    return found;
}

const RecordingDevice::Text* RecordingDevice::find(const QString& t) const
{
    // The pointer leads into texts, so it holds only until that list changes.
    for (const Text& text : texts)
        if (text.text == t)
            return &text;
    return nullptr;
}

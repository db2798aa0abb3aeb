#ifndef PREVIEWPRINTER_H
#define PREVIEWPRINTER_H

#include <QList>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

class QPicture;

namespace lumo {

// Records every page painted on it as a picture; settings and metrics come from the printer's
// own print engine. Our own, kept in the program's namespace, apart from Qt's internal one.
class QPreviewPaintEngine : public QPaintEngine, public QPrintEngine
{
public:
    QPreviewPaintEngine();
    ~QPreviewPaintEngine() override;

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p) override;
    Type type() const override { return Picture; }

    bool newPage() override;
    bool abort() override;
    int metric(QPaintDevice::PaintDeviceMetric metric) const override;
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override;
    QVariant property(PrintEnginePropertyKey key) const override;
    QPrinter::PrinterState printerState() const override { return state; }

    const QList<QPicture*>& pages() const { return pageList; }
    void setProxyEngines(QPrintEngine* printEngine, QPaintEngine* paintEngine);

private:
    void startPicture(const QPainter* from);
    void clearPages();

    QList<QPicture*> pageList; // owned
    QPainter* painter = nullptr; // paints the current page's picture
    QPaintEngine* pictureEngine = nullptr;
    QPrintEngine* proxyPrintEngine = nullptr; // the printer's own
    QPaintEngine* proxyPaintEngine = nullptr;
    QPrinter::PrinterState state = QPrinter::Idle;
};

} // namespace lumo

// A printer in screen resolution whose pages are kept as pictures, for the picture export.
class PreviewPrinter : public QPrinter
{
public:
    PreviewPrinter();
    ~PreviewPrinter() override;

    QPaintEngine* paintEngine() const override;
    bool newPage() override;
    const QList<QPicture*>& pages() const { return engine->pages(); }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    lumo::QPreviewPaintEngine* engine;
};

#endif

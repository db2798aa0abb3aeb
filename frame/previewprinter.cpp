/*
 * Records what is painted on a printer as one QPicture per page instead of printing it.
 * PreviewPrinter offers its own engine to QPainter; begin opens the first page, newPage each
 * further one, and every drawing call goes to the engine of the current picture. Metrics and
 * properties still come from the print engine of QPrinter, so the pages are laid out as for that
 * printer. The pictures stay after end and are dropped by the next begin, by abort or with the
 * engine.
 */
#include "previewprinter.h"

#include <QDebug>
#include <QPainter>
#include <QPicture>

namespace lumo {

QPreviewPaintEngine::QPreviewPaintEngine()
    : QPaintEngine(QPaintEngine::PaintEngineFeatures(QPaintEngine::AllFeatures)
        & ~QPaintEngine::PaintEngineFeatures(QPaintEngine::ObjectBoundingModeGradients))
{ }

QPreviewPaintEngine::~QPreviewPaintEngine()
{
    // The painter goes first, since it must not outlive the picture it paints on.
    delete painter;
    clearPages();
}

void QPreviewPaintEngine::setProxyEngines(QPrintEngine* printEngine, QPaintEngine* paintEngine)
{
    proxyPrintEngine = printEngine;
    proxyPaintEngine = paintEngine;
}

void QPreviewPaintEngine::clearPages()
{
    qDeleteAll(pageList);
    pageList.clear();
}

void QPreviewPaintEngine::startPicture(const QPainter* from)
{
    auto* page = new QPicture();
    pageList.append(page);
    painter = new QPainter(page);
    // A new page's painter starts from the state of the painter before it.
    if (from) {
        painter->setPen(from->pen());
        painter->setBrush(from->brush());
        painter->setFont(from->font());
        painter->setRenderHints(from->renderHints());
    }
    // Belongs to the current picture, so it has to be fetched anew for each page.
    pictureEngine = painter->paintEngine();
}

bool QPreviewPaintEngine::begin(QPaintDevice*)
{
    delete painter;
    painter = nullptr;
    clearPages();
    // The qualified call gets the painter working on the printer; the plain name is the member
    // that paints on the picture, null at this point.
    startPicture(QPaintEngine::painter());
    state = QPrinter::Active;
    qDebug("QPreviewPaintEngine::begin");
    return true;
}

bool QPreviewPaintEngine::end()
{
    qDebug("QPreviewPaintEngine::end %d picturs/pages present", pageList.size());
    delete painter;
    painter = nullptr;
    // Drawing calls that come after the end find no engine and are ignored.
    pictureEngine = nullptr;
    state = QPrinter::Idle;
    return true;
}

void QPreviewPaintEngine::updateState(const QPaintEngineState& s)
{
    if (pictureEngine)
        pictureEngine->updateState(s);
}

void QPreviewPaintEngine::drawPath(const QPainterPath& path)
{
    if (pictureEngine)
        pictureEngine->drawPath(path);
}

void QPreviewPaintEngine::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    if (pictureEngine)
        pictureEngine->drawPolygon(points, pointCount, mode);
}

void QPreviewPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    if (pictureEngine)
        pictureEngine->drawTextItem(p, textItem);
}

void QPreviewPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    if (pictureEngine)
        pictureEngine->drawPixmap(r, pm, sr);
}

void QPreviewPaintEngine::drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& p)
{
    if (pictureEngine)
        pictureEngine->drawTiledPixmap(r, pm, p);
}

bool QPreviewPaintEngine::newPage()
{
    // The old painter is kept until the new one has copied its pen, brush, font and render hints;
    // startPicture carries over nothing else. Deleting it then finishes the previous page.
    QPainter* old = painter;
    startPicture(old);
    delete old;
    return true;
}

bool QPreviewPaintEngine::abort()
{
    end();
    clearPages();
    // Set last, because end has just put the state to Idle.
    state = QPrinter::Aborted;
    return true;
}

int QPreviewPaintEngine::metric(QPaintDevice::PaintDeviceMetric m) const
{
    return proxyPrintEngine ? proxyPrintEngine->metric(m) : 0;
}

void QPreviewPaintEngine::setProperty(PrintEnginePropertyKey key, const QVariant& value)
{
    if (proxyPrintEngine)
        proxyPrintEngine->setProperty(key, value);
}

QVariant QPreviewPaintEngine::property(PrintEnginePropertyKey key) const
{
    return proxyPrintEngine ? proxyPrintEngine->property(key) : QVariant();
}

} // namespace lumo

PreviewPrinter::PreviewPrinter()
    : QPrinter(QPrinter::ScreenResolution)
    , engine(new lumo::QPreviewPaintEngine())
{
    // QPrinter::paintEngine is named explicitly: the override below would return the preview
    // engine and make it its own proxy.
    engine->setProxyEngines(printEngine(), QPrinter::paintEngine());
}

PreviewPrinter::~PreviewPrinter()
{
    delete engine;
}

QPaintEngine* PreviewPrinter::paintEngine() const
{
    return engine;
}

bool PreviewPrinter::newPage()
{
    return engine->newPage();
}

int PreviewPrinter::metric(PaintDeviceMetric m) const
{
    return engine->metric(m);
}

/*
 * Exercises the plot object as a whole: its initial layers and axes, the registries for layers and
 * plottables, pixel conversion, rescaling and rendering to an image. A small plottable that paints
 * one pixel per point serves as the data source, so that single pixels of the image can be
 * compared. It also reports the extent of its points, which is what the rescaling tests feed on.
 * Creating one with two axes is enough to register it with the plot and place it on the current
 * layer. Tests that compare pixels first set a viewport, because without one there is no area to
 * map to.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qcplayer.h"
#include "qcustomplot/qcplayoutgrid.h"
#include "qcustomplot/qcustomplot.h"

#include <QPainter>

namespace {
// Paints one pixel per point and reports the points' extent.
class Dots : public QCPAbstractPlottable
{
public:
    Dots(QCPAxis *key, QCPAxis *value) : QCPAbstractPlottable(key, value) {}
    QList<QPointF> points;
    void draw(QPainter *painter) override
    {
        for (const QPointF &p : qAsConst(points)) {
            // The converted position is already a whole pixel, so the 1 by 1 rectangle covers
            // exactly one pixel without blending into its neighbours.
            const QPointF px = coordsToPixels(p.x(), p.y());
            painter->fillRect(QRectF(px.x(), px.y(), 1, 1), mBrush.color());
        }
    }
    QCPRange getKeyRange(bool &found, QCP::SignDomain) const override
    {
        // Starting from NaN lets the first point set both bounds. Starting from 0 would pull zero
        // into the range of data lying elsewhere. Without points the bounds stay NaN, and found
        // tells the caller not to use them.
        QCPRange r(qQNaN(), qQNaN());
        r.lower = r.upper = qQNaN();
        for (const QPointF &p : points)
            r.expand(p.x());
        found = !points.isEmpty();
        return r;
    }
    // The sign domain and the key range are ignored, so the extent covers the values of the whole
    // point list.
    QCPRange getValueRange(bool &found, QCP::SignDomain, const QCPRange &) const override
    {
        QCPRange r;
        r.lower = r.upper = qQNaN();
        for (const QPointF &p : points)
            r.expand(p.y());
        found = !points.isEmpty();
        return r;
    }
};

// Lists the names from bottom to top. A layer whose stored index differs from its position adds an
// extra entry, so comparing the list also checks the numbering after moves and removals.
QStringList layerNames(const QCustomPlot &plot)
{
    QStringList names;
    for (int i = 0; i < plot.layerCount(); ++i) {
        names << plot.layer(i)->name();
        if (plot.layer(i)->index() != i)
            names << QStringLiteral("bad index");
    }
    return names;
}
} // namespace

class TstQCPlot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void newPlot()
    {
        QCustomPlot plot;
        QCOMPARE(layerNames(plot), (QStringList{"background", "main", "axes"}));
        QCOMPARE(plot.currentLayer()->name(), QStringLiteral("main"));
        QCOMPARE(plot.axisRectCount(), 1);
        QVERIFY(plot.bottomAxis->visible() && plot.leftAxis->visible());
        QVERIFY(!plot.topAxis->visible() && !plot.rightAxis->visible());
        QCOMPARE(plot.bottomAxis->layer()->name(), QStringLiteral("axes"));
        QCOMPARE(plot.axisRect(0)->layer()->name(), QStringLiteral("background"));
        QCOMPARE(plot.plotLayout()->layer()->name(), QStringLiteral("main"));
        QTest::ignoreMessage(QtDebugMsg, "bool QCustomPlot::setCurrentLayer(const QString &) layer with "
                                         "name doesn't exist: \"Main\"");
        // Matching respects case, so the capital letter makes this name unknown.
        QVERIFY(!plot.setCurrentLayer(QStringLiteral("Main")));
        QTest::ignoreMessage(QtDebugMsg, "QCPAxisRect *QCustomPlot::axisRect(int) const invalid axis "
                                         "rect index 1");
        QCOMPARE(plot.axisRect(1), nullptr);
    }

    void layerRegistry()
    {
        QCustomPlot plot;
        // Without a reference layer the new one goes relative to the top of the stack, here to
        // index 3 above "axes".
        QVERIFY(plot.addLayer("x", nullptr, QCustomPlot::limAbove));
        QCOMPARE(plot.layer("x")->index(), 3);
        QTest::ignoreMessage(QtDebugMsg, "bool QCustomPlot::addLayer(const QString &, QCPLayer *, "
                                         "QCustomPlot::LayerInsertMode) A layer exists already with "
                                         "the name \"x\"");
        QVERIFY(!plot.addLayer("x"));
        QVERIFY(plot.moveLayer(plot.layer("x"), plot.layer("background"), QCustomPlot::limBelow));
        QCOMPARE(layerNames(plot), (QStringList{"x", "background", "main", "axes"}));
        // Moving a layer relative to itself counts as success and leaves the order alone.
        QVERIFY(plot.moveLayer(plot.layer("x"), plot.layer("x")));
        QCOMPARE(layerNames(plot), (QStringList{"x", "background", "main", "axes"}));

        // Removing the bottom layer puts its children beneath the next layer's, in order.
        QCPLayer *bg = plot.layer("background");
        // Copied beforehand, because the removal below changes the list that the layer holds.
        const QList<QCPLayerable *> bgBefore = bg->children();
        // New plottables join the current layer, so d1 and d2 land on "x" and become the children
        // that have to move.
        plot.setCurrentLayer("x");
        Dots *d1 = new Dots(plot.bottomAxis, plot.leftAxis);
        Dots *d2 = new Dots(plot.bottomAxis, plot.leftAxis);
        QVERIFY(plot.removeLayer(plot.layer("x")));
        // The removed layer was the current one, so the role passes to the layer that received its
        // children.
        QCOMPARE(plot.currentLayer(), bg);
        QCOMPARE(bg->children(), (QList<QCPLayerable *>{d1, d2} + bgBefore));

        // Any other layer appends its children on top of the layer below.
        QCPLayer *axes = plot.layer("axes");
        const QList<QCPLayerable *> axesChildren = axes->children();
        QCPLayer *main = plot.layer("main");
        const QList<QCPLayerable *> mainBefore = main->children();
        QVERIFY(plot.removeLayer(axes));
        QCOMPARE(main->children(), mainBefore + axesChildren);

        // After "x" and "axes" are gone, this leaves the background as the sole layer, and a plot
        // must keep at least one.
        QVERIFY(plot.removeLayer(main));
        QTest::ignoreMessage(QtDebugMsg, "bool QCustomPlot::removeLayer(QCPLayer *) can't remove last layer");
        QVERIFY(!plot.removeLayer(plot.layer(0)));
    }

    void plottableRegistry()
    {
        QCustomPlot plot;
        plot.setViewport(QRect(0, 0, 300, 200));
        plot.updateLayout();
        QCOMPARE(plot.clearPlottables(), 0);
        Dots *d = new Dots(plot.bottomAxis, plot.leftAxis);
        QCOMPARE(plot.plottableCount(), 1);
        QCOMPARE(d->layer(), plot.layer("main"));
        // Drawing is limited to the inner area of the axis rect, so data outside the ranges cannot
        // paint over the axes.
        QCOMPARE(d->clipRect(), plot.axisRect(0)->rect());
        QCOMPARE(plot.bottomAxis->plottables(), (QList<QCPAbstractPlottable *>{d}));
        QVERIFY(plot.removePlottable(d));
        // The expected text holds the plottable's address as a decimal number, so it has to be
        // built at run time.
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("bool QCustomPlot::removePlottable(QCPAbstractPlottable *) "
                                                       "plottable not in list: %1").arg(quintptr(d))));
        QVERIFY(!plot.removePlottable(d));

        QTest::ignoreMessage(QtDebugMsg, "QCPAbstractPlottable::QCPAbstractPlottable(QCPAxis *, QCPAxis *) "
                                         "keyAxis and valueAxis must be orthogonal to each other.");
        // Two horizontal axes cannot form a coordinate system. The constructor reports this but
        // still registers the plottable, as the count shows.
        new Dots(plot.bottomAxis, plot.topAxis);
        QCOMPARE(plot.plottableCount(), 1);
    }

    void pixelRoundingAndAxes()
    {
        QCustomPlot plot;
        QCPAxisRect *rect = plot.axisRect(0);
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins());
        plot.setViewport(QRect(0, 0, 200, 100));
        plot.updateLayout();
        // With zero margins, ranges of 200 and 100 map one unit to one pixel. The value 50 gives y
        // = 99 - 50 = 49, because the vertical axis starts at the last pixel row.
        plot.bottomAxis->setRange(QCPRange(0, 200));
        plot.leftAxis->setRange(QCPRange(0, 100));
        Dots &horizontal = *new Dots(plot.bottomAxis, plot.leftAxis);
        QCOMPARE(horizontal.coordsToPixels(120.5, 50), QPointF(121, 49));
        // Halves are rounded away from zero, so -3.5 becomes -4, just as 120.5 becomes 121 above.
        QCOMPARE(horizontal.coordsToPixels(-3.5, 50), QPointF(-4, 49));
        QCOMPARE(horizontal.coordsToPixels(99.49, 50), QPointF(99, 49));
        // The key axis is vertical here, so the arguments trade roles while x still comes from the
        // bottom axis.
        Dots &vertical = *new Dots(plot.leftAxis, plot.bottomAxis);
        QCOMPARE(vertical.coordsToPixels(50, 120.5), QPointF(121, 49));
        double k, v;
        // The fraction is lost in the conversion to a whole pixel, so 120.4 comes back as 120.
        horizontal.pixelsToCoords(horizontal.coordsToPixels(120.4, 50), k, v);
        QCOMPARE(k, 120.0);

        horizontal.points = {{2, 10}, {3, 20}};
        horizontal.rescaleKeyAxis(false);
        QCOMPARE(plot.bottomAxis->range(), QCPRange(2, 3));
        plot.bottomAxis->setRange(QCPRange(0, 5));
        QSignalSpy spy(plot.bottomAxis, &QCPAxis::rangeChanged);
        // With true the range may just grow. The data span 2 to 3 already fits into 0 to 5, so
        // nothing changes and no signal is sent.
        horizontal.rescaleKeyAxis(true);
        QCOMPARE(spy.count(), 0);
        // A single point has no extent to fit. The axis keeps its width of 5 and is centred on the
        // point: 4 - 2.5 = 1.5 and 4 + 2.5 = 6.5.
        horizontal.points = {{4, 10}};
        horizontal.rescaleKeyAxis(false);
        QCOMPARE(plot.bottomAxis->range(), QCPRange(1.5, 6.5));

        QCPAxis *value = plot.leftAxis;
        // The plottable outlives its value axis. Conversion needs both axes and falls back to the
        // origin with a message.
        QVERIFY(rect->removeAxis(value));
        QTest::ignoreMessage(QtDebugMsg, "const QPointF QCPAbstractPlottable::coordsToPixels(double, "
                                         "double) const invalid key or value axis");
        QCOMPARE(horizontal.coordsToPixels(1, 1), QPointF(0, 0));
        horizontal.rescaleKeyAxis(false); // still works with the key axis alone
    }

    void toImagePixels()
    {
        QCustomPlot plot;
        plot.setViewport(QRect(0, 0, 300, 200));
        plot.setBackground(QBrush(Qt::white));
        QCPAxisRect *rect = plot.axisRect(0);
        rect->setBackground(QBrush(QColor(255, 0, 0)));
        plot.bottomAxis->setRange(QCPRange(0, 10));
        plot.leftAxis->setRange(QCPRange(0, 10));
        Dots *dots = new Dots(plot.bottomAxis, plot.leftAxis);
        dots->setBrush(QBrush(QColor(0, 0, 255)));
        dots->points = {{5, 5}, {2, 8}};

        const QImage img = plot.toImage();
        QCOMPARE(img.size(), QSize(300, 200));
        QCOMPARE(img.format(), QImage::Format_RGB32);
        const QRect inner = rect->rect();
        QVERIFY(inner.left() > 0 && inner.bottom() < 199);
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::white)); // outside the plot area
        // Rounded in the same way as the plottable rounds its positions, so the test looks at the
        // very pixel that was painted.
        const int x = int(qRound(plot.bottomAxis->coordToPixel(5)));
        const int y = int(qRound(plot.leftAxis->coordToPixel(5)));
        QCOMPARE(img.pixelColor(x, y), QColor(0, 0, 255));
        // The pixel beside the dot shows the background of the axis rect, which proves that the
        // dot is one pixel wide.
        QCOMPARE(img.pixelColor(x + 1, y), QColor(255, 0, 0));
        const int x2 = int(qRound(plot.bottomAxis->coordToPixel(2)));
        const int y2 = int(qRound(plot.leftAxis->coordToPixel(8)));
        QCOMPARE(img.pixelColor(x2, y2), QColor(0, 0, 255));
        // The axes layer paints over the background: the bottom axis line in black.
        QCOMPARE(img.pixelColor(inner.left() + 40, inner.bottom()), QColor(Qt::black));

        dots->setVisible(false);
        // The hidden plottable is skipped on the next rendering, and the background shows through
        // at its position.
        QCOMPARE(plot.toImage().pixelColor(x, y), QColor(255, 0, 0));

        // An empty viewport has no pixels to render, so the result is a null image.
        plot.setViewport(QRect(0, 0, 0, 0));
        QVERIFY(plot.toImage().isNull());
    }

    void afterLayoutEachPass()
    {
        QCustomPlot plot;
        QSignalSpy spy(&plot, &QCustomPlot::afterLayout);
        plot.replot();
        plot.setViewport(QRect(0, 0, 100, 100));
        plot.toImage();
        // The three calls above add up to two layout passes, so the signal is not tied to a change
        // of viewport as well.
        QCOMPARE(spy.count(), 2);
    }

    void rescaleAxes()
    {
        QCustomPlot plot;
        Dots *d = new Dots(plot.bottomAxis, plot.leftAxis);
        // The x values span zero and the y values do not. Both axes take the exact extent of the
        // data, without padding and without pulling zero into the value range.
        d->points = {{-2, 5}, {8, 25}};
        plot.rescaleAxes();
        QCOMPARE(plot.bottomAxis->range(), QCPRange(-2, 8));
        QCOMPARE(plot.leftAxis->range(), QCPRange(5, 25));
    }
};

QTEST_MAIN(TstQCPlot)
#include "tst_qcplot.moc"

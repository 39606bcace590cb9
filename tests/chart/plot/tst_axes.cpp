/*
 * Checks TnAxis on a bare 300 x 200 plot: its starting values, how fonts and ticks scale, the
 * width it reserves for a price label, and the base line it paints. Tests with several cases take
 * their rows from the matching _data slot and build a fresh Plot and axis per row, so nothing
 * carries over. Expected sizes are worked out in the test; the base line is also compared with a
 * plain QCPAxis drawn into a second image. The axis is declared after the Plot and is therefore
 * destroyed before it.
 */
#include <QSignalSpy>
#include <QTest>
#include <QLine>
#include <QStandardPaths>

#include "chart/data/clusterchart.h"
#include "chart/plot/tnaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcustomplot.h"
#include "market/symbolinfoitem.h"
#include "hub/tndata.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
// Counts the label passes so that the draw order can be checked.
class CountingAxis : public TnAxis
{
public:
    using TnAxis::TnAxis;
    // Does not call the base version, so an image made with this class shows the axis lines but no
    // label text.
    void drawLabels(QPainter *painter) override
    {
        ++passes;
        penAtPass = painter->pen();
    }
    int passes = 0;
    QPen penAtPass;
};

// The margins leave an inner rectangle of 300 - 40 - 40 = 220 by 200 - 10 - 30 = 160 pixels.
// Automatic margins are off because they could resize it and shift the coordinates listed in
// baseLine_data().
struct Plot
{
    Plot()
    {
        rect = plot.axisRect(0);
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins(40, 10, 40, 30));
        for (QCPAxis *a : rect->axes())
            a->setVisible(false);
        plot.setViewport(QRect(0, 0, 300, 200));
        plot.updateLayout();
    }
    QCustomPlot plot;
    QCPAxisRect *rect;
    ClusterChart chart;
};
} // namespace

class TstAxes : public QObject
{
    Q_OBJECT
private slots:
    // Test mode sends QStandardPaths to separate locations, away from the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void construction()
    {
        Plot p;
        TnAxis axis(&p.plot, QCPAxis::atRight, &p.chart, nullptr);
        QCOMPARE(axis.axisRect(), p.rect);
        QCOMPARE(axis.chartData(), static_cast<ChartDataContainer *>(&p.chart));
        QCOMPARE(axis.plotItem(), &p.plot);
        QCOMPARE(axis.dragStartRange, QCPRange(0, 0));
        QCOMPARE(axis.zoom(), 1.0);
        QCOMPARE(axis.tickLabelColor(), QColor(Qt::white));
        QVERIFY(axis.visible());
        QVERIFY(axis.tickLabels());
        QCOMPARE(axis.tickLengthIn(), 0);
        QCOMPARE(axis.tickLengthOut(), 4);
        QCOMPARE(axis.tickLabelPadding(), 3);
    }

    void setFontSize_data()
    {
        QTest::addColumn<double>("renderScale");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pixelSize");
        QTest::newRow("3 at scale 1 becomes 4") << 1.0 << 3 << 4;
        QTest::newRow("4 at scale 1 stays 4") << 1.0 << 4 << 4;
        QTest::newRow("5 at scale 1 stays 5") << 1.0 << 5 << 5;
        QTest::newRow("12 at scale 2") << 2.0 << 12 << 24;
        // 3 x 1.5 = 4.5 rounds to 5. The minimum of 4 applies after scaling; applied before, it
        // would give 4 x 1.5 = 6.
        QTest::newRow("3 at scale 1.5 rounds half up") << 1.5 << 3 << 5;
        // At scale 0 the size passes through unscaled and the minimum of 4 is not applied either.
        QTest::newRow("scale 0 leaves 3") << 0.0 << 3 << 3;
    }
    void setFontSize()
    {
        QFETCH(double, renderScale);
        QFETCH(int, size);
        QFETCH(int, pixelSize);
        Plot p;
        TnAxis axis(&p.plot, QCPAxis::atRight, &p.chart, nullptr);
        axis.setScaleFactor(1.0, renderScale);
        axis.setFontSize(size);
        QCOMPARE(axis.tickLabelFont().pixelSize(), pixelSize);
        QVERIFY(axis.tickLabelFont().styleStrategy() & QFont::PreferAntialias);
        QVERIFY(axis.tickLabelFont().styleStrategy() & QFont::PreferNoShaping);
    }

    void setScaleFactor_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("renderScale");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("tickOut");
        // Zoom is the product of both factors, 1.5 x 2 = 3, and the outer tick length is 4 x 3 =
        // 12.
        QTest::newRow("1.5 x 2") << 1.5 << 2.0 << 3.0 << 12;
        QTest::newRow("1.1 x 1 truncates") << 1.1 << 1.0 << 1.1 << 4;
        QTest::newRow("0.5 x 1") << 0.5 << 1.0 << 0.5 << 2;
    }
    void setScaleFactor()
    {
        QFETCH(double, scale);
        QFETCH(double, renderScale);
        QFETCH(double, zoom);
        QFETCH(int, tickOut);
        Plot p;
        TnAxis axis(&p.plot, QCPAxis::atLeft, &p.chart, nullptr);
        axis.setScaleFactor(scale, renderScale);
        QCOMPARE(axis.zoom(), zoom);
        QCOMPARE(axis.renderScale(), renderScale);
        QCOMPARE(axis.tickLengthOut(), tickOut);
    }

    void priceLabelWidth_data()
    {
        QTest::addColumn<bool>("withInstrument");
        QTest::addColumn<double>("tick");
        QTest::addColumn<bool>("addLetter");
        QTest::addColumn<QString>("measured");
        // 101.25 is the tick just below the price 101.4 passed by the test; with its ones written
        // as nines it reads 909.25.
        QTest::newRow("ones become nines") << true << 0.25 << false << QStringLiteral("909.25");
        QTest::newRow("with alert letter") << true << 0.25 << true << QStringLiteral("909.25A");
        // An empty text stands for an expected width of 0.
        QTest::newRow("no instrument") << false << 0.25 << false << QString();
        QTest::newRow("tick 0") << true << 0.0 << false << QString();
    }
    void priceLabelWidth()
    {
        QFETCH(bool, withInstrument);
        QFETCH(double, tick);
        QFETCH(bool, addLetter);
        QFETCH(QString, measured);
        Plot p;
        TnAxis axis(&p.plot, QCPAxis::atRight, &p.chart, nullptr);
        axis.setFontSize(12);
        SymbolInfoItem sym;
        sym.md = 0.25;
        const int w = axis.priceLabelWidth(withInstrument ? &sym : nullptr, addLetter, 101.4, tick);
        if (measured.isEmpty()) {
            QCOMPARE(w, 0);
            return;
        }
        const QRect b = QFontMetrics(axis.tickLabelFont()).boundingRect(measured);
        // QRect's right() - left() is one less than its width. One 3 and the 4 equal the default
        // label padding and tick length checked in construction().
        QCOMPARE(w, b.right() - b.left() + 3 + 4 + 3);
    }

    void baseLine_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QLine>("line");
        // Inner rectangle: left 40, top 10, right 259, bottom 169.
        QTest::newRow("left") << int(QCPAxis::atLeft) << QLine(39, 10, 39, 169);
        QTest::newRow("right") << int(QCPAxis::atRight) << QLine(260, 10, 260, 169);
        QTest::newRow("bottom") << int(QCPAxis::atBottom) << QLine(40, 169, 260, 169);
        QTest::newRow("top has none") << int(QCPAxis::atTop) << QLine();
    }
    void baseLine()
    {
        QFETCH(int, type);
        QFETCH(QLine, line);
        Plot p;
        // draw() is virtual, so this one lambda serves both axis classes. With ticks and tick
        // labels off, only the base line remains to compare.
        const auto render = [&](QCPAxis &axis) {
            axis.setTicks(false);
            axis.setTickLabels(false);
            axis.setBasePen(QPen(Qt::red, 1));
            QImage img(300, 200, QImage::Format_ARGB32);
            img.fill(Qt::black);
            QPainter painter(&img);
            axis.draw(&painter);
            return img;
        };
        QCPAxis engineAxis(p.rect, QCPAxis::AxisType(type));
        const QImage engineOnly = render(engineAxis);
        CountingAxis axis(&p.plot, QCPAxis::AxisType(type), &p.chart, nullptr);
        const QImage img = render(axis);
        QCOMPARE(axis.passes, 1);
        // The base pen is still on the painter when the label pass runs, and that pass runs
        // although tick labels are off.
        QCOMPARE(axis.penAtPass.color(), QColor(Qt::red));
        if (line.isNull()) {
            QCOMPARE(img, engineOnly);
            return;
        }
        // Every pixel of the base line is red on top of what the engine drew.
        const int steps = qMax(qAbs(line.dx()), qAbs(line.dy()));
        // One step per pixel, both ends included: the left line from row 10 to 169 has 159 steps
        // and 160 pixels.
        for (int k = 0; k <= steps; ++k) {
            const QPoint pt(line.x1() + line.dx() * k / steps, line.y1() + line.dy() * k / steps);
            QCOMPARE(img.pixelColor(pt), QColor(Qt::red));
        }
        // The pixel just past the end must be as the engine left it, so the line may not run on,
        // for instance to (39, 170) on the left.
        QCOMPARE(img.pixelColor(line.p2() + (line.dx() ? QPoint(1, 0) : QPoint(0, 1))),
                 engineOnly.pixelColor(line.p2() + (line.dx() ? QPoint(1, 0) : QPoint(0, 1))));
    }
};

// The moc include below is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TstAxes)
#include "tst_axes.moc"

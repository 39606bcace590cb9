/*
 * Draws a DateAxis into an image and checks the crosshair's time label, the labels of time lines,
 * the value row of a dragged line and the thinning of tick labels around them. Fixture wires plot,
 * chart, style and lines together; a test changes that state, calls render() and then reads two
 * results: the pixels, and the records the axis leaves in chart.userLineLabels. Boxes are found by
 * colour, so each kind of label gets a colour of its own. Font-dependent widths are measured with
 * the axis's own font, which keeps the checks independent of the machine's fonts.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QVector>

#include "chart/data/clusterchart.h"
#include "chart/plot/dateaxis.h"
#include "chart/plot/dateaxisticker.h"
#include "chart/overlays/linelist.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "trading/tradetexts.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {
// These colours are matched exactly, pixel by pixel, so they must be opaque and differ from one
// another and from the line colours used in the tests.
const QColor kBack(0x20, 0x20, 0x20);
const QColor kCrossBack(0xFF, 0x66, 0x00);
const QColor kRowBack(0x00, 0x00, 0x60);
// Bar 0 begins here, so with 60-second bars bar 30 begins at 09:30.
const QDateTime kStart(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC);

// A chart whose bars show fixed value texts for the dragged line's row.
class RowChart : public ClusterChart
{
public:
    // Outside the data the list is left as the caller passed it.
    void itemText(qint64 i, QList<ItemText> &out) override
    {
        if (i >= 0 && i < count())
            out = rowTexts;
    }
    QList<ItemText> rowTexts;
};

// Viewport 600 x 300; inner rectangle (40, 10)-(539, 259); keys 0 to 100.
struct Fixture
{
    // The inner rectangle is 600 - 40 - 60 = 500 pixels wide for 100 keys, which makes 5 pixels
    // per bar. The default of 200 bars reaches well past the visible range, so a bar can exist
    // without being visible.
    explicit Fixture(int barSeconds = 60, int bars = 200)
    {
        QCPAxisRect *rect = plot.axisRect(0);
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins(40, 10, 60, 40));
        for (QCPAxis *a : rect->axes())
            a->setVisible(false);
        plot.setViewport(QRect(0, 0, 600, 300));
        plot.updateLayout();

        // Without this switch no crosshair label is drawn; crosshairLabelHidden() relies on that
        // when it clears the style's bools.
        style.setBool(QStringLiteral("CrosshairLabel"), true);
        style.setColor(QStringLiteral("UserLineBack"), kCrossBack);
        style.setColor(QStringLiteral("UserLineText"), Qt::white);
        style.setColor(QStringLiteral("Background1Color"), kRowBack);

        sym.md = 0.25;
        // The chart keeps plain pointers to the fixture's own members, so a Fixture must stay
        // where it was built and not be copied.
        chart.instrument = &sym;
        chart.priceStep = 0.25;
        chart.lineList = &lines;
        chart.timeFrame = barSeconds;
        chart.chartKind = TnQmlType::CkSingleCluster;
        for (int i = 0; i < bars; ++i) {
            ClusterChartItem bar;
            bar.time = kStart.addSecs(qint64(barSeconds) * i);
            bar.preciseTime = bar.time;
            bar.label = bar.time.toString(QStringLiteral("hh:mm"));
            chart.bars.append(bar);
        }
        // addAxis() hands the axis to the axis rectangle, which deletes it; the member pointer
        // only refers to it.
        axis = new DateAxis(&plot, QCPAxis::atBottom, &style, &chart, nullptr);
        rect->addAxis(QCPAxis::atBottom, axis);
        axis->setFontSize(12);
        axis->setRange(QCPRange(0, 100));
    }
    // Calls the axis's draw() alone, without a replot, so the image holds nothing but what the
    // axis paints on kBack. With ticks off, the remaining ink is the base line and the labels
    // under test.
    QImage render(bool ticks = false)
    {
        axis->setTicks(ticks);
        axis->setTickLabels(ticks);
        QImage img(600, 300, QImage::Format_ARGB32);
        img.fill(kBack);
        QPainter painter(&img);
        axis->draw(&painter);
        return img;
    }
    // First row of the label boxes: below the last inner row, 259, by the outer tick length and
    // the label padding. Read from the axis, so it follows a change of either.
    int top() const { return 259 + axis->tickLengthOut() + axis->tickLabelPadding(); }
    int px(double key) const { return fuzzyRound(axis->coordToPixel(key)); }
    // The reference points into the list and may dangle after the next append, so callers copy the
    // id or the whole line at once.
    LineItem &addLine(const QDateTime &moment, const QColor &label)
    {
        LineItem l;
        l.uuid = QUuid::createUuid();
        l.linePos = LineTypes::LpTime;
        l.moment = moment;
        l.tf = chart.timeFrame;
        l.labelColor = label;
        l.textColor = Qt::white;
        lines.lines.append(l);
        return lines.lines.last();
    }

    QlLinePlotItem plot;
    RowChart chart;
    LineList lines{1};
    SymbolInfoItem sym;
    TnBaseProp style;
    DateAxis *axis;
};

// Columns of one row whose colour is c, as (first, last); (-1, -1) when none.
QPair<int, int> columnsOf(const QImage &img, int y, const QColor &c)
{
    // Gaps between the first and the last match are ignored, so text inside a box does not split
    // the result.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, y) == c) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Exact match only: blended edge pixels of text do not count.
int countColour(const QImage &img, const QColor &c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}
} // namespace

class TstDateAxis : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void crosshairLabel_data()
    {
        QTest::addColumn<int>("chartType");
        QTest::addColumn<int>("chartKind");
        QTest::addColumn<int>("barSeconds");
        QTest::addColumn<double>("key");
        QTest::addColumn<double>("at");
        QTest::addColumn<QString>("format");
        // Key 20.3 rounds to bar 20; this chart kind centres the label half a bar further on, at
        // 20.5.
        QTest::newRow("cluster chart: middle of the bar")
                << int(TnQmlType::TimeFrame) << int(TnQmlType::CkSingleCluster) << 60 << 20.3
                << 20.5 << "hh:mm";
        // Key 20.5 rounds up to bar 21, and the label sits on the index itself, with no half bar
        // added.
        QTest::newRow("bar chart: the index") << int(TnQmlType::TimeFrame) << int(TnQmlType::CkBar)
                                              << 60 << 20.5 << 21.0 << "hh:mm";
        QTest::newRow("tick chart: the index, seconds")
                << int(TnQmlType::TickChart) << int(TnQmlType::CkSingleCluster) << 60 << 19.7
                << 20.0 << "hh:mm:ss";
        // A time frame of 30 seconds needs seconds in the text, as neighbouring bars share the
        // same minute.
        QTest::newRow("seconds time frame") << int(TnQmlType::TimeFrame) << int(TnQmlType::CkBar)
                                            << 30 << 20.0 << 20.0 << "hh:mm:ss";
        QTest::newRow("daily time frame") << int(TnQmlType::TimeFrame) << int(TnQmlType::CkBar)
                                          << 86400 << 20.0 << 20.0 << "short date";
    }
    void crosshairLabel()
    {
        QFETCH(int, chartType);
        QFETCH(int, chartKind);
        QFETCH(int, barSeconds);
        QFETCH(double, key);
        QFETCH(double, at);
        QFETCH(QString, format);
        Fixture f(barSeconds);
        f.chart.chartType = chartType;
        f.chart.chartKind = chartKind;
        // A tick chart takes its times from the ticks. They lie 7 seconds after the bars, so a
        // tick's time differs from the time of the bar with the same index.
        if (chartType == TnQmlType::TickChart) {
            for (const ClusterChartItem &bar : std::as_const(f.chart.bars)) {
                Tick1secItem tick;
                tick.time = bar.time.addSecs(7);
                tick.preciseTime = tick.time;
                f.chart.ticks.append(tick);
            }
        }
        f.plot.globalCrosshairIndex = key;
        const QImage img = f.render();
        const int i = fuzzyRound(key);
        // "short date" is only a marker in the data table; the real format comes from TradeTexts,
        // as the axis's expected text does.
        const QString fmt = format == QLatin1String("short date") ? TradeTexts::shortDateFormat()
                                                                  : format;
        const QString text = f.chart.item(i)->time.toString(fmt);
        const int w = QFontMetrics(f.axis->tickLabelFont()).boundingRect(text).width();
        const QPair<int, int> cols = columnsOf(img, f.top(), kCrossBack);
        // The box is the text width plus one pixel on each side, centred with integer division.
        // With w = 31 it starts at the centre - 16 and spans 33 columns.
        const int left = f.px(at) - w / 2 - 1;
        QCOMPARE(cols.first, left);
        QCOMPARE(cols.second, left + w + 1);
    }

    void crosshairLabelHidden_data()
    {
        QTest::addColumn<double>("key");
        QTest::addColumn<bool>("withSwitch");
        // -1 is the value for no crosshair, and no bar has a negative index.
        QTest::newRow("hidden") << -1.0 << true;
        QTest::newRow("past the data") << 250.0 << true;
        // Bar 150 exists among the 200 bars but lies beyond the visible keys 0 to 100, unlike key
        // 250 above, which has no bar at all.
        QTest::newRow("outside the range") << 150.0 << true;
        QTest::newRow("no switch in the style") << 10.0 << false;
    }
    void crosshairLabelHidden()
    {
        QFETCH(double, key);
        QFETCH(bool, withSwitch);
        Fixture f;
        if (!withSwitch)
            f.style.bools.clear();
        f.plot.globalCrosshairIndex = key;
        QCOMPARE(countColour(f.render(), kCrossBack), 0);
    }

    void timeLineLabel()
    {
        Fixture f;
        const QColor labelColor(0x00, 0x90, 0x40);
        // 30 minutes and 20 seconds fall inside bar 30, so the label must show that bar's start,
        // 09:30, and not the line's own moment.
        const QUuid id = f.addLine(kStart.addSecs(60 * 30 + 20), labelColor).uuid;
        const QImage img = f.render();
        QVERIFY(f.chart.userLineLabels.contains(id));
        const UserLineLabel rec = f.chart.userLineLabels.value(id);
        QCOMPARE(rec.kind, qint32(UserLineLabel::TimeLabel));
        QCOMPARE(rec.barIndex, 30);
        QCOMPARE(rec.text, QStringLiteral("09:30"));
        const int w = QFontMetrics(f.axis->tickLabelFont()).boundingRect(rec.text).width();
        // Time line labels are centred on the bar, half a key past its index, like the crosshair
        // label on this chart kind.
        const int px = f.px(30.5);
        QCOMPARE(rec.rect.left(), px - w / 2 - 1);
        QCOMPARE(rec.rect.width(), w + 2);
        QCOMPARE(rec.rect.top(), f.top());
        QCOMPARE(columnsOf(img, f.top(), labelColor), qMakePair(rec.rect.left(), rec.rect.right()));
        // The connector runs from just below the axis rect to just above the box.
        for (int y = 260; y < f.top(); ++y)
            QCOMPARE(img.pixelColor(px, y), labelColor);
    }

    void timeLineRecords_data()
    {
        QTest::addColumn<int>("offsetBars");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("shown");
        QTest::newRow("inside the range") << 50 << true << true;
        QTest::newRow("before the first bar") << -5 << false << false;
        // The bar index is worth recording as soon as the moment falls within the data; the
        // rectangle is set only when the label is really drawn.
        QTest::newRow("past the range, inside the data") << 150 << true << false;
        QTest::newRow("past the data") << 500 << false << false;
    }
    void timeLineRecords()
    {
        QFETCH(int, offsetBars);
        QFETCH(bool, stored);
        QFETCH(bool, shown);
        Fixture f;
        const QUuid id = f.addLine(kStart.addSecs(60 * offsetBars), Qt::red).uuid;
        f.render();
        QCOMPARE(f.chart.userLineLabels.contains(id), stored);
        if (stored)
            QCOMPARE(f.chart.userLineLabels.value(id).rect.isValid(), shown);
        // A label that is not drawn must hold exactly this value, so that a hit test cannot land
        // on the place of an earlier paint.
        if (stored && !shown)
            QCOMPARE(f.chart.userLineLabels.value(id).rect, UserLineLabel::noRect());
    }

    void cachedRecordIsReused()
    {
        Fixture f;
        const QUuid id = f.addLine(kStart.addSecs(60 * 10), Qt::red).uuid;
        // The record disagrees with the line on purpose: the line is at bar 10, the record says
        // bar 40. After drawing, the record's bar and text must still stand, so whoever moves a
        // line has to drop its record first; otherwise the label stays at the former place.
        UserLineLabel rec;
        rec.kind = UserLineLabel::TimeLabel;
        rec.text = QStringLiteral("<b>x</b>");
        rec.barIndex = 40;
        f.chart.userLineLabels.insert(id, rec);
        const QImage img = f.render();
        const UserLineLabel after = f.chart.userLineLabels.value(id);
        QCOMPARE(after.barIndex, 40);
        QCOMPARE(after.text, rec.text);
        // Plain text: the box holds the brackets as typed.
        const int w = QFontMetrics(f.axis->tickLabelFont()).boundingRect(rec.text).width();
        QCOMPARE(after.rect.width(), w + 2);
        QCOMPARE(after.rect.left(), f.px(40.5) - w / 2 - 1);
        // Looks for light text on the red box within its left quarter, where the opening bracket
        // stands. Pure red has no green, so a green value above 0x80 can only come from the white
        // glyphs.
        int ink = 0;
        for (int x = after.rect.left(); x <= after.rect.left() + w / 4; ++x)
            for (int y = after.rect.top(); y <= after.rect.bottom(); ++y)
                ink += img.pixelColor(x, y).green() > 0x80;
        QVERIFY(ink > 0);
    }

    void draggedLineValueRow()
    {
        Fixture f;
        // These texts reach the axis through RowChart::itemText() for the bar under the dragged
        // line.
        f.chart.rowTexts = {{QStringLiteral("1200"), QColor(0xFF, 0xFF, 0x00)},
                            {QStringLiteral("-35"), QColor(0x00, 0xFF, 0xFF)}};
        // editedLine holds a copy of the line; a filled uuid there is what marks a line as being
        // dragged.
        const LineItem line = f.addLine(kStart.addSecs(60 * 40), Qt::red);
        f.chart.editedLine = line;
        const QImage img = f.render();
        const QFontMetrics fm(f.axis->tickLabelFont());
        // Neighbouring values are separated by the width of one "0", so two texts take both widths
        // plus one gap.
        const int gap = fm.boundingRect(QStringLiteral("0")).width();
        const int total = fm.boundingRect(QStringLiteral("1200")).width()
                + fm.boundingRect(QStringLiteral("-35")).width() + gap;
        const int px = f.px(40.5);
        // The row rectangle sits on the viewport's bottom edge.
        QCOMPARE(columnsOf(img, 299, kRowBack).first, px - total / 2);
        // An odd total puts the spare pixel on the right: 61 gives 30 to the left of px and 31
        // from px on, hence a last column of at most px + 30.
        QCOMPARE(columnsOf(img, 299, kRowBack).second <= px + total - total / 2 - 1, true);
        int yellow = 0, cyan = 0;
        const int h = fm.boundingRect(QStringLiteral("0")).height();
        for (int y = 300 - h; y < 300; ++y)
            for (int x = 0; x < 600; ++x) {
                const QColor c = img.pixelColor(x, y);
                // Anti-aliasing blends the glyph edges with the row's dark blue, so the colour is
                // tested by thresholds and not for equality.
                yellow += c.red() > 0xC0 && c.green() > 0xC0 && c.blue() < 0x80;
                cyan += c.red() < 0x40 && c.green() > 0xC0 && c.blue() > 0xC0;
            }
        QVERIFY(yellow > 0);
        QVERIFY(cyan > 0);

        // The ATR value continues the row to the right of its rectangle.
        const QColor atrColour(0xFF, 0x00, 0xFF);
        f.chart.stATR.setColor(QStringLiteral("Color"), atrColour);
        // Counts magenta from the first column after the row's rectangle. Starting there keeps the
        // row's own texts out of the count.
        const auto studyInk = [&](const QImage &im) {
            int n = 0;
            for (int y = 300 - h; y < 300; ++y)
                for (int x = px + total - total / 2; x < 600; ++x) {
                    const QColor c = im.pixelColor(x, y);
                    n += c.red() > 0xC0 && c.green() < 0x40 && c.blue() > 0xC0;
                }
            return n;
        };
        // The line sits at bar 40, so that bar's value is the one to appear.
        f.chart.bars[40].atr = 2.5;
        // The value is set but switched off first; a count of 0 shows that the ink found later
        // comes from the study alone.
        f.chart.stATR.setBool(QStringLiteral("Show"), false);
        QCOMPARE(studyInk(f.render()), 0);
        f.chart.stATR.setBool(QStringLiteral("Show"), true);
        QVERIFY(studyInk(f.render()) > 0);

        // Not dragged: no row.
        f.chart.editedLine = LineItem();
        QCOMPARE(countColour(f.render(), kRowBack), 0);
    }

    void ticksDontCollideWithLabels()
    {
        // On generated bars the engine's tick labels and the line labels share the axis.
        Fixture f(600, 1000);
        // The ticker measures its insets from a visible left axis.
        f.plot.axisRect(0)->axis(QCPAxis::atLeft)->setVisible(true);
        auto ticker = QSharedPointer<DateAxisTicker>::create(f.axis);
        f.axis->setTicker(ticker);
        // 300 bars of ten minutes span 50 hours from 09:00, so two midnights fall into view and
        // some labels get a second line with the date.
        f.axis->setRange(QCPRange(0, 300));
        const QUuid id = f.addLine(kStart.addSecs(600 * 77), Qt::red).uuid;
        // Ticks must be on before the tick vectors are built, since QCustomPlot skips the work
        // when ticks, tick labels and grid are all off.
        f.axis->setTicks(true);
        // render() only draws, so ticks and labels have to be generated by hand, after the ticker
        // and the range are set.
        f.axis->setupTickVectors();
        f.render(true);
        const QVector<double> ticks = f.axis->tickVector();
        const QList<QString> labels = f.axis->tickVectorLabels();
        QVERIFY(ticks.size() > 2);
        const QFontMetrics fm(f.axis->tickLabelFont());
        // Starting far to the left lets the first label pass without a special case.
        double prev = -1e9, prevDated = -1e9;
        for (int k = 0; k < ticks.size(); ++k) {
            // The part before the line break is the time, the part after it the date. Dates appear
            // less often, so they are compared with the previous dated tick and not with the tick
            // next door.
            const QStringList parts = labels.at(k).split(QLatin1Char('\n'));
            const double x = f.axis->coordToPixel(ticks.at(k));
            QVERIFY2(x - prev >= fm.boundingRect(parts.first()).width(), qPrintable(labels.at(k)));
            prev = x;
            if (parts.size() > 1) {
                QVERIFY2(x - prevDated >= fm.boundingRect(parts.at(1)).width(),
                         qPrintable(labels.at(k)));
                prevDated = x;
            }
        }
        // Makes sure that at least one date was met; without it the date check above could pass
        // without running.
        QVERIFY(prevDated > -1e9);
        // The line's label is drawn by the same pass.
        QVERIFY(f.chart.userLineLabels.value(id).rect.isValid());
    }

    void highlightHidesTouchedTicks_data()
    {
        QTest::addColumn<bool>("timeLine");
        QTest::addColumn<double>("offset");
        // The offset counts bars from a tick in the middle; one bar is 5 pixels wide, far less
        // than a time text, so a highlight one bar away has to displace that tick's label.
        QTest::newRow("crosshair a bar right of a tick") << false << 1.0;
        QTest::newRow("crosshair a bar left of a tick") << false << -2.0;
        QTest::newRow("crosshair between two ticks") << false << 3.0;
        QTest::newRow("crosshair on a tick") << false << 0.0;
        QTest::newRow("time line a bar right of a tick") << true << 1.0;
        QTest::newRow("time line between two ticks") << true << 3.0;
    }
    // A highlighted time never sits against a tick's time: each tick's time is shown whole
    // or, where it would touch the highlight, not at all.
    void highlightHidesTouchedTicks()
    {
        QFETCH(bool, timeLine);
        QFETCH(double, offset);
        Fixture f(60, 1000);
        // The plot's background equals the image fill, so a spot painted over with it still counts
        // as blank below.
        f.plot.setBackground(kBack);
        f.plot.axisRect(0)->axis(QCPAxis::atLeft)->setVisible(true);
        f.axis->setTicker(QSharedPointer<DateAxisTicker>::create(f.axis));
        f.axis->setRange(QCPRange(0, 100));
        f.axis->setTicks(true);
        f.axis->setupTickVectors();
        // Reference image without a highlight: an untouched tick label has to match it pixel for
        // pixel.
        const QImage plain = f.render(true);
        const QVector<double> ticks = f.axis->tickVector();
        const QList<QString> labels = f.axis->tickVectorLabels();
        QVERIFY(ticks.size() > 4);
        // A tick from the middle has neighbours on both sides, so labels to the left and right of
        // the highlight are both covered.
        const double tick = ticks.at(ticks.size() / 2);
        const QColor highlight = timeLine ? QColor(0x00, 0x90, 0x40) : kCrossBack;
        if (timeLine)
            f.addLine(kStart.addSecs(qint64(60 * (tick + offset))), highlight);
        else
            f.plot.globalCrosshairIndex = tick + offset;
        const QImage img = f.render(true);
        const QPair<int, int> cols = columnsOf(img, f.top(), highlight);
        QVERIFY(cols.first >= 0);
        const QFontMetrics fm(f.axis->tickLabelFont());
        const QRect mark(QPoint(cols.first, f.top()), QPoint(cols.second, f.top() + fm.height() - 1));
        // One space is the least distance that must stay free between a highlighted time and a
        // tick's time.
        const int gap = fm.horizontalAdvance(QLatin1Char(' '));
        int hidden = 0;
        for (int k = 0; k < ticks.size(); ++k) {
            const QString time = labels.at(k).section(QLatin1Char('\n'), 0, 0);
            const int w = fm.boundingRect(time).width();
            const int x = f.px(ticks.at(k));
            // Two pixels wider than the text on either side, so glyph ink that leaves the measured
            // rectangle slightly is covered too.
            const QRect box(QPoint(x - w / 2 - 2, f.top()), QPoint(x + w / 2 + 2, mark.bottom()));
            bool same = true, blank = true;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int px = qMax(0, box.left()); px <= box.right() && px < img.width(); ++px) {
                    // Pixels under the highlight differ from both references by nature and say
                    // nothing about the tick's label.
                    if (mark.contains(px, y))
                        continue;
                    same = same && img.pixel(px, y) == plain.pixel(px, y);
                    blank = blank && img.pixelColor(px, y) == kBack;
                }
            // The gap counts as contact: with a gap of 4 and a mark starting at column 204, a box
            // ending at 200 touches and one ending at 199 does not.
            const bool touches = box.right() + gap >= mark.left() && box.left() - gap <= mark.right();
            QVERIFY2(touches ? blank : same, qPrintable(time));
            hidden += touches;
        }
        // At least one label must have been displaced, or the row would not exercise the rule.
        QVERIFY(hidden > 0);
    }

    void nothingWithoutData_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("loading") << 0;
        QTest::newRow("empty") << 1;
        QTest::newRow("no instrument") << 2;
    }
    void nothingWithoutData()
    {
        QFETCH(int, what);
        Fixture f;
        if (what == 0)
            f.chart.loading = 1;
        if (what == 1)
            f.chart.bars.clear();
        if (what == 2)
            f.chart.instrument = nullptr;
        // Both sources of a label, a time line and a crosshair, are in place, so a blank image is
        // due to the missing data and not to having nothing to draw.
        const QUuid id = f.addLine(kStart.addSecs(600), Qt::red).uuid;
        f.plot.globalCrosshairIndex = 3.0;
        // The base line does not depend on the data, so it is switched off to let the image be
        // compared as a whole.
        f.axis->setBasePen(QPen(Qt::NoPen));
        QCOMPARE(countColour(f.render(), kBack), 600 * 300);
        // No record may be made either: a cached one would be reused once the data has arrived.
        QVERIFY(!f.chart.userLineLabels.contains(id));
    }
};

QTEST_MAIN(TstDateAxis)
#include "tst_dateaxis.moc"

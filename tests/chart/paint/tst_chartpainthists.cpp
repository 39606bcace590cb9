// Behind and beside the bars: contract-roll lines, the vertical histogram rows, the level
// zones and the horizontal histograms, recorded from the chart painter.
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "chart/data/chartorder.h"
#include "chart/overlays/linelist.h"
#include "chart/paint/chartpaintutil.h"
#include "chart/paint/stackedruns.h"

#include <QRandomGenerator>

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
constexpr double kT = PaintRig::kTick;
const QColor kLineColor(0xff, 0x20, 0x20);

std::unique_ptr<RecordingDevice> paint(PaintRig &r)
{
    auto dev = std::make_unique<RecordingDevice>(r.item.viewport().size());
    r.record(*dev);
    return dev;
}

QList<QLineF> linesIn(const RecordingDevice &dev, const QColor &c,
                      Qt::PenStyle style = Qt::SolidLine)
{
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen == c && op.penStyle == style)
            out << op.line;
    return out;
}

QList<QRectF> fillsIn(const RecordingDevice &dev, const QColor &c)
{
    QList<QRectF> out;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (op.brush == c)
            out << op.rect;
    return out;
}

QStringList texts(const RecordingDevice &dev)
{
    QStringList out;
    for (const Op &op : dev.texts())
        out << op.text;
    return out;
}

const Op *textOp(const RecordingDevice &dev, const QString &text)
{
    for (const Op &op : dev.ops())
        if (op.kind == Op::Text && op.text == text)
            return &op;
    return nullptr;
}

ContractItem contract(int month, const QDate &expiry, const QString &name)
{
    ContractItem c;
    c.id = 100 + month;
    c.year = expiry.year();
    c.month = month;
    c.expiration = expiry;
    c.name = name;
    return c;
}

// One bar a weekday at 10:00 from 2 Jan 2024, on a bar chart of a continuous future.
void weekdayBars(PaintRig &r, int n)
{
    r.doc.chartKind = 0;
    r.doc.timeFrame = 3600;
    QDate d(2024, 1, 2);
    for (int i = 0; i < n; ++i) {
        while (d.dayOfWeek() > 5)
            d = d.addDays(1);
        ClusterChartItem b;
        b.time = b.preciseTime = QDateTime(d, QTime(10, 0), Qt::UTC);
        b.open = b.low = 101;
        b.close = b.high = 102;
        r.doc.bars << b;
        d = d.addDays(1);
    }
    r.settings.setColor("ContractLinesColor", kLineColor);
    r.keyAxis->setRange(QCPRange(0, n));
}

int barOfDate(const PaintRig &r, const QDate &d)
{
    for (int i = 0; i < r.doc.bars.size(); ++i)
        if (r.doc.bars.at(i).time.date() == d)
            return i;
    return -1;
}

// Ten switched-off histogram rows, one price level every tick from 100 to 105, the plot 800
// by 400 pixels with 20 pixels a tick.
struct HistRig
{
    explicit HistRig(TnData *hub) : r(hub, QSize(860, 430))
    {
        r.settings.setInt("ValueFontSize", 9);
        r.doc.hhist.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
        r.doc.hhist.levels.clear();
        for (int k = 0; k <= 20; ++k)
            r.doc.hhist.levels << HorzHistLevel(100 + k * kT);
        // The painter runs only over a chart with bars.
        r.addBar({{101, 10, 0}});
        r.keyAxis->setRange(QCPRange(0, 40));
        r.valueAxis->setRange(QCPRange(100, 105));
    }
    // Row n drawable: volume values peaking at 102.5 with maximum 100.
    HorzHistItem &row(int n, int vType = HorzHistTypes::VtVol)
    {
        HorzHistItem &h = r.doc.hhist.rows[n];
        h.state = h.active = h.loaded = true;
        h.vType = vType;
        h.maxValue = 100;
        h.pocPrice = 102.5;
        h.highPrice = 105;
        h.lowPrice = 100;
        h.color = QColor(0x30, 0x30, 0xa0 + n);
        h.colorMV = QColor(0xe0, 0x10 + n, 0x10);
        h.colorText = QColor(0xf0, 0xf0, 0xf0 - n);
        for (HorzHistLevel &l : r.doc.hhist.levels)
            l.values[n] = qMax<qint64>(10, 100 - qint64(std::lround(qAbs(l.price - 102.5) * 30)));
        return h;
    }
    PaintRig r;
};

// n bars of rising volume 100 + 50 i with delta alternating in sign, the maxima kept.
void histBars(PaintRig &r, int n)
{
    r.doc.chartKind = 1;
    for (int i = 0; i < n; ++i) {
        const qint64 v = 100 + 50 * i;
        ClusterChartItem &b = r.addBar({{101, v / 2, 0}, {101 + kT, v - v / 2, 0}});
        b.deltaAggr = b.deltaTick = i % 2 ? -v / 4 : v / 3;
        b.trades = int(v / 5);
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
}

VertHistItem &vrow(PaintRig &r, int n, int type, const QColor &color)
{
    VertHistItem &v = r.doc.vhist2.rows[n];
    v.state = v.active = true;
    v.isLine = false;
    v.hType = type;
    v.color = color;
    v.colorText = QColor(0xf0, 0xf0, 0x10 + n);
    v.twoColour = false;
    return v;
}

void switchOffVertRows(PaintRig &r)
{
    for (VertHistItem &v : r.doc.vhist2.rows)
        v.state = v.active = false;
}

// The box of a recorded text's glyphs, from its baseline point.
QRect textBox(const Op &op)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(op.fontPixelSize);
    return QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
}

QList<QRect> labelBoxes(const RecordingDevice &dev, const HorzHistItem &row)
{
    QList<QRect> out;
    for (const Op &op : dev.texts())
        if (op.pen == row.colorMV
            && (op.text == QLatin1String("Today") || op.text == QLatin1String("100")))
            out << textBox(op);
    return out;
}

} // namespace

class TstChartPaintHists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void contractLinesByFrame_data();
    void contractLinesByFrame();
    void contractLinesInView_data();
    void contractLinesInView();
    void contractNamesHideTheBars_data();
    void contractNamesHideTheBars();

    void horzWidths_data();
    void horzWidths();
    void horzOffsets();
    void horzMaxLevel_data();
    void horzMaxLevel();
    void horzLineMode();
    void flatRowsMatchDrawnOnes_data();
    void flatRowsMatchDrawnOnes();
    void horzPocOutOfView();
    void horzSharedPocLabels();
    void horzHiddenPoc();
    void rayLabelKeepsClear_data();
    void rayLabelKeepsClear();
    void noteKeepsClear_data();
    void noteKeepsClear();
    void rayLabelOverTdDigits();
    void rayLabelsKeepApart_data();
    void rayLabelsKeepApart();
    void rayLabelClearOfButtons_data();
    void rayLabelClearOfButtons();
    void rayLabelWholeAtPlotEdges_data();
    void rayLabelWholeAtPlotEdges();
    void tdDigitsOverHistogram_data();
    void tdDigitsOverHistogram();
    void numbersOverStudyLines_data();
    void numbersOverStudyLines();
    void numbersWholeAtPlotEdges_data();
    void numbersWholeAtPlotEdges();
    void textsKeepApart_data();
    void textsKeepApart();
    void neighbourNumbersKeepASpace_data();
    void neighbourNumbersKeepASpace();
    void cellNumbersOverHistogram_data();
    void cellNumbersOverHistogram();
    void profileNumbersOverHistogram_data();
    void profileNumbersOverHistogram();
    void cellsGiveWayToNumbers_data();
    void cellsGiveWayToNumbers();
    void cellsKeepASpaceFromNumbers_data();
    void cellsKeepASpaceFromNumbers();

    void vertHeights_data();
    void vertHeights();
    void vertOpenInterest();
    void vertNarrowBars();
    void narrowRowsLeanAsFull_data();
    void narrowRowsLeanAsFull();
    void vertOverlay();
    void vertUnpairedRows();
    void vertExtraRowHighlight();
    void vertLineRow();
    void vertRowTextsOverProfile_data();
    void vertRowTextsOverProfile();
    void vertRowTextsKeepApart_data();
    void vertRowTextsKeepApart();
    void vertRowTextsWholeInPlot_data();
    void vertRowTextsWholeInPlot();
    void stackedRunsAsColumnRuns_data();
    void stackedRunsAsColumnRuns();

    void zones_data();
    void zones();

    void fixture();

private:
    std::unique_ptr<TnData> hub;
};

void TstChartPaintHists::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstChartPaintHists::contractLinesByFrame_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("timeFrame");
    QTest::addColumn<bool>("trading");
    QTest::addColumn<int>("lines");
    QTest::newRow("600 s") << 0 << 600 << false << 1;
    QTest::newRow("one week") << 0 << 604800 << false << 1;
    QTest::newRow("599 s") << 0 << 599 << false << 0;
    QTest::newRow("604801 s") << 0 << 604801 << false << 0;
    QTest::newRow("range chart") << 3 << 3600 << false << 0;
    QTest::newRow("trading chart") << 0 << 3600 << true << 0;
}

void TstChartPaintHists::contractLinesByFrame()
{
    QFETCH(int, chartType);
    QFETCH(int, timeFrame);
    QFETCH(bool, trading);
    QFETCH(int, lines);
    PaintRig r(hub.get(), QSize(860, 430));
    weekdayBars(r, 30);
    r.sym.contracts = {contract(1, QDate(2024, 1, 19), QStringLiteral("JAN24"))};
    r.doc.chartType = chartType;
    r.doc.timeFrame = timeFrame;
    r.doc.trading = trading;
    const auto dev = paint(r);
    QCOMPARE(linesIn(*dev, kLineColor, Qt::DashLine).size(), lines);
    QCOMPARE(texts(*dev).count(QStringLiteral("JAN24")), lines);
}

void TstChartPaintHists::contractLinesInView_data()
{
    QTest::addColumn<bool>("ascending");
    QTest::newRow("falling expiry") << false;
    QTest::newRow("rising expiry") << true;
}

void TstChartPaintHists::contractLinesInView()
{
    QFETCH(bool, ascending);
    PaintRig r(hub.get(), QSize(860, 430));
    weekdayBars(r, 40);
    r.doc.timeFrame = 3600;
    // 3 Feb 2024 is a Saturday: its line stands on Monday's bar.
    QList<ContractItem> list = {contract(6, QDate(2024, 6, 21), QStringLiteral("JUN24")),
                                contract(3, QDate(2024, 2, 3), QStringLiteral("MAR24")),
                                contract(12, QDate(2024, 1, 16), QStringLiteral("DEC23")),
                                contract(9, QDate(2023, 9, 15), QStringLiteral("SEP23"))};
    if (ascending)
        std::reverse(list.begin(), list.end());
    r.sym.contracts = list;
    const auto dev = paint(r);
    const QList<QLineF> lines = linesIn(*dev, kLineColor, Qt::DashLine);
    QCOMPARE(lines.size(), 2);
    const int dec = barOfDate(r, QDate(2024, 1, 16));
    const int mar = barOfDate(r, QDate(2024, 2, 5));
    QVERIFY(dec > 0 && mar > dec);
    const QRect clip = r.plotRect();
    QCOMPARE(lines.at(0), QLineF(r.xOf(dec), clip.top(), r.xOf(dec), clip.bottom() - 1));
    QCOMPARE(lines.at(1), QLineF(r.xOf(mar), clip.top(), r.xOf(mar), clip.bottom() - 1));
    QCOMPARE(texts(*dev), QStringList({"DEC23", "MAR24"}));
}

void TstChartPaintHists::contractNamesHideTheBars_data()
{
    // The plot's top price: the bars' closing ticks run through the name's first or its
    // last letters.
    QTest::addColumn<double>("top");
    QTest::newRow("through its last letters") << 102.1;
    QTest::newRow("through its first letters") << 102.02;
}

// A contract line's name lies on a box of the background over the bars: its pixels are
// those of the name on the chart without bars.
void TstChartPaintHists::contractNamesHideTheBars()
{
    QFETCH(double, top);
    PaintRig r(hub.get(), QSize(860, 430));
    weekdayBars(r, 30);
    r.doc.timeFrame = 3600;
    // Wide bars: their closing ticks reach right of the line.
    r.keyAxis->setRange(QCPRange(8, 20));
    r.valueAxis->setRange(QCPRange(100, top));
    r.sym.contracts = {contract(1, QDate(2024, 1, 19), QStringLiteral("JAN24"))};
    const QImage withBars = r.render();
    r.doc.chartKind = -1;
    const QImage named = r.render();
    r.sym.contracts.clear();
    const QImage plain = r.render();
    r.doc.chartKind = 0;
    const QImage barsOnly = r.render();
    // The name's pixels: right of its line.
    const int x = r.xOf(barOfDate(r, QDate(2024, 1, 19)));
    QRect name;
    for (int y = 0; y < plain.height(); ++y)
        for (int xx = x + 1; xx < plain.width(); ++xx)
            if (named.pixel(xx, y) != plain.pixel(xx, y))
                name |= QRect(xx, y, 1, 1);
    QVERIFY(!name.isEmpty());
    QVERIFY2(name.left() <= x + 6 && name.width() < 20,
             qPrintable(QStringLiteral("%1,%2 %3x%4 line %5").arg(name.x()).arg(name.y())
                                .arg(name.width()).arg(name.height()).arg(x)));
    // The bars do reach under the name.
    QVERIFY(barsOnly.copy(name) != plain.copy(name));
    QCOMPARE(withBars.copy(name), named.copy(name));
}

void TstChartPaintHists::horzWidths_data()
{
    QTest::addColumn<int>("sizeType");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("width");
    QTest::newRow("50 %") << int(HorzHistTypes::StPers) << 50 << 400;
    QTest::newRow("700 px capped") << int(HorzHistTypes::StPx) << 700 << 480;
    QTest::newRow("300 px") << int(HorzHistTypes::StPx) << 300 << 300;
}

void TstChartPaintHists::horzWidths()
{
    QFETCH(int, sizeType);
    QFETCH(int, size);
    QFETCH(int, width);
    HistRig h(hub.get());
    QCOMPARE(h.r.plotRect().width(), 800);
    HorzHistItem &row = h.row(0);
    row.sizeType = sizeType;
    row.hSize = size;
    const auto dev = paint(h.r);
    QCOMPARE(h.r.doc.hhist.rows.at(0).barLength, width);
    QCOMPARE(h.r.doc.hhist.rows.at(0).barOffset, 0);
    // The longest level, at the POC, reaches the full width.
    const QList<QRectF> fills = fillsIn(*dev, row.colorMV);
    QCOMPARE(fills.size(), 1);
    QCOMPARE(int(fills.first().left()), 0);
    QCOMPARE(int(fills.first().width()), width + 1);
}

void TstChartPaintHists::horzOffsets()
{
    HistRig h(hub.get());
    const QList<int> sizes = {100, 150, 80};
    for (int n = 0; n < 3; ++n) {
        HorzHistItem &row = h.row(n);
        row.sizeType = HorzHistTypes::StPx;
        row.hSize = sizes.at(n);
        row.selfArea = n < 2;
    }
    h.r.doc.comboActive = true;
    h.r.doc.maxComboValue = 50;
    ComboBarItem combo;
    combo.state = 1;
    combo.color = QColor(0x10, 0xc0, 0xc0);
    combo.levels = {{101.0, 50}, {101.25, 25}};
    h.r.doc.comboList.rows = {combo};
    const auto dev = paint(h.r);
    const QList<HorzHistItem> &rows = h.r.doc.hhist.rows;
    QCOMPARE(rows.at(0).barOffset, 0);
    QCOMPARE(rows.at(1).barOffset, 100);
    QCOMPARE(rows.at(2).barOffset, 250);
    // "MultiChartHistSize" 20 % of 800: the largest combo value is 160 pixels long.
    const QList<QRectF> fills = fillsIn(*dev, combo.color);
    QCOMPARE(fills.size(), 2);
    QCOMPARE(int(fills.at(0).left()), 250);
    QCOMPARE(int(fills.at(0).width()), 161);
    QCOMPARE(int(fills.at(1).width()), 81);
}

void TstChartPaintHists::horzMaxLevel_data()
{
    QTest::addColumn<bool>("mvRay");
    QTest::addColumn<bool>("highlightShown");
    QTest::newRow("ray on: the highlight wins") << true << true;
    QTest::newRow("ray off: the maximum stays") << false << false;
}

void TstChartPaintHists::horzMaxLevel()
{
    QFETCH(bool, mvRay);
    QFETCH(bool, highlightShown);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.hSize = 25;
    row.mvRay = mvRay;
    row.mvLabel = false;
    const QColor back(0x20, 0xff, 0x20);
    const int poc = h.r.doc.hhist.findLevel(102.5);
    QVERIFY(poc >= 0);
    QCOMPARE(h.r.doc.hhist.levels.at(poc).values[0], 100);
    LimitCellState &cell = h.r.doc.hhist.levels[poc].cells[0];
    cell.isApply = true;
    cell.back = back;
    // A highlight on an ordinary level always shows.
    LimitCellState &other = h.r.doc.hhist.levels[poc - 3].cells[0];
    other.isApply = true;
    other.back = QColor(0x20, 0x20, 0xff);
    const auto dev = paint(h.r);
    QCOMPARE(fillsIn(*dev, back).size(), highlightShown ? 1 : 0);
    QCOMPARE(fillsIn(*dev, row.colorMV).size(), highlightShown ? 0 : 1);
    QCOMPARE(fillsIn(*dev, other.back).size(), 1);
    const QRectF mv = highlightShown ? fillsIn(*dev, back).first() : fillsIn(*dev, row.colorMV).first();
    QCOMPARE(int(mv.top()), h.r.yOf(102.5 + kT / 2) + 2);
}

void TstChartPaintHists::horzLineMode()
{
    HistRig h(hub.get());
    h.row(0).hSize = 25;
    // A tick of 4 pixels.
    h.r.valueAxis->setRange(QCPRange(75, 75 + 100 * kT));
    for (int k = 0; k <= 20; ++k) {
        h.r.doc.hhist.levels[k].price = 75 + k * kT;
        h.r.doc.hhist.levels[k].values[0] = k == 10 ? 100 : 40;
    }
    const QRect clip = h.r.plotRect();
    QCOMPARE(h.r.yOf(75) - h.r.yOf(75 + kT), 4);
    const auto dev = paint(h.r);
    QCOMPARE(texts(*dev), QStringList());
    const QList<QLineF> lines = linesIn(*dev, h.r.doc.hhist.rows.at(0).color);
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.first(), QLineF(0, h.r.yOf(75), 80, h.r.yOf(75)));
    QCOMPARE(linesIn(*dev, h.r.doc.hhist.rows.at(0).colorMV).size(), 1);
    QCOMPARE(fillsIn(*dev, h.r.doc.hhist.rows.at(0).color).size(), 0);
    QVERIFY(clip.width() == 800);
}

void TstChartPaintHists::flatRowsMatchDrawnOnes_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("format");
    QTest::newRow("600 levels, rows of their own and shared")
            << 600 << int(QImage::Format_RGB32);
    QTest::newRow("premultiplied") << 600 << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("150 levels, a few pixels each") << 150 << int(QImage::Format_RGB32);
}

// Histogram rows in line mode written into the image leave the pixels of the rows filled one
// by one: rows in their own areas and over each other, delta colours and the plot's edges.
void TstChartPaintHists::flatRowsMatchDrawnOnes()
{
    QFETCH(int, levels);
    QFETCH(int, format);
    HistRig h(hub.get());
    h.r.doc.hhist.levels.clear();
    for (int k = 0; k < levels; ++k)
        h.r.doc.hhist.levels << HorzHistLevel(100 + k * kT);
    const int types[5] = {HorzHistTypes::VtVol, HorzHistTypes::VtDelta, HorzHistTypes::VtVol,
                          HorzHistTypes::VtTrades, HorzHistTypes::VtDelta};
    for (int n = 0; n < 5; ++n) {
        HorzHistItem &row = h.row(n, types[n]);
        row.hSize = 8 + 3 * n;
        row.selfArea = n % 2 == 0;
        row.colorBuy = QColor(0x20, 0xa0 + n, 0x20);
        row.colorSell = QColor(0xa0 + n, 0x20, 0x20);
        for (int k = 0; k < levels; ++k) {
            HorzHistLevel &l = h.r.doc.hhist.levels[k];
            l.values[n] = (k * (n + 3) * 37) % 110 - (types[n] == HorzHistTypes::VtDelta ? 55 : 0);
        }
    }
    // A little beyond the levels on both sides; the bar (with its texts) out of view.
    h.r.valueAxis->setRange(QCPRange(100 - 4 * kT, 100 + (levels + 4) * kT));
    h.r.keyAxis->setRange(QCPRange(5, 40));
    const QSize size = h.r.item.viewport().size();
    const auto paint = [&](QPainter::CompositionMode mode) {
        QImage img(size, QImage::Format(format));
        img.fill(QColor(0x18, 0x20, 0x28));
        QPainter p(&img);
        // Opaque fills leave the same pixels in either mode; only source-over rows are
        // written into the image, the others filled one segment after the other.
        p.setCompositionMode(mode);
        h.r.plot->draw(&p);
        return img;
    };
    const QImage written = paint(QPainter::CompositionMode_SourceOver);
    QCOMPARE(written, paint(QPainter::CompositionMode_Source));
    QImage blank(size, QImage::Format(format));
    blank.fill(QColor(0x18, 0x20, 0x28));
    QVERIFY(written != blank);
}

void TstChartPaintHists::horzPocOutOfView()
{
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = true;
    row.mvLabel = true;
    row.tpoSize = 70;
    row.pocPrice = 110;
    row.vaHigh = 103;
    row.vaLow = 101;
    row.colorTPO = QColor(0x90, 0x90, 0x10);
    const auto dev = paint(h.r);
    QCOMPARE(linesIn(*dev, row.colorMV).size(), 0);
    QVERIFY(!textOp(*dev, QStringLiteral("All")));
    const QList<QLineF> va = linesIn(*dev, row.colorTPO, Qt::DashLine);
    QCOMPARE(va.size(), 2);
    QCOMPARE(va.at(0), QLineF(0, h.r.yOf(103), 80, h.r.yOf(103)));
    QCOMPARE(va.at(1), QLineF(0, h.r.yOf(101), 80, h.r.yOf(101)));
}

void TstChartPaintHists::horzSharedPocLabels()
{
    HistRig h(hub.get());
    HorzHistItem &a = h.row(0);
    a.mvRay = a.mvLabel = true;
    a.tf = HorzHistTypes::VtfToday;
    HorzHistItem &b = h.row(1);
    b.mvRay = b.mvLabel = true;
    b.tf = HorzHistTypes::VtfWeek;
    h.r.settings.setInt("HHistRayLabelFont", 3);
    const auto dev = paint(h.r);
    QCOMPARE(linesIn(*dev, a.colorMV).size(), 1);
    QCOMPARE(linesIn(*dev, a.colorMV).first(),
             QLineF(80 + 5, h.r.yOf(102.5), h.r.plotRect().right() - 1, h.r.yOf(102.5)));
    const Op *today = textOp(*dev, QStringLiteral("Today"));
    const Op *week = textOp(*dev, QStringLiteral("Week"));
    QVERIFY(today && week);
    QCOMPARE(today->fontPixelSize, 4);
    QVERIFY(today->at.y() < h.r.yOf(102.5));
    QVERIFY(week->at.x() < today->at.x());
    QVERIFY(week->at.x() + 10 < h.r.plotRect().right() - 10);
    QCOMPARE(texts(*dev).count(QStringLiteral("100")), 2 + 2);
}

void TstChartPaintHists::horzHiddenPoc()
{
    HistRig h(hub.get());
    HorzHistItem &a = h.row(0);
    a.mvRay = a.mvLabel = true;
    a.pocLevel = 3;
    h.r.doc.hhist.pocLists[0] = {{102.5, 100}, {102.25, 92}, {102.75, 92}};
    HorzHistItem &b = h.row(1);
    b.mvOnly = true;
    h.r.doc.hidePoc = true;
    const auto dev = paint(h.r);
    QCOMPARE(linesIn(*dev, a.colorMV).size(), 0);
    QCOMPARE(linesIn(*dev, b.colorMV).size(), 0);
    QVERIFY(!textOp(*dev, QStringLiteral("All")));
    h.r.doc.hidePoc = false;
    const auto shown = paint(h.r);
    QCOMPARE(linesIn(*shown, a.colorMV).size(), 3);
    QCOMPARE(linesIn(*shown, b.colorMV).size(), 1);
    QVERIFY(textOp(*shown, QStringLiteral("All 2")));
    QVERIFY(textOp(*shown, QStringLiteral("All 3")));
}

void TstChartPaintHists::rayLabelKeepsClear_data()
{
    // The mark near the ray: the live bar's percent, an own trade or a working order, at a
    // price in ticks from the ray.
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("atRightEdge");
    QTest::newRow("live bar's percent under the label") << "percent" << 0 << true;
    QTest::newRow("buy trade on the ray") << "buy" << 0 << true;
    QTest::newRow("buy trade a tick above, over the name") << "buy" << 1 << true;
    QTest::newRow("sell trade below, its size over the volume") << "sell" << -1 << true;
    QTest::newRow("order line on the ray, its size over the name") << "order" << 0 << true;
    QTest::newRow("percent far left: label stays") << "percent" << 0 << false;
    QTest::newRow("trade far left: label stays") << "buy" << 0 << false;
    QTest::newRow("order line far above: label stays") << "order" << 6 << false;
}

void TstChartPaintHists::rayLabelKeepsClear()
{
    QFETCH(QString, mark);
    QFETCH(int, ticks);
    QFETCH(bool, atRightEdge);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    // The live bar at the ray's price, as far right as the label's end or at the left; its
    // cells without numbers, which the label would keep clear of as well.
    const ClusterChartItem &live = h.r.addBar({{102.5, 40, 0}, {102.75, 30, 0}});
    h.r.settings.setBool("ClusterShowText", false);
    const double first = atRightEdge || mark == QLatin1String("order") ? 1 - 38.5 : 0;
    h.r.keyAxis->setRange(QCPRange(first, first + 40));
    TnBaseProp trading;
    trading.createChartTradingSettings();
    h.r.plot->tradingSettings = &trading;
    QList<ChartOrder> orders;
    h.r.plot->orders = &orders;
    const double price = 102.5 + ticks * kT;
    if (mark == QLatin1String("percent")) {
        h.r.doc.barCompletePercent = 57;
        h.r.doc.stBarComplete.setColor("Color", QColor(0xc0, 0x10, 0xc0));
    } else if (mark == QLatin1String("order")) {
        ChartOrder o;
        o.order.id = 1;
        o.order.type = 3;
        o.order.side = 1;
        o.order.size = 2;
        o.order.price = price;
        o.order.date = live.time;
        orders.append(o);
    } else {
        DealItem d;
        d.id = 1;
        d.side = mark == QLatin1String("buy") ? 1 : -1;
        d.size = 2;
        d.price = price;
        d.date = live.time.addSecs(30);
        h.r.doc.deals.insertDeal(d);
    }
    const auto show = [&](bool on) {
        h.r.doc.stBarComplete.setBool("Show", on);
        h.r.doc.trading = on ? 1 : 0;
    };

    show(false);
    const auto plain = paint(h.r);
    const QList<QRect> alone = labelBoxes(*plain, row);
    QCOMPARE(alone.size(), 2);
    QVERIFY(alone.at(0).right() < h.r.plotRect().right());
    show(true);
    const auto marked = paint(h.r);
    // The marks: the texts and triangles the percent or the trade add, the label aside.
    const auto inPlain = [&](const Op &op) {
        for (const Op &o : plain->ops())
            if (o.kind == op.kind && o.text == op.text && o.at == op.at && o.polygon == op.polygon)
                return true;
        return false;
    };
    QList<QRect> marks;
    for (const Op &op : marked->ops()) {
        if (op.pen == row.colorMV || inPlain(op))
            continue;
        if (op.kind == Op::Text)
            marks << textBox(op);
        else if (op.kind == Op::Polygon)
            marks << op.polygon.boundingRect().toAlignedRect();
    }
    QVERIFY(!marks.isEmpty());
    bool covered = false;
    for (const QRect &m : std::as_const(marks))
        covered = covered || m.intersects(alone.at(0)) || m.intersects(alone.at(1));
    QCOMPARE(covered, atRightEdge);

    const QList<QRect> labels = labelBoxes(*marked, row);
    QCOMPARE(labels.size(), 2);
    if (!atRightEdge) {
        QCOMPARE(labels, alone);
        return;
    }
    const int y = h.r.yOf(102.5);
    for (const QRect &label : labels) {
        QVERIFY(label.left() >= h.r.plotRect().left());
        for (const QRect &m : std::as_const(marks))
            QVERIFY2(!label.intersects(m),
                     qPrintable(QStringLiteral("label %1,%2 over mark %3,%4")
                                        .arg(label.x()).arg(label.y()).arg(m.x()).arg(m.y())));
    }
    // Still on its ray: the name above the line and the volume under it, at their heights.
    QVERIFY(labels.at(0).bottom() < y && labels.at(1).top() > y);
    QCOMPARE(labels.at(0).top(), alone.at(0).top());
    QCOMPARE(labels.at(1).top(), alone.at(1).top());
    QVERIFY(labels.at(0).right() < alone.at(0).right());
}

void TstChartPaintHists::noteKeepsClear_data()
{
    // The note's line at a price in ticks from the "Today" ray; a second note on the same
    // line price.
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("twoNotes");
    QTest::addColumn<bool>("moves");
    QTest::newRow("on the ray, over its name and a trade") << 0 << false << true;
    QTest::newRow("a tick under, over the volume and the percent") << -1 << false << true;
    QTest::newRow("far under: note stays") << -10 << false << false;
    QTest::newRow("far under, two notes on one price") << -10 << true << true;
}

// A user line's note near the live bar's percent, an own trade and the ray labels slides
// left along its line, at its height, until clear of them and of the notes before it; with
// nothing in the way it stays where it was.
void TstChartPaintHists::noteKeepsClear()
{
    QFETCH(int, ticks);
    QFETCH(bool, twoNotes);
    QFETCH(bool, moves);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    const ClusterChartItem &live = h.r.addBar({{102.5, 40, 0}, {102.75, 30, 0}});
    h.r.keyAxis->setRange(QCPRange(1 - 38.5, 1 - 38.5 + 40));
    TnBaseProp trading;
    trading.createChartTradingSettings();
    h.r.plot->tradingSettings = &trading;
    QList<ChartOrder> orders;
    h.r.plot->orders = &orders;
    h.r.doc.barCompletePercent = 57;
    h.r.doc.stBarComplete.setColor("Color", QColor(0xc0, 0x10, 0xc0));
    DealItem d;
    d.id = 1;
    d.side = 1;
    d.size = 2;
    d.price = 102.5;
    d.date = live.time.addSecs(30);
    h.r.doc.deals.insertDeal(d);

    LineList lines(h.r.sym.id);
    h.r.doc.lineList = &lines;
    const QStringList names = twoNotes
            ? QStringList{QStringLiteral("Support"), QStringLiteral("Pivot")}
            : QStringList{QStringLiteral("Support")};
    const QColor noteColor(0xFF, 0xA5, 0x00);
    const auto note = [&](const QString &name) {
        LineItem line;
        line.uuid = QUuid::createUuid();
        line.linePos = LineTypes::LpPrice;
        line.price = 102.5 + ticks * kT;
        line.chartType = h.r.doc.chartType;
        line.tf = h.r.doc.timeFrame;
        line.visType = 3;
        line.labelColor = noteColor;
        line.textColor = Qt::white;
        line.penType = 1;
        line.textPos = LineTypes::TpRightTop;
        line.text = name;
        return line;
    };
    const auto show = [&](bool on) {
        h.r.doc.stBarComplete.setBool("Show", on);
        h.r.doc.trading = on ? 1 : 0;
        h.r.doc.hhist.rows[0].active = on;
    };
    // The notes are in the price axis' font.
    const QFontMetrics noteMetrics(h.r.valueAxis->tickLabelFont());
    const auto noteBoxes = [&](const RecordingDevice &dev, const QString &name) {
        QList<QRect> out;
        for (const Op &op : dev.texts())
            if (op.text == name && op.pen == noteColor)
                out << noteMetrics.tightBoundingRect(name).translated(op.at.toPoint());
        return out;
    };

    // Where each note stands alone, with nothing else on the chart.
    show(false);
    QList<QRect> alone;
    for (const QString &name : names) {
        lines.lines = {note(name)};
        const auto dev = paint(h.r);
        const QList<QRect> box = noteBoxes(*dev, name);
        QCOMPARE(box.size(), 1);
        alone << box.first();
    }
    lines.lines.clear();
    const auto bare = paint(h.r);
    for (const QString &name : names)
        lines.lines.append(note(name));

    show(true);
    const auto marked = paint(h.r);
    // The marks: the texts and triangles the ray, the percent and the trade add.
    const auto inBare = [&](const Op &op) {
        for (const Op &o : bare->ops())
            if (o.kind == op.kind && o.text == op.text && o.at == op.at && o.polygon == op.polygon)
                return true;
        return false;
    };
    QList<QRect> marks;
    for (const Op &op : marked->ops()) {
        if (op.pen == noteColor || inBare(op))
            continue;
        if (op.kind == Op::Text)
            marks << textBox(op);
        else if (op.kind == Op::Polygon)
            marks << op.polygon.boundingRect().toAlignedRect();
    }
    QVERIFY(textOp(*marked, QStringLiteral("Today")));
    QVERIFY(textOp(*marked, QStringLiteral("57%")));

    bool inTheWay = false;
    for (int k = 0; k < alone.size(); ++k) {
        for (const QRect &m : std::as_const(marks))
            inTheWay = inTheWay || alone.at(k).intersects(m);
        for (int j = 0; j < k; ++j)
            inTheWay = inTheWay || alone.at(k).intersects(alone.at(j));
    }
    QCOMPARE(inTheWay, moves);

    QList<QRect> placed;
    for (int k = 0; k < names.size(); ++k) {
        const QList<QRect> box = noteBoxes(*marked, names.at(k));
        QCOMPARE(box.size(), 1);
        const QRect at = box.first();
        // Along its own line: same height, never further right.
        QCOMPARE(at.top(), alone.at(k).top());
        QVERIFY(at.right() <= alone.at(k).right());
        QVERIFY(at.left() >= h.r.plotRect().left());
        for (const QRect &m : std::as_const(marks))
            QVERIFY2(!at.intersects(m),
                     qPrintable(QStringLiteral("%1 at %2,%3 over a mark at %4,%5")
                                        .arg(names.at(k)).arg(at.x()).arg(at.y())
                                        .arg(m.x()).arg(m.y())));
        for (const QRect &p : std::as_const(placed))
            QVERIFY(!at.intersects(p));
        placed << at;
    }
    if (moves)
        QVERIFY(placed != alone);
    else
        QCOMPARE(placed, alone);
    h.r.doc.lineList = nullptr;
}

// TD Sequential digits drawn with the bars under a ray label: the label stands on the
// plot's background, every pixel of its texts' boxes the background or the label's colour.
void TstChartPaintHists::rayLabelOverTdDigits()
{
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    h.r.doc.stTDSequential.setBool("Show", true);
    h.r.doc.stTDSequential.setInt("ShowValueFrom", 1);
    for (int i = 1; i < 40; ++i) {
        ClusterChartItem &b = h.r.addBar({{102.0, 10, 0}, {102.25, 10, 0}});
        b.tdSequential = 9;
    }
    const auto dev = paint(h.r);
    const QList<QRect> labels = labelBoxes(*dev, row);
    QCOMPARE(labels.size(), 2);
    bool under = false;
    for (const Op &op : dev->texts())
        if (op.text == QLatin1String("9") && op.pen == h.r.doc.stTDSequential.getColor("UpColor"))
            under = under || textBox(op).intersects(labels.at(0)) || textBox(op).intersects(labels.at(1));
    QVERIFY(under);

    const QImage img = h.r.render();
    const QColor back = h.r.plot->background1();
    const QColor ink = row.colorMV;
    const auto within = [](int v, int a, int b) { return v >= qMin(a, b) - 2 && v <= qMax(a, b) + 2; };
    for (const QRect &label : labels) {
        int foreign = 0;
        int inked = 0;
        for (int y = label.top(); y <= label.bottom(); ++y) {
            for (int x = label.left(); x <= label.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                foreign += !(within(c.red(), back.red(), ink.red())
                             && within(c.green(), back.green(), ink.green())
                             && within(c.blue(), back.blue(), ink.blue()));
                inked += c != back;
            }
        }
        QCOMPARE(foreign, 0);
        QVERIFY(inked > 10);
    }
}

void TstChartPaintHists::rayLabelsKeepApart_data()
{
    // The "Today" ray a number of ticks under the "All" ray.
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("moves");
    QTest::newRow("a tick under: its name over the other's volume") << 1 << true;
    QTest::newRow("on the same price: side by side") << 0 << true;
    QTest::newRow("three ticks under: both at the edge") << 3 << false;
}

// Two rays close together: the second label gives way left along its own ray, so that no
// pixel of one label lies in the other's box, and a label with room stays at the edge.
void TstChartPaintHists::rayLabelsKeepApart()
{
    QFETCH(int, ticks);
    QFETCH(bool, moves);
    HistRig h(hub.get());
    HorzHistItem &all = h.row(0);
    all.mvRay = all.mvLabel = true;
    all.tf = HorzHistTypes::VtfAll;
    all.colorMV = QColor(0xe0, 0xa0, 0x20);
    HorzHistItem &today = h.row(1);
    today.mvRay = today.mvLabel = true;
    today.tf = HorzHistTypes::VtfToday;
    today.colorMV = QColor(0xe0, 0x40, 0xe0);
    today.pocPrice = 102.5 - ticks * kT;
    const auto boxesOf = [](const RecordingDevice &dev, const HorzHistItem &row,
                            const QString &name) {
        QList<QRect> out;
        for (const Op &op : dev.texts())
            if (op.pen == row.colorMV && (op.text == name || op.text == QLatin1String("100")))
                out << textBox(op);
        return out;
    };

    today.mvLabel = false;
    const QList<QRect> allAlone = boxesOf(*paint(h.r), all, QStringLiteral("All"));
    today.mvLabel = true;
    all.mvLabel = false;
    const QList<QRect> todayAlone = boxesOf(*paint(h.r), today, QStringLiteral("Today"));
    all.mvLabel = true;
    QCOMPARE(allAlone.size(), 2);
    QCOMPARE(todayAlone.size(), 2);

    const auto dev = paint(h.r);
    const QList<QRect> allBoxes = boxesOf(*dev, all, QStringLiteral("All"));
    const QList<QRect> todayBoxes = boxesOf(*dev, today, QStringLiteral("Today"));
    QCOMPARE(allBoxes, allAlone);
    QCOMPARE(todayBoxes.size(), 2);
    // Still on its ray: the name above, the volume under it.
    QCOMPARE(todayBoxes.at(0).top(), todayAlone.at(0).top());
    QCOMPARE(todayBoxes.at(1).top(), todayAlone.at(1).top());
    QCOMPARE(todayBoxes != todayAlone, moves);
    for (const QRect &t : todayBoxes) {
        QVERIFY(t.left() >= h.r.plotRect().left());
        for (const QRect &a : allBoxes)
            QVERIFY2(!t.intersects(a), qPrintable(QStringLiteral("label %1,%2 over %3,%4")
                                                          .arg(t.x()).arg(t.y())
                                                          .arg(a.x()).arg(a.y())));
    }

    // In each label's box only its own ink on the background.
    const QImage img = h.r.render();
    const QColor back = h.r.plot->background1();
    const auto between = [](int v, int a, int b) {
        return v >= qMin(a, b) - 2 && v <= qMax(a, b) + 2;
    };
    const auto check = [&](const QList<QRect> &labels, const QColor &ink) {
        for (const QRect &label : labels) {
            int foreign = 0;
            int inked = 0;
            for (int y = label.top(); y <= label.bottom(); ++y) {
                for (int x = label.left(); x <= label.right(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    foreign += !(between(c.red(), back.red(), ink.red())
                                 && between(c.green(), back.green(), ink.green())
                                 && between(c.blue(), back.blue(), ink.blue()));
                    inked += c != back;
                }
            }
            QVERIFY2(foreign == 0, qPrintable(QStringLiteral("%1 foreign pixels in %2,%3")
                                                      .arg(foreign).arg(label.x())
                                                      .arg(label.y())));
            QVERIFY(inked > 10);
        }
    };
    check(allBoxes, all.colorMV);
    check(todayBoxes, today.colorMV);
}

void TstChartPaintHists::rayLabelClearOfButtons_data()
{
    // The ray's price (rows of 20 px from 100 at the bottom), the crosshair's "G" button
    // shown above it, and whether the label then lies on a button.
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("globalButton");
    QTest::addColumn<bool>("buttonsShown");
    QTest::addColumn<bool>("onAButton");
    QTest::newRow("ray at the buttons' height") << 100.25 << false << true << true;
    QTest::newRow("ray at the global crosshair button") << 100.75 << true << true << true;
    QTest::newRow("ray above the buttons: label stays") << 100.75 << false << true << false;
    QTest::newRow("buttons hidden: label stays") << 100.25 << false << false << false;
}

// The "Today" label at the plot's right edge moves left of the buttons drawn in the plot's
// bottom right corner instead of lying under them.
void TstChartPaintHists::rayLabelClearOfButtons()
{
    QFETCH(double, price);
    QFETCH(bool, globalButton);
    QFETCH(bool, buttonsShown);
    QFETCH(bool, onAButton);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    row.pocPrice = price;
    QlLinePlotItem &item = h.r.item;
    item.showNormalSize = item.showCrosshair = false;
    const auto bare = paint(h.r);
    const QList<QRect> alone = labelBoxes(*bare, row);
    QCOMPARE(alone.size(), 2);

    item.showNormalSize = item.showCrosshair = buttonsShown;
    item.crosshairOn = globalButton;
    const auto dev = paint(h.r);
    QList<QRect> buttons;
    if (buttonsShown) {
        buttons << item.normalSizeRect << item.crosshairRect;
        if (globalButton)
            buttons << item.globalCrosshairRect;
        // The buttons as drawn: their frames' lines.
        for (const QRect &b : std::as_const(buttons))
            QVERIFY(b.isValid() && h.r.plotRect().contains(b));
    }
    bool wasOn = false;
    for (const QRect &b : std::as_const(buttons))
        for (const QRect &label : alone)
            wasOn = wasOn || label.intersects(b);
    QCOMPARE(wasOn, onAButton);

    const QList<QRect> labels = labelBoxes(*dev, row);
    QCOMPARE(labels.size(), 2);
    if (!onAButton) {
        QCOMPARE(labels, alone);
        return;
    }
    for (const QRect &label : labels)
        for (const QRect &b : std::as_const(buttons))
            QVERIFY2(!label.intersects(b),
                     qPrintable(QStringLiteral("label %1,%2 %3x%4 on button %5,%6 %7x%8")
                                        .arg(label.x()).arg(label.y()).arg(label.width())
                                        .arg(label.height()).arg(b.x()).arg(b.y())
                                        .arg(b.width()).arg(b.height())));
    // Along its ray still: the same heights, further left.
    QCOMPARE(labels.at(0).top(), alone.at(0).top());
    QCOMPARE(labels.at(1).top(), alone.at(1).top());
    QVERIFY(labels.at(0).right() < alone.at(0).right());
    QVERIFY(labels.at(0).left() >= h.r.plotRect().left());
}

void TstChartPaintHists::tdDigitsOverHistogram_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("barW");
    QTest::newRow("footprint") << 1 << 60;
    QTest::newRow("box chart") << 3 << 60;
    QTest::newRow("bar chart") << 0 << 20;
    QTest::newRow("bar chart, bars of 10 px") << 0 << 10;
}

// A TD Sequential count written where the volume histogram's columns run along the bottom
// stands on the background: no pixel of a column shows in its digit's box, and the columns
// beside it are still drawn.
void TstChartPaintHists::tdDigitsOverHistogram()
{
    QFETCH(int, kind);
    QFETCH(int, barW);
    PaintRig r(hub.get(), QSize(860, 430));
    r.doc.chartKind = kind;
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterShowText", false);
    r.doc.stTDSequential.setBool("Show", true);
    r.doc.stTDSequential.setInt("ShowValueFrom", 1);
    const int bars = r.plotRect().width() / barW;
    for (int i = 0; i < bars; ++i) {
        // Counts down, written under the bars' lows, in the columns' band.
        ClusterChartItem &b = r.addBar({{101, 300, -20}, {101.25, 300, 20}, {101.5, 300, -9}},
                                       101.5, 101);
        b.tdSequential = -(1 + i % 9);
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
    switchOffVertRows(r);
    const QColor column(0x80, 0x10, 0x10);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtVol, column);
    v.colorText = Qt::transparent;
    v.sizeType = VertHistTypes::StPers;
    v.hSize = 60;
    // Rows of 16 pixels from 99.75 up: the bars' lows lie in the columns' band.
    r.keyAxis->setRange(QCPRange(0, double(r.plotRect().width()) / barW));
    r.valueAxis->setRange(QCPRange(99.75, 99.75 + r.plotRect().height() / 16.0 * kT));

    const QImage image = r.render();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QColor down = r.doc.stTDSequential.getColor("DownColor");
    int digits = 0;
    for (const Op &op : dev.texts()) {
        if (op.pen != down)
            continue;
        const QRect box = textBox(op) & r.plotRect();
        ++digits;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                QVERIFY2(image.pixelColor(x, y) != column,
                         qPrintable(QStringLiteral("column under \"%1\" at %2,%3")
                                            .arg(op.text).arg(x).arg(y)));
    }
    QVERIFY(digits > 0);
    int columnPixels = 0;
    for (int x = r.plotRect().left(); x < r.plotRect().right(); ++x)
        columnPixels += image.pixelColor(x, r.plotRect().bottom() - 2) == column;
    QVERIFY(columnPixels > 0);
}

void TstChartPaintHists::numbersOverStudyLines_data()
{
    // A moving average level at a row of the histogram's numbers: its own numbers alone, or
    // beside a second row's.
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("second");
    QTest::newRow("at the largest level") << 102.5 << false;
    QTest::newRow("lower level") << 101.75 << false;
    QTest::newRow("two rows' numbers") << 102.5 << true;
}

// The study lines pass under the histogram's numbers: no pixel of a digit takes the line's
// colour, and the line still shows beside them.
void TstChartPaintHists::numbersOverStudyLines()
{
    QFETCH(double, price);
    QFETCH(bool, second);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    if (second) {
        HorzHistItem &two = h.row(1, HorzHistTypes::VtTrades);
        two.selfArea = false;
        row.selfArea = false;
    }
    h.r.doc.bars.clear();
    for (int i = 0; i < 60; ++i)
        h.r.addBar({{price, 10, 0}});
    h.r.keyAxis->setRange(QCPRange(20, 60));
    h.r.valueAxis->setRange(QCPRange(100, 105));
    const QColor line(0x20, 0xd0, 0x20);
    TnBaseProp &s = h.r.doc.stMovingAverage;
    s.setInt("Period1", 2);
    s.setString("Type1", "S");
    s.setColor("Color1", line);
    s.setInt("LineWidth1", 3);
    const QImage plain = h.r.render();
    h.r.doc.updateMovingAverageFlag();
    QVERIFY(h.r.doc.movingAverageOn);
    const QImage crossed = h.r.render();
    const int y = h.r.yOf(price);
    int inked = 0;
    int lineSeen = 0;
    for (int x = h.r.plotRect().left(); x < h.r.plotRect().left() + 60; ++x) {
        for (int dy = -4; dy <= 4; ++dy) {
            // The digits are light on the dark columns.
            if (plain.pixelColor(x, y + dy).lightness() > 160) {
                ++inked;
                QVERIFY2(crossed.pixelColor(x, y + dy) != line,
                         qPrintable(QStringLiteral("line over a digit at %1,%2")
                                            .arg(x).arg(y + dy)));
            }
            lineSeen += crossed.pixelColor(x, y + dy) == line;
        }
    }
    QVERIFY(inked > 5);
    // The line is drawn, under the digits.
    QVERIFY(lineSeen > 0);
}

void TstChartPaintHists::numbersWholeAtPlotEdges_data()
{
    // The level at the plot's top or bottom edge, its centre this many pixels inside; its
    // row is 20 pixels high.
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("inside");
    QTest::addColumn<bool>("written");
    QTest::newRow("top, centre on the edge") << true << 0 << false;
    QTest::newRow("top, 3 px inside") << true << 3 << false;
    QTest::newRow("top, row whole") << true << 10 << true;
    QTest::newRow("bottom, centre on the edge") << false << 0 << false;
    QTest::newRow("bottom, 3 px inside") << false << 3 << false;
    QTest::newRow("bottom, row whole") << false << 10 << true;
}

// A level whose numbers the plot's top or bottom edge would cut shows no digit of them, its
// column stays; a level wholly in the plot, and the level next to the edge one, show theirs.
void TstChartPaintHists::numbersWholeAtPlotEdges()
{
    QFETCH(bool, top);
    QFETCH(int, inside);
    QFETCH(bool, written);
    HistRig h(hub.get());
    const HorzHistItem &row = h.row(0);
    // 80 pixels to a point of price.
    const double shift = inside / 80.0;
    if (top)
        h.r.valueAxis->setRange(QCPRange(100 + shift, 105 + shift));
    else
        h.r.valueAxis->setRange(QCPRange(100 - shift, 105 - shift));
    const double edgeLevel = top ? 105 : 100;
    const double nextLevel = top ? 105 - kT : 100 + kT;
    const QImage img = h.r.render();
    const QRect plot = h.r.plotRect();
    // The digits are light on the dark columns and background.
    auto inRow = [&](double price, auto &&counts) {
        const int y = h.r.yOf(price);
        int n = 0;
        for (int py = qMax(plot.top(), y - 9); py <= qMin(plot.bottom(), y + 9); ++py)
            for (int x = plot.left(); x < plot.left() + 100; ++x)
                n += counts(img.pixelColor(x, py)) ? 1 : 0;
        return n;
    };
    auto digit = [](const QColor &c) { return c.lightness() > 160; };
    auto column = [&](const QColor &c) { return c == row.color; };
    const int edgeDigits = inRow(edgeLevel, digit);
    if (written)
        QVERIFY2(edgeDigits > 5, qPrintable(QString::number(edgeDigits)));
    else
        QCOMPARE(edgeDigits, 0);
    QVERIFY(inRow(edgeLevel, column) > 0);
    QVERIFY(inRow(nextLevel, digit) > 5);
}

void TstChartPaintHists::rayLabelWholeAtPlotEdges_data()
{
    // Pixels from the ray to the plot's top edge (negative: to its bottom edge), and whether
    // the name then lies under the ray.
    QTest::addColumn<int>("fromEdge");
    QTest::addColumn<bool>("nameUnder");
    QTest::addColumn<bool>("volumeUnder");
    QTest::newRow("in the middle: name above, volume under") << 150 << false << true;
    QTest::newRow("just under the top edge: both under") << 4 << true << true;
    QTest::newRow("just above the bottom edge: both above") << -4 << false << false;
}

// A ray label never runs past the plot's top or bottom edge: near one, both its texts go to
// the ray's other side, the name still over the volume.
void TstChartPaintHists::rayLabelWholeAtPlotEdges()
{
    QFETCH(int, fromEdge);
    QFETCH(bool, nameUnder);
    QFETCH(bool, volumeUnder);
    HistRig h(hub.get());
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    // 80 pixels to a point of price; the ray is at 102.5.
    const double span = 5;
    const double off = qAbs(fromEdge) / 80.0;
    if (fromEdge > 0)
        h.r.valueAxis->setRange(QCPRange(102.5 + off - span, 102.5 + off));
    else
        h.r.valueAxis->setRange(QCPRange(102.5 - off, 102.5 - off + span));
    const auto dev = paint(h.r);
    QRect name;
    QRect volume;
    for (const Op &op : dev->texts()) {
        if (op.pen != row.colorMV)
            continue;
        if (op.text == QLatin1String("Today"))
            name = textBox(op);
        else if (op.text == QLatin1String("100"))
            volume = textBox(op);
    }
    QVERIFY(!name.isEmpty() && !volume.isEmpty());
    const QRect plot = h.r.plotRect();
    QVERIFY2(plot.contains(name) && plot.contains(volume),
             qPrintable(QStringLiteral("%1,%2 %3,%4 in %5..%6").arg(name.top()).arg(name.bottom())
                                .arg(volume.top()).arg(volume.bottom()).arg(plot.top())
                                .arg(plot.bottom())));
    const int y = h.r.yOf(102.5);
    QCOMPARE(name.top() > y, nameUnder);
    QCOMPARE(volume.top() > y, volumeUnder);
    QVERIFY(name.bottom() < volume.top());
}

void TstChartPaintHists::textsKeepApart_data()
{
    // Ten bars at the right of the plot with three-digit cells on the "Today" ray's price and
    // a row above and under it, the bars as wide as their texts need (the footprint's normal
    // size) or as narrow as the texts are still written; cells with a hidden part after the
    // value; as a single or a double footprint or a box chart.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("profile");
    QTest::addColumn<int>("widerBy");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("normal size, profile cells") << 1 << true << 2 << false;
    QTest::newRow("normal size, centred cells") << 1 << false << 2 << false;
    QTest::newRow("narrowest, profile cells") << 1 << true << 0 << false;
    QTest::newRow("narrowest, centred cells") << 1 << false << 0 << false;
    QTest::newRow("hidden parts, profile cells") << 1 << true << 2 << true;
    QTest::newRow("hidden parts, centred cells") << 1 << false << 2 << true;
    QTest::newRow("double footprint") << 2 << true << 0 << false;
    QTest::newRow("double footprint, hidden parts") << 2 << true << 2 << true;
    QTest::newRow("box chart") << 3 << true << 0 << false;
    QTest::newRow("box chart, hidden parts") << 3 << true << 2 << true;
}

// No text of the footprint, its histogram or its ray's label is drawn over another: the
// label moves left along its ray, at its heights, until clear of the cells' numbers; a
// number with its hidden part too wide for its bar is written without it.
void TstChartPaintHists::textsKeepApart()
{
    QFETCH(int, kind);
    QFETCH(bool, profile);
    QFETCH(int, widerBy);
    QFETCH(bool, hidden);
    HistRig h(hub.get());
    h.r.doc.chartKind = kind;
    h.r.settings.setInt("ValueFontSize", 14);
    h.r.settings.setBool("ClusterProfileMode", profile);
    HorzHistItem &row = h.row(0);
    row.mvRay = row.mvLabel = true;
    row.tf = HorzHistTypes::VtfToday;
    for (int i = 0; i < 10; ++i) {
        ClusterChartItem &b = h.r.addBar({{102.25, 118 + 7 * i, 0},
                                          {102.5, 129 + 31 * i % 200, 0},
                                          {102.75, 149, 0}});
        if (hidden) {
            b.hiddenLevels.append(HiddenLevel{102.25, 44, 1, 0});
            b.maxHiddenVolume = 44;
            h.r.doc.accumulateClusterMax(b, h.r.doc.clusterMax);
        }
    }
    h.r.doc.hiddenTicks = hidden;
    // The measuring paint gives the width the cells' texts need.
    paint(h.r);
    const double end = h.r.doc.bars.size();
    auto paintAt = [&](int barW) {
        h.r.keyAxis->setRange(QCPRange(end - double(h.r.plotRect().width()) / barW, end));
        return paint(h.r);
    };
    auto cellTextCount = [&](const RecordingDevice &d) {
        int n = 0;
        for (const Op &op : d.texts())
            n += op.pen != row.colorMV && op.pen != row.colorText;
        return n;
    };
    // Narrowest: the least width at which the cells still write their numbers.
    int barW = h.r.doc.cellWidth + widerBy - 2;
    if (widerBy == 0) {
        barW = h.r.doc.cellWidth;
        while (barW > 2 && cellTextCount(*paintAt(barW - 1)) > 0)
            --barW;
    }
    const auto dev = paintAt(barW);
    QCOMPARE(h.r.xOf(1) - h.r.xOf(0), barW);

    QList<Op> cellTexts;
    QList<QRect> boxes;
    QStringList names;
    for (const Op &op : dev->texts()) {
        boxes << textBox(op);
        names << op.text;
        if (op.pen != row.colorMV && op.pen != row.colorText)
            cellTexts << op;
    }
    // Every cell's number, the rig's first bar's too; a double footprint's two.
    QCOMPARE(cellTexts.size(), kind == 2 ? 62 : 31);
    for (const Op &op : std::as_const(cellTexts))
        QCOMPARE(op.text.contains(QLatin1Char('/')), false);
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(names.at(j)).arg(boxes.at(j).x())
                                        .arg(boxes.at(j).y())));
    // Still on its ray, name above and volume under the line, left of the bars.
    const QList<QRect> labels = labelBoxes(*dev, row);
    QCOMPARE(labels.size(), 2);
    const int y = h.r.yOf(102.5);
    QVERIFY(labels.at(0).bottom() < y && labels.at(1).top() > y);
    QVERIFY(labels.at(0).right() < h.r.xOf(1));
    QVERIFY(labels.at(0).left() > h.r.plotRect().left());
}

void TstChartPaintHists::neighbourNumbersKeepASpace_data()
{
    // Ten bars of cells with numbers as wide as their template (three nines, no separator):
    // a single footprint (profile or centred), a double footprint, a box chart.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("profile");
    QTest::newRow("profile cells") << 1 << true;
    QTest::newRow("centred cells") << 1 << false;
    QTest::newRow("double footprint") << 2 << false;
    QTest::newRow("box chart") << 3 << true;
}

// At the normal size and at the least width the cells still write their numbers, a number
// keeps a space from its neighbour's in the next bar on the row; one pixel narrower, none is
// written ("17" "13" never read as "1713").
void TstChartPaintHists::neighbourNumbersKeepASpace()
{
    QFETCH(int, kind);
    QFETCH(bool, profile);
    PaintRig r(hub.get(), QSize(860, 430));
    r.doc.chartKind = kind;
    // Volume left, delta right.
    r.doc.clusterType2 = 1;
    r.settings.setInt("ValueFontSize", 14);
    r.settings.setBool("ClusterProfileMode", profile);
    for (int i = 0; i < 10; ++i)
        r.addBar({{100, 999, -999}, {100.25, 990 + i, 999}, {100.5, 999, -909}});
    // Rows of 24 pixels: high enough for a double footprint's numbers.
    r.setView(0, 99);
    r.valueAxis->setRange(QCPRange(99, 99 + r.plotRect().height() / 24.0 * kT));
    paint(r);
    const int normal = r.doc.cellWidth;
    QVERIFY(normal > 0);
    auto paintAt = [&](int barW) {
        r.keyAxis->setRange(QCPRange(0, double(r.plotRect().width()) / barW));
        return paint(r);
    };
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(r.plot->valueFont.pixelSize());
    const int space = QFontMetrics(font).horizontalAdvance(QLatin1Char(' '));
    // The first pair of numbers closer than a space on a row, or "no numbers". The numbers'
    // boxes as the painter measures a text.
    const QFontMetrics fm(font);
    auto touching = [&](const RecordingDevice &d) {
        QList<QRect> boxes;
        for (const Op &op : d.texts())
            boxes << fm.boundingRect(op.text).translated(op.at.toPoint());
        if (boxes.isEmpty())
            return QStringLiteral("no numbers");
        for (const QRect &a : std::as_const(boxes))
            for (const QRect &b : std::as_const(boxes)) {
                if (b.left() <= a.right() || b.top() > a.bottom() || b.bottom() < a.top())
                    continue;
                // Numbers of one bar: a double footprint's halves keep their own gap.
                const auto barOf = [&](const QRect &t) {
                    return int(std::floor(r.keyAxis->pixelToCoord(t.center().x())));
                };
                if (barOf(a) == barOf(b))
                    continue;
                const int gap = b.left() - a.right() - 1;
                if (gap < space)
                    return QStringLiteral("%1 px between numbers at %2,%3").arg(gap).arg(b.x()).arg(b.y());
            }
        return QString();
    };
    QString fault = touching(*paintAt(normal));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    int least = normal;
    while (least > 2 && !paintAt(least - 1)->texts().isEmpty())
        --least;
    fault = touching(*paintAt(least));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(paintAt(least - 1)->texts().isEmpty());
}

void TstChartPaintHists::cellNumbersOverHistogram_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("profile");
    QTest::newRow("profile cells") << 1 << true;
    QTest::newRow("centred cells") << 1 << false;
    QTest::newRow("double footprint") << 2 << false;
}

// The volume histogram along the bottom lies under the bars' lower cells: no pixel of its
// columns shows in the boxes of the numbers over it, and the columns are still drawn.
void TstChartPaintHists::cellNumbersOverHistogram()
{
    QFETCH(int, kind);
    QFETCH(bool, profile);
    PaintRig r(hub.get(), QSize(860, 430));
    r.doc.chartKind = kind;
    r.doc.clusterType2 = 1;
    r.settings.setInt("ValueFontSize", 9);
    r.settings.setBool("ClusterProfileMode", profile);
    for (int i = 0; i < 12; ++i) {
        // One maximum cell a bar: the others' profile bodies fill part of their width.
        ClusterChartItem &b = r.addBar({{100, 120, -99}, {100.25, 340, 99}, {100.5, 560, -9},
                                        {100.75, 999, 9}});
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
    switchOffVertRows(r);
    const QColor column(0x80, 0x10, 0x10);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtVol, column);
    // No numbers of its own: the columns alone, 40 % of the plot high.
    v.colorText = Qt::transparent;
    v.sizeType = VertHistTypes::StPers;
    v.hSize = 40;
    // Bars of 60 pixels, rows of 16 from 99.75 up: the cells lie in the columns' band.
    r.setView(0, 99.75);
    r.keyAxis->setRange(QCPRange(0, r.plotRect().width() / 60.0));
    r.valueAxis->setRange(QCPRange(99.75, 99.75 + r.plotRect().height() / 16.0 * kT));

    const QImage image = r.render();
    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    int numbers = 0;
    for (const Op &op : dev.texts()) {
        const QRect box = textBox(op) & r.plotRect();
        ++numbers;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                QVERIFY2(image.pixelColor(x, y) != column,
                         qPrintable(QStringLiteral("column under \"%1\" at %2,%3")
                                            .arg(op.text).arg(x).arg(y)));
    }
    QVERIFY(numbers >= 12 * 4);
    // The columns beside the cells.
    int columnPixels = 0;
    for (int x = r.plotRect().left(); x < r.plotRect().right(); ++x)
        columnPixels += image.pixelColor(x, r.plotRect().bottom() - 2) == column;
    QVERIFY(columnPixels > 0);
}

void TstChartPaintHists::profileNumbersOverHistogram_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("barW");
    QTest::newRow("box chart") << 3 << 20;
    QTest::newRow("box chart, bars of 6 pixels") << 3 << 6;
    QTest::newRow("footprint") << 1 << 20;
    QTest::newRow("double footprint") << 2 << 20;
}

// The left profile's numbers over the volume histogram along the bottom: no pixel of its
// columns shows under a level's numbers or between them, the profile's own columns there
// are the same as without the histogram, and the histogram is still drawn right of them.
void TstChartPaintHists::profileNumbersOverHistogram()
{
    QFETCH(int, kind);
    QFETCH(int, barW);
    HistRig h(hub.get());
    h.r.doc.chartKind = kind;
    HorzHistItem &volume = h.row(0);
    HorzHistItem &delta = h.row(1, HorzHistTypes::VtDelta);
    delta.colorBuy = QColor(0x31, 0xa1, 0x31);
    delta.colorSell = QColor(0xa1, 0x31, 0x31);
    // Short columns: the numbers reach past them, over the bottom histogram.
    volume.maxValue = 400;
    delta.maxValue = 400;
    h.r.doc.bars.clear();
    h.r.doc.vertHistMax = VertHistMax();
    for (int i = 0; i < 300; ++i) {
        ClusterChartItem &b = h.r.addBar({{101, 40 + i % 7, 3}, {101.25, 60 + i % 5, -4}},
                                         101, 101.25);
        h.r.doc.accumulateVertHistMax(b, h.r.doc.vertHistMax);
    }
    const double bars = double(h.r.plotRect().width()) / barW;
    h.r.keyAxis->setRange(QCPRange(0, bars));
    switchOffVertRows(h.r);
    const QImage plain = h.r.render();
    const QColor column(0x80, 0x10, 0x10);
    VertHistItem &v = vrow(h.r, 0, VertHistTypes::VtVol, column);
    v.colorText = Qt::transparent;
    v.sizeType = VertHistTypes::StPers;
    v.hSize = 60;
    const QImage image = h.r.render();
    const auto dev = paint(h.r);
    // A level's numbers and the gap between them, by their baseline.
    QMap<int, QRect> levels;
    for (const Op &op : dev->texts()) {
        if (op.pen != volume.colorText && op.pen != delta.colorText)
            continue;
        const QRect box = textBox(op) & h.r.plotRect();
        if (box.bottom() >= h.r.plotRect().bottom() - 240)
            levels[int(op.at.y())] |= box;
    }
    int ownSeen = 0;
    for (const QRect &box : std::as_const(levels)) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                QVERIFY2(image.pixelColor(x, y) != column,
                         qPrintable(QStringLiteral("column under the numbers at %1,%2")
                                            .arg(x).arg(y)));
                const QColor was = plain.pixelColor(x, y);
                if (was == volume.color || was == volume.colorMV || was == delta.colorBuy
                    || was == delta.colorSell) {
                    ++ownSeen;
                    QVERIFY2(image.pixelColor(x, y) == was,
                             qPrintable(QStringLiteral("profile column lost at %1,%2")
                                                .arg(x).arg(y)));
                }
            }
        }
    }
    QVERIFY(levels.size() >= 5);
    QVERIFY(ownSeen > 0);
    int columnPixels = 0;
    for (int x = h.r.plotRect().left() + 200; x < h.r.plotRect().right(); ++x)
        columnPixels += image.pixelColor(x, h.r.plotRect().bottom() - 2) == column;
    QVERIFY(columnPixels > 0);
}

void TstChartPaintHists::cellsGiveWayToNumbers_data()
{
    // Ten bars from the plot's left edge, under the volume and delta numbers of the
    // histogram's levels, as wide as their texts need.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("profile");
    QTest::newRow("profile cells") << 1 << true;
    QTest::newRow("centred cells") << 1 << false;
    QTest::newRow("double footprint") << 2 << false;
    QTest::newRow("box chart") << 3 << false;
}

// The histogram's numbers are all written and no cell's number lies under one: the cells'
// give way, the others stay.
void TstChartPaintHists::cellsGiveWayToNumbers()
{
    QFETCH(int, kind);
    QFETCH(bool, profile);
    HistRig h(hub.get());
    h.r.doc.chartKind = kind;
    h.r.settings.setInt("ValueFontSize", 14);
    h.r.settings.setBool("ClusterProfileMode", profile);
    const HorzHistItem &volume = h.row(0);
    HorzHistItem &delta = h.row(1, HorzHistTypes::VtDelta);
    // Colours of the histogram's own, apart from the cells'.
    delta.colorBuy = QColor(0x31, 0xa1, 0x31);
    delta.colorSell = QColor(0xa1, 0x31, 0x31);
    for (int i = 0; i < 10; ++i)
        h.r.addBar({{101.75, 118 + 7 * i, 5}, {102, 1290 + 31 * i, -40}, {102.25, 149, 12},
                    {102.5, 977, 120}, {102.75, 64, -3}});
    paint(h.r);
    const int barW = h.r.doc.cellWidth;
    h.r.keyAxis->setRange(QCPRange(0, double(h.r.plotRect().width()) / barW));
    const auto dev = paint(h.r);

    int numbers = 0;
    int cells = 0;
    QList<QRect> boxes;
    QStringList names;
    for (const Op &op : dev->texts()) {
        boxes << textBox(op);
        names << op.text;
        if (op.pen == volume.colorText || op.pen == delta.colorText)
            ++numbers;
        else
            ++cells;
    }
    // A volume and a delta number on each of the 19 levels wholly in the plot; those of the
    // two levels on its edges would be cut there.
    QCOMPARE(numbers, 38);
    // No cell's number is cut by a column filled over it.
    QList<QRectF> columns;
    for (const QColor &c : {volume.color, volume.colorMV, delta.colorBuy, delta.colorSell})
        columns += fillsIn(*dev, c);
    QVERIFY(!columns.isEmpty());
    for (int i = 0; i < boxes.size(); ++i) {
        if (dev->texts().at(i).pen == volume.colorText || dev->texts().at(i).pen == delta.colorText)
            continue;
        for (const QRectF &column : std::as_const(columns))
            QVERIFY2(!column.toRect().intersects(boxes.at(i)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 under a column to %4")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(column.right())));
    }
    // The bars right of the numbers keep theirs.
    QVERIFY2(cells > 5 * (kind == 2 ? 10 : 5), qPrintable(names.join(' ')));
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j)
            QVERIFY2(!boxes.at(i).intersects(boxes.at(j)),
                     qPrintable(QStringLiteral("\"%1\" at %2,%3 over \"%4\" at %5,%6")
                                        .arg(names.at(i)).arg(boxes.at(i).x()).arg(boxes.at(i).y())
                                        .arg(names.at(j)).arg(boxes.at(j).x())
                                        .arg(boxes.at(j).y())));
}

void TstChartPaintHists::cellsKeepASpaceFromNumbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("profile");
    QTest::newRow("profile cells") << 1 << true;
    QTest::newRow("centred cells") << 1 << false;
    QTest::newRow("double footprint") << 2 << true;
}

// Scrolled pixel by pixel under the profile's volume and delta numbers, a cell's number keeps
// a space from a number of the profile on its row: the two never read as one ("-13" "97").
void TstChartPaintHists::cellsKeepASpaceFromNumbers()
{
    QFETCH(int, kind);
    QFETCH(bool, profile);
    HistRig h(hub.get());
    h.r.doc.chartKind = kind;
    h.r.settings.setInt("ValueFontSize", 14);
    h.r.settings.setBool("ClusterProfileMode", profile);
    HorzHistItem &volume = h.row(0);
    HorzHistItem &delta = h.row(1, HorzHistTypes::VtDelta);
    // Short columns: the numbers reach past them.
    volume.hSize = delta.hSize = 1;
    for (int i = 0; i < 10; ++i)
        h.r.addBar({{101.75, 118 + 7 * i, 5}, {102, 1290 + 31 * i, -40}, {102.25, 149, 12},
                    {102.5, 977, 120}, {102.75, 64, -3}});
    paint(h.r);
    const int barW = h.r.doc.cellWidth;
    const double bars = double(h.r.plotRect().width()) / barW;
    for (int shift = 0; shift < barW; ++shift) {
        const double from = -double(shift) / barW;
        h.r.keyAxis->setRange(QCPRange(from, from + bars));
        const auto dev = paint(h.r);
        const QFontMetrics fm(h.r.plot->valueFont);
        const int space = fm.horizontalAdvance(QLatin1Char(' '));
        QList<QRect> numbers;
        QList<QPair<QRect, QString>> cells;
        for (const Op &op : dev->texts()) {
            const QRect box = fm.boundingRect(op.text).translated(op.at.toPoint());
            if (op.pen == volume.colorText || op.pen == delta.colorText)
                numbers << box;
            else
                cells.append({box, op.text});
        }
        for (const QRect &a : std::as_const(numbers))
            for (const auto &c : std::as_const(cells)) {
                const QRect &b = c.first;
                if (b.top() > a.bottom() || b.bottom() < a.top())
                    continue;
                const int gap = b.left() > a.right() ? b.left() - a.right() - 1
                                                     : a.left() - b.right() - 1;
                QVERIFY2(gap >= space, qPrintable(QStringLiteral("\"%1\" %2 px from a number, %3 px scrolled")
                                                          .arg(c.second).arg(gap).arg(shift)));
            }
    }
}

void TstChartPaintHists::vertHeights_data()
{
    QTest::addColumn<int>("sizeType");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");
    QTest::newRow("30 %") << int(VertHistTypes::StPers) << 30 << 120;
    QTest::newRow("500 px capped") << int(VertHistTypes::StPx) << 500 << 320;
}

void TstChartPaintHists::vertHeights()
{
    QFETCH(int, sizeType);
    QFETCH(int, size);
    QFETCH(int, height);
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 5);
    switchOffVertRows(r);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtVol, QColor(0x40, 0x40, 0xf0));
    v.sizeType = sizeType;
    v.hSize = size;
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    QCOMPARE(r.doc.vhist2.rows.at(0).bandHeight, height);
    // The largest bar, 300, stands the full height; the columns leave a 2-pixel gap.
    const QList<QRectF> fills = fillsIn(*dev, v.color);
    QCOMPARE(fills.size(), 5);
    const int bottom = r.plotRect().bottom() - 1;
    QCOMPARE(int(fills.last().height()), height + 1);
    QCOMPARE(fills.last().toRect().bottom(), bottom);
    QCOMPARE(int(fills.last().left()), r.xOf(4) + 2);
    QCOMPARE(int(fills.first().height()), 100 * height / 300 + 1);
    QVERIFY(texts(*dev).contains(QStringLiteral("300")));
}

void TstChartPaintHists::vertOpenInterest()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 3);
    const qint64 oi[] = {1200, 1000, 1100};
    r.doc.vertHistMax.clear();
    for (int i = 0; i < 3; ++i) {
        r.doc.bars[i].openInterest = oi[i];
        r.doc.accumulateVertHistMax(r.doc.bars.at(i), r.doc.vertHistMax);
    }
    switchOffVertRows(r);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtOI, QColor(0x40, 0x40, 0xf0));
    v.hSize = 50;
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    QCOMPARE(r.doc.vhist2.rows.at(0).scaleMin, 1000);
    QCOMPARE(r.doc.vhist2.rows.at(0).scaleMax, 200);
    const QList<QRectF> fills = fillsIn(*dev, v.color);
    QCOMPARE(fills.size(), 2);
    QCOMPARE(int(fills.at(0).height()), 200 + 1);
    QCOMPARE(int(fills.at(1).height()), 100 + 1);
}

void TstChartPaintHists::vertNarrowBars()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 300);
    switchOffVertRows(r);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtVol, QColor(0x40, 0x40, 0xf0));
    r.keyAxis->setRange(QCPRange(0, 800.0 / 3));
    QCOMPARE(r.xOf(1) - r.xOf(0), 3);
    const auto dev = paint(r);
    QCOMPARE(fillsIn(*dev, v.color).size(), 0);
    const QList<QLineF> lines = linesIn(*dev, v.color);
    QVERIFY(lines.size() > 200);
    const int bottom = r.plotRect().bottom() - 1;
    // Bars 0 and 1 are below one pixel of the scale.
    QCOMPARE(lines.first(), QLineF(r.xOf(2), bottom, r.xOf(2), bottom - 1));
    for (const Op &op : dev->texts())
        QVERIFY2(op.at.y() < bottom - 40, qPrintable(op.text));
}

void TstChartPaintHists::narrowRowsLeanAsFull_data()
{
    QTest::addColumn<int>("chartKind");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<bool>("extras");
    QTest::addColumn<bool>("lineRow");
    QTest::newRow("candles, volume over delta") << 0 << true << false << false;
    QTest::newRow("candles, volume over delta, hidden volume, highlights")
            << 0 << true << true << false;
    QTest::newRow("candles, volume and open interest, hidden volume, highlights")
            << 0 << false << true << false;
    QTest::newRow("footprints under 4 px, centred") << 1 << true << false << false;
    QTest::newRow("footprints, volume and open interest, hidden volume, highlights")
            << 1 << false << true << false;
    QTest::newRow("with a line row") << 0 << false << true << true;
}

// Narrow vertical-row columns from the lean walk over the bars leave the picture the full
// walk leaves: every bar in view, part of them (rows scaled to the view), after a trade in
// the last bar, and after a new bar.
void TstChartPaintHists::narrowRowsLeanAsFull()
{
    QFETCH(int, chartKind);
    QFETCH(bool, paired);
    QFETCH(bool, extras);
    QFETCH(bool, lineRow);
    PaintRig r(hub.get(), QSize(900, 500));
    r.generate(3000, 6);
    r.doc.chartKind = chartKind;
    r.doc.chartBarType = 5;
    switchOffVertRows(r);
    VertHistItem &vol = vrow(r, 0, VertHistTypes::VtVol, QColor(0x40, 0x40, 0xf0));
    vol.colorText = QColor();
    if (paired) {
        VertHistItem &delta = vrow(r, 1, VertHistTypes::VtDelta, QColor(0x40, 0xf0, 0x40));
        delta.twoColour = true;
        delta.colorBuy = QColor(0x10, 0xc0, 0x30);
        delta.colorSell = QColor(0xc0, 0x10, 0x30);
        delta.colorText = QColor();
    }
    const QColor oiBuy(0x20, 0x90, 0x90);
    if (extras) {
        r.doc.hiddenTicks = true;
        if (!paired) {
            VertHistItem &oi = vrow(r, 2, VertHistTypes::VtOI, QColor(0x90, 0x90, 0x20));
            oi.twoColour = true;
            oi.colorBuy = oiBuy;
            oi.colorSell = QColor(0x90, 0x20, 0x90);
            oi.scaleArea = true;
            oi.hSize = 30;
            oi.colorText = QColor();
        }
        LimitCellState h;
        h.isApply = true;
        h.back = QColor(0xff, 0xff, 0x00);
        r.doc.limitHighlights.insert(5, h);
        for (int i = 0; i < r.doc.bars.size(); ++i) {
            ClusterChartItem &b = r.doc.bars[i];
            b.hiddenVolume = i % 7 == 0 ? b.volume / 3 : 0;
            b.openInterest = 1000 + (i * 37) % 400;
            b.oiChange = (i * 53) % 90 - 45;
            if (i % 13 == 0)
                b.vhistKeys[(i / 13) % 3] = 5;
            // The last key is the hidden volume's.
            if (i % 17 == 0)
                b.vhistKeys[6] = 5;
        }
    }
    if (lineRow) {
        VertHistItem &trades = vrow(r, 3, VertHistTypes::VtTrades, QColor(0xf0, 0x40, 0x40));
        trades.isLine = true;
        trades.colorText = QColor();
        for (ClusterChartItem &b : r.doc.bars)
            b.trades = int(b.volume / 5);
    }
    r.doc.vertHistMax.clear();
    for (const ClusterChartItem &b : std::as_const(r.doc.bars))
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    auto count = [](const QImage &img, const QColor &c) {
        int k = 0;
        for (int y = img.height() / 2; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                k += img.pixel(x, y) == c.rgb();
        return k;
    };
    auto same = [&](const char *step) {
        ChartPaint::leanVertRows() = false;
        const QImage full = r.render();
        ChartPaint::leanVertRows() = true;
        const QImage lean = r.render();
        QVERIFY2(lean == full, step);
        QVERIFY2(count(lean, vol.color) > 100, step);
        if (extras) {
            QVERIFY2(count(lean, QColor(0xff, 0xff, 0x00)) > 10, step);
            QVERIFY2(paired || count(lean, oiBuy) > 100, step);
        }
    };
    const int n = int(r.doc.bars.size());
    r.zoomOut();
    same("every bar");
    if (QTest::currentTestFailed())
        return;
    r.keyAxis->setRange(QCPRange(n - 2500, n - 300));
    same("part of the bars");
    if (QTest::currentTestFailed())
        return;
    ClusterChartItem &last = r.doc.bars.last();
    last.volume += 900;
    last.deltaAggr = last.deltaTick = -700;
    last.openInterest += 200;
    r.doc.accumulateVertHistMax(last, r.doc.vertHistMax);
    r.zoomOut();
    same("after a trade in the last bar");
    if (QTest::currentTestFailed())
        return;
    ClusterChartItem &added = r.addBar({{last.close, 400, 90}, {last.close + kT, 500, -20}});
    added.openInterest = 1300;
    added.oiChange = -12;
    r.doc.accumulateVertHistMax(added, r.doc.vertHistMax);
    r.zoomOut();
    same("after a new bar");
}

void TstChartPaintHists::vertOverlay()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 4);
    switchOffVertRows(r);
    VertHistItem &vol = vrow(r, 0, VertHistTypes::VtVol, QColor(0x40, 0x40, 0xf0));
    VertHistItem &delta = vrow(r, 1, VertHistTypes::VtDelta, QColor(0x40, 0xf0, 0x40));
    VertHistItem &trades = vrow(r, 2, VertHistTypes::VtTrades, QColor(0xf0, 0x40, 0x40));
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    QCOMPARE(fillsIn(*dev, vol.color).size(), 4);
    QCOMPARE(fillsIn(*dev, delta.color).size(), 4);
    QCOMPARE(fillsIn(*dev, trades.color).size(), 0);
    // Bar 1: volume 150 (48 px) is taller than delta -37 (44 px) and goes first.
    const QList<Op> &ops = dev->ops();
    int volAt = -1;
    for (int k = 0; k < ops.size() && volAt < 0; ++k)
        if (ops.at(k).kind == Op::Rect && ops.at(k).brush == vol.color
            && int(ops.at(k).rect.left()) == r.xOf(1) + 2)
            volAt = k;
    QVERIFY(volAt >= 0 && volAt + 1 < ops.size());
    QCOMPARE(ops.at(volAt).rect.toRect(), QRect(QPoint(r.xOf(1) + 2, 350), QPoint(r.xOf(2), 398)));
    QCOMPARE(ops.at(volAt + 1).brush, delta.color);
    QCOMPARE(ops.at(volAt + 1).rect.toRect(), QRect(QPoint(r.xOf(1) + 2, 354), QPoint(r.xOf(2), 398)));
    const Op *v = textOp(*dev, QStringLiteral("150"));
    const Op *d = textOp(*dev, QStringLiteral("-37"));
    QVERIFY(v && d);
    QVERIFY(v->at.y() < d->at.y());
    QVERIFY(!textOp(*dev, QStringLiteral("30")));
}

void TstChartPaintHists::vertUnpairedRows()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 4);
    switchOffVertRows(r);
    VertHistItem &vol = vrow(r, 0, VertHistTypes::VtVol, QColor(0x40, 0x40, 0xf0));
    VertHistItem &trades = vrow(r, 2, VertHistTypes::VtTrades, QColor(0xf0, 0x40, 0x40));
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    QCOMPARE(fillsIn(*dev, vol.color).size(), 4);
    QCOMPARE(fillsIn(*dev, trades.color).size(), 4);
    QVERIFY(textOp(*dev, QStringLiteral("150")));
    QVERIFY(textOp(*dev, QStringLiteral("30")));
}

void TstChartPaintHists::vertExtraRowHighlight()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 4);
    switchOffVertRows(r);
    VertHistItem &v = vrow(r, 6, VertHistTypes::VtMaxTrade, QColor(0x40, 0x40, 0xf0));
    v.twoColour = true;
    v.colorBuy = v.colorSell = v.color;
    for (int i = 0; i < 4; ++i) {
        r.doc.bars[i].maxTrade = 10 + i;
        r.doc.accumulateVertHistMax(r.doc.bars.at(i), r.doc.vertHistMax);
    }
    const QColor back(0xff, 0xa0, 0x00);
    r.doc.bars[2].extraVhistKeys[0] = 77;
    LimitCellState s;
    s.isApply = true;
    s.back = back;
    r.doc.limitHighlights.insert(77, s);
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    QCOMPARE(fillsIn(*dev, v.color).size(), 3);
    const QList<QRectF> lit = fillsIn(*dev, back);
    QCOMPARE(lit.size(), 1);
    QCOMPARE(int(lit.first().left()), r.xOf(2) + 2);
}

void TstChartPaintHists::vertLineRow()
{
    PaintRig r(hub.get(), QSize(860, 430));
    histBars(r, 4);
    switchOffVertRows(r);
    VertHistItem &v = vrow(r, 0, VertHistTypes::VtDelta, QColor(0x40, 0x40, 0xf0));
    v.isLine = true;
    v.twoColour = true;
    v.colorBuy = QColor(0x20, 0xc0, 0x20);
    v.colorSell = QColor(0xc0, 0x20, 0x20);
    r.keyAxis->setRange(QCPRange(0, 10));
    const auto dev = paint(r);
    const int bottom = r.plotRect().bottom() - 1;
    // Deltas 33, -37, 66, -62 on a scale of 66 and 80 pixels; each segment in the colour of
    // the point it reaches.
    const int h[] = {33 * 80 / 66, 37 * 80 / 66, 80, 62 * 80 / 66};
    QList<QPolygonF> polys;
    QList<QColor> colors;
    for (const Op &op : dev->ofKind(Op::Polygon)) {
        polys << op.polygon;
        colors << op.pen;
    }
    QCOMPARE(polys.size(), 3);
    QCOMPARE(colors, QList<QColor>({v.colorSell, v.colorBuy, v.colorSell}));
    for (int k = 0; k < 3; ++k)
        QCOMPARE(polys.at(k), QPolygonF({QPointF(r.xOf(k), bottom - h[k]),
                                         QPointF(r.xOf(k + 1), bottom - h[k + 1])}));
}

void TstChartPaintHists::vertRowTextsOverProfile_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::newRow("one row, one line") << 1;
    QTest::newRow("two rows, two lines") << 2;
}

// The profile on the left reaches the plot's bottom, where the rows write their numbers: the
// pixels there are the rows' texts, none of the profile's.
void TstChartPaintHists::vertRowTextsOverProfile()
{
    QFETCH(int, rowCount);
    HistRig h(hub.get());
    PaintRig &r = h.r;
    histBars(r, 12);
    switchOffVertRows(r);
    HorzHistItem &profile = h.row(0);
    profile.colorText = QColor(0xf0, 0xf0, 0xf0);
    profile.color = QColor(0x30, 0x30, 0x90);
    vrow(r, 0, VertHistTypes::VtVol, QColor(0x80, 0x10, 0x10));
    if (rowCount == 2)
        vrow(r, 1, VertHistTypes::VtTrades, QColor(0x60, 0x10, 0x10));
    const QImage image = r.render();
    const QRect plot = r.plotRect();
    const int lineH = QFontMetrics(r.plot->valueFont).boundingRect(QStringLiteral("999")).height();
    const int top = plot.bottom() - (rowCount == 2 ? 2 * lineH + 1 : lineH);
    QVERIFY(profile.barLength > 2 * PaintRig::kBarPx);
    int rowText = 0;
    int profileText = 0;
    for (int y = top; y <= plot.bottom(); ++y) {
        for (int x = plot.left(); x < plot.left() + profile.barLength; ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() >= 0xb0 && p.green() >= 0xb0)
                ++(p.blue() >= 0xb0 ? profileText : rowText);
        }
    }
    QVERIFY(rowText > 0);
    QCOMPARE(profileText, 0);
    // The profile's numbers above the strip are whole.
    int above = 0;
    for (int y = plot.top(); y < top - lineH; ++y)
        for (int x = plot.left(); x < plot.left() + profile.barLength; ++x)
            above += image.pixelColor(x, y).blue() >= 0xb0 ? 1 : 0;
    QVERIFY(above > 0);
}

void TstChartPaintHists::vertRowTextsKeepApart_data()
{
    QTest::addColumn<double>("barsInView");
    // Bars of deltas 150 and -150: "-150" is wider than three nines.
    QTest::newRow("12 in view") << 12.0;
    QTest::newRow("66 in view") << 66.0;
    QTest::newRow("71 in view") << 71.0;
    QTest::newRow("77 in view") << 77.0;
    QTest::newRow("90 in view") << 90.0;
}

// A row's numbers, minus signs and all, are written only where each keeps a space from its
// neighbours: numbers that touch would read as one.
void TstChartPaintHists::vertRowTextsKeepApart()
{
    QFETCH(double, barsInView);
    PaintRig r(hub.get());
    histBars(r, 100);
    r.doc.vertHistMax.clear();
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        b.deltaAggr = b.deltaTick = i % 2 ? -150 : 150;
        r.doc.accumulateVertHistMax(b, r.doc.vertHistMax);
    }
    switchOffVertRows(r);
    const VertHistItem &row = vrow(r, 0, VertHistTypes::VtDelta, QColor(0x80, 0x10, 0x10));
    r.keyAxis->setRange(QCPRange(0, barsInView));
    const auto dev = paint(r);
    const QFontMetrics fm(r.plot->valueFont);
    const int space = fm.horizontalAdvance(QLatin1Char(' '));
    QList<QPair<qreal, qreal>> spans;
    for (const Op &op : dev->ops())
        if (op.kind == Op::Text && op.pen == row.colorText)
            spans.append({op.at.x(), op.at.x() + fm.horizontalAdvance(op.text)});
    std::sort(spans.begin(), spans.end());
    if (barsInView == 12.0)
        QVERIFY(spans.size() >= 10);
    for (int k = 1; k < spans.size(); ++k)
        QVERIFY2(spans.at(k).first - spans.at(k - 1).second >= space,
                 qPrintable(QStringLiteral("%1 after %2").arg(spans.at(k).first).arg(spans.at(k - 1).second)));
}

void TstChartPaintHists::vertRowTextsWholeInPlot_data()
{
    // The view's left edge through the first bar in view, or on a bar's edge; one row or
    // two overlaid.
    QTest::addColumn<double>("from");
    QTest::addColumn<int>("rowCount");
    QTest::newRow("edge through a bar") << 3.6 << 1;
    QTest::newRow("edge through a bar, two rows") << 3.6 << 2;
    QTest::newRow("edge on a bar's start") << 3.0 << 1;
}

// The bottom rows write no number cut at the plot's edges: every number lies wholly in
// the plot, and the bars wholly in view have theirs.
void TstChartPaintHists::vertRowTextsWholeInPlot()
{
    QFETCH(double, from);
    QFETCH(int, rowCount);
    PaintRig r(hub.get());
    histBars(r, 30);
    switchOffVertRows(r);
    const VertHistItem &row = vrow(r, 0, VertHistTypes::VtVol, QColor(0x80, 0x10, 0x10));
    if (rowCount == 2)
        vrow(r, 1, VertHistTypes::VtTrades, QColor(0x60, 0x10, 0x10));
    r.keyAxis->setRange(QCPRange(from, from + 12));
    const auto dev = paint(r);
    const QRect plot = r.plotRect();
    int numbers = 0;
    for (const Op &op : dev->texts()) {
        if (op.pen != row.colorText)
            continue;
        ++numbers;
        const QRect box = textBox(op);
        QVERIFY2(box.left() >= plot.left() && box.right() <= plot.right(),
                 qPrintable(QStringLiteral("\"%1\" at %2").arg(op.text).arg(box.left())));
    }
    // Bars 4 to 14 lie wholly in view.
    QVERIFY(numbers >= 11);
}

void TstChartPaintHists::zones_data()
{
    QTest::addColumn<double>("barsInView");
    QTest::addColumn<int>("firstBar");
    QTest::addColumn<int>("lastBar");
    QTest::addColumn<double>("high");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("drawn");
    // 400 pixels for 4.0 in price: a cent a pixel.
    QTest::newRow("2 high, 20 wide") << 400.0 << 10 << 19 << 102.01 << QSize(20, 2) << "line";
    QTest::newRow("10 high, 2 wide") << 400.0 << 30 << 30 << 102.09 << QSize(2, 10) << "rect";
    QTest::newRow("3 by 3") << 800.0 / 3 << 30 << 30 << 102.02 << QSize(3, 3) << "none";
    QTest::newRow("left of the view") << -1.0 << 5 << 8 << 102.5 << QSize(80, 51) << "none";
}

void TstChartPaintHists::zones()
{
    QFETCH(double, barsInView);
    QFETCH(int, firstBar);
    QFETCH(int, lastBar);
    QFETCH(double, high);
    QFETCH(QSize, size);
    QFETCH(QString, drawn);
    PaintRig r(hub.get(), QSize(860, 430));
    weekdayBars(r, 400);
    r.doc.continuousContr = 0;
    r.valueAxis->setRange(QCPRange(100, 104));
    if (barsInView > 0)
        r.keyAxis->setRange(QCPRange(0, barsInView));
    else
        r.keyAxis->setRange(QCPRange(20, 60));
    TarnexItem rule;
    rule.back = QColor(0x60, 0x20, 0x90);
    rule.border = Qt::transparent;
    rule.pen = 1;
    r.doc.tarnex.rows = {rule};
    TarnexMark zone;
    zone.high = high;
    zone.low = 102;
    zone.firstBar = firstBar;
    zone.lastBar = lastBar;
    zone.row = 0;
    r.doc.tarnexMarks = {zone};
    const QRect box(QPoint(r.xOf(firstBar), r.yOf(high)),
                    QPoint(r.xOf(lastBar + 1) - 1, r.yOf(102)));
    if (barsInView > 0)
        QCOMPARE(box.size(), size);
    const auto dev = paint(r);
    const QList<QLineF> lines = linesIn(*dev, rule.back);
    const QList<QRectF> fills = fillsIn(*dev, rule.back);
    QCOMPARE(lines.size(), drawn == "line" ? 1 : 0);
    QCOMPARE(fills.size(), drawn == "rect" ? 1 : 0);
    if (drawn == "line")
        QCOMPARE(lines.first(), QLineF(box.left(), box.top(), box.right(), box.top()));
    if (drawn == "rect")
        QCOMPARE(fills.first(), QRectF(box));
}

// A footprint with its default histogram rows, two horizontal histograms with POC rays and
// labels, a value area, a zone and two contract rolls; saved as a picture when asked.
void TstChartPaintHists::fixture()
{
    PaintRig r(hub.get());
    r.settings.setInt("ValueFontSize", 11);
    r.generate(90, 16);
    QDate d(2024, 2, 26);
    for (int i = 0; i < r.doc.bars.size(); ++i) {
        ClusterChartItem &b = r.doc.bars[i];
        b.time = b.preciseTime = QDateTime(d.addDays(i / 20), QTime(9, 30), Qt::UTC)
                                         .addSecs(300 * (i % 20));
        r.doc.updateBarStats(i);
    }
    r.doc.timeFrame = 600;
    r.sym.contracts = {contract(6, QDate(2024, 2, 27), QStringLiteral("H24")),
                       contract(3, QDate(2024, 2, 29), QStringLiteral("M24"))};
    switchOffVertRows(r);
    VertHistItem &vol = r.doc.vhist2.rows[0];
    vol.state = vol.active = true;
    vol.color = QColor(0x3a, 0x6e, 0xc8);
    vol.hSize = 12;
    VertHistItem &delta = r.doc.vhist2.rows[1];
    delta.state = delta.active = delta.twoColour = true;
    delta.colorBuy = QColor(0x2e, 0x9e, 0x5a);
    delta.colorSell = QColor(0xc8, 0x3c, 0x3c);
    delta.hSize = 12;

    HorzHistList &hh = r.doc.hhist;
    hh.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
    hh.levels.clear();
    QMap<double, qint64> volume, today;
    for (int i = 0; i < r.doc.bars.size(); ++i)
        for (const ClusterCell &cell : r.doc.bars.at(i).cells) {
            volume[cell.price] += cell.volume;
            if (i >= 60)
                today[cell.price] += cell.volume;
        }
    for (auto it = volume.cbegin(); it != volume.cend(); ++it) {
        HorzHistLevel l(it.key());
        l.values[0] = it.value();
        l.values[1] = today.value(it.key());
        hh.levels << l;
    }
    const QColor colors[2] = {QColor(0x50, 0x60, 0x90), QColor(0x70, 0x5a, 0x30)};
    for (int n = 0; n < 2; ++n) {
        HorzHistItem &row = hh.rows[n];
        row.state = row.active = row.loaded = true;
        row.tf = n == 0 ? HorzHistTypes::VtfAll : HorzHistTypes::VtfToday;
        row.hSize = n == 0 ? 14 : 9;
        row.selfArea = n == 0;
        row.mvRay = row.mvLabel = true;
        row.color = colors[n];
        row.colorMV = n == 0 ? QColor(0xff, 0xb0, 0x30) : QColor(0xff, 0x60, 0xc0);
        row.colorText = QColor(0xe0, 0xe0, 0xe0);
        row.colorTPO = QColor(0xa0, 0xa0, 0x40);
        row.colorOutTPO = colors[n].darker(140);
        qint64 best = 0;
        for (const HorzHistLevel &l : std::as_const(hh.levels)) {
            row.total += l.values[n];
            if (l.values[n] > best) {
                best = l.values[n];
                row.pocPrice = l.price;
            }
        }
        row.maxValue = best;
        row.highPrice = hh.levels.last().price;
        row.lowPrice = hh.levels.first().price;
    }
    hh.rows[0].tpoSize = 70;
    hh.valueArea(70, hh.rows[0].vaHigh, hh.rows[0].vaLow, 0);

    TarnexItem rule;
    rule.back = QColor(0x80, 0x40, 0xc0, 0x60);
    rule.border = QColor(0xb0, 0x70, 0xff);
    r.doc.tarnex.rows = {rule};
    TarnexMark zone;
    zone.firstBar = 40;
    zone.lastBar = 70;
    zone.high = r.doc.bars.at(45).high;
    zone.low = zone.high - 3 * kT;
    zone.row = 0;
    r.doc.tarnexMarks = {zone};

    r.zoomOut();
    const double span = r.doc.chartHigh - r.doc.chartLow;
    r.valueAxis->setRange(QCPRange(r.doc.chartLow - span * 0.3, r.doc.chartHigh + span * 0.05));
    const auto dev = paint(r);
    QCOMPARE(linesIn(*dev, r.settings.getColor("ContractLinesColor"), Qt::DashLine).size(), 2);
    QVERIFY(textOp(*dev, QStringLiteral("Today")));
    QVERIFY(textOp(*dev, QStringLiteral("All")));
    QVERIFY(!fillsIn(*dev, vol.color).isEmpty());
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        r.render().save(dir + "/chart_histograms_fixture.png");
}

void TstChartPaintHists::stackedRunsAsColumnRuns_data()
{
    QTest::addColumn<int>("rowsPerColumn");
    QTest::addColumn<int>("gapEvery");
    QTest::addColumn<bool>("clipped");
    QTest::newRow("one row") << 1 << 0 << false;
    QTest::newRow("eight rows on one base") << 8 << 0 << false;
    QTest::newRow("twenty rows, clipped") << 20 << 0 << true;
    QTest::newRow("rows with gaps between them") << 6 << 3 << false;
    QTest::newRow("gaps, clipped") << 12 << 2 << true;
}

// Histogram columns of many rows, several bars to a pixel column, written from the last
// run back: the same pixels as ColumnRuns leaves drawing them in order.
void TstChartPaintHists::stackedRunsAsColumnRuns()
{
    QFETCH(int, rowsPerColumn);
    QFETCH(int, gapEvery);
    QFETCH(bool, clipped);
    QRandomGenerator random(7 + rowsPerColumn * 31 + gapEvery);
    struct Run
    {
        int x;
        int top;
        int bottom;
        QRgb rgb;
    };
    QList<Run> runs;
    const int base = 300;
    for (int x = -3; x < 420; x += 1 + int(random.bounded(2))) {
        const int bars = 1 + int(random.bounded(3));
        for (int b = 0; b < bars; ++b) {
            for (int k = 0; k < rowsPerColumn; ++k) {
                const int height = 1 + int(random.bounded(320));
                // A gap leaves the run above the others' tops.
                const int lift = gapEvery > 0 && k % gapEvery == gapEvery - 1
                        ? 330 + int(random.bounded(20))
                        : 0;
                const QRgb rgb = qRgb(40 * k % 256, 255 - 13 * b, int(random.bounded(256)));
                runs.append({x, base - lift - height, base - lift - 1, rgb});
            }
        }
    }
    QImage stacked(400, 360, QImage::Format_RGB32);
    stacked.fill(Qt::black);
    QImage inOrder = stacked;
    {
        QPainter p(&stacked);
        if (clipped)
            p.setClipRect(QRect(5, 40, 380, 230));
        StackedRuns s(&p);
        for (const Run &r : runs) {
            QVERIFY(s.takes(QColor::fromRgb(r.rgb)));
            s.add(r.x, r.top, r.bottom, r.rgb);
        }
    }
    {
        QPainter p(&inOrder);
        if (clipped)
            p.setClipRect(QRect(5, 40, 380, 230));
        ChartPaint::ColumnRuns c(&p);
        for (const Run &r : runs)
            c.add(r.x, r.top, r.bottom, r.rgb);
    }
    QImage blank(400, 360, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QVERIFY(stacked != blank);
    QCOMPARE(stacked, inOrder);
}

QTEST_MAIN(TstChartPaintHists)
#include "tst_chartpainthists.moc"

// Second time-frame period profiles and the period histogram, recorded from the chart
// painter on profiles filled by hand.
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "limits/limitapplyg.h"

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {
// Price step of the rig's chart. A level at price P fills the row from P - kT / 2 to P + kT / 2,
// so the tests find a level's rectangle by the y of P + kT / 2, its top edge.
constexpr double kT = PaintRig::kTick;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// With five periods the rig holds bars 0 to 59, and period k covers bars 12k to 12k + 11; the bar
// numbers written out in the tests (12, 20, 30, 59.6) rest on this.
constexpr int kBarsPerPeriod = 12;
// Must differ from each palette colour, as keyOf() names a recorded colour by its RGB alone.
const QColor kHighlight(250, 250, 0);

// Every colour of the set, each of its own, so that a recorded pen names its setting.
const char *const kPalette[] = {"SummaryColor",   "VolumeColor",       "DeltaBuyColor",
                                "DeltaSellColor", "MaxVolumeColor",    "MaxVolumeRayColor",
                                "TPOLineColor",   "OutTPOColor",       "TPO2LineColor",
                                "HighLineColor",  "LowLineColor"};

// Red differs for each index, so no two settings share a colour: index 1, VolumeColor, gives (47,
// 188, 82). The channels stay within 0 to 255 up to index 13, where red is 251; at index 14 it
// would be 268 and the colour invalid, so a palette of more than 14 names needs other steps.
QColor paletteColor(int i)
{
    return QColor(30 + 17 * i, 201 - 13 * i, 71 + 11 * i);
}

// One recorded call drawn in a colour of the set.
struct Drawn
{
    // Name of the setting whose colour was recorded, or "highlight" for kHighlight.
    QString key;
    Op op;
};

// A footprint chart of 5 hourly periods of 12 bars, profiles with deltas and value areas.
struct ProfileRig
{
    // The order matters: the profiles are summed from the generated bars, the maxima are taken
    // from the profiles, and the view is set from the bar count and the chart's low and high. The
    // hub is only passed on and has to outlive the rig.
    explicit ProfileRig(TnData *hub) : r(hub)
    {
        TnBaseProp &s = set();
        int i = 0;
        // The colours go into the document's own settings, where keyOf() later reads them back; a
        // test that changes one of them changes the lookup with it.
        for (const char *key : kPalette)
            s.setColor(key, paletteColor(i++));
        // summary() compares the recorded font size with this 9, and rayEnds() measures the
        // weekday label in it.
        s.setInt("SummaryFontSize", 9);
        r.generate(5 * kBarsPerPeriod, 20);
        // No bar painter draws on a box chart yet: only the profiles reach the device.
        r.doc.chartKind = 3;
        r.doc.tf2 = 3600;
        r.doc.periodProfileStep = kT;
        for (int k = 0; k < 5; ++k)
            r.doc.periodProfiles << profileOf(k * kBarsPerPeriod, (k + 1) * kBarsPerPeriod - 1);
        updateMaxima();
        viewAll();
    }

    // A reference into the document, so a change made through it applies to the next paint() or
    // render() without any further call.
    TnBaseProp &set() { return r.doc.tf2Settings; }

    // The bars' cells summed by price.
    PeriodProfile profileOf(int firstBar, int lastBar) const
    {
        PeriodProfile p;
        p.firstBar = firstBar;
        p.lastBar = lastBar;
        p.start = r.doc.bars.at(firstBar).time;
        // Keyed by the price in whole ticks, not by the price itself: two doubles that differ by
        // rounding noise fall on one level. The map also yields its values in rising key order,
        // which gives refresh() levels sorted from low to high.
        QMap<qint64, ProfileLevel> levels;
        for (int i = firstBar; i <= lastBar; ++i) {
            for (const ClusterCell &cell : r.doc.bars.at(i).cells) {
                ProfileLevel &l = levels[std::llround(cell.price / kT)];
                l.price = cell.price;
                l.volume += cell.volume;
                l.deltaTick += cell.deltaTick;
                l.deltaAggr += cell.deltaAggr;
                p.volume += cell.volume;
                p.deltaTick += cell.deltaTick;
                p.deltaAggr += cell.deltaAggr;
            }
        }
        // Levels first, then refresh(), which derives low, high, the POC and the value areas from
        // them. The bars must hold at least one cell between them, as refresh() takes the first
        // and last level without testing for an empty list.
        p.levels = levels.values();
        refresh(p);
        return p;
    }

    // Brings the fields derived from the levels up to date after a test has edited a level. The
    // period's volume and deltas are not summed again, and the chart's maxima need a separate
    // updateMaxima() afterwards.
    static void refresh(PeriodProfile &p)
    {
        p.low = p.levels.constFirst().price;
        p.high = p.levels.constLast().price;
        p.maxLevelVolume = 0;
        for (const ProfileLevel &l : std::as_const(p.levels)) {
            // The strict comparison keeps the first of equal levels, so on a tie the POC is the
            // lower price: volumes 5, 9, 9 from the bottom up put it on the second level.
            if (l.volume > p.maxLevelVolume) {
                p.maxLevelVolume = l.volume;
                p.poc = l.price;
            }
        }
        // The high comes before the low in both calls. A test that wants given area bounds writes
        // them after this has run, as levelColours() does, for another refresh() would replace
        // them.
        p.valueArea(70, p.valueAreaHigh, p.valueAreaLow);
        p.valueArea(30, p.valueAreaHigh2, p.valueAreaLow2);
    }

    // Recomputes the four scales from nothing: largest level volume, largest period volume,
    // largest tick delta and largest aggressor delta, the deltas by absolute value. Deltas of 200,
    // -600, 200, -1200 and 200 give 1200. A test that zeroes an entry by hand must do so after
    // this call, or the value is overwritten.
    void updateMaxima()
    {
        qint64 *m = r.doc.profileMax;
        m[0] = m[1] = m[2] = m[3] = 0;
        for (const PeriodProfile &p : std::as_const(r.doc.periodProfiles)) {
            m[0] = qMax(m[0], p.maxLevelVolume);
            m[1] = qMax(m[1], p.volume);
            m[2] = qMax(m[2], qAbs(p.deltaTick));
            m[3] = qMax(m[3], qAbs(p.deltaAggr));
        }
    }

    // Shows all the bars, with ten ticks of room above and below the chart's prices; the summaries
    // stand under the period lows and need part of that room.
    void viewAll()
    {
        r.keyAxis->setRange(QCPRange(0, double(r.doc.bars.size())));
        r.valueAxis->setRange(QCPRange(r.doc.chartLow - 10 * kT, r.doc.chartHigh + 10 * kT));
    }

    // The key of a colour of the set; "highlight" for the test highlight's back colour.
    QString keyOf(const QColor &c)
    {
        // An op without a valid colour gets the empty key, and paint() leaves it out.
        if (!c.isValid())
            return QString();
        // rgb() drops the alpha, so a bar filled at 40 % transparency still finds its setting. The
        // alpha itself stays in the op's brush for fillAlpha() to read.
        if (c.rgb() == kHighlight.rgb())
            return QStringLiteral("highlight");
        for (const char *key : kPalette)
            if (set().getColor(key).rgb() == c.rgb())
                return QLatin1String(key);
        return QString();
    }

    // Records one pass of the painter and keeps, in painting order, the ops whose colour belongs
    // to the set or is the highlight. Whatever is drawn in other colours drops out, so an empty
    // result means that nothing in the set's colours was painted.
    QList<Drawn> paint()
    {
        RecordingDevice dev(r.item.viewport().size());
        r.record(dev);
        QList<Drawn> out;
        for (const Op &op : dev.ops()) {
            // A filled rectangle is named by its fill; lines, texts and unfilled rectangles are
            // named by their pen.
            const bool fill = op.kind == Op::Rect && op.brush.isValid();
            const QString key = keyOf(fill ? op.brush : op.pen);
            if (!key.isEmpty())
                out << Drawn{key, op};
        }
        return out;
    }

    PaintRig r;
};

// The painting order survives the filter. histogramColumns() relies on that when it reads three
// lines per column by index.
QList<Drawn> only(const QList<Drawn> &all, const QString &key, Op::Kind kind)
{
    QList<Drawn> out;
    for (const Drawn &d : all)
        if (d.key == key && d.op.kind == kind)
            out << d;
    return out;
}

// Both ends are inclusive and only the op's starting point counts: a line's first point, a text's
// baseline point, a rectangle's top left corner. Passing a period's left edge as both x0 and x1
// thus picks out the ops that start exactly there, and not a ray that merely passes through from
// an earlier period.
QList<Drawn> within(const QList<Drawn> &all, int x0, int x1)
{
    QList<Drawn> out;
    for (const Drawn &d : all) {
        const QPointF at = d.op.kind == Op::Line ? d.op.line.p1()
                : d.op.kind == Op::Text          ? d.op.at
                                                 : d.op.rect.topLeft();
        if (at.x() >= x0 && at.x() <= x1)
            out << d;
    }
    return out;
}

// Repeats and painting order are lost here, so a caller that expects a single op has to check the
// list's size as well.
QStringList keys(const QList<Drawn> &all)
{
    QStringList out;
    for (const Drawn &d : all)
        out << d.key;
    out.removeDuplicates();
    out.sort();
    return out;
}

// The box of a recorded text's glyphs, from its baseline point.
QRect glyphBox(const Op &op)
{
    // Only the pixel size comes from the op. The box fits the drawn glyphs as long as the text was
    // painted in this family, so a change of the painter's font has to be followed here.
    // tightBoundingRect() is relative to the baseline origin, hence the shift by the op's point.
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(op.fontPixelSize);
    return QFontMetrics(font).tightBoundingRect(op.text).translated(op.at.toPoint());
}

// In box of img: the pixels that are neither the background, the ink nor a blend of the
// two, and the pixels off the background.
struct Ink
{
    // Pixels with at least one channel outside the span from background to ink.
    int foreign = 0;
    // Pixels that differ from the background at all, foreign ones included. A caller checks it
    // against a minimum, because an empty box has no foreign pixels either.
    int inked = 0;
};

Ink inkIn(const QImage &img, const QRect &box, const QColor &back, const QColor &ink)
{
    // Two steps of tolerance absorb the rounding of antialiased blends: with a background of 10
    // and an ink of 200, values from 8 to 202 pass. The channels are tested one by one, so the
    // check is a box in RGB and not the exact line between the two colours.
    const auto between = [](int v, int a, int b) {
        return v >= qMin(a, b) - 2 && v <= qMax(a, b) + 2;
    };
    Ink out;
    // QRect's bottom() and right() are the last pixels inside the box, so both loops include them.
    // The box has to lie within the image.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            out.foreign += !(between(c.red(), back.red(), ink.red())
                             && between(c.green(), back.green(), ink.green())
                             && between(c.blue(), back.blue(), ink.blue()));
            out.inked += c != back;
        }
    }
    return out;
}

// Returns the first match as a pointer into the given list, or null when the text was not drawn.
// The list must be a named one that outlives the pointer; with a temporary from paint() it would
// dangle.
const Drawn *textDrawn(const QList<Drawn> &all, const QString &text)
{
    for (const Drawn &d : all)
        if (d.op.kind == Op::Text && d.op.text == text)
            return &d;
    return nullptr;
}
} // namespace

// Each test builds its own ProfileRig, so edits of bars, profiles, settings and view end with the
// test or data row. Only the hub is shared.
class TstChartPaintProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once ahead of the test functions; they depend on the hub it creates.
    void initTestCase();

    // Qt Test pairs a slot ending in _data with the function of the same name: it fills a table,
    // and the function then runs once per row. The names have to be kept in step, or the test runs
    // without its data.
    void guards_data();
    void guards();
    void fillAlpha_data();
    void fillAlpha();
    void fullWidthAndSharedScale();
    void narrowPeriodDrawsOnlyItsRay();
    void profileLeftOfViewDrawsOnlyItsRay();
    void rayEnds_data();
    void rayEnds();
    void levelColours();
    void barsAndLinesOnPlainCharts_data();
    void barsAndLinesOnPlainCharts();
    void lineRowsOnTheImage();
    void deltaBarOverVolumeBar();
    void summary();
    void numbersOverPeriodBars_data();
    void numbersOverPeriodBars();
    void summaryClearOfCells_data();
    void summaryClearOfCells();
    void summaryBesideLeftProfile_data();
    void summaryBesideLeftProfile();
    void weekdayLabelOverNumbers_data();
    void weekdayLabelOverNumbers();
    void histogramGuards_data();
    void histogramGuards();
    void histogramColumns();
    void negativeDeltaRisesInSellColour();
    void fixture();

private:
    // Owned here for the whole run and handed to the rigs as a plain pointer.
    std::unique_ptr<TnData> hub;
};

void TstChartPaintProfiles::initTestCase()
{
    // Comes before the hub is created, so that a standard path looked up from then on leads to
    // Qt's test locations and not to the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

// The row with an empty change is the control: it must paint something. Without it the other rows,
// which expect nothing, would also pass with a painter that never draws.
void TstChartPaintProfiles::guards_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("drawn") << QString();
    QTest::newRow("no second time frame") << "tf2";
    QTest::newRow("no profiles") << "empty";
    QTest::newRow("no level volume") << "max";
    QTest::newRow("one bar in view") << "oneBar";
}

void TstChartPaintProfiles::guards()
{
    QFETCH(QString, change);
    ProfileRig p(hub.get());
    if (change == "tf2")
        p.r.doc.tf2 = 0;
    else if (change == "empty")
        p.r.doc.periodProfiles.clear();
    else if (change == "max")
        p.r.doc.profileMax[0] = 0;
    else if (change == "oneBar")
        p.r.keyAxis->setRange(QCPRange(59.6, 80));
    // Proves the row's premise first. Bar 59 is the last one and spans 59 to 60, so a range from
    // 59.6 to 80 leaves that bar alone in view.
    if (change == "oneBar") {
        int first = 0;
        int last = 0;
        p.r.plot->visibleIndexRange(first, last);
        QCOMPARE(first, last);
    }
    const QList<Drawn> drawn = p.paint();
    // True on both sides means a guard held: nothing was drawn and a change was made. The control
    // row gives false on both.
    QCOMPARE(drawn.isEmpty(), !change.isEmpty());
}

// The alpha is 255 * (100 - transparency) / 100 cut to a whole number: 40 % gives 153, and 99 %
// gives 2.55, thus 2.
void TstChartPaintProfiles::fillAlpha_data()
{
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("alpha");
    QTest::newRow("0 %") << 0 << 255;
    QTest::newRow("40 %") << 40 << 153;
    QTest::newRow("99 %") << 99 << 2;
}

void TstChartPaintProfiles::fillAlpha()
{
    QFETCH(int, transparency);
    QFETCH(int, alpha);
    ProfileRig p(hub.get());
    p.set().setInt("Transparency", transparency);
    const QList<Drawn> fills = only(p.paint(), "VolumeColor", Op::Rect);
    // The loop below checks nothing on an empty list, so the list is tested first.
    QVERIFY(!fills.isEmpty());
    for (const Drawn &d : fills)
        QCOMPARE(d.op.brush.alpha(), alpha);
}

void TstChartPaintProfiles::fullWidthAndSharedScale()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    // The chart's largest level sits in period 2; every level is scaled to it.
    PeriodProfile &big = r.doc.periodProfiles[2];
    big.levels[5].volume = 100000;
    // Moves the period's POC to level 5, which is why the full bar is looked for in
    // MaxVolumeColor. updateMaxima() then makes 100000 the scale of the whole chart; without it
    // the old maximum would stay in force.
    ProfileRig::refresh(big);
    p.updateMaxima();
    const QList<Drawn> drawn = p.paint();
    const PeriodProfile &small = r.doc.periodProfiles.at(1);
    const int left = r.xOf(big.firstBar);
    // One pixel is kept free before the next period: with left edges at 100 and 220 the width is
    // 119. The recorded rectangle is one pixel wider than the computed length, so a full bar
    // measures 120.
    const int width = r.xOf(big.lastBar + 1) - 1 - left;
    bool full = false;
    for (const Drawn &d : only(drawn, "MaxVolumeColor", Op::Rect))
        full = full || (d.op.rect.left() == left && d.op.rect.width() == width + 1);
    QVERIFY(full);
    // A level of the other period: its volume times the width over the chart's largest.
    const ProfileLevel &l = small.levels.at(3);
    const int smallLeft = r.xOf(small.firstBar);
    const int smallWidth = r.xOf(small.lastBar + 1) - 1 - smallLeft;
    const int top = r.yOf(l.price + kT / 2);
    bool scaled = false;
    // Rows of different periods can share the same top, so the left edge is compared too. A level
    // of 20000 in a period 150 px wide has a length of 20000 * 150 / 100000 = 30 and is recorded
    // 31 px wide.
    for (const Drawn &d : drawn)
        if (d.op.kind == Op::Rect && d.op.rect.top() == top && d.op.rect.left() == smallLeft)
            scaled = scaled || d.op.rect.width() == 1 + l.volume * smallWidth / 100000;
    QVERIFY(scaled);
}

void TstChartPaintProfiles::narrowPeriodDrawsOnlyItsRay()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("MaxVolumeRay", true);
    // The POC of period 1 may be untouched, and such a ray is drawn only with this switch or in
    // the days window.
    p.set().setBool("MaxVolRayAlways", true);
    // Period 1 is one bar wide: 30 px, less than 6 x 8.
    r.doc.periodProfiles[1] = p.profileOf(12, 12);
    r.doc.periodProfiles[1].lastBar = 12;
    r.plot->setScaleFactor(8, 1);
    const QList<Drawn> drawn = p.paint();
    const int left = r.xOf(12);
    const QList<Drawn> mine = within(drawn, left, left);
    // The colour check alone would pass with several rays; together with the size it proves a
    // single op, so no level bar, value area line or summary starts at the narrow period.
    QCOMPARE(keys(mine), QStringList{"MaxVolumeRayColor"});
    QCOMPARE(mine.size(), 1);
    QCOMPARE(mine.at(0).op.line.p2().x(), qreal(r.plotRect().right() - 1));
    // The wide periods around it keep their bars.
    QVERIFY(!within(only(drawn, "VolumeColor", Op::Rect), r.xOf(0), r.xOf(0)).isEmpty());
}

void TstChartPaintProfiles::profileLeftOfViewDrawsOnlyItsRay()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("MaxVolumeRay", true);
    // A pocState above 0 is the number of the bar at which the ray ends. Bar 30 lies inside the
    // range 20 to 60 set next, while the profile's bars 0 to 11 lie left of it.
    r.doc.periodProfiles[0].pocState = 30;
    r.keyAxis->setRange(QCPRange(20, 60));
    const QList<Drawn> drawn = p.paint();
    const int left = r.xOf(0);
    // Makes sure the period really starts off the plot; otherwise the test would say nothing about
    // profiles left of the view.
    QVERIFY(left < 0);
    const QList<Drawn> mine = within(drawn, left, left);
    QCOMPARE(keys(mine), QStringList{"MaxVolumeRayColor"});
    QCOMPARE(mine.size(), 1);
    const QLineF ray = mine.at(0).op.line;
    QCOMPARE(ray.p2().x(), qreal(r.xOf(30)));
    QCOMPARE(ray.p1().y(), qreal(r.yOf(r.doc.periodProfiles.at(0).poc)));
    QVERIFY(ray.p2().x() > 0);
}

// The rows pair the ways a ray can end. The days count back from the last period, Tuesday 5 March:
// a window of 2 reaches Monday, one day back, but not Friday, four days back; a window of 5
// reaches both. Inside the window a touched ray also runs to the right edge, outside it a touched
// ray ends at its bar.
void TstChartPaintProfiles::rayEnds_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("pocState");
    QTest::addColumn<bool>("always");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("end");       // 0 none, -1 the right edge, else the bar of its end
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("touched") << 1 << 5 << false << 0 << 5 << QStringList();
    QTest::newRow("untouched") << 1 << 0 << false << 0 << 0 << QStringList();
    QTest::newRow("untouched, always") << 1 << 0 << true << 0 << -1 << QStringList();
    QTest::newRow("untouched in the days") << 1 << 0 << false << 2 << -1 << QStringList{"Mon"};
    QTest::newRow("touched in the days") << 1 << 20 << false << 2 << -1 << QStringList{"Mon"};
    QTest::newRow("touched before the days") << 0 << 20 << false << 2 << 20 << QStringList{"Mon"};
    QTest::newRow("last period never in the days")
            << 2 << 0 << false << 5 << 0 << QStringList{"Fri", "Mon"};
}

void TstChartPaintProfiles::rayEnds()
{
    QFETCH(int, profile);
    QFETCH(int, pocState);
    QFETCH(bool, always);
    QFETCH(int, days);
    QFETCH(int, end);
    QFETCH(QStringList, labels);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    // Three sessions: Friday, Monday, Tuesday.
    r.doc.tf2 = 86460;
    // Drops periods 3 and 4, so that Tuesday's profile is the last one and the days are counted
    // from it.
    r.doc.periodProfiles.resize(3);
    const QDate dates[] = {QDate(2024, 3, 1), QDate(2024, 3, 4), QDate(2024, 3, 5)};
    for (int k = 0; k < 3; ++k) {
        PeriodProfile &pp = r.doc.periodProfiles[k];
        pp.start = QDateTime(dates[k], QTime(0, 0), Qt::UTC);
        // Clears the states on all three profiles, so that only the profile under test can have a
        // touched POC.
        pp.pocState = 0;
    }
    r.doc.periodProfiles[profile].pocState = pocState;
    p.set().setBool("MaxVolumeRay", true);
    p.set().setBool("MaxVolRayAlways", always);
    p.set().setInt("MVRayAlwaysDays", days);
    const PeriodProfile &pp = r.doc.periodProfiles.at(profile);
    const int left = r.xOf(pp.firstBar);
    const QList<Drawn> drawn = p.paint();
    const QList<Drawn> rays = within(only(drawn, "MaxVolumeRayColor", Op::Line), left, left);
    QCOMPARE(rays.size(), end == 0 ? 0 : 1);
    if (end != 0) {
        const QLineF ray = rays.at(0).op.line;
        QCOMPARE(ray.p1(), QPointF(left, r.yOf(pp.poc)));
        QCOMPARE(ray.p2().x(), qreal(end < 0 ? r.plotRect().right() - 1 : r.xOf(end)));
    }
    const QList<Drawn> texts = only(drawn, "MaxVolumeRayColor", Op::Text);
    QStringList names;
    for (const Drawn &d : texts)
        names << d.op.text;
    // Compared in painting order, which follows the profiles: Friday before Monday. The test does
    // not set MVRayAlwaysLabel, so the names rest on that setting's default.
    QCOMPARE(names, labels);
    if (labels.contains("Mon")) {
        // Right-aligned 10 px from the plot's right edge, standing on its ray.
        const Drawn &mon = texts.at(labels.indexOf("Mon"));
        // The label is measured in the value axis' font at 9 px, the SummaryFontSize given by the
        // rig.
        QFont f = r.valueAxis->tickLabelFont();
        f.setPixelSize(9);
        const QFontMetrics fm(f);
        const int right = r.plotRect().right() - 10;
        QVERIFY(mon.op.at.x() >= right - fm.boundingRect("Mon").width() - 1);
        QVERIFY(mon.op.at.x() + fm.horizontalAdvance("Mon") <= right + 2);
        // Device y grows downwards, so the baseline has to be more than one pixel above the ray,
        // yet no further up than about one line of text.
        QVERIFY(mon.op.at.y() < r.yOf(r.doc.periodProfiles.at(1).poc) - 1);
        QVERIFY(mon.op.at.y() > r.yOf(r.doc.periodProfiles.at(1).poc) - fm.height() - 2);
    }

    // A hidden POC has no days window; weeks name no weekday.
    r.doc.hidePoc = true;
    const QList<Drawn> hidden = p.paint();
    // With the POC hidden only a touched state or the always switch leaves a ray. The row
    // "untouched in the days" goes from one ray to none, while "touched in the days" keeps its ray
    // by its state alone.
    QCOMPARE(within(only(hidden, "MaxVolumeRayColor", Op::Line), left, left).size(),
             pocState > 0 || always ? 1 : 0);
    QVERIFY(only(hidden, "MaxVolumeRayColor", Op::Text).isEmpty());
    // Put back before the weekly period is set, so that the absence of labels in the last check
    // comes from the period length and not from the hidden POC.
    r.doc.hidePoc = false;
    r.doc.tf2 = 604800;
    QVERIFY(only(p.paint(), "MaxVolumeRayColor", Op::Text).isEmpty());
}

void TstChartPaintProfiles::levelColours()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("ShowTPO2", false);
    PeriodProfile &pp = r.doc.periodProfiles[1];
    // Levels 0..19; the area from 8 to 14, the largest level at 18, a highlight on 10.
    for (int k = 0; k < pp.levels.size(); ++k)
        pp.levels[k].volume = 100 + k;
    pp.levels[18].volume = 5000;
    // The maximum, the POC and the area bounds are written by hand to fix which level is which.
    // refresh() would derive the area from the new volumes and lose the bounds at levels 8 and 14.
    pp.maxLevelVolume = 5000;
    pp.poc = pp.levels.at(18).price;
    pp.valueAreaLow = pp.levels.at(8).price;
    pp.valueAreaHigh = pp.levels.at(14).price;
    LimitCellState hl;
    hl.isApply = true;
    hl.back = kHighlight;
    r.doc.limitHighlights.insert(77, hl);
    // The level's volumeKey is what ties it to an entry of limitHighlights: level 10 to the opaque
    // highlight under 77, level 11 to the transparent one under 78.
    pp.levels[10].volumeKey = 77;
    // A highlight with a transparent back leaves the colour.
    LimitCellState clear = hl;
    clear.back = Qt::transparent;
    r.doc.limitHighlights.insert(78, clear);
    pp.levels[11].volumeKey = 78;
    p.updateMaxima();

    const QList<Drawn> drawn = p.paint();
    const int left = r.xOf(pp.firstBar);
    // Gives the key of the first rectangle painted on the level's row at the period's left edge,
    // or an empty string when there is none. The restriction to that edge keeps out the other
    // periods, whose levels can lie on the same rows.
    const auto colourAt = [&](int level) {
        const int top = r.yOf(pp.levels.at(level).price + kT / 2);
        for (const Drawn &d : within(drawn, left, left))
            if (d.op.kind == Op::Rect && d.op.rect.top() == top)
                return d.key;
        return QString();
    };
    // The area includes both its bounds: 8 and 14 have the volume colour, 7 and 15 do not.
    QCOMPARE(colourAt(14), QStringLiteral("VolumeColor"));
    QCOMPARE(colourAt(8), QStringLiteral("VolumeColor"));
    QCOMPARE(colourAt(15), QStringLiteral("OutTPOColor"));
    QCOMPARE(colourAt(7), QStringLiteral("OutTPOColor"));
    // Level 18 also lies outside the value area; the colour of the largest level takes precedence
    // over that.
    QCOMPARE(colourAt(18), QStringLiteral("MaxVolumeColor"));
    QCOMPARE(colourAt(10), QStringLiteral("highlight"));
    QCOMPARE(colourAt(11), QStringLiteral("VolumeColor"));

    // Without the first value area nothing is out of it.
    p.set().setInt("TPOsize", 0);
    const QList<Drawn> noArea = p.paint();
    QVERIFY(only(noArea, "OutTPOColor", Op::Rect).isEmpty());
    QVERIFY(only(noArea, "TPOLineColor", Op::Line).isEmpty());
}

// Chart kinds 0 and 4 get a thin line per level, kinds 1 and 3 a filled bar over the level's row.
// The lines column selects which of the two shapes is checked.
void TstChartPaintProfiles::barsAndLinesOnPlainCharts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("lines");
    QTest::newRow("bar chart") << 0 << 0 << true;
    QTest::newRow("line chart") << 4 << 0 << true;
    QTest::newRow("cluster chart, 12 px rows") << 1 << 0 << false;
    QTest::newRow("box chart") << 3 << 0 << false;
}

void TstChartPaintProfiles::barsAndLinesOnPlainCharts()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(bool, lines);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = kind;
    r.doc.chartType = type;
    r.setView(0, r.doc.chartLow - 4 * kT);
    // Every level in the volume colour.
    p.set().setBool("ShowTPO", false);
    // The level looked for could otherwise be the largest one and carry MaxVolumeColor, and the
    // search by VolumeColor would not find it.
    p.set().setBool("ShowMaxVolume", false);
    const PeriodProfile &pp = r.doc.periodProfiles.at(0);
    const ProfileLevel &l = pp.levels.at(4);
    const int left = r.xOf(pp.firstBar);
    const QList<Drawn> drawn = within(p.paint(), left, left);
    // The level's share of the period's width, cut to whole pixels: a volume of 300 against a
    // maximum of 400 over 119 px gives 89.25, thus 89.
    const int length = int(l.volume * (r.xOf(pp.lastBar + 1) - 1 - left) / r.doc.profileMax[0]);
    bool found = false;
    if (lines) {
        QVERIFY(only(drawn, "VolumeColor", Op::Rect).isEmpty());
        for (const Drawn &d : only(drawn, "VolumeColor", Op::Line)) {
            // Pen width 0 is Qt's cosmetic pen, one pixel wide at any scale.
            QCOMPARE(d.op.penWidth, 0.0);
            found = found || d.op.line == QLineF(left, r.yOf(l.price), left + length, r.yOf(l.price));
        }
        // High and low lines on their prices.
        const QList<Drawn> high = only(drawn, "HighLineColor", Op::Line);
        QCOMPARE(high.size(), 1);
        QCOMPARE(high.at(0).op.line.y1(), qreal(r.yOf(pp.high)));
        QCOMPARE(high.at(0).op.penStyle, Qt::DashLine);
    } else {
        QVERIFY(only(drawn, "VolumeColor", Op::Line).isEmpty());
        const QRectF want(QPointF(left, r.yOf(l.price + kT / 2)),
                          QPointF(left + length + 1, r.yOf(l.price - kT / 2) + 1));
        for (const Drawn &d : only(drawn, "VolumeColor", Op::Rect))
            found = found || d.op.rect == want;
        const QList<Drawn> low = only(drawn, "LowLineColor", Op::Line);
        QCOMPARE(low.size(), 1);
        // With bars the low line runs along the lower edge of the lowest row, half a tick under
        // the low; on the line charts the high line is on the price itself.
        QCOMPARE(low.at(0).op.line.y1(), qreal(r.yOf(pp.low - kT / 2)));
    }
    QVERIFY(found);
}

void TstChartPaintProfiles::lineRowsOnTheImage()
{
    // The image gets the pixels of the recorded line: from its start up to, not including,
    // its end.
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = 0;
    r.setView(0, r.doc.chartLow - 4 * kT);
    // These settings remove what could paint over the level lines or change their colour. With a
    // transparency of 0 the pixels equal VolumeColor exactly and can be compared without a
    // tolerance.
    p.set().setBool("ShowTPO", false);
    p.set().setBool("ShowMaxVolume", false);
    p.set().setBool("ShowHighLow", false);
    p.set().setBool("ShowTPO2", false);
    p.set().setBool("ShowSummary", false);
    p.set().setInt("Transparency", 0);
    const PeriodProfile &pp = r.doc.periodProfiles.at(1);
    const int left = r.xOf(pp.firstBar);
    const QList<Drawn> lines = within(only(p.paint(), "VolumeColor", Op::Line), left, left);
    QVERIFY(lines.size() > 5);
    const QImage img = r.render();
    const QRgb volume = p.set().getColor("VolumeColor").rgb();
    for (const Drawn &d : lines) {
        const int y = int(d.op.line.y1());
        const int end = int(d.op.line.x2());
        // A line recorded from x 100 to 140 colours the pixels 100 to 139. Both ends are sampled,
        // and the pixel at the recorded end must already have another colour.
        QCOMPARE(img.pixel(left, y), volume);
        QCOMPARE(img.pixel(end - 1, y), volume);
        QVERIFY(img.pixel(end, y) != volume);
    }
}

void TstChartPaintProfiles::deltaBarOverVolumeBar()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setString("DataType", "VD");
    p.set().setBool("ShowTPO", false);
    p.set().setBool("ShowMaxVolume", false);
    PeriodProfile &pp = r.doc.periodProfiles[0];
    // Even levels get +400 and odd ones -400, so level 3, examined below, must come out in the
    // sell colour. The tick deltas are zeroed for the second part, which switches to them.
    for (int k = 0; k < pp.levels.size(); ++k) {
        pp.levels[k].deltaAggr = k % 2 ? -400 : 400;
        pp.levels[k].deltaTick = 0;
    }
    const int left = r.xOf(pp.firstBar);
    const QList<Drawn> drawn = within(p.paint(), left, left);
    const ProfileLevel &l = pp.levels.at(3);
    const int top = r.yOf(l.price + kT / 2);
    QStringList order;
    for (const Drawn &d : drawn)
        if (d.op.kind == Op::Rect && d.op.rect.top() == top)
            order << d.key;
    // The list is in painting order, so this proves that the delta bar is painted after the volume
    // bar and lies on top of it.
    QCOMPARE(order, (QStringList{"VolumeColor", "DeltaSellColor"}));
    QVERIFY(!only(drawn, "DeltaBuyColor", Op::Rect).isEmpty());

    // Tick delta 0 on every level, as in a profile built without deltas: one-pixel columns
    // in the buy colour.
    r.doc.deltaType = 1;
    // A delta of 0 counts as buying. It still leaves a mark, a vertical line whose two ends share
    // one x.
    const QList<Drawn> tick = within(p.paint(), left, left);
    QVERIFY(only(tick, "DeltaSellColor", Op::Rect).isEmpty());
    for (const Drawn &d : only(tick, "DeltaBuyColor", Op::Line))
        QCOMPARE(d.op.line.x1(), d.op.line.x2());

    // Delta alone.
    p.set().setString("DataType", "D");
    // Back to the aggressor deltas; the tick deltas are still 0 and would give no sell bar.
    r.doc.deltaType = 2;
    const QList<Drawn> delta = within(p.paint(), left, left);
    QVERIFY(only(delta, "VolumeColor", Op::Rect).isEmpty());
    QVERIFY(!only(delta, "DeltaSellColor", Op::Rect).isEmpty());
}

void TstChartPaintProfiles::summary()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    const PeriodProfile &pp = r.doc.periodProfiles.at(2);
    const QList<Drawn> drawn = p.paint();
    const QString v = "v=" + hub->volumeToStr(pp.volume, &r.sym);
    const QString d = "d=" + hub->volumeToStr(pp.deltaAggr, &r.sym);
    const Drawn *vt = textDrawn(drawn, v);
    const Drawn *dt = textDrawn(drawn, d);
    // Both pointers are null when their text was not drawn, so they are tested before the lines
    // below use them.
    QVERIFY(vt && dt);
    QCOMPARE(vt->key, QStringLiteral("SummaryColor"));
    QCOMPARE(vt->op.fontPixelSize, 9);
    QCOMPARE(qRound(vt->op.at.x()), r.xOf(pp.firstBar));
    // y grows downwards: the volume line is under the period's low and the delta line under the
    // volume line.
    QVERIFY(vt->op.at.y() > r.yOf(pp.low));
    QVERIFY(dt->op.at.y() > vt->op.at.y());
    // Five periods with two lines each.
    QCOMPARE(only(drawn, "SummaryColor", Op::Text).size(), 10);

    // Wider than its period: neither line.
    r.setView(0, r.doc.chartLow - 4 * kT);
    p.set().setInt("SummaryFontSize", 96);
    QVERIFY(only(p.paint(), "SummaryColor", Op::Text).isEmpty());
}

// The rows cover both cell styles of the footprint and, for the bars, a half-transparent and an
// opaque fill; an opaque bar painted over the digits would hide them altogether.
void TstChartPaintProfiles::numbersOverPeriodBars_data()
{
    QTest::addColumn<bool>("profileCells");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<int>("transparency");
    QTest::newRow("profile cells, volume bars") << true << "V" << 40;
    QTest::newRow("profile cells, volume and delta bars") << true << "VD" << 40;
    QTest::newRow("profile cells, opaque delta bars") << true << "D" << 0;
    QTest::newRow("filled cells, volume bars") << false << "V" << 40;
}

// The footprint's numbers under the period's level bars stay whole: every pixel of a
// digit keeps the text colour it has without the profile, and the bars still show.
void TstChartPaintProfiles::numbersOverPeriodBars()
{
    QFETCH(bool, profileCells);
    QFETCH(QString, dataType);
    QFETCH(int, transparency);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = 1;
    r.settings.setBool("ClusterProfileMode", profileCells);
    p.set().setString("DataType", dataType);
    p.set().setInt("Transparency", transparency);
    p.set().setBool("ShowSummary", false);
    const PeriodProfile &pp = r.doc.periodProfiles.at(2);
    r.keyAxis->setRange(QCPRange(pp.firstBar - 2, pp.firstBar + 18));
    r.valueAxis->setRange(QCPRange(pp.poc - 20 * kT, pp.poc + 20 * kT));
    const QColor ink = r.settings.getColor("LeftClusterTextColor");
    // The two images differ in this one switch, so a pixel that changes between them was changed
    // by the profile.
    p.set().setBool("ShowProfile", false);
    const QImage plain = r.render();
    p.set().setBool("ShowProfile", true);
    const QImage profiled = r.render();
    int digits = 0;
    int veiled = 0;
    int barPixels = 0;
    const QRect plot = r.plotRect();
    for (int y = plot.top(); y <= plot.bottom(); ++y) {
        for (int x = plot.left(); x <= plot.right(); ++x) {
            const QColor was = plain.pixelColor(x, y);
            const QColor now = profiled.pixelColor(x, y);
            barPixels += was != now;
            // Only pixels in the pure text colour are followed. The antialiased rims of the digits
            // blend with whatever lies behind them and may change when a bar is drawn there.
            if (was != ink)
                continue;
            ++digits;
            // The count goes up for each veiled pixel, but only the first four are reported, which
            // keeps the log short when whole numbers are covered.
            if (now != ink && ++veiled < 5)
                qWarning("digit pixel veiled at %d,%d", x, y);
        }
    }
    // Guards against an empty comparison: with no digits in view, the count of veiled pixels would
    // be 0 as well. The bar pixels below prove in the same way that the profile was really
    // painted.
    QVERIFY(digits > 500);
    QCOMPARE(veiled, 0);
    QVERIFY(barPixels > 500);
}

void TstChartPaintProfiles::summaryBesideLeftProfile_data()
{
    // The left profile shown with its numbers or not.
    QTest::addColumn<bool>("profile");
    QTest::newRow("left profile shown: the summary right of its numbers") << true;
    QTest::newRow("no left profile: the summary at the period's left") << false;
}

// The summary of a period that starts at the plot's left edge lies clear of the left
// profile's numbers, which keep their place.
void TstChartPaintProfiles::summaryBesideLeftProfile()
{
    QFETCH(bool, profile);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("ShowTPO", false);
    p.set().setBool("ShowTPO2", false);
    p.set().setBool("MaxVolumeRay", false);
    const int period = 2;
    const PeriodProfile &pp = r.doc.periodProfiles.at(period);
    // The period starts at the plot's left edge, its summary over the left profile.
    r.keyAxis->setRange(QCPRange(pp.firstBar - 0.1, pp.firstBar + 15.9));
    r.valueAxis->setRange(QCPRange(pp.low - 12 * kT, pp.low + 28 * kT));
    const QColor numberColor(0xf0, 0xf0, 0xe0);
    // All slots start from default items and the levels are cleared, so the row without a left
    // profile has no histogram data at all.
    r.doc.hhist.rows = QList<HorzHistItem>(HorzHistLevel::Slots);
    r.doc.hhist.levels.clear();
    if (profile) {
        // 41 levels fill the visible range from 12 ticks under the period's low to 28 above it.
        // Their values rise from 500 by 10 per level to 900 at the top, which agrees with the
        // maxValue and pocPrice given below.
        for (int k = -12; k <= 28; ++k) {
            HorzHistLevel l(pp.low + k * kT);
            l.values[0] = 500 + 10 * (k + 12);
            r.doc.hhist.levels << l;
        }
        HorzHistItem &h = r.doc.hhist.rows[0];
        h.state = h.active = h.loaded = true;
        h.vType = HorzHistTypes::VtVol;
        h.maxValue = 900;
        h.pocPrice = pp.low + 28 * kT;
        h.highPrice = pp.low + 28 * kT;
        h.lowPrice = pp.low - 12 * kT;
        h.color = QColor(0x30, 0x30, 0xa0);
        h.colorMV = QColor(0xe0, 0x10, 0x10);
        // A text colour of its own is what tells the histogram's numbers from the other texts in
        // the recording.
        h.colorText = numberColor;
    }

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QString volume = QStringLiteral("v=") + hub->volumeToStr(pp.volume, &r.sym);
    const QString delta = QStringLiteral("d=") + hub->volumeToStr(pp.deltaAggr, &r.sym);
    QList<QRect> summary;
    QList<QRect> numbers;
    for (const Op &op : dev.texts()) {
        if (op.text == volume || op.text == delta)
            summary << glyphBox(op);
        else if (op.pen == numberColor)
            numbers << glyphBox(op);
    }
    QCOMPARE(summary.size(), 2);
    // With the profile shown there must be numbers, or the overlap loops below would have nothing
    // to compare.
    QCOMPARE(numbers.isEmpty(), !profile);
    for (const QRect &s : std::as_const(summary))
        for (const QRect &n : std::as_const(numbers))
            QVERIFY2(!s.intersects(n), qPrintable(QStringLiteral("summary at %1 over a number at %2")
                                                          .arg(s.left()).arg(n.left())));
    if (!profile)
        QVERIFY(summary.at(0).left() <= r.xOf(pp.firstBar));
}

void TstChartPaintProfiles::summaryClearOfCells_data()
{
    // The period's low in rows above the plot's bottom; its level bars on or off.
    QTest::addColumn<int>("lowRows");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<bool>("study");
    QTest::newRow("under the lowest cells") << 10 << true << false;
    QTest::newRow("low at the bottom: lifted into the plot") << 1 << true << false;
    QTest::newRow("low at the bottom, no level bars") << 1 << false << false;
    QTest::newRow("a moving average through it") << 10 << true << true;
}

// The period's summary lies clear of its cells' numbers and lines, whole in the plot: in
// its box only its own ink on the background.
void TstChartPaintProfiles::summaryClearOfCells()
{
    QFETCH(int, lowRows);
    QFETCH(bool, bars);
    QFETCH(bool, study);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = 1;
    p.set().setBool("ShowProfile", bars);
    p.set().setBool("ShowTPO", false);
    p.set().setBool("ShowTPO2", false);
    p.set().setBool("MaxVolumeRay", false);
    // The period's first bar reaches its low, under the summary's first letters.
    const int period = 2;
    // Bar 24, taken before the profile is rebuilt; the rebuilt one covers the same twelve bars.
    const int firstBar = r.doc.periodProfiles.at(period).firstBar;
    ClusterChartItem &bar = r.doc.bars[firstBar];
    const double low = r.doc.periodProfiles.at(period).low - kT;
    ClusterCell cell;
    cell.price = low;
    cell.volume = 288;
    cell.deltaAggr = cell.deltaTick = 8;
    cell.trades = cell.tickCount = 1;
    // The new cell lies one tick below the period's previous low, so its place is at the front of
    // the list. The bar, the chart's cluster maxima, the period profile and the profile maxima are
    // then brought up to date in that order, each step reading the one before.
    bar.cells.prepend(cell);
    PaintRig::refresh(bar, bar.open, bar.close);
    r.doc.accumulateClusterMax(bar, r.doc.clusterMax);
    r.doc.periodProfiles[period] = p.profileOf(firstBar, firstBar + kBarsPerPeriod - 1);
    p.updateMaxima();
    const PeriodProfile &pp = r.doc.periodProfiles.at(period);
    // Confirms that the added cell really became the period's low; the view and the position
    // checks below are reckoned from it.
    QVERIFY(priceEqual(pp.low, low));
    if (study) {
        // A level line a tick under the low, through the summary's letters.
        for (int i = firstBar - 4; i <= firstBar + 6; ++i)
            r.doc.bars[i].close = low - kT;
        TnBaseProp &ma = r.doc.stMovingAverage;
        // Over equal closes an average stays at their price, so a short period gives a level line
        // through the summary soon after the first changed bar.
        ma.setInt("Period1", 2);
        ma.setString("Type1", "S");
        ma.setColor("Color1", QColor(0x20, 0xd0, 0x20));
        ma.setInt("LineWidth1", 3);
        // The document keeps a flag for the study, which has to be renewed after the settings
        // change; the next line proves that it is on.
        r.doc.updateMovingAverageFlag();
        QVERIFY(r.doc.movingAverageOn);
    }
    const int rowsInView = 40;
    r.keyAxis->setRange(QCPRange(firstBar - 0.5, firstBar + 15.5));
    // The range is 40 ticks high. With lowRows 10 it starts 9.5 ticks under the low and leaves
    // room for the summary; with lowRows 1 it starts half a tick under it, so the low's row rests
    // on the plot's bottom and the summary has to move up.
    r.valueAxis->setRange(QCPRange(low - (lowRows - 0.5) * kT,
                                   low + (rowsInView - lowRows + 0.5) * kT));

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    const QString volume = QStringLiteral("v=") + hub->volumeToStr(pp.volume, &r.sym);
    const QString delta = QStringLiteral("d=") + hub->volumeToStr(pp.deltaAggr, &r.sym);
    QList<QRect> boxes;
    for (const Op &op : dev.texts())
        if (op.text == volume || op.text == delta)
            boxes << glyphBox(op);
    QCOMPARE(boxes.size(), 2);
    const QRect plot = r.plotRect();
    for (const QRect &b : std::as_const(boxes)) {
        QVERIFY2(plot.contains(b), qPrintable(QStringLiteral("summary at %1,%2 %3x%4 cut")
                                                      .arg(b.x()).arg(b.y())
                                                      .arg(b.width()).arg(b.height())));
    }
    // With room under the period, under its lowest level.
    if (lowRows > 2)
        QVERIFY(boxes.at(0).top() > r.yOf(low - kT / 2));

    // Rendered from the same state as the recording, so the boxes taken from the recorded texts
    // hold for the image as well.
    const QImage img = r.render();
    for (const QRect &b : std::as_const(boxes)) {
        const Ink ink = inkIn(img, b, r.plot->background1(), p.set().getColor("SummaryColor"));
        QVERIFY2(ink.foreign == 0,
                 qPrintable(QStringLiteral("%1 foreign pixels in %2,%3 %4x%5")
                                    .arg(ink.foreign).arg(b.x()).arg(b.y())
                                    .arg(b.width()).arg(b.height())));
        // A box of plain background has no foreign pixels either, so some ink is required.
        QVERIFY(ink.inked > 10);
    }
}

void TstChartPaintProfiles::weekdayLabelOverNumbers_data()
{
    QTest::addColumn<bool>("bars");
    QTest::newRow("profile bars over the cells") << true;
    QTest::newRow("no level bars") << false;
}

// The weekday over the last bar's numbers at the right edge: in its box only its own ink
// on the background.
void TstChartPaintProfiles::weekdayLabelOverNumbers()
{
    QFETCH(bool, bars);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = 1;
    // Friday's and Monday's sessions before Tuesday's; Monday's POC at a cell of the last bar.
    r.doc.tf2 = 86460;
    r.doc.periodProfiles.resize(3);
    const QDate dates[] = {QDate(2024, 3, 1), QDate(2024, 3, 4), QDate(2024, 3, 5)};
    for (int k = 0; k < 3; ++k) {
        PeriodProfile &pp = r.doc.periodProfiles[k];
        pp.start = QDateTime(dates[k], QTime(0, 0), Qt::UTC);
        pp.pocState = 0;
    }
    const int last = r.doc.bars.size() - 1;
    const ClusterChartItem &bar = r.doc.bars.at(last);
    // A price from the middle of the last bar's cells, so that the bar has a number at Monday's
    // ray and others around it.
    const double price = bar.cells.at(bar.cells.size() / 2).price;
    r.doc.periodProfiles[1].poc = price;
    // Ten ticks apart, the two weekday labels do not meet; both days lie in the window of 5 set
    // below.
    r.doc.periodProfiles[0].poc = price - 10 * kT;
    p.set().setBool("ShowProfile", bars);
    p.set().setBool("MaxVolumeRay", true);
    p.set().setInt("MVRayAlwaysDays", 5);
    p.set().setBool("MVRayAlwaysLabel", true);
    p.set().setInt("SummaryFontSize", 14);
    r.keyAxis->setRange(QCPRange(0, last + 1));
    // Rows little higher than the numbers: the weekday reaches into the row above.
    r.valueAxis->setRange(QCPRange(price - 28 * kT, price + 28 * kT));

    RecordingDevice dev(r.item.viewport().size());
    r.record(dev);
    QRect box;
    for (const Op &op : dev.texts())
        if (op.text == QLatin1String("Mon"))
            box = glyphBox(op);
    // The box stays null when "Mon" was not drawn.
    QVERIFY(!box.isNull());
    // Without the label a number would be written there.
    p.set().setBool("MVRayAlwaysLabel", false);
    RecordingDevice unlabelled(r.item.viewport().size());
    r.record(unlabelled);
    bool numberThere = false;
    // Proves that the label's place is contested: with the label off, at least one recorded text
    // reaches into its box. Otherwise a clean box would prove nothing.
    for (const Op &op : unlabelled.texts())
        numberThere = numberThere || glyphBox(op).intersects(box);
    QVERIFY(numberThere);
    // Switched on again, as the image checked next has to contain the label.
    p.set().setBool("MVRayAlwaysLabel", true);

    const Ink ink = inkIn(r.render(), box, r.plot->background1(),
                          p.set().getColor("MaxVolumeRayColor"));
    QCOMPARE(ink.foreign, 0);
    QVERIFY(ink.inked > 10);
}

void TstChartPaintProfiles::histogramGuards_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("drawn") << QString();
    QTest::newRow("switched off") << "off";
    QTest::newRow("one profile") << "one";
    QTest::newRow("no second time frame") << "tf2";
    QTest::newRow("no period volume") << "max";
}

void TstChartPaintProfiles::histogramGuards()
{
    QFETCH(QString, change);
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    // With the other parts of the profile painter off, what paint() returns comes from the
    // histogram, so an empty list shows that the guard held.
    p.set().setBool("ShowProfile", false);
    p.set().setBool("ShowHighLow", false);
    p.set().setBool("ShowSummary", false);
    p.set().setBool("ShowTPO", false);
    p.set().setBool("ShowTPO2", false);
    p.set().setBool("VolHist", change != "off");
    if (change == "one")
        r.doc.periodProfiles.resize(1);
    else if (change == "tf2")
        r.doc.tf2 = 0;
    else if (change == "max")
        r.doc.profileMax[1] = 0;
    QCOMPARE(p.paint().isEmpty(), !change.isEmpty());
}

void TstChartPaintProfiles::histogramColumns()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("ShowProfile", false);
    p.set().setBool("VolHist", true);
    p.set().setInt("VolHistSize", 25);
    // Period 3 is the largest, period 4 has no volume.
    r.doc.periodProfiles[3].volume = 10 * r.doc.periodProfiles.at(3).volume;
    r.doc.periodProfiles[4].volume = 0;
    // Takes up the volumes edited above; period 3 becomes the scale and reaches the full height.
    p.updateMaxima();
    const QRect clip = r.plotRect();
    const int base = clip.bottom() - 1;
    // VolHistSize is a percentage of the plot's height: 25 in a plot 400 px high allows 100 px.
    const int tallest = clip.height() * 25 / 100;
    const QList<Drawn> lines = only(p.paint(), "VolumeColor", Op::Line);
    // Three lines for each of the five columns: top, left side, right side. The period without
    // volume still gets its three, all on the base line.
    QCOMPARE(lines.size(), 15);
    for (int k = 0; k < 5; ++k) {
        const PeriodProfile &pp = r.doc.periodProfiles.at(k);
        const int left = r.xOf(pp.firstBar);
        const int right = r.xOf(pp.lastBar + 1);
        // With a tallest column of 100 px, a volume of 300 against a maximum of 1200 rises int(300
        // * 100 / 1200) = 25 px above the base.
        const int top = base - int(pp.volume * tallest / r.doc.profileMax[1]);
        QCOMPARE(lines.at(3 * k).op.line, QLineF(left, top, right, top));
        QCOMPARE(lines.at(3 * k + 1).op.line, QLineF(left, base, left, top));
        QCOMPARE(lines.at(3 * k + 2).op.line, QLineF(right, base, right, top));
        QCOMPARE(lines.at(3 * k).op.penWidth, 0.0);
        if (k == 3)
            QCOMPARE(top, base - tallest);
        if (k == 4)
            QCOMPARE(top, base);
        // The right side of a column is the left side of the next.
        if (k < 4)
            QCOMPARE(right, r.xOf(r.doc.periodProfiles.at(k + 1).firstBar));
    }

    // Columns left of the view are skipped, the walk ends at the last visible bar.
    r.keyAxis->setRange(QCPRange(13, 30));
    // Two columns are left. Period 0 ends at bar 11, left of the view; periods 1 and 2 cover bars
    // 12 to 35 and touch the range 13 to 30; period 3 starts at bar 36, beyond it.
    QCOMPARE(only(p.paint(), "VolumeColor", Op::Line).size(), 6);
}

void TstChartPaintProfiles::negativeDeltaRisesInSellColour()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    p.set().setBool("ShowProfile", false);
    p.set().setBool("VolHist", true);
    p.set().setString("VertHistType", "D");
    // The deltas become 200, -600, 200, -1200, 200: two selling columns with 6 lines and three
    // buying ones with 9.
    for (int k = 0; k < 5; ++k)
        r.doc.periodProfiles[k].deltaAggr = k % 2 ? -300 * (k + 1) : 200;
    p.updateMaxima();
    const int base = r.plotRect().bottom() - 1;
    const QList<Drawn> drawn = p.paint();
    const QList<Drawn> sell = only(drawn, "DeltaSellColor", Op::Line);
    QCOMPARE(sell.size(), 6);
    QCOMPARE(only(drawn, "DeltaBuyColor", Op::Line).size(), 9);
    // Period 3 has the largest delta, -1200.
    const int tallest = r.plotRect().height() * 20 / 100;
    QCOMPARE(sell.at(3).op.line.y1(), qreal(base - tallest));
    // Period 1, at half the largest delta, also rises above the base: the sign picks the colour,
    // and the height comes from the absolute value.
    QVERIFY(sell.at(0).op.line.y1() < base);

    // Tick delta takes its own maximum.
    r.doc.deltaType = 1;
    // profileMax[3] still holds 1200, so an empty result shows that the tick delta is scaled by
    // its own entry.
    r.doc.profileMax[2] = 0;
    QVERIFY(only(p.paint(), "DeltaSellColor", Op::Line).isEmpty());
}

void TstChartPaintProfiles::fixture()
{
    ProfileRig p(hub.get());
    PaintRig &r = p.r;
    r.doc.chartKind = 1;
    p.set().setBool("MaxVolumeRay", true);
    p.set().setBool("VolHist", true);
    // Leaves out the last period. Even periods get a ray that ends nine bars after their last bar,
    // bar 20 for period 0 and bar 44 for period 2; odd ones stay untouched and get theirs from
    // MaxVolRayAlways.
    for (int k = 0; k + 1 < r.doc.periodProfiles.size(); ++k)
        r.doc.periodProfiles[k].pocState = k % 2 ? 0 : int(r.doc.periodProfiles.at(k).lastBar + 9);
    p.set().setBool("MaxVolRayAlways", true);
    const QList<Drawn> drawn = p.paint();
    for (const char *key : {"VolumeColor", "MaxVolumeColor", "OutTPOColor"})
        QVERIFY2(!only(drawn, key, Op::Rect).isEmpty(), key);
    for (const char *key : {"TPOLineColor", "TPO2LineColor", "HighLineColor", "LowLineColor",
                            "MaxVolumeRayColor"})
        QVERIFY2(!only(drawn, key, Op::Line).isEmpty(), key);

    // When the variable is not set the string is empty and no picture is written; the checks above
    // run either way.
    const QString dir = qEnvironmentVariable("TN_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        TnBaseProp &s = p.set();
        // Discards the test palette, so it has to come after the checks that name colours by it.
        // The switches the picture needs are set again afterwards, as the reset clears them too.
        s.restoreDefault();
        s.setBool("MaxVolumeRay", true);
        s.setBool("VolHist", true);
        s.setString("DataType", "VD");
        r.settings.setBool("ClusterProfileMode", true);
        r.zoomOut();
        r.render().save(dir + "/chart_tf2_profiles_rig.png");
    }
}

// Supplies main() with the application object that fonts and images need. The class with Q_OBJECT
// is declared in a .cpp, so its moc output is included right below; without that the test would
// not link.
QTEST_MAIN(TstChartPaintProfiles)
#include "tst_chartpaintprofiles.moc"

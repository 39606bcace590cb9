// The drawing tool of a chart painter on a real plot item: drawings made, selected, moved,
// reshaped, edited and deleted with the plot's mouse signals, and painted offscreen.
#include <QSignalSpy>
#include <QTest>
#include <QLineF>
#include <QStandardPaths>

#include "chartpaintrig.h"
#include "app/tnqmltype.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/draw/drawlist.h"
#include "chart/draw/pixelpen.h"
#include "models/templatestrsave.h"
#include "records/tnuserdraws.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <functional>
#include <memory>

using rig::Op;
using rig::PaintRig;
using rig::RecordingDevice;

namespace {

// A footprint of 100 one-minute bars with drawing mode on and the symbol's own list.
struct DrawRig
{
    // Wires the tool the way a chart would have it: the document points at this rig's list, the
    // tool at its setup record. Both are members, so a rig must stay in place while it is used.
    // drawToolsOn has to be set, since with the mode off the tool ignores the mouse, as
    // mouseIgnoredWithAltOrModeOff checks.
    explicit DrawRig(TnData *hub) : r(hub), list(7)
    {
        r.generate(100, 8);
        r.setView(0, 4480);
        r.doc.drawList = &list;
        r.item.drawToolsOn = true;
        tool().drawSetup = &setup;
    }
    TnDrawTool &tool() { return r.plot->drawTool; }

    // Emits the plot item's own mouse signals instead of posting events, so a test picks the exact
    // pixel and the CePlot area. The event's button is derived from the held ones: right wins over
    // left, and a release, sent with nothing held, reports NoButton.
    void mouse(QEvent::Type type, const QPoint &p, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButton button =
                held & Qt::RightButton ? Qt::RightButton : held ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent ev(type, QPointF(p), QPointF(p), button, held, mods);
        if (type == QEvent::MouseButtonPress)
            emit r.item.sig_mousePressEvent(&ev, p, CePlot);
        else if (type == QEvent::MouseMove)
            emit r.item.sig_mouseMoveEvent(&ev, p, CePlot);
        else
            emit r.item.sig_mouseReleaseEvent(&ev, p, CePlot);
    }
    // Press at a, move to b, release, with the repaints the plot makes in between.
    void drag(const QPoint &a, const QPoint &b, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The paints are part of the gesture, not decoration: painting fills coordsCache, from
        // which rectOf and the hit tests read pixel positions. Without the last one a test would
        // look at the rectangle from before the release.
        mouse(QEvent::MouseButtonPress, a, Qt::LeftButton, mods);
        paint();
        mouse(QEvent::MouseMove, b, Qt::LeftButton, mods);
        paint();
        mouse(QEvent::MouseButtonRelease, b, Qt::NoButton, mods);
        paint();
    }
    void click(const QPoint &p)
    {
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
        paint();
    }
    // A new drawing of type from a to b; its uuid (null when none was made).
    QUuid make(int type, const QPoint &a, const QPoint &b)
    {
        // A new drawing is recognised by the list having grown, and taken from its end. The press
        // must land clear of earlier drawings: on the outline of one it selects and moves that
        // drawing, nothing is added and the result is a null uuid. The tool keeps the type
        // afterwards, so a later drag on an empty spot draws the same kind.
        const int before = int(list.list.size());
        tool().drawType = type;
        drag(a, b);
        return list.list.size() > before ? list.list.last().uuid : QUuid();
    }
    void paint(RecordingDevice *dev = nullptr)
    {
        // Without a device the painting goes to a throwaway recorder; such calls are made for
        // their side effect on the coordinate cache.
        RecordingDevice own(r.item.viewport().size());
        QPainter p(dev ? dev : &own);
        tool().paintDrawings(&p, &list, nullptr, false);
    }
    // White stands for "nothing painted here", which the grip tests rely on when they look at
    // single pixels. The plot's own background colour is not drawn into this image.
    QImage image()
    {
        QImage img(r.item.viewport().size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        tool().paintDrawings(&p, &list, nullptr, false);
        return img;
    }
    // Points into the list itself, so the result goes stale as soon as a drawing is added or
    // removed. Tests that compare with an earlier state copy the item first, as
    // horizontalAndVerticalLines does.
    const DrawItem *find(const QUuid &id) const
    {
        const int i = list.indexOf(id);
        return i < 0 ? nullptr : &list.list.at(i);
    }
    // An id that is not in the cache gives a null rectangle, not an error. Paint after a change
    // before asking.
    QRect rectOf(const QUuid &id) { return tool().coordsCache.value(id).rect; }

    PaintRig r;
    DrawList list;
    DrawItemSetup setup;
};

// A drawing kept in the list as made on a chart of kind and tf.
DrawItem stored(int type, int tf, int visType, double p1, double p2, const QDateTime &m1,
                const QDateTime &m2)
{
    // Skips the mouse and the tool's current style, so a test sets by hand whatever it depends on.
    // The time frame is in seconds: 60 matches the one-minute bars of the rigs.
    DrawItem d;
    d.uuid = QUuid::createUuid();
    d.cdate = QDate(2024, 3, 4);
    d.drawType = type;
    d.tf = tf;
    d.visType = visType;
    d.color = QColor(0x20, 0x90, 0xF0);
    d.price1 = p1;
    d.price2 = p2;
    d.moment1 = m1;
    d.moment2 = m2;
    return d;
}

QDateTime barTime(int i)
{
    // Bar 0 is at 09:30 UTC and each bar is a minute later, so bar 40 is at 10:10. A negative
    // index gives a time before the first bar: -3 is 09:27, which the tests of profiles outside
    // the bars make use of.
    return QDateTime(QDate(2024, 3, 4), QTime(9, 30), Qt::UTC).addSecs(60 * i);
}

QList<QLineF> linesIn(const RecordingDevice &dev, const QColor &c)
{
    // Compares red, green and blue without alpha, so a line drawn with a see-through pen is found
    // as well. Tests give each kind of line its own colour to be able to count them apart.
    QList<QLineF> out;
    for (const Op &op : dev.ofKind(Op::Line))
        if (op.pen.rgb() == c.rgb())
            out << op.line;
    return out;
}

// Hand-made footprint bars (cells from 4500 up, one tick apart) and profile drawings over them.
struct ProfileRig
{
    static constexpr double kBase = 4500;
    static constexpr double kT = PaintRig::kTick;

    explicit ProfileRig(TnData *hub) : r(hub), list(7)
    {
        r.doc.drawList = &list;
        r.setView(0, 4490);
    }
    TnDrawTool &tool() { return r.plot->drawTool; }
    // The middle of a row's band; the band itself reaches half a tick to both sides, which matters
    // for whether a profile takes the row in.
    static double price(int row) { return kBase + row * kT; }
    // A bar whose cell k has volumes[k] (and deltas[k]) at price(k + from).
    ClusterChartItem &bar(const QList<qint64> &volumes, const QList<qint64> &deltas = {},
                          int from = 0)
    {
        // A cell without an entry in deltas gets delta 0, so volumes alone are enough for most
        // tests. With from = 6 the first volume lands on row 6. The reference returned is meant
        // for finishing this bar before the next one is added.
        QList<rig::CellSpec> cells;
        for (int k = 0; k < volumes.size(); ++k)
            cells.append({price(k + from), volumes.at(k), k < deltas.size() ? deltas.at(k) : 0});
        return r.addBar(cells);
    }
    // A profile over bars first..last holding rows low..high whole; its settings follow
    // from set.
    DrawItem &profile(int first, int last, int low, int high,
                      const std::function<void(TnBaseProp &)> &set = {})
    {
        // Half a tick is added at both ends because a row counts when its whole band lies inside:
        // rows 0 to 2 reach from price(0) - kT / 2 to price(2) + kT / 2. The upper price goes
        // first, the order that painting brings profiles into.
        DrawItem d = stored(TnQmlType::DtProfile, 60, 0, price(high) + kT / 2,
                            price(low) - kT / 2, barTime(first), barTime(last));
        // The settings are created with their values first and changed by set afterwards; the
        // other way round createUserProfileProp would run over the test's choices. The drawing's
        // pointer takes ownership.
        auto *prop = new TnBaseProp;
        prop->createUserProfileProp();
        if (set)
            set(*prop);
        d.profProp.reset(prop);
        list.list.append(d);
        // Refers to the list's own item, so a test may go on changing the drawing before it
        // computes or paints. Adding another drawing can move the items and leave the reference
        // dangling.
        return list.list.last();
    }
    // Just enough of the cached coordinates for computeProfile: the identity and the bar indexes
    // found from the anchors' times. The pixel rectangle stays unset, so profiles can be computed
    // without a paint.
    DrawCoords coords(const DrawItem &d) const
    {
        DrawCoords e;
        e.uuid = d.uuid;
        e.drawType = d.drawType;
        e.index1 = r.doc.indexForTime(d.moment1);
        e.index2 = r.doc.indexForTime(d.moment2);
        return e;
    }
    UserProfileData &compute(const DrawItem &d) { return tool().computeProfile(d, coords(d)); }
    void paint(RecordingDevice &dev)
    {
        QPainter p(&dev);
        tool().paintDrawings(&p, &list, nullptr, false);
    }
    // Filled rectangles of the profile rows, top to bottom.
    QList<Op> rows(const RecordingDevice &dev) const
    {
        // A filled rectangle is a profile row, one without a valid brush is the outline. Both are
        // recorded as rectangles, so the brush is what separates them.
        QList<Op> out;
        for (const Op &op : dev.ofKind(Op::Rect))
            if (op.brush.isValid())
                out << op;
        return out;
    }

    PaintRig r;
    DrawList list;
};

} // namespace

// Each slot builds a rig of its own, so drawings and tool state do not pass from one test to the
// next. What does pass on is hub with its stores of defaults and templates; a slot that writes to
// them puts back what later ones depend on.
class TstDrawTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void createsBySize_data();
    void createsBySize();
    void gripSizeFollowsZoom();
    void horizontalAndVerticalLines();
    void hitTest_data();
    void hitTest();
    void mouseIgnoredWithAltOrModeOff();
    void squeezedByGripIsDeleted();
    void editsOfTextAndProfile();
    void textDialog();
    void textPendingEndsWithItsDialog_data();
    void textPendingEndsWithItsDialog();
    void fiboDefaults();
    void fiboTemplateBadText_data();
    void fiboTemplateBadText();
    void lessTfVisibility();
    void deleteAllAndDuplicate();
    void textOutsideNotPainted();
    void crosshairBreaksAroundTexts_data();
    void crosshairBreaksAroundTexts();
    void hLineRayBackIntoView();
    void gripColours();
    void fiboLevels();
    void fiboLabelsInsideThePlot_data();
    void fiboLabelsInsideThePlot();
    void transparency();
    void profileNormalised();
    void rayOfVerticalSegment();
    void settingsJson();
    void profileValueArea_data();
    void profileValueArea();
    void profilePocTie_data();
    void profilePocTie();
    void profileBandEdge_data();
    void profileBandEdge();
    void profileOutsideBarsIsEmpty();
    void profileOutsideBarsShowsItsOutline_data();
    void profileOutsideBarsShowsItsOutline();
    void profileHiddenLevels_data();
    void profileHiddenLevels();
    void profileRowKinds_data();
    void profileRowKinds();
    void profileRay_data();
    void profileRay();
    void profileVwapAndRunningLine_data();
    void profileVwapAndRunningLine();
    void profileDialogResult();
    void shortcutsPaintSamePixels_data();
    void shortcutsPaintSamePixels();
    void pixelPenSetsEnginePixels_data();
    void pixelPenSetsEnginePixels();
    void pixelPenStaysOff_data();
    void pixelPenStaysOff();
    void pixelWritesPaintSamePixels_data();
    void pixelWritesPaintSamePixels();
    void fillBlendsAsEngine_data();
    void fillBlendsAsEngine();
    void manyDrawingsPaintSamePixels_data();
    void manyDrawingsPaintSamePixels();

private:
    std::unique_ptr<TnData> hub;
};

void TstDrawTool::initTestCase()
{
    // Test mode comes before the hub is made, so that standard paths looked up while it is created
    // already point to the test location and not to the user's files.
    QStandardPaths::setTestModeEnabled(true);
    hub = std::make_unique<TnData>(nullptr, nullptr, false);
}

void TstDrawTool::createsBySize_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("made");
    // The numbers follow QRect, whose width from two corners is right - left + 1. From 400 to 406
    // that is 7, above the minimum of 6, and from 400 to 405 it is 6 and too small. Leftwards to
    // 393 it is -6, to 392 it is -7, hence the eighth pixel. One side is enough: the 8 px rows are
    // 2 px high.
    QTest::newRow("6 px right makes a line") << 0 << QPoint(6, 0) << true;
    QTest::newRow("5 px right makes nothing") << 0 << QPoint(5, 0) << false;
    QTest::newRow("5 px both ways makes nothing") << 0 << QPoint(5, 5) << false;
    QTest::newRow("pure vertical line drag") << 0 << QPoint(0, 6) << true;
    // Leftwards the span counts one pixel less: 7 px is not enough, 8 px is.
    QTest::newRow("7 px left makes nothing") << 5 << QPoint(-7, 2) << false;
    QTest::newRow("8 px left makes a rectangle") << 5 << QPoint(-8, 2) << true;
    QTest::newRow("click makes nothing") << 5 << QPoint(0, 0) << false;
}

void TstDrawTool::createsBySize()
{
    QFETCH(int, type);
    QFETCH(QPoint, offset);
    QFETCH(bool, made);
    DrawRig d(hub.get());
    // The offsets in the rows are chosen for these two sizes, so they are checked first: a changed
    // default then fails here and not as a puzzling row.
    QCOMPARE(d.tool().handleSize, 4);
    QCOMPARE(d.tool().minDrawSize, 6);
    QSignalSpy added(&d.list, &DrawList::onChanged);
    const QPoint a(400, 300);
    const QUuid id = d.make(type, a, a + offset);
    QCOMPARE(!id.isNull(), made);
    // The states met in these tests are 0 at rest, 1 while a new drawing is pulled open, 2 while a
    // whole drawing is moved, and 3 and 4 while grip 1 or grip 2 is dragged.
    QCOMPARE(d.tool().mouseState, 0);
    if (!made) {
        QVERIFY(d.list.list.isEmpty());
        QCOMPARE(added.size(), 0);
        return;
    }
    // One announcement for the whole gesture: the drag's moves and repaints must not announce the
    // drawing again.
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().at(1).value<UpdateKind>(), UkAdded);
    QCOMPARE(d.tool().selected, id);
    const DrawItem *item = d.find(id);
    QCOMPARE(item->drawType, type);
    QCOMPARE(item->color, QColor(QStringLiteral("#FF8040")));
    QCOMPARE(item->tf, 60);
    QCOMPARE(item->chartTypeStr, 0);
    // For the drags to the left this rectangle is not normalised, with its right edge at 392 and
    // its left at 400. The cached one has to match it as it stands, so the tool must keep the
    // order in which the corners were drawn.
    QCOMPARE(d.rectOf(id), QRect(a, a + offset));
}

void TstDrawTool::gripSizeFollowsZoom()
{
    DrawRig d(hub.get());
    // The factor doubles both sizes, 4 to 8 and 6 to 12. The drags below are checked against the
    // new minimum by the same corner arithmetic: 300 to 311 is 12 wide and not enough, 300 to 312
    // is 13.
    d.r.plot->setScaleFactor(2.0, 1.0);
    d.tool().updateHandleSize();
    QCOMPARE(d.tool().handleSize, 8);
    QCOMPARE(d.tool().minDrawSize, 12);
    // An 11 px drag is now too small, 12 px is enough.
    QVERIFY(d.make(TnQmlType::DtLine, QPoint(300, 300), QPoint(311, 300)).isNull());
    QVERIFY(!d.make(TnQmlType::DtLine, QPoint(300, 300), QPoint(312, 300)).isNull());
}

void TstDrawTool::horizontalAndVerticalLines()
{
    DrawRig d(hub.get());
    const QPoint a(400, 300);
    // The drag ends 120 px lower than it began, yet both anchors get the price of the first: the
    // line takes from the second point its time alone. The item is copied because the next make
    // may move the list's storage.
    const QUuid h = d.make(TnQmlType::DtHLine, a, QPoint(560, 420));
    const DrawItem hl = *d.find(h);
    QCOMPARE(hl.price1, hl.price2);
    QCOMPARE(d.rectOf(h), QRect(a, QPoint(560, 300)));
    // Grip 2 (selected line, at its right end) dragged up and right: only its time moves.
    d.mouse(QEvent::MouseButtonPress, QPoint(560, 300), Qt::LeftButton);
    QCOMPARE(d.tool().mouseState, 4);
    d.mouse(QEvent::MouseMove, QPoint(640, 200), Qt::LeftButton);
    d.mouse(QEvent::MouseButtonRelease, QPoint(640, 200), Qt::NoButton);
    d.paint();
    QCOMPARE(d.find(h)->price2, hl.price2);
    QCOMPARE(d.find(h)->price1, hl.price1);
    QCOMPARE(d.rectOf(h), QRect(a, QPoint(640, 300)));

    // The same the other way round: both anchors keep the time of the first point although the
    // drag ended 100 px further right, and a grip then moves a price and no time. correctX1 is
    // checked next to moment1 because it holds the position within the bar, so a sideways shift
    // too small to change the bar would show there.
    const QUuid v = d.make(TnQmlType::DtVLine, QPoint(800, 200), QPoint(900, 400));
    const DrawItem vl = *d.find(v);
    QCOMPARE(vl.moment1, vl.moment2);
    QCOMPARE(d.rectOf(v), QRect(QPoint(800, 200), QPoint(800, 400)));
    d.mouse(QEvent::MouseButtonPress, QPoint(800, 200), Qt::LeftButton);
    QCOMPARE(d.tool().mouseState, 3);
    d.mouse(QEvent::MouseMove, QPoint(870, 150), Qt::LeftButton);
    d.mouse(QEvent::MouseButtonRelease, QPoint(870, 150), Qt::NoButton);
    d.paint();
    QCOMPARE(d.find(v)->moment1, vl.moment1);
    QCOMPARE(d.find(v)->correctX1, vl.correctX1);
    QCOMPARE(d.rectOf(v), QRect(QPoint(800, 150), QPoint(800, 400)));
}

void TstDrawTool::hitTest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPoint>("a");
    QTest::addColumn<QPoint>("b");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<bool>("hit");
    // The box is 200 px square and the tolerance K is the grip size of 4. The top edge at 200 is
    // therefore hit at 196 and missed at 195.
    const QPoint a(400, 200), b(600, 400);
    QTest::newRow("rectangle inside") << 5 << a << b << QPoint(500, 300) << false;
    QTest::newRow("rectangle within K of top") << 5 << a << b << QPoint(500, 196) << true;
    QTest::newRow("rectangle beyond K of top") << 5 << a << b << QPoint(500, 195) << false;
    QTest::newRow("rectangle within K of right") << 5 << a << b << QPoint(604, 300) << true;
    QTest::newRow("ellipse centre") << 6 << a << b << QPoint(500, 300) << false;
    // Inside the ellipse's box but far from its outline: with a radius of 100 around (500, 300),
    // this point is about 139 px from the centre. It fails a hit test that looks at the box alone.
    QTest::newRow("ellipse corner outside") << 6 << a << b << QPoint(402, 202) << false;
    QTest::newRow("ellipse near outline") << 6 << a << b << QPoint(500, 203) << true;
    QTest::newRow("ellipse near left outline") << 6 << a << b << QPoint(402, 300) << true;
    QTest::newRow("zero-width rectangle edge") << 5 << a << QPoint(400, 400) << QPoint(403, 300)
                                               << true;
    QTest::newRow("zero-width rectangle aside") << 5 << a << QPoint(400, 400)
                                                << QPoint(406, 300) << false;
    QTest::newRow("fibo 0 line") << 7 << a << b << QPoint(500, 203) << true;
    QTest::newRow("fibo 100 line") << 7 << a << b << QPoint(500, 398) << true;
    QTest::newRow("fibo between") << 7 << a << b << QPoint(500, 300) << false;
    // The line is y = x - 200, so this point lies 3 / 1.41, about 2 px, beside it. The next one is
    // 14 px away, and the last lies 6 px past the end on a line's extension, which does not count.
    QTest::newRow("line near") << 0 << a << b << QPoint(503, 300) << true;
    QTest::newRow("line far") << 0 << a << b << QPoint(510, 290) << false;
    QTest::newRow("line beyond end") << 0 << a << b << QPoint(606, 400) << false;
}

void TstDrawTool::hitTest()
{
    QFETCH(int, type);
    QFETCH(QPoint, a);
    QFETCH(QPoint, b);
    QFETCH(QPoint, probe);
    QFETCH(bool, hit);
    DrawRig d(hub.get());
    const QUuid id = d.make(type, a, b);
    QVERIFY(!id.isNull());
    // A new drawing is selected and would show grips, and a press on a grip starts reshaping.
    // Dropping the selection leaves the outline as the one thing to hit; the paint then refreshes
    // the cache for drawingAt.
    d.tool().selected = QUuid();
    d.paint();
    QCOMPARE(d.tool().drawingAt(probe), hit ? id : QUuid());
    // A press there selects it, or starts a new drawing.
    d.mouse(QEvent::MouseButtonPress, probe, Qt::LeftButton);
    // The press must agree with drawingAt: a hit gives state 2 and the selection, a miss state 1
    // with nothing selected.
    QCOMPARE(d.tool().mouseState, hit ? 2 : 1);
    QCOMPARE(d.tool().selected, hit ? id : QUuid());
}

void TstDrawTool::mouseIgnoredWithAltOrModeOff()
{
    DrawRig d(hub.get());
    // The top edge runs along y = 200, so the drags from (500, 200) below start right on it. That
    // makes them gestures that would move the rectangle if the tool listened.
    const QUuid id = d.make(TnQmlType::DtRect, QPoint(400, 200), QPoint(600, 400));
    const QRect before = d.rectOf(id);
    d.tool().selected = QUuid();
    // Alt held: the drag neither selects, moves nor draws.
    d.drag(QPoint(500, 200), QPoint(520, 260), Qt::AltModifier);
    QCOMPARE(d.list.list.size(), 1);
    QVERIFY(d.tool().selected.isNull());
    QCOMPARE(d.rectOf(id), before);
    // Drawing mode off: likewise.
    d.r.item.drawToolsOn = false;
    d.drag(QPoint(500, 200), QPoint(520, 260));
    // Starts on an empty spot with the rectangle still chosen as the type, so it would add a
    // second drawing if the mode were not checked on the press.
    d.drag(QPoint(100, 100), QPoint(200, 200));
    QCOMPARE(d.list.list.size(), 1);
    QVERIFY(d.tool().selected.isNull());
    QCOMPARE(d.tool().mouseState, 0);
    // Back on: a drag on the edge moves it, and the panel toggle drops the selection.
    d.r.item.drawToolsOn = true;
    d.drag(QPoint(500, 200), QPoint(520, 260));
    // From (500, 200) to (520, 260) is 20 right and 60 down, and the whole rectangle has moved by
    // just that. It also shows that the ignored gestures left no half-started state behind.
    QCOMPARE(d.rectOf(id), before.translated(20, 60));
    QCOMPARE(d.tool().selected, id);
    emit d.r.plot->sig_ViewDrawToolChanged();
    QVERIFY(d.tool().selected.isNull());
}

void TstDrawTool::squeezedByGripIsDeleted()
{
    DrawRig d(hub.get());
    const QUuid id = d.make(TnQmlType::DtRect, QPoint(400, 200), QPoint(600, 400));
    QCOMPARE(d.tool().selected, id);
    // Moving the whole rectangle onto itself never deletes it.
    d.drag(QPoint(500, 200), QPoint(500, 200));
    QVERIFY(d.find(id));
    // Grip 2 dragged onto grip 1.
    QSignalSpy changes(&d.list, &DrawList::onChanged);
    // This leaves a rectangle from (400, 200) to (402, 203), 3 px by 4 px and under the minimum of
    // 6 both ways.
    d.drag(QPoint(600, 400), QPoint(402, 203));
    QVERIFY(!d.find(id));
    QVERIFY(d.tool().selected.isNull());
    // The last signal is looked at, not the count, since the drag may announce changes before the
    // deletion. It has to carry the deleted drawing, whose uuid is no longer in the list.
    QCOMPARE(changes.last().at(1).value<UpdateKind>(), UkDeleted);
    QCOMPARE(changes.last().at(0).value<DrawItem>().uuid, id);
}

void TstDrawTool::editsOfTextAndProfile()
{
    DrawRig d(hub.get());
    const QUuid text = d.make(TnQmlType::DtText, QPoint(300, 300), QPoint(320, 320));
    QVERIFY(!text.isNull());
    const DrawItem t0 = *d.find(text);
    // The pen goes to the tool but not to the selected text, whereas the colour below reaches
    // both. A text has no use for the pen, so its stored values must stay as they were.
    d.tool().setPen(3, int(Qt::DashLine));
    QCOMPARE(d.tool().penWidth, 3);
    QCOMPARE(d.tool().penStyle, int(Qt::DashLine));
    QCOMPARE(d.find(text)->penWidth, t0.penWidth);
    QCOMPARE(d.find(text)->penStyle, t0.penStyle);
    d.tool().setDrawColor(QColor(Qt::green));
    QCOMPARE(d.find(text)->color, QColor(Qt::green));

    const QUuid prof = d.make(TnQmlType::DtProfile, QPoint(500, 200), QPoint(700, 400));
    QVERIFY(d.find(prof)->profProp);
    const QColor profColor = d.find(prof)->color;
    // For a selected profile the colour stops at the tool: a profile keeps its colours in its own
    // settings, and the drawing's colour field stays as it was.
    d.tool().setDrawColor(QColor(Qt::red));
    QCOMPARE(d.tool().drawColor, QColor(Qt::red));
    QCOMPARE(d.find(prof)->color, profColor);
    d.tool().setPen(5, int(Qt::DotLine));
    // 3 is the tool's width from the earlier setPen, taken over when the profile was made. The new
    // 5 reaches the tool and not the drawing.
    QCOMPARE(d.find(prof)->penWidth, 3);
    QVERIFY(d.tool().changed);
}

void TstDrawTool::textDialog()
{
    DrawRig d(hub.get());
    QSignalSpy dialogs(&d.tool(), &TnDrawTool::dialogRequested);
    const QUuid first = d.make(TnQmlType::DtText, QPoint(300, 300), QPoint(320, 320));
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("DtText"));
    QVERIFY(d.tool().textPending);
    // The dialog's record and the list differ on purpose: the record starts with an empty text for
    // the user to fill, the drawing shows the placeholder "text" meanwhile. An empty record on
    // closing is how the tool knows that nothing was entered.
    QCOMPARE(d.setup.draw().uuid, first);
    QVERIFY(d.setup.draw().text.isEmpty());
    QCOMPARE(d.find(first)->text, QStringLiteral("text"));
    // Closed without a text: the drawing goes.
    d.tool().setupDraw(false);
    QVERIFY(!d.find(first));

    const QUuid second = d.make(TnQmlType::DtText, QPoint(300, 300), QPoint(320, 320));
    DrawItem edited = d.setup.draw();
    // The double backslash makes this a backslash followed by the letter n, two characters as
    // typed in the dialog, not a line break. The list keeps them as they are, and painting turns
    // them into two lines, checked below as two separate texts.
    edited.text = QStringLiteral("Break\\nout");
    edited.fontSize = 24;
    edited.color = QColor(Qt::cyan);
    d.setup.setDrawQuiet(edited);
    d.tool().setupDraw(false);
    QCOMPARE(d.find(second)->text, QStringLiteral("Break\\nout"));
    // Applying a new text's dialog hands its size and colour to the tool, so the next text starts
    // with them.
    QCOMPARE(d.tool().fontSize, 24);
    QCOMPARE(d.tool().drawColor, QColor(Qt::cyan));
    QVERIFY(!d.tool().textPending);
    RecordingDevice dev(d.r.item.viewport().size());
    d.paint(&dev);
    QStringList painted;
    for (const Op &op : dev.texts())
        painted << op.text;
    QVERIFY2(painted.contains(QStringLiteral("Break")) && painted.contains(QStringLiteral("out")),
             qPrintable(painted.join('|')));
    // The right button opens the selected drawing's dialog.
    dialogs.clear();
    // Far from the text at (300, 300): the dialog belongs to the selected drawing, not to what
    // lies under the pointer.
    d.mouse(QEvent::MouseButtonPress, QPoint(900, 700), Qt::RightButton);
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("DtText"));
}

void TstDrawTool::textPendingEndsWithItsDialog_data()
{
    QTest::addColumn<bool>("deletedFromPanel");
    QTest::newRow("closed with Esc, no text") << false;
    QTest::newRow("removed by the panel's Del") << true;
}

// A new text whose dialog ends without a text hands nothing to the tool: a later restyle
// of an older text keeps the tool's colour and size.
void TstDrawTool::textPendingEndsWithItsDialog()
{
    QFETCH(bool, deletedFromPanel);
    DrawRig d(hub.get());
    // Sets the stage: the first text is applied with a text, so the tool takes size 14 and yellow
    // from it. The end of the test checks that these two values are still there.
    const QUuid older = d.make(TnQmlType::DtText, QPoint(300, 300), QPoint(320, 320));
    DrawItem first = d.setup.draw();
    first.text = QStringLiteral("Old");
    first.fontSize = 14;
    first.color = QColor(Qt::yellow);
    d.setup.setDrawQuiet(first);
    d.tool().setupDraw(false);
    QVERIFY(!d.tool().textPending);
    QCOMPARE(d.tool().fontSize, 14);

    const QUuid fresh = d.make(TnQmlType::DtText, QPoint(500, 300), QPoint(520, 320));
    QVERIFY(!fresh.isNull());
    QVERIFY(d.tool().textPending);
    // In this row the drawing is gone before its dialog closes, so setupDraw finds nothing to
    // update or remove. It still has to end the pending state.
    if (deletedFromPanel)
        d.tool().deleteSelected();
    // The dialog closes with its text still empty.
    d.tool().setupDraw(false);
    QVERIFY(!d.find(fresh));
    QVERIFY(!d.tool().textPending);

    // Restyling the older text through its dialog leaves the tool alone.
    d.tool().selected = older;
    DrawItem restyled = *d.find(older);
    restyled.fontSize = 30;
    restyled.color = QColor(Qt::magenta);
    d.setup.setDrawQuiet(restyled);
    d.tool().setupDraw(false);
    QCOMPARE(d.find(older)->fontSize, 30);
    QCOMPARE(d.find(older)->color, QColor(Qt::magenta));
    QCOMPARE(d.tool().fontSize, 14);
    QCOMPARE(d.tool().drawColor, QColor(Qt::yellow));
}

void TstDrawTool::fiboDefaults()
{
    DrawRig d(hub.get());
    TnUserDraws *store = hub->userDraws;
    const QUuid f = d.make(TnQmlType::DtFibo, QPoint(400, 200), QPoint(600, 500));
    // A new Fibonacci drawing takes its levels from the hub's store and not from the tool, so the
    // defaults are shared by the charts that use the hub.
    QCOMPARE(d.find(f)->fiboList, store->fiboListDef);
    DrawItem p = *d.find(f);
    p.fiboList = {0, 38.2, 61.8, 100};
    p.fiboColor = QColor(Qt::yellow);
    p.mid_line = true;
    p.ray = TnQmlType::DtRayBeginLeft;
    p.fontSize = 11;
    p.penWidth = 2;
    d.setup.setDrawQuiet(p);
    // Reset first, so that the true found after setupDraw(true) comes from that call and not from
    // an earlier test.
    store->changed = false;
    d.tool().setupDraw(true);
    QVERIFY(store->changed);
    QCOMPARE(store->fiboListDef, p.fiboList);
    QCOMPARE(store->fiboColorDef, QColor(Qt::yellow));
    QVERIFY(store->fiboMidLine);
    // 1 is DtRayBeginLeft, the ray set in p above, stored as a plain number.
    QCOMPARE(store->fiboRay, 1);
    QCOMPARE(d.find(f)->scale_factor, 1.0);

    const QUuid next = d.make(TnQmlType::DtFibo, QPoint(700, 200), QPoint(900, 500));
    QCOMPARE(d.find(next)->fiboList, p.fiboList);
    QCOMPARE(d.find(next)->fiboColor, QColor(Qt::yellow));
    QCOMPARE(d.find(next)->fontSize, 11);
    QCOMPARE(d.find(next)->penWidth, 2);
    QVERIFY(d.find(next)->mid_line);
    // A rectangle right after has neither ray nor middle line.
    const QUuid rect = d.make(TnQmlType::DtRect, QPoint(1000, 200), QPoint(1100, 300));
    // The Fibonacci defaults now hold a ray and a middle line. Both fields exist on a rectangle as
    // well and mean something there, so taking them over would give it a ray nobody asked for.
    QCOMPARE(d.find(rect)->ray, 0);
    QVERIFY(!d.find(rect)->mid_line);

    // A named template keeps the style and loads it back into the dialog record.
    TemplateStrSave *templates = hub->fiboTemplate;
    d.tool().selected = next;
    d.setup.setDrawQuiet(*d.find(next));
    d.tool().fiboTemplateProc(QStringLiteral("wide"), true);
    QVERIFY(templates->indexOf(QStringLiteral("wide")) >= 0);
    DrawItem other = *d.find(next);
    // Changes the record after saving, so that getting p's levels back proves that the template
    // was read and not that nothing had happened. An unknown name afterwards leaves the record as
    // it is.
    other.fiboList = {50};
    d.setup.setDrawQuiet(other);
    d.tool().fiboTemplateProc(QStringLiteral("wide"), false);
    QCOMPARE(d.setup.draw().fiboList, p.fiboList);
    d.tool().fiboTemplateProc(QStringLiteral("none such"), false);
    QCOMPARE(d.setup.draw().fiboList, p.fiboList);
    // The hub is shared with the tests that follow, so the template, the levels, the middle line
    // and the ray are set back here.
    templates->remove(QStringLiteral("wide"));
    store->fiboListDef = {0, 23.6, 38.2, 50, 61.8, 100};
    store->fiboMidLine = false;
    store->fiboRay = 0;
}

void TstDrawTool::fiboTemplateBadText_data()
{
    QTest::addColumn<QString>("text");
    // The rows fail at different steps: text that does not parse, JSON that is not an object, no
    // text, an object of another kind, and a kind given as a string. The last two carry a pen
    // width of 9, which would replace the 3 set in the test if the template were taken in spite of
    // its kind.
    QTest::newRow("not JSON") << QStringLiteral("{\"drawType\": 7, \"fiboList\": [");
    QTest::newRow("array") << QStringLiteral("[7]");
    QTest::newRow("empty") << QString();
    QTest::newRow("a line's look") << QStringLiteral("{\"drawType\":0,\"penWidth\":9}");
    QTest::newRow("kind as text") << QStringLiteral("{\"drawType\":\"7\",\"penWidth\":9}");
}

// A damaged or foreign template leaves the dialog's record as it was, with a log line.
void TstDrawTool::fiboTemplateBadText()
{
    QFETCH(QString, text);
    DrawRig d(hub.get());
    const QUuid f = d.make(TnQmlType::DtFibo, QPoint(400, 200), QPoint(600, 500));
    DrawItem p = *d.find(f);
    p.penWidth = 3;
    p.fiboList = {38.2, 61.8};
    d.setup.setDrawQuiet(p);
    TemplateStrSave *templates = hub->fiboTemplate;
    templates->setValue(QStringLiteral("bad"), text);
    // Has to be announced before the call that logs. It works as a check too: Qt Test fails the
    // test when the expected message does not come.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("Fibonacci template .*bad.* not loaded")));
    d.tool().fiboTemplateProc(QStringLiteral("bad"), false);
    QCOMPARE(d.setup.draw().drawType, int(TnQmlType::DtFibo));
    QCOMPARE(d.setup.draw().penWidth, 3);
    QCOMPARE(d.setup.draw().fiboList, (QList<double>{38.2, 61.8}));
    QCOMPARE(d.setup.draw().uuid, f);
    templates->remove(QStringLiteral("bad"));
}

void TstDrawTool::lessTfVisibility()
{
    DrawRig d(hub.get());
    // Made on 300 s bars with the setting that shows it on shorter time frames: it is seen on the
    // 60 s chart and must be gone on the 900 s one.
    d.list.list.append(stored(TnQmlType::DtLine, 300, TnQmlType::VtLessTf, 4490, 4495,
                              barTime(10), barTime(30)));
    const QColor c = d.list.list.first().color;
    RecordingDevice on60(d.r.item.viewport().size());
    d.paint(&on60);
    QCOMPARE(linesIn(on60, c).size(), 1);
    // The switch of time frame is done by hand on the document, so the cached coordinates have to
    // be dropped by hand too. A hidden drawing is not entered again, as the empty cache at the end
    // shows, so it cannot be hit by the mouse either.
    d.tool().clearCache();
    d.r.doc.timeFrame = 900;
    RecordingDevice on900(d.r.item.viewport().size());
    d.paint(&on900);
    QCOMPARE(linesIn(on900, c).size(), 0);
    QVERIFY(d.tool().coordsCache.isEmpty());
}

void TstDrawTool::deleteAllAndDuplicate()
{
    DrawRig d(hub.get());
    // Belongs to a 300 s chart and is visible here too. deleteAll has to spare it: being shown on
    // this chart is not enough to be deleted with it.
    d.list.list.append(stored(TnQmlType::DtLine, 300, TnQmlType::VtLessTf, 4490, 4495,
                              barTime(10), barTime(30)));
    const QUuid other = d.list.list.first().uuid;
    const QUuid line = d.make(TnQmlType::DtLine, QPoint(400, 300), QPoint(600, 500));
    const QRect src = d.rectOf(line);
    const QDate cdate = d.find(line)->cdate;
    d.tool().duplicateSelected();
    QCOMPARE(d.list.list.size(), 3);
    const QUuid copy = d.list.list.last().uuid;
    QVERIFY(copy != line);
    QCOMPARE(d.tool().selected, copy);
    // The copy has no cached rectangle until it is painted. It is set 8 px right and down of its
    // source so that the two can be told apart.
    d.paint();
    QCOMPARE(d.rectOf(copy), src.translated(8, 8));
    QCOMPARE(d.find(copy)->cdate, cdate);
    // Delete one, then all of this chart's.
    d.tool().deleteSelected();
    QVERIFY(!d.find(copy));
    QCOMPARE(d.list.list.size(), 2);
    d.tool().deleteAll();
    QCOMPARE(d.list.list.size(), 1);
    QCOMPARE(d.list.list.first().uuid, other);
}

void TstDrawTool::textOutsideNotPainted()
{
    DrawRig d(hub.get());
    const QRect plot = d.r.plotRect();
    // A text has one anchor: the second price is NaN and the second time is null, and neither may
    // be used in working out its place.
    DrawItem inside = stored(TnQmlType::DtText, 60, 0, 4495, DrawItem::NaN, barTime(40), {});
    inside.text = QStringLiteral("inside");
    inside.fontSize = 14;
    DrawItem out = inside;
    out.uuid = QUuid::createUuid();
    out.text = QStringLiteral("sticks out");
    // Anchor a few pixels above the bottom edge of the plot.
    out.price1 = d.r.valueAxis->pixelToCoord(plot.bottom() - 3);
    d.list.list << inside << out;
    RecordingDevice dev(d.r.item.viewport().size());
    d.paint(&dev);
    QStringList painted;
    for (const Op &op : dev.texts())
        painted << op.text;
    QVERIFY(painted.contains(QStringLiteral("inside")));
    QVERIFY(!painted.contains(QStringLiteral("sticks out")));
    QVERIFY(!d.tool().coordsCache.value(out.uuid).visible);
}

void TstDrawTool::crosshairBreaksAroundTexts_data()
{
    // Where the crosshair crosses a text drawing anchored at bar 40 and 4495.
    QTest::addColumn<bool>("throughX");
    QTest::addColumn<bool>("throughY");
    QTest::newRow("vertical line through the text") << true << false;
    QTest::newRow("horizontal line through the text") << false << true;
    QTest::newRow("both lines through the text") << true << true;
    QTest::newRow("clear of the text") << false << false;
}

// The crosshair's lines, drawn before the drawings, leave out a text drawing's box; elsewhere
// they run from edge to edge.
void TstDrawTool::crosshairBreaksAroundTexts()
{
    QFETCH(bool, throughX);
    QFETCH(bool, throughY);
    DrawRig d(hub.get());
    DrawItem note = stored(TnQmlType::DtText, 60, 0, 4495, DrawItem::NaN, barTime(40), {});
    note.text = QStringLiteral("Weekly high");
    note.fontSize = 14;
    d.list.list << note;
    // The paint measures the text, and its box then decides where the crosshair goes. The width
    // check makes sure that there is a box worth avoiding.
    d.paint();
    const QRect box = d.rectOf(note.uuid);
    QVERIFY(box.width() > 20);
    const QColor cross(0x12, 0x34, 0x56);
    d.r.settings.setColor("CrosshairColor", cross);
    // Bar 42 lies within the text's box, bar 80 right of it.
    d.r.item.globalCrosshairIndex = throughX ? 42 : 80;
    d.r.item.globalCrosshairPrice = d.r.valueAxis->pixelToCoord(
            throughY ? box.center().y() : box.bottom() + 40);
    // Guards the set-up: the text's width depends on the font, and if bar 42 fell outside the box
    // the row would pass without the line meeting the text.
    QVERIFY((d.r.xOf(d.r.item.globalCrosshairIndex) <= box.right()) == throughX);
    RecordingDevice dev(d.r.item.viewport().size());
    d.r.record(dev);
    const QRect plot = d.r.plotRect();
    // Pixels, summed over the pieces of a broken line. A piece from 10 to 19 has length 9 and
    // covers 10 pixels, hence the one added for each.
    int vertical = 0;
    int horizontal = 0;
    for (const QLineF &l : linesIn(dev, cross)) {
        // A vertical or horizontal line has a rectangle without width or height, and that would
        // cover no pixel. One more pixel both ways makes it cover the line itself and its last
        // point.
        const QRect span = QRectF(l.p1(), l.p2()).normalized().toRect().adjusted(0, 0, 1, 1);
        QVERIFY2(!span.intersects(box),
                 qPrintable(QStringLiteral("line %1,%2-%3,%4 over the text at %5,%6 %7x%8")
                                    .arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2())
                                    .arg(box.x()).arg(box.y()).arg(box.width())
                                    .arg(box.height())));
        (l.x1() == l.x2() ? vertical : horizontal) += int(qAbs(l.length())) + 1;
    }
    // The lines' pixels: the whole plot but the text's side.
    QCOMPARE(vertical, plot.height() - 1 - (throughX ? box.height() : 0));
    // Counting pixels catches what the overlap check cannot: a line cut too widely, or missing
    // altogether, would not touch the box either. Through the text the sum must be smaller by
    // exactly the box's side.
    QCOMPARE(horizontal, plot.width() - 1 - (throughY ? box.width() : 0));
    QVERIFY(dev.texts().size() > 0);
}

void TstDrawTool::hLineRayBackIntoView()
{
    DrawRig d(hub.get());
    // The view starts at bar 60 and the anchors are at bars 10 and 20, so the three lines lie
    // wholly left of it. Only the ray to the right comes back into view; leaving out a drawing
    // because both its anchors are out of sight would lose it.
    d.r.setView(60, 4480);
    const QColor right(0x11, 0xAA, 0x11), left(0xAA, 0x11, 0x11), none(0x11, 0x11, 0xAA);
    DrawItem endRight = stored(TnQmlType::DtHLine, 60, 0, 4490, 4490, barTime(10), barTime(20));
    endRight.ray = TnQmlType::DtRayEndRight;
    endRight.color = right;
    DrawItem beginLeft = endRight;
    beginLeft.uuid = QUuid::createUuid();
    beginLeft.ray = TnQmlType::DtRayBeginLeft;
    beginLeft.color = left;
    DrawItem noRay = endRight;
    noRay.uuid = QUuid::createUuid();
    noRay.ray = TnQmlType::DtRayNone;
    noRay.color = none;
    d.list.list << endRight << beginLeft << noRay;
    RecordingDevice dev(d.r.item.viewport().size());
    d.paint(&dev);
    const QList<QLineF> rays = linesIn(dev, right);
    QCOMPARE(rays.size(), 1);
    QCOMPARE(rays.first().p2().x(), double(d.r.plotRect().right()));
    QCOMPARE(linesIn(dev, left).size(), 0);
    QCOMPARE(linesIn(dev, none).size(), 0);
}

void TstDrawTool::gripColours()
{
    DrawRig d(hub.get());
    const QUuid rect = d.make(TnQmlType::DtRect, QPoint(400, 200), QPoint(600, 400));
    // The probed points lie 2 px up and left of each corner, inside grips of size 4 centred on
    // them.
    QImage img = d.image();
    // Four grips filled light grey on a dark chart.
    for (const QPoint &p : {QPoint(398, 198), QPoint(598, 398), QPoint(398, 398), QPoint(598, 198)})
        QCOMPARE(QColor(img.pixel(p)), QColor(QStringLiteral("#C0C0C0")));
    // Light grey grips would vanish on a light grey chart, so they turn black. The choice goes by
    // the plot's background colour; the test image stays white in both cases.
    d.r.plot->setBackgroundColors(QColor(QStringLiteral("#C0C0C0")), Qt::white, Qt::gray);
    img = d.image();
    QCOMPARE(QColor(img.pixel(398, 198)), QColor(Qt::black));
    // A selected line shows two grips.
    const QUuid line = d.make(TnQmlType::DtLine, QPoint(700, 200), QPoint(900, 400));
    Q_UNUSED(rect)
    QCOMPARE(d.tool().selected, line);
    // The grips are a fixed set, and an empty height marks one that is not in use. The pixel at
    // (698, 398) is where a rectangle of the same corners would have its lower left grip, and it
    // must stay white.
    QVERIFY(d.tool().grips[2].height() <= 0);
    img = d.image();
    QCOMPARE(QColor(img.pixel(698, 198)), QColor(Qt::black));
    QCOMPARE(QColor(img.pixel(698, 398)), QColor(Qt::white));
    // No grips while the whole drawing is being moved.
    d.mouse(QEvent::MouseButtonPress, QPoint(800, 300), Qt::LeftButton);
    QCOMPARE(d.tool().mouseState, 2);
    img = d.image();
    QCOMPARE(QColor(img.pixel(697, 197)), QColor(Qt::white));
}

void TstDrawTool::fiboLevels()
{
    DrawRig d(hub.get());
    const QColor line(0x30, 0x30, 0xF0), level(0xF0, 0x30, 0x30);
    DrawItem f = stored(TnQmlType::DtFibo, 60, 0, 0, 0, barTime(20), barTime(30));
    f.color = line;
    f.fiboColor = level;
    f.fiboList = {23.6, 38.2, 50, 61.8, 78.6};
    f.ray = TnQmlType::DtRayBeginLeft;
    f.fontSize = 4;
    // Captures f by reference, so the levels and the font size changed further down apply to the
    // third call. The drawing keeps its uuid, so the cache has to be cleared for the new height to
    // be seen. The -1 makes the drawing h pixels high with both end rows counted.
    auto paintWithHeight = [&](int h, RecordingDevice &dev) {
        const int y1 = 200;
        f.price1 = d.r.valueAxis->pixelToCoord(y1);
        f.price2 = d.r.valueAxis->pixelToCoord(y1 + h - 1);
        d.list.list = {f};
        d.tool().clearCache();
        d.paint(&dev);
    };
    // Five levels between 0 and 100: they need K x 7 = 28 pixels.
    RecordingDevice low(d.r.item.viewport().size());
    paintWithHeight(27, low);
    // One pixel too low: the levels go together, and the drawing's own line is all that remains.
    // They are not thinned out one by one.
    QCOMPARE(linesIn(low, level).size(), 0);
    QCOMPARE(linesIn(low, line).size(), 1);
    RecordingDevice tall(d.r.item.viewport().size());
    paintWithHeight(28, tall);
    QCOMPARE(linesIn(tall, level).size(), 5);
    // Levels 0 and 100 add no line and no label.
    RecordingDevice labelled(d.r.item.viewport().size());
    f.fiboList = {0, 23.6, 38.2, 50, 61.8, 78.6, 100};
    f.fontSize = 12;
    paintWithHeight(300, labelled);
    QStringList painted;
    for (const Op &op : labelled.texts())
        painted << op.text;
    QVERIFY2(painted.contains(QStringLiteral("61.8%")), qPrintable(painted.join('|')));
    QVERIFY(painted.contains(QStringLiteral("50%")));
    QVERIFY(!painted.contains(QStringLiteral("0%")));
    QVERIFY(!painted.contains(QStringLiteral("100%")));
    // Seven levels are given and five are labelled, because 0 and 100 fall on the drawing's own
    // end lines.
    QCOMPARE(painted.size(), 5);
    QCOMPARE(linesIn(labelled, level).size(), 5);
}

void TstDrawTool::fiboLabelsInsideThePlot_data()
{
    QTest::addColumn<bool>("topFirst");
    QTest::addColumn<int>("below");
    // The label of an end line has no room above it when that line is at the plot's upper edge.
    // The rows put either anchor there, since the label must be kept inside whichever of the two
    // is on top; the last row has room and serves as the plain case.
    QTest::newRow("first point at the plot's top") << true << 2;
    QTest::newRow("second point at the plot's top") << false << 2;
    QTest::newRow("first point on the top row") << true << 0;
    QTest::newRow("first point well below the top") << true << 60;
}

void TstDrawTool::fiboLabelsInsideThePlot()
{
    QFETCH(bool, topFirst);
    QFETCH(int, below);
    DrawRig d(hub.get());
    DrawItem f = stored(TnQmlType::DtFibo, 60, 0, 0, 0, barTime(20), barTime(30));
    f.fiboList = {0, 50, 100};
    f.fontSize = 12;
    const QRect plot = d.r.plot->plotRect();
    const double top = d.r.valueAxis->pixelToCoord(plot.top() + below);
    const double bottom = d.r.valueAxis->pixelToCoord(plot.top() + below + 200);
    f.price1 = topFirst ? top : bottom;
    f.price2 = topFirst ? bottom : top;
    d.list.list = {f};
    d.tool().clearCache();
    // Selected: both points' prices are written at their lines.
    d.tool().selected = f.uuid;
    RecordingDevice dev(d.r.item.viewport().size());
    d.paint(&dev);
    // The price is formatted just as the chart does it, so the label of the upper line is found by
    // its text among the percentages and the other price.
    const QString topText = TnData::priceToStr(d.r.doc.instrument, top, d.r.doc.priceStep);
    int found = 0;
    for (const Op &op : dev.texts()) {
        if (op.text != topText)
            continue;
        // Counted so that a label left out altogether cannot pass: the check on its height would
        // then not run at all.
        ++found;
        // The text's cap height above its baseline lies in the plot.
        QVERIFY2(op.at.y() - 0.7 * op.fontPixelSize >= plot.top(),
                 qPrintable(QStringLiteral("baseline %1, plot top %2").arg(op.at.y()).arg(plot.top())));
    }
    QCOMPARE(found, 1);
}

void TstDrawTool::transparency()
{
    DrawRig d(hub.get());
    const QColor c(0x40, 0x80, 0xC0);
    QList<int> alphas;
    for (int transp : {0, 40, 100}) {
        DrawItem r = stored(TnQmlType::DtRect, 60, 0, 4485, 4495, barTime(10), barTime(20));
        r.color = c;
        r.transparency = transp;
        d.list.list = {r};
        RecordingDevice dev(d.r.item.viewport().size());
        d.paint(&dev);
        const QList<Op> rects = dev.ofKind(Op::Rect);
        QCOMPARE(rects.size(), 1);
        // -1 stands for a rectangle without a fill. Of the three values 40 alone gives one, with
        // alpha 255 x 60 / 100 = 153. Both ends give none: 0 means an outline by choice, and at
        // 100 there would be nothing to see.
        alphas << (rects.first().brush.isValid() ? rects.first().brush.alpha() : -1);
    }
    QCOMPARE(alphas, QList<int>({-1, 153, -1}));
}

void TstDrawTool::profileNormalised()
{
    DrawRig d(hub.get());
    // Given with the later time first and the lower price first. Painting puts both in order in
    // the list itself, and the corrections must go along with their times: 0.25 belongs to bar 10
    // and 0.75 to bar 30. Swapping the times alone would move both edges by half a bar.
    DrawItem p = stored(TnQmlType::DtProfile, 60, 0, 4485, 4495, barTime(30), barTime(10));
    p.correctX1 = 0.75;
    p.correctX2 = 0.25;
    d.list.list = {p};
    d.paint();
    const DrawItem &n = d.list.list.first();
    QCOMPARE(n.moment1, barTime(10));
    QCOMPARE(n.correctX1, 0.25);
    QCOMPARE(n.moment2, barTime(30));
    QCOMPARE(n.correctX2, 0.75);
    QCOMPARE(n.price1, 4495.0);
    QCOMPARE(n.price2, 4485.0);
    // The corners stay where they were drawn.
    const QRect r = d.tool().coordsCache.value(p.uuid).rect;
    QCOMPARE(r.left(), d.r.xOf(10.25));
    QCOMPARE(r.right(), d.r.xOf(30.75));
}

void TstDrawTool::rayOfVerticalSegment()
{
    DrawRig d(hub.get());
    const QColor up(0x10, 0xC0, 0x10), point(0xC0, 0x10, 0x10);
    // Both anchors at one time, so the slope has no finite value and the ray cannot be worked out
    // by going from x to x. Its direction comes from the order of the anchors: the first is lower,
    // so "to the right" leads upwards here.
    DrawItem v = stored(TnQmlType::DtLine, 60, 0, 4485, 4495, barTime(20), barTime(20));
    v.ray = TnQmlType::DtRayEndRight;
    v.color = up;
    // Both anchors at one point: there is no direction to extend in. The ray must shrink to a dot
    // of length 0 and not become a division by zero.
    DrawItem z = stored(TnQmlType::DtLine, 60, 0, 4490, 4490, barTime(30), barTime(30));
    z.ray = TnQmlType::DtRayBeginLeft;
    z.color = point;
    d.list.list = {v, z};
    RecordingDevice dev(d.r.item.viewport().size());
    d.paint(&dev);
    const QList<QLineF> rays = linesIn(dev, up);
    QCOMPARE(rays.size(), 1);
    // From anchor 1 (lower) up through anchor 2 to the top edge.
    QCOMPARE(rays.first().p1(), QPointF(d.r.xOf(20), d.r.yOf(4485)));
    QCOMPARE(rays.first().p2(), QPointF(d.r.xOf(20), d.r.plotRect().top()));
    const QList<QLineF> dot = linesIn(dev, point);
    QCOMPARE(dot.size(), 1);
    QCOMPARE(dot.first().length(), 0.0);
}

void TstDrawTool::settingsJson()
{
    DrawRig d(hub.get());
    d.tool().setPen(2, 3);
    d.tool().fontSize = 20;
    d.tool().setDrawColor(QColor(QStringLiteral("#112233")));
    const QByteArray json = d.tool().toJson();
    DrawRig e(hub.get());
    QVERIFY(!e.tool().changed);
    // Unreadable text is refused with false and leaves changed alone, so settings that were not
    // read are not marked as new. Settings that were read do set it.
    QVERIFY(!e.tool().fromJson("not json"));
    QVERIFY(!e.tool().changed);
    QVERIFY(e.tool().fromJson(json));
    QVERIFY(e.tool().changed);
    QCOMPARE(e.tool().penWidth, 2);
    QCOMPARE(e.tool().penStyle, 3);
    QCOMPARE(e.tool().fontSize, 20);
    QCOMPARE(e.tool().drawColor, QColor(QStringLiteral("#112233")));
    QCOMPARE(e.tool().drawType, 0);
}

// ---- User-drawn profiles ----

void TstDrawTool::profileValueArea_data()
{
    QTest::addColumn<QList<qint64>>("volumes");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("poc");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");

    // Traced: 70 % of 1000 is 700. From the POC with 300 the larger neighbour is taken each time:
    // 200 above gives 500, 150 below 650. Then 100 stands on both sides, the upper one is taken,
    // and 750 covers the share with rows 2 to 5.
    QTest::newRow("1000 at 70 %, a tie takes the row above")
            << QList<qint64>{50, 100, 150, 300, 200, 100, 100} << 70 << 3 << 2 << 5;
    // 80 % of 950 is 760. From 500 the 200 below gives 700. The next candidates are then 100 on
    // row 0 and 150 on row 5, beyond the empty rows 1 and 4; 150 wins and the edge jumps to row 5.
    QTest::newRow("empty rows are stepped over, never an edge")
            << QList<qint64>{100, 0, 200, 500, 0, 150} << 80 << 3 << 2 << 5;
    // 500 and 300 make 800 of the 900 needed, so row 2 is taken too. There is nothing below row 0,
    // and the search must not look there.
    QTest::newRow("POC at the bottom grows upwards")
            << QList<qint64>{500, 300, 200} << 90 << 0 << 0 << 2;
    QTest::newRow("POC alone covers the share")
            << QList<qint64>{100, 600, 100} << 70 << 1 << 1 << 1;
    QTest::newRow("size 0: no value area") << QList<qint64>{100, 600, 100} << 0 << 1 << -1 << -1;
}

void TstDrawTool::profileValueArea()
{
    QFETCH(QList<qint64>, volumes);
    QFETCH(int, percent);
    QFETCH(int, poc);
    QFETCH(int, low);
    QFETCH(int, high);
    ProfileRig g(hub.get());
    g.bar(volumes);
    // A bar after the profiled one, outside the profile's range.
    g.bar({1});
    const DrawItem &d = g.profile(0, 0, 0, int(volumes.size()) - 1, [percent](TnBaseProp &s) {
        s.setInt(QStringLiteral("TPOsize"), percent);
    });
    const UserProfileData &data = g.compute(d);
    QCOMPARE(data.rows.size(), volumes.size());
    QCOMPARE(data.poc, g.price(poc));
    QVERIFY(!data.dirty);
    // The result is kept under the drawing's uuid, and dirty is false once it has been computed.
    QVERIFY(g.tool().profileCache.contains(d.uuid));
    if (low < 0) {
        // No value area is told by NaN, which equals no price. Such levels have to be tested with
        // isnan, as a comparison with them is false whatever the price.
        QVERIFY(std::isnan(data.valueAreaLow) && std::isnan(data.valueAreaHigh));
        return;
    }
    QCOMPARE(data.valueAreaLow, g.price(low));
    QCOMPARE(data.valueAreaHigh, g.price(high));
}

void TstDrawTool::profilePocTie_data()
{
    QTest::addColumn<QList<QList<qint64>>>("bars");
    QTest::addColumn<int>("poc");

    // The POC is followed while volume is added, and a row that reaches the largest volume so far
    // takes it over. That gives the second of two equal cells here, and in the next row the lower
    // cell: 100 + 200 draws level with 300 last. With 250 in the third row it stays where it was.
    QTest::newRow("one bar: the later cell") << QList<QList<qint64>>{{300, 300}} << 1;
    QTest::newRow("a later bar reaches the same volume")
            << QList<QList<qint64>>{{100, 300}, {200}} << 0;
    QTest::newRow("a later bar stays below") << QList<QList<qint64>>{{100, 300}, {150}} << 1;
}

void TstDrawTool::profilePocTie()
{
    QFETCH(QList<QList<qint64>>, bars);
    QFETCH(int, poc);
    ProfileRig g(hub.get());
    for (const QList<qint64> &b : bars)
        g.bar(b);
    const DrawItem &d = g.profile(0, int(bars.size()) - 1, 0, 1);
    const UserProfileData &data = g.compute(d);
    QCOMPARE(data.poc, g.price(poc));
    QCOMPARE(data.maxRowVolume, 300);
}

void TstDrawTool::profileBandEdge_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<int>("rows");

    // A row is counted when its band, its price plus and minus half a tick, lies inside the
    // drawing. Half of it is not enough, nor is all but 0.01.
    const double t = PaintRig::kTick;
    const double p0 = ProfileRig::kBase, p2 = ProfileRig::kBase + 2 * t;
    QTest::newRow("whole bands inside") << p2 + t / 2 << p0 - t / 2 << 3;
    QTest::newRow("top row half inside") << p2 << p0 - t / 2 << 2;
    QTest::newRow("top row nearly inside") << p2 + t / 2 - 0.01 << p0 - t / 2 << 2;
    QTest::newRow("bottom row half inside") << p2 + t / 2 << p0 << 2;
    QTest::newRow("band narrower than a row") << p0 + t / 4 << p0 - t / 4 << 0;
}

void TstDrawTool::profileBandEdge()
{
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(int, rows);
    ProfileRig g(hub.get());
    g.bar({100, 200, 300});
    DrawItem &d = g.profile(0, 0, 0, 2);
    d.price1 = top;
    d.price2 = bottom;
    const UserProfileData &data = g.compute(d);
    QCOMPARE(data.rows.size(), rows);
    qint64 sum = 0;
    // The total has to come from the rows that were taken in: with the top row cut off it is 100 +
    // 200 and not the bar's 600.
    for (const ProfileRow &row : data.rows)
        sum += row.volume;
    QCOMPARE(data.totalVolume, sum);
    QCOMPARE(std::isnan(data.poc), rows == 0);
}

void TstDrawTool::profileOutsideBarsIsEmpty()
{
    ProfileRig g(hub.get());
    g.bar({100, 200});
    g.bar({100, 200});
    DrawItem &d = g.profile(0, 1, 0, 1);
    // Two bars are loaded, with indexes 0 and 1, so these starts lie before the first bar and
    // after the last. Used unchecked they would read outside the bars.
    for (qint64 i1 : {qint64(-2), qint64(-1), qint64(2)}) {
        DrawCoords e = g.coords(d);
        e.index1 = i1;
        const UserProfileData &data = g.tool().computeProfile(d, e);
        QVERIFY(data.rows.isEmpty() && data.bars.isEmpty());
        QCOMPARE(data.totalVolume, 0);
        QVERIFY(std::isnan(data.poc) && std::isnan(data.high));
        // The empty result is cached as well, like any other profile.
        QVERIFY(g.tool().profileCache.contains(d.uuid));
    }
    // A band without a traded price shows its outline alone.
    d.price1 = ProfileRig::price(40);
    d.price2 = ProfileRig::price(30);
    d.profProp->setColor(QStringLiteral("RectColor"), QColor(0x11, 0x22, 0x33));
    RecordingDevice dev(g.r.item.viewport().size());
    g.paint(dev);
    QCOMPARE(g.tool().profileCache.value(d.uuid).totalVolume, 0);
    QVERIFY(g.rows(dev).isEmpty());
    QVERIFY(dev.texts().isEmpty());
    const QList<Op> outline = dev.ofKind(Op::Rect);
    QCOMPARE(outline.size(), 1);
    QCOMPARE(outline.first().pen.rgb(), QColor(0x11, 0x22, 0x33).rgb());
}

void TstDrawTool::profileOutsideBarsShowsItsOutline_data()
{
    QTest::addColumn<int>("chartType");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    // Where the anchors land on the key axis.
    QTest::addColumn<double>("key1");
    QTest::addColumn<double>("key2");
    QTest::addColumn<int>("earlierBars");
    QTest::addColumn<qint64>("volumeAfterLoad");

    // Bars 0..3 loaded (two cells of 100 and 200 each).
    QTest::newRow("begins before the bars") << 0 << -3 << 1 << -3.0 << 1.0 << 4 << qint64(5 * 300);
    QTest::newRow("ends after the bars") << 0 << 2 << 6 << 2.0 << 6.0 << 0 << qint64(0);
    QTest::newRow("wholly before the bars") << 0 << -5 << -2 << -5.0 << -2.0 << 6
                                            << qint64(4 * 300);
    // The bars of a range chart have no fixed length in time, so an earlier anchor cannot be
    // placed by counting bars. It goes to -0.5, the left edge of bar 0.
    QTest::newRow("range chart, begins before") << int(TnQmlType::RangeVolume) << -3 << 1
                                                << -0.5 << 1.0 << 0 << qint64(0);
}

void TstDrawTool::profileOutsideBarsShowsItsOutline()
{
    QFETCH(int, chartType);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(double, key1);
    QFETCH(double, key2);
    QFETCH(int, earlierBars);
    QFETCH(qint64, volumeAfterLoad);
    ProfileRig g(hub.get());
    g.r.doc.chartType = chartType;
    for (int i = 0; i < 4; ++i)
        g.bar({100, 200});
    // Starts the view 8 bars before the first one, so that the outline left of the bars lies on
    // screen.
    g.r.setView(-8, 4490);
    DrawItem &d = g.profile(first, last, 0, 1);
    d.chartTypeStr = chartType;
    d.profProp->setColor(QStringLiteral("RectColor"), QColor(0x11, 0x22, 0x33));
    const QUuid id = d.uuid;
    RecordingDevice dev(g.r.item.viewport().size());
    g.paint(dev);
    // Works out the expected pixels from the axes and not from the tool's cache, which would
    // merely be compared with itself.
    auto px = [&g](double key) { return int(std::lround(g.r.keyAxis->coordToPixel(key))); };
    auto py = [&g](double price) { return int(std::lround(g.r.valueAxis->coordToPixel(price))); };
    const QRect expected(QPoint(px(key1), py(d.price1)), QPoint(px(key2), py(d.price2)));
    QList<QRect> outlines;
    for (const Op &op : dev.ofKind(Op::Rect))
        if (op.pen.rgb() == QColor(0x11, 0x22, 0x33).rgb() && !op.brush.isValid())
            outlines << op.rect.toRect();
    QCOMPARE(outlines, QList<QRect>{expected});
    QVERIFY(g.tool().coordsCache.value(id).visible);
    // Anchors outside the loaded bars: an empty profile, no rows.
    QVERIFY(g.rows(dev).isEmpty());
    QCOMPARE(g.tool().profileCache.value(id).totalVolume, 0);
    // Rows with 0 have no second part: they check the outline alone.
    if (earlierBars == 0)
        return;

    // A longer load puts earlier bars in front; the rebuilt bars drop the caches and the
    // profile fills in.
    for (int i = 0; i < earlierBars; ++i) {
        // A copy of the present first bar, one minute earlier. Being put in front it becomes the
        // first bar itself, so the next pass goes back another minute.
        ClusterChartItem bar = g.r.doc.bars.first();
        bar.time = bar.preciseTime = bar.time.addSecs(-60);
        g.r.doc.bars.prepend(bar);
    }
    // The indexes have grown by the number of new bars, so the view moves along and shows the same
    // times as before.
    g.r.setView(-8 + earlierBars, 4490);
    // The kept profile was computed from the old indexes and was empty. The anchors themselves are
    // times and need no change.
    g.tool().clearCache();
    RecordingDevice again(g.r.item.viewport().size());
    g.paint(again);
    QCOMPARE(g.tool().profileCache.value(id).totalVolume, volumeAfterLoad);
    QCOMPARE(g.rows(again).size(), 2);
}

void TstDrawTool::profileHiddenLevels_data()
{
    QTest::addColumn<bool>("hiddenTicks");
    QTest::addColumn<QString>("summary");

    // The first bar alone: 100 + 200 + 300 lots, delta 10 - 20 - 50, and 33 + 66 + 100 trades, as
    // the rig gives a cell a third of its volume as trades. Hidden volume has its own figure and
    // is not part of v.
    QTest::newRow("hidden ticks shown") << true << QStringLiteral("v=600 hide=40 d=-60 t=199");
    QTest::newRow("hidden ticks off") << false << QStringLiteral("v=600 d=-60 t=199");
}

void TstDrawTool::profileHiddenLevels()
{
    QFETCH(bool, hiddenTicks);
    QFETCH(QString, summary);
    ProfileRig g(hub.get());
    g.r.doc.hiddenTicks = hiddenTicks;
    ClusterChartItem &b = g.bar({100, 200, 300}, {10, -20, -50});
    HiddenLevel level;
    level.price = g.price(1);
    level.volume = 40;
    b.hiddenLevels.append(level);
    g.bar({100, 200, 300});
    // The end is moved into bar 0, 50 seconds after it opened, so the second bar does not count
    // and 600 lots remain. With the values on the rows switched off, the summary is the one text
    // painted.
    g.profile(0, 1, 0, 2, [](TnBaseProp &s) { s.setBool(QStringLiteral("ShowValue"), false); })
            .moment2 = barTime(0).addSecs(50);
    g.list.list.last().correctX2 = 0.95;
    RecordingDevice dev(g.r.item.viewport().size());
    g.paint(dev);
    const UserProfileData &data = g.tool().profileCache.value(g.list.list.last().uuid);
    QCOMPARE(data.totalVolume, 600);
    QCOMPARE(data.hiddenVolume, 40);
    // The hidden level has the price of this row, and its 40 lots must not be added to the 200.
    QCOMPARE(data.rows.at(1).volume, 200);
    const QList<Op> texts = dev.texts();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().text, summary);
}

void TstDrawTool::profileRowKinds_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<qint64>>("deltas");
    // Per row from the bottom: width of the first bar, width of the second (-1 none), and
    // whether the first is in the volume colour.
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<QList<bool>>("plain");

    // Rows (bottom to top) of 100, 400, 200 lots over a rectangle 200 px wide; the value
    // area (60 %) holds the upper two.
    QTest::newRow("V: POC and outside the value area coloured")
            << QStringLiteral("V") << QList<qint64>{50, -100, 0} << QList<int>{50, 200, 100}
            << QList<int>{-1, -1, -1} << QList<bool>{false, false, true};
    // The delta bars use the scale of the volume, so the two can be compared: 50 of 400 gives 25
    // px. In the next row they have a scale of their own, and the same 50 out of a largest delta
    // of 100 gives 100 px.
    QTest::newRow("VD: delta over volume, both by the largest volume")
            << QStringLiteral("VD") << QList<qint64>{50, -100, 0} << QList<int>{50, 200, 100}
            << QList<int>{25, 50, 0} << QList<bool>{false, false, true};
    QTest::newRow("D: by the largest delta") << QStringLiteral("D") << QList<qint64>{50, -100, 0}
                                             << QList<int>{} << QList<int>{100, 200, 0}
                                             << QList<bool>{};
    // The largest delta is 0 here and must not be divided by.
    QTest::newRow("D without any delta divides by nothing")
            << QStringLiteral("D") << QList<qint64>{0, 0, 0} << QList<int>{} << QList<int>{0, 0, 0}
            << QList<bool>{};
    // By trades: 33, 133 and 66, cut down to whole pixels. 33 x 200 / 133 is 49.6 and gives 49, 66
    // gives 99.
    QTest::newRow("T: never coloured by POC or value area")
            << QStringLiteral("T") << QList<qint64>{50, -100, 0} << QList<int>{49, 200, 99}
            << QList<int>{-1, -1, -1} << QList<bool>{true, true, true};
}

void TstDrawTool::profileRowKinds()
{
    QFETCH(QString, type);
    QFETCH(QList<qint64>, deltas);
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(QList<bool>, plain);
    ProfileRig g(hub.get());
    g.bar({100, 400, 200}, deltas);
    // Ten bars on row 10, above the band. They give the rectangle its width without adding volume
    // to the rows.
    for (int i = 0; i < 10; ++i)
        g.bar({1}, {}, 10);
    const QColor volume(0x01, 0x02, 0x84), buy(0x00, 0xF0, 0x00), sell(0xF0, 0x00, 0x00);
    DrawItem &d = g.profile(0, 10, 0, 2, [&](TnBaseProp &s) {
        s.setString(QStringLiteral("DataType"), type);
        s.setInt(QStringLiteral("TPOsize"), 60);
        s.setInt(QStringLiteral("Transparency"), 0);
        s.setColor(QStringLiteral("VolumeColor"), volume);
        s.setColor(QStringLiteral("DeltaBuyColor"), buy);
        s.setColor(QStringLiteral("DeltaSellColor"), sell);
        s.setBool(QStringLiteral("ShowValue"), false);
    });
    d.correctX2 = -0.05;   // 10 bars of 20 px less one pixel: 200 px from x1 to x2
    RecordingDevice dev(g.r.item.viewport().size());
    g.paint(dev);
    const QRect r = g.tool().coordsCache.value(d.uuid).rect;
    QCOMPARE(r.width(), 200);
    const QList<Op> rows = g.rows(dev);
    // One rectangle per row for V, D and T, two for VD. An empty first list means that there is no
    // volume bar, a -1 in second that there is no delta bar.
    const int perRow = (first.isEmpty() ? 0 : 1) + (second.first() >= 0 ? 1 : 0);
    QCOMPARE(rows.size(), 3 * perRow);
    for (int i = 0; i < 3; ++i) {
        // Rows go up from the lowest price; the list above names them from the bottom.
        int at = i * perRow;
        if (!first.isEmpty()) {
            const Op &op = rows.at(at++);
            QCOMPARE(int(op.rect.left()), r.left());
            // A bar from x to x + n covers n + 1 pixels, so one is taken off to compare with the
            // share worked out. A bar of share 0 is still painted, one pixel wide.
            QCOMPARE(int(op.rect.width()) - 1, first.at(i));
            QCOMPARE(op.brush.rgb() == volume.rgb(), plain.at(i));
            QCOMPARE(op.brush.alpha(), 255);
        }
        if (second.first() >= 0) {
            const Op &op = rows.at(at);
            QCOMPARE(int(op.rect.width()) - 1, second.at(i));
            // Delta 0 takes the buying colour; selling needs a delta below 0.
            QCOMPARE(op.brush.rgb(), (deltas.at(i) < 0 ? sell : buy).rgb());
        }
    }
}

void TstDrawTool::profileRay_data()
{
    QTest::addColumn<bool>("extend");
    QTest::addColumn<int>("touch");
    QTest::addColumn<int>("end");   // -1 no ray, -2 the right edge, else a bar

    QTest::newRow("ends at the first later bar on the POC") << false << 4 << 4;
    QTest::newRow("no later bar on the POC: none") << false << -1 << -1;
    QTest::newRow("extended: to the right edge") << true << 4 << -2;
}

void TstDrawTool::profileRay()
{
    QFETCH(bool, extend);
    QFETCH(int, touch);
    QFETCH(int, end);
    ProfileRig g(hub.get());
    g.bar({100, 400, 200});
    g.bar({100, 400, 200});
    for (int i = 2; i < 8; ++i) {
        // The bar that touches holds rows 0 and 1, and row 1 is the POC of the profile. The others
        // trade on row 6, above both the POC and the band.
        if (i == touch)
            g.bar({5, 5}, {}, 0);
        else
            g.bar({5}, {}, 6);
    }
    const QColor ray(0x12, 0x34, 0x56);
    DrawItem &d = g.profile(0, 1, 0, 2, [&](TnBaseProp &s) {
        s.setBool(QStringLiteral("MaxVolumeRay"), true);
        s.setBool(QStringLiteral("ExtendRight"), extend);
        s.setColor(QStringLiteral("MaxVolumeRayColor"), ray);
        s.setBool(QStringLiteral("ShowValue"), false);
    });
    RecordingDevice dev(g.r.item.viewport().size());
    g.paint(dev);
    const UserProfileData &data = g.tool().profileCache.value(d.uuid);
    // rayEnd is 0 when the ray has no bar to end at, which includes the extended profile. 0 cannot
    // be mistaken for a bar, as the ray ends at a bar after the profile.
    QCOMPARE(data.rayEnd, extend || touch < 0 ? 0 : touch);
    // An extended profile takes in the later bars too. Of these the touching one alone has cells
    // in the band, 5 + 5 lots on top of twice 700.
    QCOMPARE(data.totalVolume, extend ? 1400 + (touch >= 0 ? 10 : 0) : 1400);
    const QList<QLineF> lines = linesIn(dev, ray);
    if (end == -1) {
        QVERIFY(lines.isEmpty());
        return;
    }
    QCOMPARE(lines.size(), 1);
    const QRect r = g.tool().coordsCache.value(d.uuid).rect;
    QCOMPARE(lines.first().p1(), QPointF(r.left(), g.r.yOf(g.price(1))));
    QCOMPARE(lines.first().x2(), end == -2 ? double(g.r.plotRect().right()) : double(g.r.xOf(end)));
}

void TstDrawTool::profileVwapAndRunningLine_data()
{
    QTest::addColumn<int>("dev");
    QTest::addColumn<QString>("histType");
    QTest::addColumn<int>("bands");

    QTest::newRow("dev 0: no bands, cumulative volume") << 0 << QStringLiteral("V") << 0;
    QTest::newRow("dev 2: two bands, cumulative delta") << 2 << QStringLiteral("D") << 2;
}

void TstDrawTool::profileVwapAndRunningLine()
{
    QFETCH(int, dev);
    QFETCH(QString, histType);
    QFETCH(int, bands);
    ProfileRig g(hub.get());
    // Running totals after each bar: volume 700, 1200, 1700, 2200 and delta 200, -100, 50, 200.
    // The expected numbers below come from these.
    g.bar({100, 400, 200}, {50, 100, 50});
    g.bar({300, 100, 100}, {-100, -100, -100});
    g.bar({100, 100, 300}, {50, 50, 50});
    g.bar({100, 100, 300}, {50, 50, 50});
    const QColor vwap(0x21, 0x22, 0x23), band(0x31, 0x32, 0x33), volume(0x41, 0x42, 0x43);
    const QColor buy(0x00, 0xE0, 0x00), sell(0xE0, 0x00, 0x00);
    const DrawItem &d = g.profile(0, 3, 0, 2, [&](TnBaseProp &s) {
        s.setInt(QStringLiteral("VWAPDev"), dev);
        s.setString(QStringLiteral("VertHistType"), histType);
        s.setColor(QStringLiteral("VWAPColor"), vwap);
        s.setColor(QStringLiteral("VWAPDevColor"), band);
        s.setColor(QStringLiteral("VolumeColor"), volume);
        s.setColor(QStringLiteral("DeltaBuyColor"), buy);
        s.setColor(QStringLiteral("DeltaSellColor"), sell);
    });
    RecordingDevice rec(g.r.item.viewport().size());
    g.paint(rec);
    const UserProfileData &data = g.tool().profileCache.value(d.uuid);
    QCOMPARE(data.bars.size(), 4);
    QCOMPARE(data.bars.at(1).volume, 1200);
    QCOMPARE(data.bars.at(1).deltaAggr, -100);
    QCOMPARE(data.maxCumDeltaAggr, 200);
    // Running VWAP after two bars: (100 x 0 + 400 x 1 + 200 x 2 + 300 x 0 + 100 x 1 + 100 x 2)
    // ticks over 1200 lots.
    QCOMPARE(data.bars.at(1).vwap, g.price(0) + 1100.0 / 1200 * PaintRig::kTick);

    const QList<QLineF> vwapLines = linesIn(rec, vwap);
    // Four bars are joined by three segments, and each band adds three more.
    QCOMPARE(vwapLines.size(), 3);
    QCOMPARE(vwapLines.at(1).p1(), QPointF(g.r.xOf(1), g.r.yOf(data.bars.at(1).vwap)));
    QCOMPARE(linesIn(rec, band).size(), 3 * bands);
    const QRect clip = g.r.plotRect();
    const int base = clip.bottom() - 1;
    if (histType == QLatin1String("V")) {
        const QList<QLineF> line = linesIn(rec, volume);
        QCOMPARE(line.size(), 3);
        // Cumulative volume can but grow, and y runs downwards, so each segment ends higher than
        // it began.
        for (const QLineF &l : line)
            QVERIFY(l.y2() < l.y1());
        // The line has a fifth of the plot's height for itself, and its largest value, 2200,
        // reaches the top of it. The first entry stands at 700 / 2200 of that height.
        QCOMPARE(int(line.last().y2()), base - clip.height() / 5);
        QCOMPARE(int(line.first().y1()), base - int(700 * (clip.height() / 5) / 2200));
    } else {
        // +200, -100 (sell), -0... : coloured by the later entry's sign.
        QCOMPARE(linesIn(rec, sell).size(), 1);
        QCOMPARE(linesIn(rec, buy).size(), 2);
        // The selling segment runs from 200 to -100. It starts at the largest delta there is, so
        // at the full height of the strip.
        QCOMPARE(int(linesIn(rec, sell).first().y1()), base - clip.height() / 5);
    }
}

void TstDrawTool::profileDialogResult()
{
    ProfileRig g(hub.get());
    g.bar({100, 400, 200}, {50, 100, 50});
    g.bar({300, 100, 100}, {-100, -100, -100});
    DrawItem &d = g.profile(0, 1, 0, 2, [](TnBaseProp &s) {
        s.setBool(QStringLiteral("ExtendRight"), true);
        s.setString(QStringLiteral("DataType"), QStringLiteral("T"));
    });
    const QUuid id = d.uuid;
    RecordingDevice first(g.r.item.viewport().size());
    g.paint(first);
    QVERIFY(g.tool().profileCache.contains(id));

    // Without a selection the result changes nothing.
    g.tool().applyProfileProps(TnBaseProp::ApplyRes);
    QVERIFY(g.tool().profileCache.contains(id));

    TnUserDraws *store = hub->userDraws;
    QVERIFY(store);
    // The store is brought to a known state first: the checks below compare it with its defaults,
    // such as data type V.
    store->changed = false;
    store->profileDef.restoreDefault();
    g.tool().selected = id;
    QSignalSpy changed(&g.list, &DrawList::onChanged);
    QSignalSpy dialogs(&g.tool(), &TnDrawTool::dialogRequested);
    g.tool().showPropertyDialog();
    QCOMPARE(dialogs.size(), 1);
    QCOMPARE(dialogs.first().at(0).toString(), QStringLiteral("dt_profile"));

    // Applied: dropped, announced, and computed again by the next paint with the new set.
    d.profProp->setInt(QStringLiteral("TPOsize"), 50);
    g.tool().applyProfileProps(TnBaseProp::ApplyRes);
    QVERIFY(!g.tool().profileCache.contains(id));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(1).value<UpdateKind>(), UkChanged);
    // Applying to one drawing must leave the defaults for new profiles as they were.
    QVERIFY(!store->changed);
    QCOMPARE(store->profileDef.getString(QStringLiteral("DataType")), QStringLiteral("V"));

    g.tool().applyProfileProps(TnBaseProp::SetAsDefault);
    QCOMPARE(store->profileDef.getString(QStringLiteral("DataType")), QStringLiteral("T"));
    QCOMPARE(store->profileDef.getInt(QStringLiteral("TPOsize")), 50);
    // The one setting that is not taken into the defaults in spite of being on in the drawing:
    // otherwise new profiles would all run on to the right. The drawing itself keeps it.
    QVERIFY(!store->profileDef.getBool(QStringLiteral("ExtendRight")));
    QVERIFY(d.profProp->getBool(QStringLiteral("ExtendRight")));
    QVERIFY(store->changed);
    g.tool().selected = QUuid();
    RecordingDevice again(g.r.item.viewport().size());
    g.paint(again);
    QVERIFY(g.tool().profileCache.contains(id));
    // A third of each cell's volume, rounded down, over the two bars.
    QCOMPARE(g.tool().profileCache.value(id).totalTrades, 33 + 133 + 66 + 100 + 33 + 33);
    store->profileDef.restoreDefault();
    store->changed = false;
}

void TstDrawTool::shortcutsPaintSamePixels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ray");
    QTest::addColumn<int>("penStyle");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sameTime"); // both anchors at one bar: vertical
    QTest::addColumn<bool>("samePrice"); // both anchors at one price: horizontal
    QTest::addColumn<bool>("selected");

    // The rows cover lines for which a quicker way of painting may be chosen, and beside them
    // cases that look alike but need the painter: a see-through colour, dashes, a wide pen, a
    // slope. The result has to be the same in all of them.
    QTest::newRow("horizontal line") << int(TnQmlType::DtHLine) << 0 << 1 << 1 << 255 << QString()
                                     << false << true << false;
    QTest::newRow("horizontal line, ray to the left")
            << int(TnQmlType::DtHLine) << int(TnQmlType::DtRayBeginLeft) << 1 << 1 << 255
            << QString() << false << true << false;
    QTest::newRow("horizontal line, see-through colour")
            << int(TnQmlType::DtHLine) << 0 << 1 << 1 << 120 << QString() << false << true << false;
    QTest::newRow("horizontal line, dashed") << int(TnQmlType::DtHLine) << 0 << 2 << 1 << 255
                                             << QString() << false << true << false;
    QTest::newRow("horizontal line, wide pen") << int(TnQmlType::DtHLine) << 0 << 1 << 3 << 255
                                               << QString() << false << true << false;
    QTest::newRow("vertical line") << int(TnQmlType::DtVLine) << 0 << 1 << 1 << 255 << QString()
                                   << true << false << false;
    QTest::newRow("vertical segment, ray upwards")
            << int(TnQmlType::DtLine) << int(TnQmlType::DtRayEndRight) << 1 << 1 << 255
            << QString() << true << false << false;
    QTest::newRow("sloped line with ray") << int(TnQmlType::DtLine) << int(TnQmlType::DtRayEndRight)
                                          << 1 << 1 << 255 << QString() << false << false << false;
    QTest::newRow("arrow") << int(TnQmlType::DtArrow) << 0 << 1 << 1 << 255 << QString() << false
                           << false << false;
    QTest::newRow("fibonacci levels") << int(TnQmlType::DtFibo) << 0 << 1 << 1 << 255 << QString()
                                      << false << false << false;
    QTest::newRow("fibonacci, selected with labels")
            << int(TnQmlType::DtFibo) << 0 << 1 << 1 << 255 << QString() << false << false << true;
    QTest::newRow("rectangle with its middle line")
            << int(TnQmlType::DtRect) << 0 << 1 << 1 << 255 << QString() << false << false << false;
    QTest::newRow("one-line text") << int(TnQmlType::DtText) << 0 << 1 << 1 << 255
                                   << QStringLiteral("Note 17, 9.9%") << false << false << false;
    QTest::newRow("text of two lines") << int(TnQmlType::DtText) << 0 << 1 << 1 << 255
                                       << QStringLiteral("Break\\nout") << false << false << false;
    QTest::newRow("empty text") << int(TnQmlType::DtText) << 0 << 1 << 1 << 200 << QString()
                                << false << false << false;
}

void TstDrawTool::shortcutsPaintSamePixels()
{
    QFETCH(int, type);
    QFETCH(int, ray);
    QFETCH(int, penStyle);
    QFETCH(int, penWidth);
    QFETCH(int, alpha);
    QFETCH(QString, text);
    QFETCH(bool, sameTime);
    QFETCH(bool, samePrice);
    QFETCH(bool, selected);
    DrawRig d(hub.get());
    const double p1 = d.r.valueAxis->pixelToCoord(200);
    // The two flags fold the drawing flat in one direction by using the first anchor's price or
    // time twice, which makes the line exactly horizontal or vertical and not merely nearly so.
    const double p2 = samePrice ? p1 : d.r.valueAxis->pixelToCoord(420);
    DrawItem item = stored(type, 60, 0, p1, p2, barTime(20), barTime(sameTime ? 20 : 34));
    QColor c(0xE0, 0x70, 0x20);
    c.setAlpha(alpha);
    item.color = c;
    item.fiboColor = QColor(0x30, 0xC0, 0x60);
    item.fiboList = {0, 23.6, 38.2, 50, 61.8, 100};
    item.ray = ray;
    item.penStyle = penStyle;
    item.penWidth = penWidth;
    item.text = text;
    item.fontSize = 15;
    item.mid_line = type == TnQmlType::DtRect;
    d.list.list = {item};
    if (selected)
        d.tool().selected = item.uuid;
    auto render = [&](bool shortcuts) {
        // The same drawing on the same tool, with the flag as the one difference. The plain
        // rendering is the reference, so it has to come from the painter alone.
        d.tool().rasterShortcuts = shortcuts;
        return d.image();
    };
    const QImage plain = render(false);
    const QImage fast = render(true);
    // Painted twice more: the kept layout of a text paints the same again.
    const QImage again = render(true);
    QCOMPARE(fast, plain);
    QCOMPARE(again, plain);
    // Something was painted at all.
    QImage blank(plain.size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // Two empty images would be equal too. The check holds for the row with an empty text as well,
    // which must therefore leave a mark of some kind.
    QVERIFY(plain != blank);
}

// Shapes for the pixel pen: kind 0 a line from a to b, 1 drawRects' outline of the rectangle
// a-b, 2 drawEllipse's outline within it; 3 drawRects' outline over a see-through fill that
// the engine paints without the pen; 4 and 5 drawRects and drawEllipse of the pen and a
// see-through brush, fill and outline both written.
struct PenShape
{
    int kind;
    QPoint a;
    QPoint b;
};
// Lets a list of shapes travel through the test table, which keeps its values as QVariant.
Q_DECLARE_METATYPE(PenShape)

void TstDrawTool::pixelPenSetsEnginePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("clip"); // null for none
    QTest::addColumn<QList<PenShape>>("shapes");
    QTest::addColumn<int>("format");

    // 81 x 81 ends around one centre, without the centre itself: 6560 lines that cover each slope
    // and direction up to 40 px. The ends lie between 5 and 85 and so inside the image of 91 px.
    QList<PenShape> shortLines;
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -40; dy <= 40; ++dy)
            if (dx != 0 || dy != 0)
                shortLines.append({0, QPoint(45, 45), QPoint(45 + dx, 45 + dy)});
    QTest::newRow("short lines, every direction")
            << QSize(91, 91) << QRect() << shortLines << int(QImage::Format_ARGB32);

    // A fixed seed, so a shape that fails comes back in the next run. The rows below draw from one
    // sequence: an extra random number in between changes the shapes of those after it.
    QRandomGenerator rnd(158);
    auto point = [&rnd](const QRect &r) {
        return QPoint(r.left() + rnd.bounded(r.width()), r.top() + rnd.bounded(r.height()));
    };
    QList<PenShape> longLines;
    for (int i = 0; i < 2000; ++i)
        longLines.append({0, point(QRect(0, 0, 640, 400)), point(QRect(0, 0, 640, 400))});
    QTest::newRow("long lines")
            << QSize(640, 400) << QRect() << longLines << int(QImage::Format_ARGB32);

    // Ends on the image's edges, and lines along them.
    QList<PenShape> edgeLines;
    for (int i = 0; i < 500; ++i) {
        const QPoint a = point(QRect(0, 0, 300, 200));
        // One end on the left or right column and the other inside; the next line goes from the
        // top or bottom row inwards. That way both the first and the last pixel of a line are
        // tried on an edge.
        edgeLines.append({0, a, QPoint(rnd.bounded(2) ? 0 : 299, rnd.bounded(200))});
        edgeLines.append({0, QPoint(rnd.bounded(300), rnd.bounded(2) ? 0 : 199), a});
    }
    edgeLines.append({0, QPoint(0, 0), QPoint(299, 0)});
    edgeLines.append({0, QPoint(299, 199), QPoint(299, 0)});
    edgeLines.append({0, QPoint(0, 199), QPoint(299, 0)});
    QTest::newRow("lines to the image's edges")
            << QSize(300, 200) << QRect() << edgeLines << int(QImage::Format_ARGB32);

    // Walked by the engine through the rows and columns off the image too.
    QList<PenShape> farLines;
    for (int i = 0; i < 2000; ++i) {
        // Points from -4000 to about 4300 around an image of 300 x 200. With an odd i the second
        // end lies in the image, so that at least half of the lines can be seen.
        const QPoint a = point(QRect(-4000, -4000, 8300, 8200));
        const QPoint b = point(i % 2 ? QRect(0, 0, 300, 200) : QRect(-4000, -4000, 8300, 8200));
        farLines.append({0, a, b});
    }
    // One step over 32000 columns: where it happens depends on the whole line, so a line cut to
    // the image first and walked from there would step at another place.
    farLines.append({0, QPoint(-16000, 100), QPoint(16000, 101)});
    farLines.append({0, QPoint(150, -16000), QPoint(149, 16000)});
    // Lengths whose products no longer fit 32 bits: the last of these lines spans 4000000 both
    // ways, and that squared is 16000000000000.
    farLines.append({0, QPoint(-1000000, 50), QPoint(1000000, 130)});
    farLines.append({0, QPoint(40, -3000000), QPoint(260, 2000000)});
    farLines.append({0, QPoint(-2000000, -2000000), QPoint(2000000, 2000000)});
    QTest::newRow("lines reaching far off the image")
            << QSize(300, 200) << QRect() << farLines << int(QImage::Format_ARGB32);
    QTest::newRow("lines reaching far off the clip")
            << QSize(300, 200) << QRect(QPoint(20, 30), QPoint(259, 179)) << farLines
            << int(QImage::Format_ARGB32);

    QList<PenShape> clipped;
    // Kinds 0 to 3 in turn. The corners come in any order here, and the test puts the boxes of the
    // rectangles and ellipses right.
    for (int i = 0; i < 1000; ++i)
        clipped.append({i % 4, point(QRect(0, 0, 399, 299)), point(QRect(0, 0, 399, 299))});
    QTest::newRow("shapes crossing the clip")
            << QSize(400, 300) << QRect(QPoint(90, 70), QPoint(310, 229)) << clipped
            << int(QImage::Format_ARGB32);

    QList<PenShape> rects;
    QList<PenShape> ellipses;
    // 2304 sizes. The second corner is part of the shape, so w - 1 gives a width of w, and a size
    // of 1 by 1 is a single point.
    for (int w = 1; w <= 48; ++w)
        for (int h = 1; h <= 48; ++h) {
            rects.append({1, QPoint(3, 4), QPoint(3 + w - 1, 4 + h - 1)});
            ellipses.append({2, QPoint(3, 4), QPoint(3 + w - 1, 4 + h - 1)});
        }
    QTest::newRow("rectangles of every small size")
            << QSize(56, 56) << QRect() << rects << int(QImage::Format_ARGB32);
    QTest::newRow("ellipses of every small size")
            << QSize(56, 56) << QRect() << ellipses << int(QImage::Format_ARGB32);
    // The same boxes with another kind. The rows already added hold their own copies of the list
    // and are not changed by this.
    for (PenShape &s : rects)
        s.kind = 3;
    QTest::newRow("filled rectangles of every small size")
            << QSize(56, 56) << QRect() << rects << int(QImage::Format_ARGB32);
    for (PenShape &s : rects)
        s.kind = 4;
    // Kinds 4 and 5 blend, and the pen blends on premultiplied or opaque images. On plain ARGB32
    // its fill is refused, and the test would fail at that check.
    QTest::newRow("blended rectangles of every small size")
            << QSize(56, 56) << QRect() << rects << int(QImage::Format_ARGB32_Premultiplied);
    for (PenShape &s : ellipses)
        s.kind = 5;
    QTest::newRow("blended ellipses of every small size")
            << QSize(56, 56) << QRect() << ellipses << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("blended ellipses of every small size, opaque image")
            << QSize(56, 56) << QRect() << ellipses << int(QImage::Format_RGB32);

    // Reaching off the image on every side, across the clip and within it.
    QList<PenShape> across;
    for (int i = 0; i < 800; ++i) {
        const QPoint a = point(QRect(-150, -150, 700, 600));
        const QPoint b = point(QRect(-150, -150, 700, 600));
        // Sorted into upper left and lower right here, because the ellipses must have a proper box
        // from the start.
        across.append({i % 2 ? 5 : 2, QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                       QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y()))});
    }
    across.append({5, QPoint(-2000, -1000), QPoint(2300, 1300)});
    // Just within the 2048 px around the image up to which the test expects the pen to draw
    // ellipses itself.
    across.append({5, QPoint(-2047, 10), QPoint(100, 250)});
    QTest::newRow("ellipses reaching off the image")
            << QSize(400, 300) << QRect() << across << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("ellipses reaching off the image, clipped")
            << QSize(400, 300) << QRect(QPoint(30, 20), QPoint(369, 259)) << across
            << int(QImage::Format_ARGB32_Premultiplied);
    // Beyond that limit, at -2049. It is added after the two rows of ellipses were stored, so it
    // reaches just the rectangles.
    across.append({5, QPoint(-2049, 10), QPoint(100, 250)});
    // Across the left edge, where the engine's outline of a rectangle leaves out a corner.
    for (int l = -4; l <= 1; ++l)
        for (int t = -3; t <= 2; ++t)
            for (const QPoint &size : {QPoint(3, 4), QPoint(60, 40), QPoint(450, 20),
                                       QPoint(30, 350)})
                across.append({5, QPoint(l, t), QPoint(l, t) + size});
    // Turns the blended ellipses into outlines and the plain ones into rectangles with a fill
    // painted before. The loop further down reads these new kinds, so the two must stay in this
    // order.
    for (PenShape &s : across)
        s.kind = s.kind == 5 ? 1 : 3;
    QTest::newRow("rectangles reaching off the image")
            << QSize(400, 300) << QRect() << across << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("rectangles reaching off the image, clipped")
            << QSize(400, 300) << QRect(QPoint(30, 20), QPoint(369, 259)) << across
            << int(QImage::Format_ARGB32_Premultiplied);
    for (PenShape &s : across)
        s.kind = s.kind == 1 ? 4 : 3;
    QTest::newRow("filled rectangles reaching off the image")
            << QSize(400, 300) << QRect() << across << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("filled rectangles reaching off the image, clipped")
            << QSize(400, 300) << QRect(QPoint(30, 20), QPoint(369, 259)) << across
            << int(QImage::Format_RGB32);

    QList<PenShape> large;
    for (int i = 0; i < 600; ++i) {
        const QPoint a = point(QRect(0, 0, 500, 400));
        const QPoint b = point(QRect(0, 0, 500, 400));
        // The -1 lets the box be empty when two coordinates are equal: x 5 to 4 has width 0. The
        // test passes over such boxes.
        large.append({1 + i % 3, QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                      QPoint(qMax(a.x(), b.x()) - 1, qMax(a.y(), b.y()) - 1)});
    }
    QTest::newRow("large rectangles and ellipses")
            << QSize(500, 400) << QRect() << large << int(QImage::Format_ARGB32);
    QTest::newRow("large shapes, premultiplied image")
            << QSize(500, 400) << QRect() << large << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("large shapes, opaque image")
            << QSize(500, 400) << QRect() << large << int(QImage::Format_RGB32);
    QList<PenShape> largeFilled;
    for (int i = 0; i < 300; ++i) {
        const QPoint a = point(QRect(0, 0, 500, 400));
        const QPoint b = point(QRect(0, 0, 500, 400));
        largeFilled.append({4 + i % 2, QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())),
                            QPoint(qMax(a.x(), b.x()) - 1, qMax(a.y(), b.y()) - 1)});
    }
    QTest::newRow("large blended shapes")
            << QSize(500, 400) << QRect() << largeFilled
            << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("large blended shapes, clipped")
            << QSize(500, 400) << QRect(QPoint(60, 50), QPoint(439, 349)) << largeFilled
            << int(QImage::Format_ARGB32_Premultiplied);

    // The walk of a flat ellipse steps past its box.
    QList<PenShape> flat;
    // 60 to 300 px wide and at most 16 high. The rows after this one run the same shapes with the
    // clip well outside them and with the clip cutting through them.
    for (int w = 60; w <= 300; w += 3)
        for (int h = 1; h <= 16; ++h)
            flat.append({2, QPoint(20, 20), QPoint(20 + w - 1, 20 + h - 1)});
    QTest::newRow("flat ellipses")
            << QSize(340, 60) << QRect() << flat << int(QImage::Format_ARGB32);
    QTest::newRow("flat ellipses within the clip")
            << QSize(340, 60) << QRect(QPoint(10, 10), QPoint(329, 49)) << flat
            << int(QImage::Format_ARGB32);
    QTest::newRow("flat ellipses across the clip")
            << QSize(340, 60) << QRect(QPoint(50, 10), QPoint(199, 49)) << flat
            << int(QImage::Format_ARGB32);
}

void TstDrawTool::pixelPenSetsEnginePixels()
{
    QFETCH(QSize, size);
    QFETCH(QRect, clip);
    QFETCH(QList<PenShape>, shapes);
    QFETCH(int, format);
    const QColor colour(0x30, 0x90, 0xE0);
    const QColor fill(0xE0, 0x60, 0x20, 102);
    QImage plain;
    QImage written;
    // A background of many colours under the see-through fills.
    QImage back(size, QImage::Format(format));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            back.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x + y) * 3 % 256));
    const QRgb fillRgb = PixelPen::brushColour(QBrush(fill));
    int byPen = 0;
    for (const PenShape &s : std::as_const(shapes)) {
        const QRect box = QRect(s.a, s.b).normalized();
        if (s.kind > 0 && (box.width() < 1 || box.height() < 1))
            continue;
        // Both images start from the same background again for each shape, so an error shows at
        // the shape that caused it and is not carried on to the next.
        plain = back;
        written = back;
        const bool filled = s.kind >= 3;
        const bool ellipse = s.kind == 2 || s.kind == 5;
        {
            // The inner block ends the painter before the image is compared. Width 0 makes the pen
            // a cosmetic one of a single pixel.
            QPainter p(&plain);
            if (!clip.isNull())
                p.setClipRect(clip);
            p.setPen(QPen(colour, 0));
            if (filled)
                p.setBrush(fill);
            if (s.kind == 0)
                p.drawLine(s.a, s.b);
            else if (ellipse)
                p.drawEllipse(box);
            else
                p.drawRects(&box, 1);
        }
        bool done = false;
        {
            QPainter p(&written);
            if (!clip.isNull())
                p.setClipRect(clip);
            // For this kind the painter does the fill and the pen adds the outline on top, so the
            // outline is tested over pixels that are already blended.
            if (s.kind == 3) {
                p.setPen(Qt::NoPen);
                p.setBrush(fill);
                p.drawRects(&box, 1);
            }
            // Made after the clip has been set, so that it sees the painter's state as the shape
            // will need it.
            PixelPen pen(&p);
            QRgb rgb = 0;
            QVERIFY(PixelPen::takes(QPen(colour, 0), rgb));
            // Before the outline, which lies over the fill's edge. Here the pen has no excuse: its
            // fill must succeed for each box.
            if (s.kind == 4)
                QVERIFY(pen.fill(box, fillRgb));
            done = s.kind == 0 ? pen.line(s.a, s.b, rgb)
                   : ellipse   ? pen.ellipse(box, rgb, s.kind == 5 ? &fillRgb : nullptr)
                               : pen.rect(box, rgb);
            byPen += done || s.kind == 4 ? 1 : 0;
            // Rectangles the pen does not take, ellipses far off the image or near the
            // clip's edge are the painter's.
            const QRect reach = QRect(QPoint(), size).adjusted(-2048, -2048, 2048, 2048);
            // The reasons that count for leaving a shape to the painter. If the pen refuses
            // without one of them, done stays false and the test fails, and a refused line fails
            // in any case. Without this, a pen that did nothing would pass.
            const bool painters = ellipse ? !reach.contains(box) || !clip.isNull()
                                          : !pen.takesRect(box);
            if (!done && s.kind > 0 && painters) {
                // A rectangle's fill is in place: its outline alone.
                p.setPen(QPen(colour, 0));
                // A refused ellipse of kind 5 has not been filled yet and needs the brush; for the
                // other kinds the fill is already there, and a second one would blend twice.
                p.setBrush(s.kind == 5 ? QBrush(fill) : QBrush());
                if (ellipse)
                    p.drawEllipse(box);
                else
                    p.drawRects(&box, 1);
                done = true;
            }
        }
        const QString what = QStringLiteral("kind %1 from (%2, %3) to (%4, %5)")
                                     .arg(s.kind)
                                     .arg(s.a.x())
                                     .arg(s.a.y())
                                     .arg(s.b.x())
                                     .arg(s.b.y());
        QVERIFY2(done, qPrintable(what));
        QVERIFY2(written == plain, qPrintable(what));
    }
    // Not all left to the painter: a good part of each row is written.
    QVERIFY2(byPen * 5 > int(shapes.size()), qPrintable(QString::number(byPen)));
}

// Every brush alpha over every channel value: the fill blended as the engine blends it.
void TstDrawTool::fillBlendsAsEngine_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("format");
    // Beside plain colours there are two that are not held as 8-bit red, green and blue: one with
    // 16 bits per channel and one given by hue. Their conversion has to round as the engine's
    // does.
    const QList<QPair<const char *, QColor>> colours = {
            {"black", QColor(0, 0, 0)},
            {"white", QColor(255, 255, 255)},
            {"orange", QColor(0xE0, 0x70, 0x20)},
            {"odd channels", QColor(1, 127, 254)},
            {"16-bit channels", QColor::fromRgba64(12345, 54321, 777, 65535)},
            {"from hue", QColor::fromHsv(217, 200, 230)},
    };
    for (const auto &c : colours) {
        QTest::addRow("%s, premultiplied", c.first)
                << c.second << int(QImage::Format_ARGB32_Premultiplied);
        QTest::addRow("%s, opaque", c.first) << c.second << int(QImage::Format_RGB32);
    }
}

void TstDrawTool::fillBlendsAsEngine()
{
    QFETCH(QColor, colour);
    QFETCH(int, format);
    const bool opaque = format == QImage::Format_RGB32;
    // Row a is blended at alpha a over pixels of every value, and translucent ones.
    QImage back(256 * 2, 256, QImage::Format(format));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            auto *line = reinterpret_cast<QRgb *>(back.scanLine(y));
            // Goes through the channel values: red rises, green falls, and blue takes each value
            // once as well, since 7 has no factor in common with 256.
            line[x] = qRgb(x, 255 - x, (x * 7) % 256);
            // The right half holds translucent pixels. In a premultiplied image no channel may
            // exceed the alpha, hence the qMin: at x = 200 in row 0 the alpha is 600 % 256 = 88,
            // and red is held down to 88.
            const int a = opaque ? 255 : (x * 3 + y) % 256;
            line[256 + x] = qRgba(qMin(a, x), qMin(a, (x * 5) % 256), qMin(a, 255 - x), a);
        }
    QImage plain = back;
    QImage written = back;
    QPainter engine(&plain);
    QPainter direct(&written);
    engine.setPen(Qt::NoPen);
    PixelPen pen(&direct);
    QVERIFY(pen.blends());
    for (int a = 0; a < 256; ++a) {
        QColor c = colour;
        c.setAlpha(a);
        // Runs of many lengths, some within one step of the blend.
        for (int x = 0, w = 1; x < 512; x += w, w = w % 23 + 1) {
            const QRect r(x, a, qMin(w, 512 - x), 1);
            engine.setBrush(c);
            engine.drawRects(&r, 1);
            QVERIFY(pen.fill(r, PixelPen::brushColour(QBrush(c))));
        }
    }
    // Both painters are ended before the images are compared.
    engine.end();
    direct.end();
    QCOMPARE(written, plain);
}

// A chart's worth of drawings of every kind, in and off the view, painted with the pixel
// writes and text images and without.
void TstDrawTool::manyDrawingsPaintSamePixels_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("clipped");
    QTest::newRow("premultiplied image")
            << int(QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("premultiplied image, clipped")
            << int(QImage::Format_ARGB32_Premultiplied) << true;
    QTest::newRow("opaque image") << int(QImage::Format_RGB32) << false;
    QTest::newRow("unpremultiplied image") << int(QImage::Format_ARGB32) << true;
}

void TstDrawTool::manyDrawingsPaintSamePixels()
{
    QFETCH(int, format);
    QFETCH(bool, clipped);
    DrawRig d(hub.get());
    QRandomGenerator rnd(162);
    QList<DrawItem> items;
    for (int i = 0; i < 240; ++i) {
        // 30 drawings of each of the kinds 0 to 7, laid over each other, so a drawing is also
        // blended over what the ones before it left.
        const int type = i % 8;
        // Prices from above the view to below it, bars past its right edge.
        const double p1 = d.r.valueAxis->pixelToCoord(rnd.bounded(-200, 1250));
        const double p2 = d.r.valueAxis->pixelToCoord(rnd.bounded(-200, 1250));
        const int bar = rnd.bounded(0, 98);
        // The second bar lies 1 to 12 bars later and is held at 99, the last one loaded.
        DrawItem item = stored(type, 60, 0, p1, p2, barTime(bar),
                               barTime(qMin(99, bar + 1 + rnd.bounded(12))));
        item.color = QColor::fromHsv((i * 37) % 360, 200, 230);
        item.fiboColor = QColor(0x30, 0xC0, 0x60);
        item.fiboList = {0, 23.6, 38.2, 50, 61.8, 100};
        item.transparency = i % 3 == 0 ? 1 + rnd.bounded(99) : 0;
        item.ray = type == TnQmlType::DtLine || type == TnQmlType::DtHLine
                        || type == TnQmlType::DtRect
                ? rnd.bounded(3)
                : 0;
        item.mid_line = i % 5 == 0;
        item.fontSize = 11 + i % 9;
        item.text = i % 7 == 0 ? QStringLiteral("Two\\nlines %1").arg(i)
                               : QStringLiteral("Note %1, 9.9%").arg(i);
        items.append(item);
    }
    d.list.list = items;
    // Number 7 is a Fibonacci drawing, so its grips and price labels are painted along with the
    // rest.
    d.tool().selected = items.at(7).uuid;
    auto render = [&](bool writes) {
        d.tool().rasterShortcuts = writes;
        QImage img(d.r.item.viewport().size(), QImage::Format(format));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
        QPainter p(&img);
        if (clipped)
            p.setClipRect(d.r.plotRect());
        d.tool().paintDrawings(&p, &d.list, nullptr, false);
        return img;
    };
    const QImage plain = render(false);
    QCOMPARE(render(true), plain);
    // Again, with the texts' images and the brushes' colours kept.
    QCOMPARE(render(true), plain);
}

void TstDrawTool::pixelPenStaysOff_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("on");
    QTest::newRow("plain image painter") << QStringLiteral("plain") << true;
    QTest::newRow("clipped to a rectangle") << QStringLiteral("rect clip") << true;
    QTest::newRow("moved painter") << QStringLiteral("translated") << false;
    QTest::newRow("antialiased") << QStringLiteral("antialiased") << false;
    QTest::newRow("half opacity") << QStringLiteral("opacity") << false;
    QTest::newRow("other composition") << QStringLiteral("multiply") << false;
    QTest::newRow("clip of two rectangles") << QStringLiteral("region clip") << false;
    QTest::newRow("clip off whole pixels") << QStringLiteral("fractional clip") << false;
    // The format is the obstacle here: 16 bits per pixel cannot take the 32-bit values the pen
    // writes.
    QTest::newRow("16-bit image") << QStringLiteral("rgb16") << false;
    // Outlines written, fills left to the engine's conversions.
    QTest::newRow("unpremultiplied image") << QStringLiteral("argb32") << true;
}

void TstDrawTool::pixelPenStaysOff()
{
    QFETCH(QString, state);
    QFETCH(bool, on);
    QImage image(40, 30, state == QLatin1String("rgb16")    ? QImage::Format_RGB16
                         : state == QLatin1String("argb32") ? QImage::Format_ARGB32
                                                            : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    if (state == QLatin1String("rect clip"))
        p.setClipRect(QRect(5, 5, 20, 10));
    else if (state == QLatin1String("translated"))
        p.translate(3, 0);
    else if (state == QLatin1String("antialiased"))
        p.setRenderHint(QPainter::Antialiasing);
    else if (state == QLatin1String("opacity"))
        p.setOpacity(0.5);
    else if (state == QLatin1String("multiply"))
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
    else if (state == QLatin1String("region clip"))
        p.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(20, 20, 10, 5));
    else if (state == QLatin1String("fractional clip"))
        p.setClipRect(QRectF(2.5, 2.5, 20, 10));
    // Made last, after the painter has been set up. The states differ from the plain one in a
    // single point each, so a row that fails names the check that is missing.
    PixelPen pen(&p);
    QCOMPARE(pen.isOn(), on);
    const bool blends = on && state != QLatin1String("argb32");
    QCOMPARE(pen.blends(), blends);
    // The fill reports by its result whether it wrote: on an image it cannot blend on it returns
    // false, and the caller has to paint. The colour is given premultiplied, with blue equal to
    // the alpha of 60.
    QCOMPARE(pen.fill(QRect(1, 1, 4, 4), qRgba(0, 0, 60, 60)), blends);
    QRgb rgb = 0;
    QVERIFY(PixelPen::takes(QPen(QColor(10, 20, 30), 0), rgb));
    QCOMPARE(rgb, qRgb(10, 20, 30));
    // Pens the writes do not stand for.
    QVERIFY(!PixelPen::takes(QPen(QColor(10, 20, 30, 200), 0), rgb));
    // Like the one before and the ones after it, this pen differs from the accepted one in a
    // single property: alpha, dashes, width, cap and brush pattern in turn.
    QVERIFY(!PixelPen::takes(QPen(QColor(10, 20, 30), 0, Qt::DashLine), rgb));
    QVERIFY(!PixelPen::takes(QPen(QColor(10, 20, 30), 2), rgb));
    QVERIFY(!PixelPen::takes(QPen(QBrush(QColor(10, 20, 30)), 0, Qt::SolidLine, Qt::FlatCap), rgb));
    QVERIFY(!PixelPen::takes(QPen(QBrush(QColor(10, 20, 30), Qt::Dense4Pattern), 0), rgb));
}

void TstDrawTool::pixelWritesPaintSamePixels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("ray");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<bool>("fan"); // mid_line: a rectangle's middle line, a Fibonacci fan
    QTest::addColumn<bool>("clipped"); // a painter clipped as the plot's layer clips it
    QTest::addColumn<double>("price2"); // the second anchor's pixel row

    QTest::newRow("sloped line") << int(TnQmlType::DtLine) << 0 << 0 << false << false << 420.0;
    QTest::newRow("sloped line, ray to the left")
            << int(TnQmlType::DtLine) << int(TnQmlType::DtRayBeginLeft) << 0 << false << false
            << 260.0;
    QTest::newRow("sloped line, ray to the right, clipped")
            << int(TnQmlType::DtLine) << int(TnQmlType::DtRayEndRight) << 0 << false << true
            << 330.0;
    // The second anchor is 300 px above the image's top row, so the line leaves the image on its
    // way.
    QTest::newRow("line reaching above the image")
            << int(TnQmlType::DtLine) << 0 << 0 << false << false << -300.0;
    QTest::newRow("arrow, clipped") << int(TnQmlType::DtArrow) << 0 << 0 << false << true << 240.0;
    QTest::newRow("rectangle") << int(TnQmlType::DtRect) << 0 << 0 << false << false << 420.0;
    QTest::newRow("rectangle, see-through fill")
            << int(TnQmlType::DtRect) << 0 << 60 << false << false << 420.0;
    QTest::newRow("rectangle, see-through fill, clipped")
            << int(TnQmlType::DtRect) << int(TnQmlType::DtRayBottom) << 35 << false << true
            << 420.0;
    QTest::newRow("rectangle ray to the right, see-through fill")
            << int(TnQmlType::DtRect) << int(TnQmlType::DtRayEndRight) << 60 << true << false
            << 420.0;
    QTest::newRow("rectangle ray upwards")
            << int(TnQmlType::DtRect) << int(TnQmlType::DtRayTop) << 0 << false << false << 420.0;
    QTest::newRow("ellipse") << int(TnQmlType::DtEllipse) << 0 << 0 << false << false << 420.0;
    QTest::newRow("ellipse, see-through fill")
            << int(TnQmlType::DtEllipse) << 0 << 60 << false << false << 389.0;
    QTest::newRow("ellipse, see-through fill, clipped")
            << int(TnQmlType::DtEllipse) << 0 << 10 << false << true << 1070.0;
    QTest::newRow("ellipse reaching below the image")
            << int(TnQmlType::DtEllipse) << 0 << 60 << false << false << 1300.0;
    QTest::newRow("fibonacci fan") << int(TnQmlType::DtFibo) << 0 << 0 << true << false << 420.0;
}

// The drawing painted with the pixel writes and with the painter alone, and again after
// it moved and took another colour and fill.
void TstDrawTool::pixelWritesPaintSamePixels()
{
    QFETCH(int, type);
    QFETCH(int, ray);
    QFETCH(int, transparency);
    QFETCH(bool, fan);
    QFETCH(bool, clipped);
    QFETCH(double, price2);
    DrawRig d(hub.get());
    DrawItem item = stored(type, 60, 0, d.r.valueAxis->pixelToCoord(200),
                           d.r.valueAxis->pixelToCoord(price2), barTime(20), barTime(37));
    item.color = QColor(0xE0, 0x70, 0x20);
    item.fiboColor = QColor(0x30, 0xC0, 0x60);
    item.fiboList = {0, 23.6, 38.2, 50, 61.8, 100};
    item.ray = ray;
    item.transparency = transparency;
    item.mid_line = fan;
    d.list.list = {item};
    auto render = [&](bool writes) {
        d.tool().rasterShortcuts = writes;
        QImage img(d.r.item.viewport().size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, 90));
        QPainter p(&img);
        // A clip well inside the plot, so that the drawings cross its edges, as well as inside the
        // image.
        if (clipped)
            p.setClipRect(d.r.plotRect().adjusted(40, 30, -200, -120).translated(0, -1));
        d.tool().paintDrawings(&p, &d.list, nullptr, false);
        return img;
    };
    const QImage plain = render(false);
    QCOMPARE(render(true), plain);
    // Changed in place in the list, without the tool knowing. onDrawChanged tells it, so that the
    // kept coordinates and colours are dropped.
    DrawItem &live = d.list.list.first();
    live.price1 = d.r.valueAxis->pixelToCoord(260);
    live.moment2 = barTime(45);
    live.color = QColor(0x40, 0x50, 0xF0);
    live.transparency = transparency > 0 ? 80 : 0;
    d.tool().onDrawChanged(live, UkChanged);
    const QImage moved = render(false);
    // Without this the last comparison could pass for the wrong reason: if the tool went on using
    // what it had kept, both renderings would show the old drawing and be equal.
    QVERIFY(moved != plain);
    QCOMPARE(render(true), moved);
}

QTEST_MAIN(TstDrawTool)
#include "tst_drawtool.moc"

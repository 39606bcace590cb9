/*
 * Tests how space and drawing are organised in a plot: grid and inset layouts, margin groups, and
 * the layers that decide drawing order and visibility. A probe that logs its name when drawn makes
 * the order observable, and a box with a fixed automatic margin gives layouts something with
 * predictable numbers to place. Layout tests set an outer rectangle, run an update and then read
 * the resulting rectangles, so the update must come before the checks. Ownership matters
 * throughout: elements accepted by a layout are created with new, while stack objects appear where
 * a call refuses them or no layout takes them.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>
#include <QVector>

#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcplayer.h"
#include "qcustomplot/qcplayoutgrid.h"
#include "qcustomplot/qcplayoutinset.h"
#include "qcustomplot/qcpmargingroup.h"
#include "qcustomplot/qcustomplot.h"

#include <QPainter>

namespace {
// Records its draw calls and the clip it was given.
class Probe : public QCPLayerable
{
public:
    // An empty layer name puts the probe on the plot's current layer. The log is borrowed, so it
    // has to exist for as long as the probe may be drawn.
    Probe(QCustomPlot *plot, QStringList *log, const QString &name, const QString &layer = QString())
        : QCPLayerable(plot, layer), mLog(log), mName(name)
    {
    }
    void applyDefaultAntialiasingHint(QPainter *p) const override { disableAntialiasing(p); }
    void draw(QPainter *painter) override
    {
        mLog->append(mName);
        // The clip is read from the painter during drawing, which records what the layer had set
        // up for this object rather than what the object would report itself.
        lastClip = painter->clipBoundingRect().toRect();
    }
    QRect lastClip;

private:
    QStringList *mLog;
    QString mName;
};

// A plain element with a fixed automatic margin on every side.
class Box : public QCPLayoutElement
{
public:
    explicit Box(int autoMargin = 0) : mAuto(autoMargin) {}
    int calculateAutoMargin(QCP::MarginSide) override { return mAuto; }
    int mAuto;
};

// Marks a section without an upper limit in the tables below.
const int kUnset = QCPLayoutElement::sizeUnset;
} // namespace

class TstQCPLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void sectionSizes_data()
    {
        QTest::addColumn<QVector<int>>("maxSizes");
        QTest::addColumn<QVector<int>>("minSizes");
        QTest::addColumn<QVector<double>>("stretch");
        QTest::addColumn<int>("total");
        QTest::addColumn<QVector<int>>("expected");
        // An even split would give 150 each. The first section stops at its maximum of 100, and
        // the second takes over the unused 50.
        QTest::newRow("first hits maximum") << QVector<int>{100, kUnset} << QVector<int>{0, 0}
                                            << QVector<double>{1, 1} << 300 << QVector<int>{100, 200};
        // An even split gives 30 each, below the first minimum. That section is fixed at 50 and
        // the other gets the remaining 10.
        QTest::newRow("minimum violated") << QVector<int>{kUnset, kUnset} << QVector<int>{50, 0}
                                          << QVector<double>{1, 1} << 60 << QVector<int>{50, 10};
        // The minima add up to 120 but just 60 is available. They are then scaled down in
        // proportion, so 40 and 80 become 20 and 40 and the stretch factors play no part.
        QTest::newRow("squeezed by minima") << QVector<int>{kUnset, kUnset} << QVector<int>{40, 80}
                                            << QVector<double>{1, 1} << 60 << QVector<int>{20, 40};
        // 100 / 3 is rounded down for each section, so one pixel remains unassigned.
        QTest::newRow("thirds round down") << QVector<int>{kUnset, kUnset, kUnset}
                                           << QVector<int>{0, 0, 0} << QVector<double>{1, 1, 1} << 100
                                           << QVector<int>{33, 33, 33};
        QTest::newRow("stretch 1:3") << QVector<int>{kUnset, kUnset} << QVector<int>{0, 0}
                                     << QVector<double>{1, 3} << 200 << QVector<int>{50, 150};
        QTest::newRow("empty") << QVector<int>{} << QVector<int>{} << QVector<double>{} << 100
                               << QVector<int>{};
    }
    void sectionSizes()
    {
        QFETCH(QVector<int>, maxSizes);
        QFETCH(QVector<int>, minSizes);
        QFETCH(QVector<double>, stretch);
        QFETCH(int, total);
        QFETCH(QVector<int>, expected);
        // The grid has no cells at this point. The result comes from the four arguments alone, so
        // the calculation can be tested without elements.
        QCPLayoutGrid grid;
        QCOMPARE(grid.getSectionSizes(maxSizes, minSizes, stretch, total), expected);
    }

    void sectionSizesUnequalLists()
    {
        QCPLayoutGrid grid;
        QTest::ignoreMessage(QtDebugMsg,
                             "QVector<int> QCPLayout::getSectionSizes(QVector<int>, QVector<int>, "
                             "QVector<double>, int) const Passed vector sizes aren't equal: "
                             "QList(1, 2) QList(0) QList(1, 1)");
        // Two maxima and two stretch factors meet a single minimum. No sizes can be matched up,
        // and the result is empty.
        QVERIFY(grid.getSectionSizes({1, 2}, {0}, {1, 1}, 10).isEmpty());
    }

    void layerDrawOrderAndClip()
    {
        QCustomPlot plot;
        plot.setViewport(QRect(0, 0, 200, 100));
        QStringList log;
        auto *a = new Probe(&plot, &log, "a");
        auto *b = new Probe(&plot, &log, "b");
        // Created after a and b but placed on the bottom layer, so it has to draw first. Creation
        // order counts just within a layer.
        auto *bg = new Probe(&plot, &log, "bg", "background");
        auto *top = new Probe(&plot, &log, "top", "axes");
        QCOMPARE(a->layer()->name(), QStringLiteral("main"));
        QCOMPARE(bg->layer()->name(), QStringLiteral("background"));
        QImage img(200, 100, QImage::Format_RGB32);
        QPainter p(&img);
        plot.draw(&p);
        QCOMPARE(log, (QStringList{"bg", "a", "b", "top"}));
        // The clip that arrives is the viewport moved up by one pixel, hence the -1.
        QCOMPARE(a->lastClip, QRect(0, -1, 200, 100));

        // Prepending to the own layer draws first; re-adding at the end emits nothing.
        QSignalSpy spy(b, &QCPLayerable::layerChanged);
        QVERIFY(b->moveToLayer(b->layer(), true));
        QVERIFY(a->moveToLayer(a->layer(), false));
        QCOMPARE(spy.count(), 0);
        log.clear();
        plot.draw(&p);
        // The first entry belongs to the background probe, so the comparison starts at the second.
        QCOMPARE(log.mid(1, 2), (QStringList{"b", "a"}));

        // A hidden layer hides its children; a hidden parent hides the child until it is gone.
        plot.layer("axes")->setVisible(false);
        auto *parent = new Probe(&plot, &log, "parent");
        auto *child = new Probe(&plot, &log, "child");
        child->setParentLayerable(parent);
        parent->setVisible(false);
        // The log is emptied before drawing again, since entries from an earlier pass would make
        // the check for missing names fail.
        log.clear();
        plot.draw(&p);
        QVERIFY(!log.contains("top") && !log.contains("child"));
        // Hiding a layer does not touch the probe's own flag. Visibility through the layer is
        // decided at drawing time.
        QVERIFY(top->visible());
        // Deleting the parent must clear the link held by the child; otherwise the child would
        // stay hidden or follow a pointer to a destroyed object.
        delete parent;
        log.clear();
        plot.draw(&p);
        QVERIFY(log.contains("child"));
    }

    void layerRefusals()
    {
        QCustomPlot plot;
        QStringList log;
        Probe p(&plot, &log, "p");
        // Layer names are matched with regard to case, so "Main" does not find "main". After the
        // refusal the probe stays where it was.
        QTest::ignoreMessage(QtDebugMsg, "bool QCPLayerable::setLayer(const QString &) there is no "
                                         "layer with name \"Main\"");
        QVERIFY(!p.setLayer(QStringLiteral("Main")));
        QCOMPARE(p.layer()->name(), QStringLiteral("main"));

        QCustomPlot other;
        QTest::ignoreMessage(QtDebugMsg, "bool QCPLayerable::moveToLayer(QCPLayer *, bool) layer "
                                         "\"axes\" is not in same QCustomPlot as this layerable");
        QVERIFY(!p.moveToLayer(other.layer("axes"), false));

        QSignalSpy spy(&p, &QCPLayerable::layerChanged);
        // A null layer is a valid target. It detaches the probe and counts as a change, with null
        // as the signal's argument.
        QVERIFY(p.moveToLayer(nullptr, false));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<QCPLayer *>(), nullptr);

        // A layerable may start without a plot and receive one later. Passing null is refused and
        // leaves it unattached, so a later call with a real plot still works.
        Probe loose(nullptr, &log, "loose");
        QTest::ignoreMessage(QtDebugMsg, "void QCPLayerable::initializeParentPlot(QCustomPlot *) "
                                         "called with parentPlot zero");
        loose.initializeParentPlot(nullptr);
        QCOMPARE(loose.parentPlot(), nullptr);
        loose.initializeParentPlot(&plot);
        QCOMPARE(loose.parentPlot(), &plot);
    }

    void layerDeletionDetachesLastFirst()
    {
        QCustomPlot plot;
        plot.addLayer("extra");
        QStringList log;
        QList<Probe *> probes;
        QStringList order;
        for (const char *n : {"A", "B", "C"}) {
            auto *pr = new Probe(&plot, &log, n, "extra");
            // The name is noted when the layer becomes null. The captured pointer refers to a
            // string literal, so it stays valid after the loop has moved on.
            connect(pr, &QCPLayerable::layerChanged, this, [&order, n](QCPLayer *l) {
                if (!l)
                    order << n;
            });
            probes << pr;
        }
        // Deleting the layer directly, instead of removing it through the plot, leaves its
        // children without a layer. They are released from the end of the list, and the probes
        // themselves survive.
        delete plot.layer("extra");
        QCOMPARE(order, (QStringList{"C", "B", "A"}));
        for (Probe *pr : qAsConst(probes))
            QCOMPARE(pr->layer(), nullptr);
    }

    void gridGrowthAndIndices()
    {
        QCPLayoutGrid grid;
        QCOMPARE(grid.elementCount(), 0);
        // Adding at row 2, column 3 of an empty grid enlarges it to 3 rows and 4 columns, with a
        // stretch factor of 1 for the new ones.
        QVERIFY(grid.addElement(2, 3, new Box));
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.columnCount(), 4);
        QCOMPARE(grid.rowStretchFactors(), (QList<double>{1, 1, 1}));
        QTest::ignoreMessage(QtDebugMsg, "bool QCPLayoutGrid::addElement(int, int, QCPLayoutElement *) "
                                         "There is already an element in the specified row/column: 2 3");
        // Can live on the stack because the occupied cell makes the grid refuse it, so ownership
        // never passes.
        Box extra;
        QVERIFY(!grid.addElement(2, 3, &extra));

        QCPLayoutGrid g2;
        // With 2 rows and 3 columns the default order runs along a row: index 4 is 1 * 3 + 1, so
        // row 1, column 1. With rows first it runs down a column: index 4 is 2 * 2 + 0, so column
        // 2, row 0.
        g2.expandTo(2, 3);
        QCOMPARE(g2.rowColToIndex(0, 2), 2);
        int r, c;
        g2.indexToRowCol(4, r, c);
        QCOMPARE(QPoint(c, r), QPoint(1, 1));
        g2.setFillOrder(QCPLayoutGrid::foRowsFirst, false);
        QCOMPARE(g2.rowColToIndex(0, 2), 4);
        g2.indexToRowCol(4, r, c);
        QCOMPARE(QPoint(c, r), QPoint(2, 0));
        QTest::ignoreMessage(QtDebugMsg, "int QCPLayoutGrid::rowColToIndex(int, int) const row index "
                                         "out of bounds: 2");
        // An invalid row yields 0, the same number as the top left cell, so the return value alone
        // does not reveal the failure.
        QCOMPARE(g2.rowColToIndex(2, 0), 0);

        // A stretch factor has to be positive. The 0 in the middle is replaced by 1 while its
        // neighbours are applied as given.
        g2.setColumnStretchFactors({2, 0, 1});
        QCOMPARE(g2.columnStretchFactors(), (QList<double>{2, 1, 1}));
        g2.setWrap(-3);
        QCOMPARE(g2.wrap(), 0);
    }

    void gridWrapAndTake()
    {
        QCPLayoutGrid grid;
        // Elements added without a position fill a row up to the wrap count and then start the
        // next, so the third of four lands in row 1, column 0.
        grid.setWrap(2);
        QList<Box *> boxes;
        for (int i = 0; i < 4; ++i) {
            boxes << new Box;
            grid.addElement(boxes.last());
        }
        QCOMPARE(grid.element(1, 0), boxes.at(2));
        QCOMPARE(grid.element(1, 1), boxes.at(3));

        // Moving an element into another layout empties its old cell.
        QCPLayoutGrid other;
        other.addElement(0, 0, boxes.at(0));
        QVERIFY(!grid.hasElement(0, 0));
        QCOMPARE(boxes.at(0)->layout(), &other);

        QCPLayoutGrid single;
        Box *only = new Box;
        single.addElement(0, 0, only);
        // Taking an element empties its cell but keeps the row and column until simplify() drops
        // them. The caller now owns the box, which is why it is deleted at the end.
        QCOMPARE(single.takeAt(0), only);
        QCOMPARE(single.rowCount(), 1);
        single.simplify();
        QCOMPARE(single.rowCount(), 0);
        QCOMPARE(single.columnCount(), 0);
        QVERIFY(single.columnStretchFactors().isEmpty());
        delete only;
    }

    void gridCellsBySpacing()
    {
        QCPLayoutGrid grid;
        Box *left = new Box, *right = new Box;
        grid.addElement(0, 0, left);
        grid.addElement(0, 1, right);
        grid.setAutoMargins(QCP::msNone);
        // The default spacing of 5 lies between the columns, so (205 - 5) / 2 leaves 100 for each,
        // and the second starts at 100 + 5.
        grid.setOuterRect(QRect(0, 0, 205, 50));
        grid.update(QCPLayoutElement::upLayout);
        QCOMPARE(left->outerRect(), QRect(0, 0, 100, 50));
        QCOMPARE(right->outerRect(), QRect(105, 0, 100, 50));
    }

    void insetPlacement_data()
    {
        QTest::addColumn<QRect>("inset");
        QTest::addColumn<bool>("free");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QRectF>("fraction");
        QTest::addColumn<QSize>("minSize");
        QTest::addColumn<QRect>("expected");
        // The box is aligned to x + width = 100 and not to QRect::right(), which is 99. A
        // rectangle 20 wide whose right() is 100 starts at 81, and the same reasoning gives 41
        // vertically.
        QTest::newRow("right bottom") << QRect(0, 0, 100, 50) << false
                                      << int(Qt::AlignRight | Qt::AlignBottom) << QRectF()
                                      << QSize(20, 10) << QRect(81, 41, 20, 10);
        // No horizontal flag is given, so the box is centred: 10 + 101 / 2 - 20 / 2 = 50.5, cut to
        // 50.
        QTest::newRow("centred") << QRect(10, 0, 101, 50) << false << int(Qt::AlignTop) << QRectF()
                                 << QSize(20, 10) << QRect(50, 0, 20, 10);
        // The fractions refer to the inset area: 0.5 * 200 = 100 for the left edge and 0.25 * 200
        // = 50 for the width.
        QTest::newRow("free") << QRect(0, 0, 200, 100) << true << 0 << QRectF(0.5, 0.5, 0.25, 0.25)
                              << QSize(-1, -1) << QRect(100, 50, 50, 25);
        // The minimum size wins over the fraction, and the box grows to the right and downwards
        // from an unchanged corner.
        QTest::newRow("free below minimum") << QRect(0, 0, 200, 100) << true << 0
                                            << QRectF(0.5, 0.5, 0.25, 0.25) << QSize(60, 30)
                                            << QRect(100, 50, 60, 30);
    }
    void insetPlacement()
    {
        QFETCH(QRect, inset);
        QFETCH(bool, free);
        QFETCH(int, alignment);
        QFETCH(QRectF, fraction);
        QFETCH(QSize, minSize);
        QFETCH(QRect, expected);
        QCPLayoutInset layout;
        layout.setAutoMargins(QCP::msNone);
        Box *box = new Box;
        box->setMinimumSize(minSize);
        if (free)
            layout.addElement(box, fraction);
        else
            layout.addElement(box, Qt::Alignment(alignment));
        layout.setOuterRect(inset);
        layout.updateLayout();
        QCOMPARE(box->outerRect(), expected);
    }

    void insetInvalidIndex()
    {
        QCPLayoutInset layout;
        layout.addElement(new Box, Qt::AlignLeft);
        layout.addElement(new Box, Qt::AlignLeft);
        QTest::ignoreMessage(QtDebugMsg, "QRectF QCPLayoutInset::insetRect(int) const Invalid element "
                                         "index: 7");
        // An index that is out of range yields an empty rectangle after the message.
        QCOMPARE(layout.insetRect(7), QRectF(0, 0, 0, 0));
    }

    void marginsPhase()
    {
        QCustomPlot plot;
        QCPMarginGroup group(&plot);
        Box a(7), b(20);
        a.setAutoMargins(QCP::msLeft);
        b.setAutoMargins(QCP::msLeft | QCP::msTop);
        a.setMinimumMargins(QMargins(3, 0, 0, 0));
        a.setMargins(QMargins(1, 2, 3, 4));
        a.setMarginGroup(QCP::msLeft, &group);
        b.setMarginGroup(QCP::msLeft, &group);
        a.setMarginGroup(QCP::msLeft, &group); // again: nothing happens, nothing logged
        QCOMPARE(group.elements(QCP::msLeft).size(), 2);
        a.update(QCPLayoutElement::upMargins);
        // The group applies the largest left margin among its members, so a gets 20 from b and not
        // its own 7 or the minimum of 3. Top, right and bottom are not automatic for a and keep
        // the values set by hand.
        QCOMPARE(a.margins(), QMargins(20, 2, 3, 4));

        Box none(9);
        none.setAutoMargins(QCP::msNone);
        none.setMargins(QMargins(1, 1, 1, 1));
        // With automatic margins off, the margin phase changes nothing, even though the box would
        // report 9.
        none.update(QCPLayoutElement::upMargins);
        QCOMPARE(none.margins(), QMargins(1, 1, 1, 1));

        // A null group detaches the box on all sides at once. group.clear() works from the other
        // end and resets the link held by b.
        a.setMarginGroup(QCP::msAll, nullptr);
        QCOMPARE(group.elements(QCP::msLeft).size(), 1);
        group.clear();
        QCOMPARE(b.marginGroup(QCP::msLeft), nullptr);
        QVERIFY(group.isEmpty());
    }

    void elementDestructionEmptiesCell()
    {
        QCPLayoutGrid grid;
        Box *box = new Box;
        grid.addElement(0, 0, box);
        // The box is deleted behind the grid's back. Its destructor has to report to the layout,
        // or the cell would keep a dangling pointer.
        delete box;
        QVERIFY(!grid.hasElement(0, 0));
    }
};

QTEST_MAIN(TstQCPLayout)
#include "tst_qcplayout.moc"

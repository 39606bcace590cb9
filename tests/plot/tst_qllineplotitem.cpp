/*
 * Sends synthetic mouse, wheel and key events to a plot shown in a real Quick view, then checks
 * axis ranges, emitted signals and rendered pixels. `init()` runs before each test function and
 * each table row: it loads the QML scene, finds the plot in it and pins the layout, and
 * `cleanup()` deletes the view again. The literal pixel positions in the tests depend on that
 * layout, as do the starting ranges of 0 to 100 on the bottom axis and 0 to 50 on the right axis.
 * Events go to the window, so they pass through Quick's normal delivery before they reach the
 * plot.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "qcustomplot/qcaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "qmlerrorguard.h"

#include <QQuickView>

namespace {
// Inner rect of the plot area in every test: left 50, top 10, right 339, bottom 259.
void fixLayout(QlLinePlotItem *plot)
{
    QCPAxisRect *rect = plot->axisRect(0);
    // Automatic margins would be computed from tick labels and fonts, which differ between
    // machines, so they are turned off before the fixed ones are set.
    rect->setAutoMargins(QCP::msNone);
    rect->setMinimumMargins(QMargins());
    // The inner rect starts at x 50 and is 290 wide, since 50 + 290 + 60 = 400. `QRect::right()`
    // is left + width - 1, hence 339 and not 340; likewise 10 + 250 - 1 = 259 for the bottom.
    rect->setMargins(QMargins(50, 10, 60, 40));
    plot->rightAxis->setVisible(true);
    plot->bottomAxis->setRange(QCPRange(0, 100));
    plot->rightAxis->setRange(QCPRange(0, 50));
    // Applies the margins now, so that pixel and coordinate conversions are right before the first
    // event, without waiting for a replot.
    plot->updateLayout();
}

QString dataFile(const char *name)
{
    // The environment variable wins when it is set; otherwise the path compiled in through
    // `SRCDIR_FALLBACK` is used.
    const QString root = qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR", QStringLiteral(SRCDIR_FALLBACK));
    return root + QStringLiteral("/tests/data/") + QLatin1String(name);
}

void sendWheel(QWindow *window, const QPoint &pos, int delta, Qt::MouseButtons buttons = Qt::NoButton)
{
    // The pixel delta is left null and only the vertical angle delta is filled, as for a plain
    // mouse wheel, where one notch is 120. `buttons` states what is held during the turn, because
    // the event carries its own button state.
    QWheelEvent ev(QPointF(pos), QPointF(window->mapToGlobal(pos)), QPoint(), QPoint(0, delta), buttons,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    // `sendEvent` delivers synchronously, so callers can check the result on the next line.
    QGuiApplication::sendEvent(window, &ev);
}

bool near(double a, double b)
{
    // Relative to `b` when |b| is above 1, absolute otherwise, which lets a range end be compared
    // with 0.
    return qAbs(a - b) <= 1e-9 * qMax(1.0, qAbs(b));
}
} // namespace

class TstQlLinePlotItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QmlErrorGuard::install();
        QStandardPaths::setTestModeEnabled(true);
        // The type has to be known to the QML engine before `init()` loads a scene that uses it.
        QlLinePlotItem::registerQmlType();
    }

    void init()
    {
        // A new view for each run keeps ranges, flags and button rects set by one test from
        // reaching the next.
        view = new QQuickView;
        view->setSource(QUrl::fromLocalFile(dataFile("qlline_plot.qml")));
        // A failed check here makes Qt Test skip the test function, so the tests need no null
        // checks of `plot`. The first QML error is shown as the reason.
        QVERIFY2(view->status() == QQuickView::Ready, qPrintable(view->errors().value(0).toString()));
        plot = view->rootObject()->findChild<QlLinePlotItem *>(QStringLiteral("plot"));
        QVERIFY(plot);
        view->show();
        // Until the window is exposed nothing is rendered, and focus and grabbed pixels would
        // depend on timing.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        fixLayout(plot);
    }
    void cleanup()
    {
        // The plot belongs to the view's object tree and goes with it; the next `init()` sets
        // `plot` anew.
        delete view;
        view = nullptr;
    }

    void viewportByRenderScale()
    {
        QlLinePlotItem item;
        item.setSize(QSizeF(400, 300));
        QCOMPARE(item.viewport(), QRect(0, 0, 400, 300));
        item.setRenderScale(2);
        QCOMPARE(item.viewport(), QRect(0, 0, 800, 600));
        QCOMPARE(item.toPlotPos(QPoint(10, 20)), QPoint(20, 40));
        // An item without width has no usable plot size, so the last viewport is kept and does not
        // collapse to zero.
        item.setWidth(0);
        QCOMPARE(item.viewport(), QRect(0, 0, 800, 600));

        // Events at item (10.5, 20.4) arrive at plot pixels (22, 40).
        plot->setRenderScale(2);
        QSignalSpy press(plot, &QlLinePlotItem::sig_mousePressEvent);
        // The position is rounded to a whole item pixel first and scaled afterwards: (10.5, 20.4)
        // becomes (11, 20), then (22, 40). Scaling first would give (21, 40.8) and so another
        // pixel.
        QMouseEvent ev(QEvent::MouseButtonPress, QPointF(10.5, 20.4), QPointF(10.5, 20.4),
                       QPointF(10.5, 20.4), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QGuiApplication::sendEvent(view, &ev);
        QCOMPARE(press.count(), 1);
        QCOMPARE(press.at(0).at(1).toPoint(), QPoint(22, 40));
    }

    void rendersLayers()
    {
        plot->axisRect(0)->setBackground(QBrush(QColor(0, 128, 0)));
        plot->setBackground(QBrush(QColor(250, 250, 250)));
        plot->replot();
        // The replot reaches the screen only with a later frame, so the grab is repeated until the
        // axis rect shows its colour. Once it does, one image serves for the remaining pixels.
        QTRY_VERIFY(view->grabWindow().pixelColor(200, 100) == QColor(0, 128, 0));
        const QImage shot = view->grabWindow();
        // (5, 5) lies in the margin, outside the axis rect, and so shows the background of the
        // whole plot.
        QCOMPARE(shot.pixelColor(5, 5), QColor(250, 250, 250));
        QCOMPARE(shot.pixelColor(120, 259), QColor(Qt::black)); // bottom axis line
        // The right axis line is drawn one pixel beyond the inner rect, whereas the bottom line
        // falls on its last row, 259.
        QCOMPARE(shot.pixelColor(339 + 1, 100), QColor(Qt::black)); // right axis line
    }

    void elementAt_data()
    {
        QTest::addColumn<bool>("leftVisible");
        QTest::addColumn<bool>("rightVisible");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("expected");
        // The border pixels belong to the axes: x = 50 and x = 339 count as axis while that axis
        // is visible, and fall to the plot when it is hidden. The bottom axis keeps its area even
        // when hidden.
        QTest::newRow("left edge, left shown") << true << true << QPoint(50, 100) << int(CeLeftAxis);
        QTest::newRow("left edge, left hidden") << false << true << QPoint(50, 100) << int(CePlot);
        QTest::newRow("inside") << true << true << QPoint(51, 258) << int(CePlot);
        QTest::newRow("bottom row") << true << true << QPoint(100, 259) << int(CeBottomAxis);
        QTest::newRow("bottom row, bottom hidden still counts") << true << true << QPoint(100, 280)
                                                                << int(CeBottomAxis);
        // In the corners a side axis wins over the bottom axis.
        QTest::newRow("corner goes to left") << true << true << QPoint(10, 280) << int(CeLeftAxis);
        QTest::newRow("right edge") << true << true << QPoint(339, 100) << int(CeRightAxis);
        QTest::newRow("right edge, right hidden") << true << false << QPoint(339, 100) << int(CePlot);
        QTest::newRow("right beats bottom") << true << true << QPoint(350, 290) << int(CeRightAxis);
        QTest::newRow("negative unclaimed") << false << false << QPoint(-3, 100) << int(CeNone);
        QTest::newRow("above") << true << true << QPoint(100, -1) << int(CeNone);
    }
    void elementAt()
    {
        QFETCH(bool, leftVisible);
        QFETCH(bool, rightVisible);
        QFETCH(QPoint, pos);
        QFETCH(int, expected);
        plot->leftAxis->setVisible(leftVisible);
        plot->rightAxis->setVisible(rightVisible);
        // The row's name switches the bottom axis off, so renaming that row would change what it
        // tests.
        if (QByteArray(QTest::currentDataTag()).contains("bottom hidden"))
            plot->bottomAxis->setVisible(false);
        QCOMPARE(int(plot->elementAt(pos)), expected);
    }

    void ctrlAt()
    {
        // A `QRect` built from two points includes both, so (320, 240) is still inside the button.
        plot->normalSizeRect = QRect(QPoint(300, 220), QPoint(320, 240));
        plot->globalCrosshairRect = QRect(QPoint(270, 190), QPoint(290, 210));
        plot->drawToolsRect = QRect(QPoint(300, 190), QPoint(320, 210));
        plot->goToStartRect = QRect(QPoint(340, 262), QPoint(360, 280));
        QCOMPARE(plot->ctrlAt(CePlot, QPoint(320, 240)), CcNormalSize);
        // The point is inside the button's rect, but the button does not count until its flag is
        // on. The draw tools button below behaves the same way.
        QCOMPARE(plot->ctrlAt(CePlot, QPoint(280, 200)), CcNone);
        plot->crosshairOn = true;
        QCOMPARE(plot->ctrlAt(CePlot, QPoint(280, 200)), CcGlobalCrosshair);
        QCOMPARE(plot->ctrlAt(CePlot, QPoint(310, 200)), CcNone);
        plot->showDrawTools = true;
        QCOMPARE(plot->ctrlAt(CePlot, QPoint(310, 200)), CcDrawTools);
        QCOMPARE(plot->ctrlAt(CeRightAxis, QPoint(350, 270)), CcGoToStart);
        // The same point gives no button for another element: the rect is matched only for the
        // element it belongs to.
        QCOMPARE(plot->ctrlAt(CeBottomAxis, QPoint(350, 270)), CcNone);
    }

    void clickOnPlot()
    {
        QSignalSpy press(plot, &QlLinePlotItem::sig_mousePressEvent);
        QSignalSpy click(plot, &QlLinePlotItem::sig_MouseClick);
        QSignalSpy release(plot, &QlLinePlotItem::sig_mouseReleaseEvent);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QCOMPARE(press.count(), 1);
        QCOMPARE(click.count(), 1);
        // The click signal carries the element that was hit as its first argument.
        QCOMPARE(click.at(0).at(0).value<ChartElementType>(), CePlot);
        QCOMPARE(release.count(), 1);
        // The press stores the bottom axis coordinate under the pointer, here that of x = 200.
        QVERIFY(near(plot->pressKey, plot->bottomAxis->pixelToCoord(200)));
    }

    void panFollowsPointer()
    {
        plot->followLastBar = true;
        QSignalSpy click(plot, &QlLinePlotItem::sig_MouseClick);
        // Taken before the press, as the pan changes the range. The coordinate under x = 200 must
        // end up under x = 210, where the pointer stops.
        const double under = plot->bottomAxis->pixelToCoord(200);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QTest::mouseMove(view, QPoint(205, 100));
        QTest::mouseMove(view, QPoint(210, 100));
        QVERIFY(near(plot->bottomAxis->pixelToCoord(210), under));
        // The pointer keeps y = 100, so the right axis must not move at all.
        QVERIFY(near(plot->rightAxis->range().lower, 0));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(210, 100));
        QCOMPARE(click.count(), 0);
        // Panning by hand ends the following of the last bar.
        QVERIFY(!plot->followLastBar);
    }

    void gestures_data()
    {
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("bottomFactor");
        QTest::addColumn<double>("rightFactor");
        QTest::addColumn<QString>("userSizes");
        // Each move event scales once by 0.98 or 1.02, whatever its distance. Three moves of one
        // pixel give 0.98 * 0.98 * 0.98 = 0.941192, so the right axis size goes from 50 to
        // 47.0596.
        QTest::newRow("right axis drag up three steps")
            << QPoint(360, 150) << QList<QPoint>{{360, 149}, {360, 148}, {360, 147}} << 0 << 1.0
            << 0.98 * 0.98 * 0.98 << "YYY";
        QTest::newRow("right axis drag down") << QPoint(360, 150) << QList<QPoint>{{360, 151}} << 0
                                              << 1.0 << 1.02 << "Y";
        QTest::newRow("bottom axis drag left") << QPoint(200, 280) << QList<QPoint>{{199, 280}, {198, 280}}
                                               << 0 << 0.98 * 0.98 << 1.0 << "XX";
        // Ten pixels in a single move still make one step, and the left axis area acts on the
        // right axis.
        QTest::newRow("left axis scales the right axis") << QPoint(20, 150) << QList<QPoint>{{20, 140}}
                                                         << 0 << 1.0 << 0.98 << "Y";
        QTest::newRow("measuring with control") << QPoint(200, 100) << QList<QPoint>{{220, 120}}
                                                << int(Qt::ControlModifier) << 1.0 << 1.0 << "";
        // Scaling stops as soon as the pointer is over an element other than the one pressed.
        QTest::newRow("drag onto another element") << QPoint(360, 150) << QList<QPoint>{{200, 150}}
                                                   << 0 << 1.0 << 1.0 << "";
    }
    void gestures()
    {
        QFETCH(QPoint, start);
        QFETCH(QList<QPoint>, moves);
        QFETCH(int, modifiers);
        QFETCH(double, bottomFactor);
        QFETCH(double, rightFactor);
        QFETCH(QString, userSizes);
        const double bottomSize = plot->bottomAxis->range().size();
        const double rightSize = plot->rightAxis->range().size();
        QString sides;
        // Collects one letter per signal, so a single string shows which axis was resized, how
        // often and in what order.
        connect(plot, &QlLinePlotItem::sig_UpdateUserSize, this, [&sides](QChar c) { sides += c; });
        QSignalSpy cross(plot, &QlLinePlotItem::sig_CrosshairEvent);
        QSignalSpy click(plot, &QlLinePlotItem::sig_MouseClick);
        const auto mods = Qt::KeyboardModifiers(modifiers);
        QTest::mousePress(view, Qt::LeftButton, mods, start);
        for (const QPoint &p : moves)
            QTest::mouseMove(view, p);
        QTest::mouseRelease(view, Qt::LeftButton, mods, moves.last());
        QCOMPARE(sides, userSizes);
        QVERIFY(near(plot->bottomAxis->range().size(), bottomSize * bottomFactor));
        QVERIFY(near(plot->rightAxis->range().size(), rightSize * rightFactor));
        if (mods & Qt::ControlModifier) {
            QCOMPARE(cross.count(), 1);
            QCOMPARE(plot->measureEndPos, QPoint(220, 120));
            // Releasing the button ends the measurement but keeps its end point.
            QVERIFY(!plot->measuring);
        }
        QCOMPARE(click.count(), 0);
        // Scaling keeps the centre fixed, so the lower end moves by half the lost size: for 0.98 *
        // 0.98 = 0.9604 that is 100 * 0.0396 / 2 = 1.98.
        QVERIFY(near(plot->bottomAxis->range().lower, bottomSize * (1 - bottomFactor) / 2));
    }

    void wheel()
    {
        QSignalSpy scale(plot, &QlLinePlotItem::sig_wheelScale);
        QSignalSpy sizes(plot, &QlLinePlotItem::sig_UpdateUserSize);
        sendWheel(view, QPoint(200, 280), 120);
        QVERIFY(near(plot->bottomAxis->range().size(), 100 * 0.96));
        QCOMPARE(sizes.count(), 1);
        QCOMPARE(sizes.at(0).at(0).value<QChar>(), QLatin1Char('X'));
        sendWheel(view, QPoint(360, 100), -120);
        // Turning back divides by the same factor, so one notch each way restores the size: 50 /
        // 0.96 is about 52.08.
        QVERIFY(near(plot->rightAxis->range().size(), 50 / 0.96));
        sendWheel(view, QPoint(200, 100), 120);
        // Over the plot with no button held, a turn does nothing; the count of 2 comes from the
        // two axis turns before.
        QCOMPARE(scale.count(), 0);
        QCOMPARE(sizes.count(), 2);

        // With the left button held over the plot the listener zooms, and the pan stops.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        sendWheel(view, QPoint(200, 100), 120, Qt::LeftButton);
        QCOMPARE(scale.count(), 1);
        QVERIFY(near(scale.at(0).at(0).toDouble(), 0.96));
        // Taken after the wheel event, so the comparison below sees only what the move does.
        const QCPRange before = plot->bottomAxis->range();
        QTest::mouseMove(view, QPoint(230, 100));
        QCOMPARE(plot->bottomAxis->range(), before);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(230, 100));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QCPRange>("bottom");
        QTest::addColumn<QCPRange>("right");
        QTest::addColumn<int>("userSizes");
        // Ctrl scales about the centre by 1 percent: 25 - 24.75 = 0.25 and 25 + 24.75 = 49.75.
        // Only these rows report a user size.
        QTest::newRow("ctrl up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << QCPRange(0, 100)
                                 << QCPRange(25 - 25 * 0.99, 25 + 25 * 0.99) << 1;
        QTest::newRow("ctrl left") << int(Qt::Key_Left) << int(Qt::ControlModifier)
                                   << QCPRange(50 - 50 * 1.01, 50 + 50 * 1.01) << QCPRange(0, 50) << 1;
        // Shift moves by a tenth of the size, 10 of 100; without a modifier the step is a
        // hundredth, 1 of 100 or 0.5 of 50.
        QTest::newRow("shift left") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << QCPRange(10, 110)
                                    << QCPRange(0, 50) << 0;
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << QCPRange(-1, 99) << QCPRange(0, 50) << 0;
        QTest::newRow("down") << int(Qt::Key_Down) << 0 << QCPRange(0, 100) << QCPRange(0.5, 50.5) << 0;
        QTest::newRow("other key swallowed") << int(Qt::Key_A) << 0 << QCPRange(0, 100) << QCPRange(0, 50)
                                             << 0;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QCPRange, bottom);
        QFETCH(QCPRange, right);
        QFETCH(int, userSizes);
        // Key events go to the item with focus, which may arrive some time after the window is
        // shown.
        QTRY_VERIFY(plot->hasActiveFocus());
        QSignalSpy sizes(plot, &QlLinePlotItem::sig_UpdateUserSize);
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(near(plot->bottomAxis->range().lower, bottom.lower));
        QVERIFY(near(plot->bottomAxis->range().upper, bottom.upper));
        QVERIFY(near(plot->rightAxis->range().lower, right.lower));
        QVERIFY(near(plot->rightAxis->range().upper, right.upper));
        QCOMPARE(sizes.count(), userSizes);
    }

    void buttonRelease()
    {
        // The rect lies within the right axis area, where the same drag would otherwise scale the
        // axis.
        plot->autoScrollRect = QRect(QPoint(345, 265), QPoint(365, 285));
        QSignalSpy ctrl(plot, &QlLinePlotItem::sig_ChartCtrl);
        QSignalSpy click(plot, &QlLinePlotItem::sig_MouseClick);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(350, 270));
        QTest::mouseMove(view, QPoint(351, 270)); // on a button: no scaling
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(351, 270));
        QCOMPARE(ctrl.count(), 1);
        // The release reports the button through its own signal, and no chart click is sent for
        // it.
        QCOMPARE(ctrl.at(0).at(0).value<ChartCtrlType>(), CcAutoScroll);
        QCOMPARE(click.count(), 0);
        QCOMPARE(plot->rightAxis->range(), QCPRange(0, 50));

        QSignalSpy rightUp(plot, &QlLinePlotItem::sig_MouseRightUp);
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(rightUp.count(), 1);
        QCOMPARE(rightUp.at(0).at(0).value<ChartElementType>(), CePlot);
    }

    void inputDisabled()
    {
        plot->inputEnabled = false;
        QSignalSpy press(plot, &QlLinePlotItem::sig_mousePressEvent);
        QSignalSpy hover(plot, &QlLinePlotItem::sig_hoverMoveEvent);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        QCOMPARE(press.count(), 0);
        // Focus is confirmed first, so the unchanged range below means that the key was ignored
        // and not that it went elsewhere.
        QVERIFY(plot->hasActiveFocus());
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(plot->bottomAxis->range(), QCPRange(0, 100));
        // Hover reports are not covered by the flag and must still arrive.
        QTest::mouseMove(view, QPoint(150, 120));
        QTest::mouseMove(view, QPoint(160, 120));
        QTRY_VERIFY(hover.count() > 0);
    }

    void marginProperties()
    {
        QSignalSpy spy(plot, &QlLinePlotItem::chartLeftChanged);
        plot->setChartLeft(12);
        // Setting the same value again must not emit a change, or a QML binding would be evaluated
        // for nothing.
        plot->setChartLeft(12);
        QCOMPARE(spy.count(), 1);
        // Read by name through the meta-object, which is how QML reaches the property.
        QCOMPARE(plot->property("chartLeft").toInt(), 12);
    }

private:
    QQuickView *view = nullptr;
    QlLinePlotItem *plot = nullptr;
};

// Needs the GUI application object, since the tests open windows.
QTEST_MAIN(TstQlLinePlotItem)
#include "tst_qllineplotitem.moc"

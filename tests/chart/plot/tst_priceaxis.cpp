/*
 * Draws one price axis by itself into a 400 x 300 image and checks it in two ways: by the colour
 * of chosen pixels, and by the texts and rectangles that drawing writes back into the chart, the
 * orders and the plot. A test builds its own fixture, changes the chart, settings or axis, calls
 * render() and only then reads results, since the records and click areas are filled by the draw.
 * Some tests render twice, so that the first picture serves as the measure for the second. The
 * _data slots supply the rows for the test of the same name.
 */
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "chart/data/clusterchart.h"
#include "chart/overlays/linelist.h"
#include "chart/plot/priceaxis.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qllineplotitem.h"
#include "market/symbolinfoitem.h"
#include "settings/tnbaseprop.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTcpServer>

#include <memory>

namespace {
// Tests find a label by exact colour match, so these values have to stay different from each other
// and from the line and order colours used below. A shared colour would let one label pass for
// another.
const QColor kBack(0x20, 0x20, 0x20);
const QColor kCrossBack(0xFF, 0x66, 0x00);
const QColor kCrossText(0xFF, 0xFF, 0xFE);
const QColor kLastBack(0x00, 0x80, 0xFF);
const QColor kOrderText(0x10, 0x10, 0x10);

// Viewport 400 x 300; the inner rectangle is (40, 10)-(319, 269); prices 90 to 110.
struct Fixture
{
    // The margins are fixed, so rightMargin alone decides how much room the right axis has: 80
    // puts the inner right edge at 319, 30 puts it at 369. hub may be null; the axis then has no
    // hub to take alert colours from.
    explicit Fixture(int rightMargin = 80, QCPAxis::AxisType type = QCPAxis::atRight,
                     TnData *hub = nullptr)
    {
        QCPAxisRect *rect = plot.axisRect(0);
        // Automatic margins would size the inner rectangle from the axis contents, and the fixed
        // pixel positions in the tests (321, 398, 399) would no longer hold.
        rect->setAutoMargins(QCP::msNone);
        rect->setMinimumMargins(QMargins());
        rect->setMargins(QMargins(40, 10, rightMargin, 30));
        for (QCPAxis *a : rect->axes())
            a->setVisible(false);
        plot.setViewport(QRect(0, 0, 400, 300));
        // The layout has to be done here: no replot runs in these tests, and coordToPixel needs
        // the final inner rectangle.
        plot.updateLayout();

        settings.setBool(QStringLiteral("CrosshairLabel"), true);
        settings.setColor(QStringLiteral("UserLineBack"), kCrossBack);
        settings.setColor(QStringLiteral("UserLineText"), kCrossText);
        settings.setColor(QStringLiteral("LastPriceScaleLabel"), kLastBack);
        settings.setColor(QStringLiteral("LastPriceScaleText"), Qt::white);
        const QStringList keys = {QStringLiteral("TriggerOrder"),   QStringLiteral("OrderBuy"),
                                  QStringLiteral("OrderSell"),      QStringLiteral("TpOrderBuy"),
                                  QStringLiteral("SlOrderBuy"),     QStringLiteral("TpOrderSell"),
                                  QStringLiteral("SlOrderSell"),    QStringLiteral("MovingOrderBuy"),
                                  QStringLiteral("MovingOrderSell")};
        // Gives each key its own red part, from 0x40 for TriggerOrder (k = 0) and 0x50 for
        // OrderBuy (k = 1) up to 0xC0 for MovingOrderSell (k = 8). A test can thus tell from one
        // pixel which key the axis used.
        for (int k = 0; k < keys.size(); ++k)
            trading.setColor(keys.at(k), QColor(0x40 + 0x10 * k, 0x30, 0x80));
        trading.setColor(QStringLiteral("OrderPrice"), kOrderText);

        sym.md = 0.25;
        chart.instrument = &sym;
        chart.priceStep = 0.25;
        chart.lineList = &lines;
        // One bar a minute from 09:00 to 09:49. The list must not be empty, as the axis is
        // expected to draw nothing for a chart without bars.
        for (int i = 0; i < 50; ++i) {
            ClusterChartItem bar;
            bar.time = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC).addSecs(60 * i);
            bar.preciseTime = bar.time;
            bar.label = bar.time.toString(QStringLiteral("hh:mm"));
            chart.bars.append(bar);
        }
        axis = new PriceAxis(&plot, type, &settings, &chart, hub, &trading);
        // Hands the axis to the axis rect, which owns it from here on.
        rect->addAxis(type, axis);
        axis->setFontSize(12);
        // With ticks and tick labels off, the picture holds little besides the labels under test.
        // The tests about cut tick labels switch both on again.
        axis->setTicks(false);
        axis->setTickLabels(false);
        // 20 price units over the 260 rows of the inner rectangle make 13 pixels for 1.0 and 3.25
        // pixels for a step of 0.25. The "near" and "far" prices in the tests rest on this scale.
        axis->setRange(QCPRange(90, 110));
    }
    // Calls the axis's draw directly instead of replotting, so nothing but this axis is painted
    // and untouched pixels stay kBack. Drawing also has side effects: it updates the line records
    // in the chart, the order entries and the button rectangles of the plot, which the tests read
    // afterwards.
    QImage render()
    {
        QImage img(400, 300, QImage::Format_ARGB32);
        img.fill(kBack);
        QPainter painter(&img);
        axis->draw(&painter);
        return img;
    }
    // Pixel row of a price under the axis's current range. Rows grow downwards, so a higher price
    // gives a smaller row.
    int y(double price) const { return fuzzyRound(axis->coordToPixel(price)); }
    // Appends a line at a price and returns a reference into the list. Use it at once, as the
    // callers do by taking the uuid: a further addLine may move the items and leave the reference
    // dangling.
    LineItem &addLine(double price, const QColor &label, int lineType = 0)
    {
        LineItem l;
        l.uuid = QUuid::createUuid();
        l.linePos = LineTypes::LpPrice;
        l.price = price;
        l.tf = 60;
        l.lineType = lineType;
        l.labelColor = label;
        l.textColor = Qt::white;
        lines.lines.append(l);
        return lines.lines.last();
    }
    // Builds an order without adding it to any list. As the tests use them, side is 1 for buy and
    // -1 for sell; type 1 is market, 2 stop, 3 limit, 5 trigger and 7 trade-out; tif 1 is DAY and
    // 2 is GTC.
    ChartOrder order(qint64 id, int type, int side, double price, int tif = 2,
                     const QString &comment = QString())
    {
        ChartOrder o;
        o.order.id = id;
        o.order.type = type;
        o.order.side = side;
        o.order.price = price;
        o.order.tif = tif;
        o.order.comment = comment;
        return o;
    }

    QlLinePlotItem plot;
    ClusterChart chart;
    LineList lines{1};
    SymbolInfoItem sym;
    TnBaseProp settings;
    TnBaseProp trading;
    // A plain pointer, not deleted here because the axis rect owns the axis. The axis was given
    // the addresses of the chart and both settings objects, so the fixture must stay where it was
    // built.
    PriceAxis *axis;
};

// Rows of one column whose colour is c, as (first, last); (-1, -1) when none.
QPair<int, int> rowsOf(const QImage &img, int x, const QColor &c)
{
    // Rows between the first and last hit are not checked, so text crossing the column leaves no
    // trace in the result. For the true top and bottom of a label, pick a column its text does not
    // reach at those rows.
    int first = -1, last = -1;
    for (int yy = 0; yy < img.height(); ++yy) {
        if (img.pixelColor(x, yy) == c) {
            if (first < 0)
                first = yy;
            last = yy;
        }
    }
    return {first, last};
}

// Both edges of r are included, as QRect's right() and bottom() are its last pixels. Only exact
// matches count; blended pixels at the edge of a letter do not. An empty rectangle gives 0.
int countColour(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    for (int yy = r.top(); yy <= r.bottom(); ++yy)
        for (int xx = r.left(); xx <= r.right(); ++xx)
            n += img.pixelColor(xx, yy) == c;
    return n;
}
} // namespace

// Qt Test runs the private slots one after another, and a slot with a _data partner once per row.
// No fixture is shared between them, so the order of the tests does not matter.
class TstPriceAxis : public QObject
{
    Q_OBJECT
private slots:
    // Runs before the first test and turns QStandardPaths to its test directories, away from the
    // user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void crosshairLabelRounds_data()
    {
        QTest::addColumn<double>("crosshair");
        QTest::addColumn<double>("shown");
        // The label snaps to the nearest multiple of 0.25: 100.13 / 0.25 = 400.52 goes to 401,
        // which is 100.25, while 100.12 / 0.25 = 400.48 goes to 400, which is 100.
        QTest::newRow("100.13 shows 100.25") << 100.13 << 100.25;
        QTest::newRow("100.12 shows 100") << 100.12 << 100.0;
        // 100.125 / 0.25 is exactly 400.5, and these numbers have exact binary forms, so this is a
        // true tie and not a rounding accident.
        QTest::newRow("half a tick rounds up") << 100.125 << 100.25;
        QTest::newRow("on a tick") << 97.5 << 97.5;
    }
    void crosshairLabelRounds()
    {
        QFETCH(double, crosshair);
        QFETCH(double, shown);
        Fixture f;
        // An index of zero or more shows the crosshair; the hidden case below uses -1.
        f.plot.globalCrosshairIndex = 10.0;
        f.plot.globalCrosshairPrice = crosshair;
        const QImage img = f.render();
        // The label's right column is its back colour from top to bottom, centred on the
        // rounded price.
        const QPair<int, int> rows = rowsOf(img, 398, kCrossBack);
        QVERIFY(rows.first >= 0);
        // One less than the text height, because the last row is the first plus h. With a text
        // height of 15, h is 14 and the label runs from 7 rows above the price to 7 rows below it.
        const int h = QFontMetrics(f.axis->tickLabelFont()).boundingRect(
                              TnData::priceToStr(&f.sym, shown, 0)).height() - 1;
        QCOMPARE(rows.first, f.y(shown) - (h + 1) / 2);
        QCOMPARE(rows.second, rows.first + h);
        // The arrow tip touches the base line side of the axis.
        QCOMPARE(img.pixelColor(321, f.y(shown)), kCrossBack);

        // Same picture as a crosshair standing exactly on the shown tick.
        Fixture g;
        g.plot.globalCrosshairIndex = 10.0;
        g.plot.globalCrosshairPrice = shown;
        // Comparing whole pictures covers the text as well, which the row checks above leave out.
        QCOMPARE(img, g.render());
    }

    void crosshairLabelHidden_data()
    {
        QTest::addColumn<double>("key");
        QTest::addColumn<bool>("withSwitch");
        QTest::addColumn<bool>("switchOn");
        // One cause per row: a negative index, the switch set to false, and the switch missing
        // altogether, which has to count as off.
        QTest::newRow("hidden crosshair") << -1.0 << true << true;
        QTest::newRow("switch off") << 5.0 << true << false;
        QTest::newRow("no switch in the settings") << 5.0 << false << false;
    }
    void crosshairLabelHidden()
    {
        QFETCH(double, key);
        QFETCH(bool, withSwitch);
        QFETCH(bool, switchOn);
        Fixture f;
        // The fixture has already set the switch to true, so it must be taken out first; otherwise
        // the row without a switch would test the switched-on case.
        f.settings.bools.remove(QStringLiteral("CrosshairLabel"));
        if (withSwitch)
            f.settings.setBool(QStringLiteral("CrosshairLabel"), switchOn);
        f.plot.globalCrosshairIndex = key;
        // A price inside the range, so that the label cannot be absent merely for being off the
        // scale.
        f.plot.globalCrosshairPrice = 100.0;
        const QImage img = f.render();
        QCOMPARE(countColour(img, img.rect(), kCrossBack), 0);
    }

    // Of two lines at the same price only the one later in the list is labelled. The earlier one
    // is dropped completely, unlike labels at slightly different prices, which move apart (see
    // lineLabelsGiveWay).
    void twoLinesAtOnePrice()
    {
        Fixture f;
        const QColor first(0xC0, 0, 0), second(0, 0xC0, 0);
        const QUuid a = f.addLine(100, first).uuid;
        const QUuid b = f.addLine(100, second).uuid;
        const QImage img = f.render();
        // Not one pixel may be left of the first line's colour, its arrow included.
        QCOMPARE(countColour(img, img.rect(), first), 0);
        QCOMPARE(img.pixelColor(398, f.y(100)), second);
        const UserLineLabel la = f.chart.userLineLabels.value(a);
        const UserLineLabel lb = f.chart.userLineLabels.value(b);
        QCOMPARE(lb.kind, qint32(UserLineLabel::PriceLabel));
        QCOMPARE(lb.text, TnData::priceToStr(&f.sym, 100, 0));
        // The record's rectangle starts 7 pixels right of the inner edge at 319 and ends at 399,
        // the last column of the viewport.
        QCOMPARE(lb.rect.left(), 319 + 4 + 3);
        QCOMPARE(lb.rect.right(), 399);
        QVERIFY(lb.rect.contains(398, f.y(100)));
        // The hidden one keeps its (empty) rectangle, so hit tests miss it.
        QCOMPARE(la.rect, UserLineLabel::noRect());
    }

    void lineOutsideRangeEmptiesItsRectangle()
    {
        Fixture f;
        const QUuid id = f.addLine(100, Qt::red).uuid;
        f.render();
        // Makes sure there was a rectangle to begin with; without this the check after the range
        // change could pass on a line that never had a label.
        QVERIFY(f.chart.userLineLabels.value(id).rect.isValid());
        // The line at 100 is now off the scale, but its record from the first draw is still in the
        // chart. The second draw has to empty that rectangle, or a click would still hit the label
        // at its old place.
        f.axis->setRange(QCPRange(120, 140));
        f.render();
        QCOMPARE(f.chart.userLineLabels.value(id).rect, UserLineLabel::noRect());
    }

    void lineTextIsPlain()
    {
        Fixture f;
        const QUuid id = f.addLine(100, QColor(0, 0, 0xC0)).uuid;
        // A record that already has a text keeps it: the axis is expected to show this text in
        // place of the price.
        UserLineLabel rec;
        rec.text = QStringLiteral("<b>x</b>");
        f.chart.userLineLabels.insert(id, rec);
        const QImage img = f.render();
        // Drawn as typed: the brackets take their room and ink.
        QImage plain(400, 300, QImage::Format_ARGB32);
        plain.fill(kBack);
        {
            QPainter p(&plain);
            p.setFont(f.axis->tickLabelFont());
            // The same label drawn straight through drawPriceLabel serves as the pattern. The null
            // pointer leaves out the rectangle, which is taken from the line's record instead.
            f.axis->drawPriceLabel(&p, QStringLiteral("<b>x</b>"), QColor(0, 0, 0xC0), nullptr,
                                   100, Qt::white);
        }
        const QRect label = f.chart.userLineLabels.value(id).rect;
        QCOMPARE(img.copy(label), plain.copy(label));
        const int textWidth =
                QFontMetrics(f.axis->tickLabelFont()).boundingRect(QStringLiteral("<b>x</b>")).width();
        const QRect inked(label.left(), label.top(), textWidth, label.height());
        QVERIFY(countColour(img, inked, Qt::white) > 0);
        // Looks at the right end of the text. Were the tags taken as markup, only a single "x"
        // would be drawn at the left and no white would be found here.
        QVERIFY(countColour(img, inked.translated(textWidth * 3 / 4, 0), Qt::white) > 0);
    }

    void alertMark_data()
    {
        QTest::addColumn<bool>("withHub");
        QTest::newRow("the hub's alert settings") << true;
        QTest::newRow("no hub: the settings' defaults") << false;
    }
    void alertMark()
    {
        QFETCH(bool, withHub);
        // Declared before the fixture and so destroyed after it, since the axis holds a plain
        // pointer to the hub. It stays null in the row without a hub.
        std::unique_ptr<TnData> hub;
        // The back colour expected when there is no hub; the branch below replaces it with the one
        // set in the hub's alert settings.
        QColor markBack(0x40, 0x40, 0x40);
        if (withHub) {
            // The hub probes its backend hosts: a closed loopback port.
            quint16 port = 0;
            {
                // Listening without a port number lets the system choose a free one. The server
                // closes at the end of the block, so a later connection to that port is refused
                // quickly instead of waiting for a timeout.
                QTcpServer server;
                QVERIFY(server.listen(QHostAddress::LocalHost));
                port = server.serverPort();
            }
            {
                QSettings store(QSettings::IniFormat, QSettings::UserScope,
                                QCoreApplication::organizationName(),
                                QCoreApplication::applicationName());
                // The store is emptied, filled and synced before the hub is created, so that the
                // hub finds the loopback host in its settings and no others.
                store.clear();
                store.setValue(QStringLiteral("BackendHosts"),
                               QStringList{QStringLiteral("127.0.0.1:%1").arg(port)});
                store.setValue(QStringLiteral("auto_run"), false);
                store.sync();
            }
            hub.reset(new TnData(nullptr, nullptr, false));
            // QTRY_VERIFY at the end runs the event loop; a stopped timer cannot fire during that
            // wait.
            hub->checkTimer.stop();
            markBack = QColor(0x30, 0x31, 0x32);
            hub->alertProp.setColor(QStringLiteral("PriceAlertMarkTextBack"), markBack);
            hub->alertProp.setColor(QStringLiteral("PriceAlertMarkTextColor"), Qt::white);
        }
        Fixture f(80, QCPAxis::atRight, hub.get());
        const QColor lineBack(0x90, 0x00, 0x90);
        const QUuid id = f.addLine(100, lineBack, TnQmlType::LtAlert).uuid;
        const QImage img = f.render();
        const QRect label = f.chart.userLineLabels.value(id).rect;
        QRect mark = QFontMetrics(f.axis->tickLabelFont()).boundingRect(QStringLiteral("A"));
        // The mark is as wide as the letter "A" and ends at the last column. Its top and bottom
        // come from the label, so it fills the label's full height and not just the letter's.
        mark.moveRight(399);
        mark.setTop(label.top());
        mark.setBottom(label.bottom());
        QVERIFY(countColour(img, mark, markBack) > 0);
        // The letter's ink: white blended into the mark back.
        int ink = 0;
        for (int yy = mark.top(); yy <= mark.bottom(); ++yy)
            for (int xx = mark.left(); xx <= mark.right(); ++xx)
                ink += img.pixelColor(xx, yy).red() > 0x80;
        QVERIFY(ink > 0);
        // The pixel just left of the mark is still the line's own colour: the mark takes no more
        // room than its letter.
        QCOMPARE(img.pixelColor(mark.left() - 1, label.top()), lineBack);
        // Waits for the probe to end before the hub is destroyed on leaving the test.
        if (hub)
            QTRY_VERIFY(!hub->isProbeRunning());
    }

    // While the second symbol is shown, the left axis labels a line with that symbol's price but
    // places it by the first symbol's scale. The line is an alert on purpose, to show that the
    // mark is left out here.
    void secondSymbolOnLeftAxis()
    {
        Fixture f(80, QCPAxis::atLeft);
        SymbolInfoItem sym2;
        sym2.md = 0.01;
        f.chart.chart2Active = 1;
        f.chart.instrument2 = &sym2;
        f.chart.priceStep2 = 0.01;
        f.chart.refPrice = 100;
        f.chart.refPrice2 = 50;
        const QUuid id = f.addLine(101, QColor(0x90, 0, 0x90), TnQmlType::LtAlert).uuid;
        const QImage img = f.render();
        // Labelled on the left edge, no mark, no record while the second symbol is shown.
        QCOMPARE(img.pixelColor(1, f.y(101)), QColor(0x90, 0, 0x90));
        // Column 38 is two pixels outside the inner edge at 40, the mirror image of column 321 on
        // the right side.
        QCOMPARE(img.pixelColor(38, f.y(101)), QColor(0x90, 0, 0x90));
        QVERIFY(!f.chart.userLineLabels.contains(id));
        QImage expected(400, 300, QImage::Format_ARGB32);
        expected.fill(kBack);
        QPainter p(&expected);
        p.setFont(f.axis->tickLabelFont());
        QRect r;
        // The text is 101 converted to the second scale, while the position argument stays 101.
        // drawPriceLabel also fills r, which limits the comparison to the label itself.
        f.axis->drawPriceLabel(&p, TnData::priceToStr(&sym2, f.chart.toSecondScale(101), 0),
                               QColor(0x90, 0, 0x90), &r, 101, Qt::white);
        QCOMPARE(img.copy(r), expected.copy(r));
    }

    void orderLabels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("tif");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("colourKey");
        QTest::addColumn<bool>("letter");
        // The comment decides before the side does: S/L and T/S take the Sl colours, T/P the Tp
        // ones, and an order without a comment the plain OrderBuy or OrderSell. Side then picks
        // the Buy or Sell variant.
        QTest::newRow("buy limit GTC") << 3 << 1 << 2 << QString() << "OrderBuy" << true;
        QTest::newRow("sell stop DAY") << 2 << -1 << 1 << QString() << "OrderSell" << true;
        QTest::newRow("buy stop S/L") << 2 << 1 << 2 << "S/L=12" << "SlOrderBuy" << true;
        QTest::newRow("sell T/S") << 2 << -1 << 2 << "T/S=3" << "SlOrderSell" << true;
        QTest::newRow("sell T/P") << 3 << -1 << 2 << "T/P=4" << "TpOrderSell" << true;
        // Of the tif values tried, 1 and 2 put a letter in the blue box, while 3 leaves the box
        // blue and empty.
        QTest::newRow("time in force 3: empty box") << 3 << 1 << 3 << QString() << "OrderBuy"
                                                   << false;
    }
    void orderLabels()
    {
        QFETCH(int, type);
        QFETCH(int, side);
        QFETCH(int, tif);
        QFETCH(QString, comment);
        QFETCH(QString, colourKey);
        QFETCH(bool, letter);
        Fixture f;
        f.chart.trading = 1;
        QList<ChartOrder> orders{f.order(7, type, side, 95, tif, comment)};
        // The axis keeps a pointer to this list and writes text and rectangles into its entries,
        // so the list has to outlive the render call.
        f.axis->orders = &orders;
        const QImage img = f.render();
        const ChartOrder &o = orders.first();
        QCOMPARE(o.priceText, TnData::priceToStr(&f.sym, 95, 0));
        QVERIFY(o.labelRect.contains(330, f.y(95)));
        QCOMPARE(img.pixelColor(o.labelRect.left() + 1, o.labelRect.top()),
                 f.trading.getColor(colourKey));
        QCOMPARE(img.pixelColor(321, f.y(95)), f.trading.getColor(colourKey));
        QRect box = QFontMetrics(f.axis->tickLabelFont()).boundingRect(QStringLiteral("G"));
        // The box is the width of a "G" plus 2 pixels, whatever letter it holds, so one rectangle
        // fits all rows.
        box.adjust(0, 0, 2, 0);
        box.moveRight(399);
        box.setTop(o.labelRect.top());
        box.setBottom(o.labelRect.bottom());
        QCOMPARE(img.pixelColor(box.topRight()), QColor(Qt::blue));
        // The letter's ink is white blended into the blue box.
        int ink = 0;
        for (int yy = box.top(); yy <= box.bottom(); ++yy)
            for (int xx = box.left(); xx <= box.right(); ++xx)
                ink += img.pixelColor(xx, yy).red() > 0x60;
        // The blue box has no red part, so any pixel with red above 0x60 belongs to the letter.
        // The row with the empty box must have none.
        QCOMPARE(ink > 0, letter);
        // Order types without a trigger price get the empty rectangle, so a hit test cannot find a
        // trigger label.
        QCOMPARE(o.triggerRect, UserLineLabel::noRect());
    }

    void triggerOrderAndSkippedTypes()
    {
        Fixture f;
        f.chart.trading = 1;
        // A trigger order has two labels: one at its price of 95, kept in labelRect, and one at
        // its alert price of 105, kept in triggerText and triggerRect.
        ChartOrder trig = f.order(1, 5, 1, 95);
        trig.order.alertPrice = 105;
        QList<ChartOrder> orders{trig, f.order(2, 1, 1, 100), f.order(3, 7, -1, 102)};
        f.axis->orders = &orders;
        const QImage img = f.render();
        const ChartOrder &t = orders.at(0);
        QCOMPARE(t.triggerText, TnData::priceToStr(&f.sym, 105, 0));
        QCOMPARE(img.pixelColor(321, f.y(105)), f.trading.getColor(QStringLiteral("TriggerOrder")));
        QVERIFY(t.labelRect.isValid());
        QVERIFY(t.triggerRect.contains(330, f.y(105)));
        // Market and trade-out orders get no label.
        QCOMPARE(orders.at(1).labelRect, UserLineLabel::noRect());
        QCOMPARE(img.pixelColor(321, f.y(100)), kBack);
        QCOMPARE(img.pixelColor(321, f.y(102)), kBack);
    }

    void movingAndNewOrders()
    {
        Fixture f;
        f.chart.trading = 1;
        QList<ChartOrder> orders{f.order(4, 3, 1, 95)};
        f.axis->orders = &orders;
        // The first draw fills the entry's rectangle and text, which are compared after the move.
        f.render();
        const QRect before = orders.first().labelRect;
        // A copy with the same id. While it is the order in edit, it is drawn at 98 in the moving
        // colour and stands in for the list's entry, so 95 stays empty. The two prices are 39
        // pixels apart, so their labels cannot be confused.
        ChartOrder moved = orders.first();
        moved.order.price = 98;
        f.axis->orderInEdit = &moved;
        QImage img = f.render();
        const QColor movingBuy = f.trading.getColor(QStringLiteral("MovingOrderBuy"));
        QCOMPARE(img.pixelColor(321, f.y(98)), movingBuy);
        QCOMPARE(img.pixelColor(321, f.y(95)), kBack);
        // The list entry keeps what it had before the move.
        QCOMPARE(orders.first().labelRect, before);
        QCOMPARE(orders.first().priceText, TnData::priceToStr(&f.sym, 95, 0));

        // The id -1 matches no entry, so nothing is replaced: the new order is drawn beside the
        // listed one, which returns to its normal colour now that its own edit has ended. The draw
        // must not add the new order to the list.
        ChartOrder placing = f.order(-1, 3, -1, 104);
        f.axis->orderInEdit = &placing;
        img = f.render();
        QCOMPARE(img.pixelColor(321, f.y(104)),
                 f.trading.getColor(QStringLiteral("MovingOrderSell")));
        QCOMPARE(img.pixelColor(321, f.y(95)), f.trading.getColor(QStringLiteral("OrderBuy")));
        QCOMPARE(orders.size(), 1);
    }

    void lineLabelsGiveWay_data()
    {
        // A line's or an order's label near the last price's, or a line's near another
        // line's; the side it moves to: down (-1), up (1) or none.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("otherLine");
        QTest::addColumn<int>("side");
        // At 13 pixels a unit, 100.75 and 101.25 lie 3.25 pixels from 101 and their labels collide
        // with the one there, while 98 and 104 lie 39 pixels away and stay put.
        QTest::newRow("a tick under the last price") << "line" << 100.75 << false << -1;
        QTest::newRow("a tick over the last price") << "line" << 101.25 << false << 1;
        QTest::newRow("far under the last price: stays") << "line" << 98.0 << false << 0;
        QTest::newRow("a tick over another line") << "line" << 101.25 << true << 1;
        QTest::newRow("an order a tick under the last price") << "order" << 100.75 << false << -1;
        QTest::newRow("an order far over the last price: stays") << "order" << 104.0 << false << 0;
    }
    void lineLabelsGiveWay()
    {
        QFETCH(QString, kind);
        QFETCH(double, price);
        QFETCH(bool, otherLine);
        QFETCH(int, side);
        Fixture f;
        const bool order = kind == QLatin1String("order");
        const QColor red(0xC0, 0x20, 0);
        QColor colour(0, 0x40, 0xC0);
        QUuid id;
        QList<ChartOrder> orders;
        if (order) {
            f.chart.trading = 1;
            orders << f.order(7, 3, 1, price);
            f.axis->orders = &orders;
            colour = f.trading.getColor(QStringLiteral("OrderBuy"));
        } else {
            id = f.addLine(price, colour).uuid;
        }
        // Looks the rectangle up on each call, so the same lambda gives the natural place after
        // the first draw and the final place after the second.
        const auto labelRect = [&] {
            return order ? orders.first().labelRect : f.chart.userLineLabels.value(id).rect;
        };
        // Drawn without the other label, this gives the size and the rows the label takes when
        // nothing is in its way.
        const QImage alone = f.render();
        const QRect own = labelRect();
        // Read where the text is not: the lines' right end, the orders' left.
        const int column = order ? own.left() + 1 : 398;
        const QPair<int, int> ownRows = rowsOf(alone, column, colour);
        QVERIFY(ownRows.first >= 0);

        // The label kept in its place: the last price's, or the line's listed after.
        QColor fixedColor = kLastBack;
        if (otherLine) {
            // Drawn first: the lines' labels are drawn from the list's end.
            f.addLine(101, red);
            fixedColor = red;
        } else {
            f.chart.lastPrice = 101;
            f.chart.lastPriceText = TnData::priceToStr(&f.sym, 101, 0);
            f.chart.lastPriceLabelSide = 1;
        }
        const QImage img = f.render();
        const QPair<int, int> fixedRows = rowsOf(img, 398, fixedColor);
        QVERIFY(fixedRows.first >= 0);
        QVERIFY(fixedRows.first <= f.y(101) && fixedRows.second >= f.y(101));
        const QPair<int, int> rows = rowsOf(img, column, colour);
        const QRect label = labelRect();
        // Whole, the same size, not under the other label.
        QCOMPARE(rows.second - rows.first, ownRows.second - ownRows.first);
        QCOMPARE(label.size(), own.size());
        QVERIFY(rows.second < fixedRows.first || rows.first > fixedRows.second);
        // Two row ranges overlap unless one ends before the other begins. The next check ties this
        // to the row's side: if the font made the labels too small to meet, the test would fail
        // here and not pass without testing anything.
        const bool metBefore = !(ownRows.second < fixedRows.first || ownRows.first > fixedRows.second);
        QCOMPARE(metBefore, side != 0);
        if (side == 0) {
            QCOMPARE(label, own);
            QCOMPARE(rows, ownRows);
        } else if (side < 0) {
            // Moved down, the label starts on the very next row after the fixed one, with no gap
            // and no overlap. The upward case below is the mirror of it.
            QCOMPARE(rows.first, fixedRows.second + 1);
        } else {
            QCOMPARE(rows.second, fixedRows.first - 1);
        }
        // The label still points at its price.
        QCOMPARE(img.pixelColor(f.axis->axisRect()->right() + 1, f.y(price)), colour);
    }

    void tickLabelsNotCutByLabels_data()
    {
        // A line's label a number of pixels above or under a tick label's row.
        QTest::addColumn<int>("offset");
        // Rows grow downwards, so -8 puts the line's label above the tick label and 8 below it.
        QTest::newRow("over its upper half") << -8;
        QTest::newRow("over its lower half") << 8;
        QTest::newRow("right on it") << 0;
        QTest::newRow("clear of it") << 40;
    }
    // A tick label that a line's label covers in part is not left cut beside it: what shows of
    // it goes; one clear of the labels stays whole.
    void tickLabelsNotCutByLabels()
    {
        QFETCH(int, offset);
        Fixture f;
        // Gives the plot the same dark background as the image, so that any of it the axis paints
        // is not counted as light ink.
        f.plot.setBackground(QBrush(kBack));
        f.axis->setTicks(true);
        f.axis->setTickLabels(true);
        f.axis->setTickLabelColor(Qt::white);
        // A replot would normally work out the ticks. render() only draws, so they are prepared by
        // hand after ticks and labels are switched on.
        f.axis->setupTickVectors();
        const QVector<double> ticks = f.axis->tickVector();
        QVERIFY(ticks.size() > 2);
        // A tick from the middle of the range, so that 12 rows either way and the offset of 40
        // stay inside the axis.
        const double tick = ticks.at(ticks.size() / 2);
        const QRect column(f.axis->axisRect()->right() + 2, 0, 78, 300);
        // The tick labels' ink: light pixels on the dark axis.
        const auto whiteIn = [&](const QImage &img, int top, int bottom) {
            int n = 0;
            for (int yy = top; yy <= bottom; ++yy)
                for (int xx = column.left(); xx <= column.right(); ++xx)
                    n += qGray(img.pixel(xx, yy)) > 0x70;
            return n;
        };
        const QImage alone = f.render();
        const int ink = whiteIn(alone, f.y(tick) - 12, f.y(tick) + 12);
        // Guards the measure itself: if no tick label were drawn, the later checks for zero would
        // prove nothing.
        QVERIFY(ink > 10);

        // The grey value of this blue is 62, under the limit of 0x70 (112), so the label's back
        // and arrow are never counted as tick label ink.
        const QColor colour(0, 0x40, 0xC0);
        const double price = f.axis->pixelToCoord(f.y(tick) + offset);
        // Lines stand on multiples of 0.25, and one step is 3.25 pixels, so the real distance can
        // differ from the offset by up to about 1.6 pixels.
        const QUuid id = f.addLine(std::round(price / 0.25) * 0.25, colour).uuid;
        // The label's text in its own colour: white digits on it are the label's.
        f.lines.lines.last().textColor = QColor(0xFF, 0xFF, 0x80);
        const QImage img = f.render();
        const QRect label = f.chart.userLineLabels.value(id).rect;
        QVERIFY(label.height() > 0);
        int above = 0;
        int under = 0;
        // Rows covered by the line's label are skipped because its digits are light too. What
        // remains is the part of the tick label that shows above or under it: none of it when the
        // two meet, all of it at offset 40.
        for (int yy = f.y(tick) - 12; yy <= f.y(tick) + 12; ++yy) {
            if (yy >= label.top() && yy <= label.bottom())
                continue;
            (yy < label.top() ? above : under) += whiteIn(img, yy, yy);
        }
        if (offset == 40) {
            QCOMPARE(above + under, ink);
        } else {
            QCOMPARE(above, 0);
            QCOMPARE(under, 0);
        }
    }

    void tickLabelsNotCutByCrosshair_data()
    {
        // The crosshair a number of pixels above or under a tick label's row.
        QTest::addColumn<int>("offset");
        QTest::newRow("over its upper half") << -8;
        QTest::newRow("over its lower half") << 8;
        QTest::newRow("clear of it") << 40;
    }
    // A tick label the crosshair's label covers in part is not left cut beside it.
    void tickLabelsNotCutByCrosshair()
    {
        // Works like the test with a line's label, except that the crosshair leaves no record with
        // a rectangle; the rows of its label are read from the picture instead.
        QFETCH(int, offset);
        Fixture f;
        f.plot.setBackground(QBrush(kBack));
        f.axis->setTicks(true);
        f.axis->setTickLabels(true);
        f.axis->setTickLabelColor(Qt::white);
        f.axis->setupTickVectors();
        const QVector<double> ticks = f.axis->tickVector();
        QVERIFY(ticks.size() > 2);
        const double tick = ticks.at(ticks.size() / 2);
        const QRect column(f.axis->axisRect()->right() + 2, 0, 78, 300);
        const auto whiteIn = [&](const QImage &img, int top, int bottom) {
            int n = 0;
            for (int yy = top; yy <= bottom; ++yy)
                for (int xx = column.left(); xx <= column.right(); ++xx)
                    n += qGray(img.pixel(xx, yy)) > 0x70;
            return n;
        };
        // Taken before the crosshair is placed, so it shows the tick label whole.
        const QImage alone = f.render();
        const int ink = whiteIn(alone, f.y(tick) - 12, f.y(tick) + 12);
        QVERIFY(ink > 10);

        f.plot.globalCrosshairIndex = 10.0;
        f.plot.globalCrosshairPrice = std::round(f.axis->pixelToCoord(f.y(tick) + offset) / 0.25) * 0.25;
        const QImage img = f.render();
        const QPair<int, int> rows = rowsOf(img, 398, kCrossBack);
        QVERIFY(rows.first >= 0);
        int above = 0;
        int under = 0;
        for (int yy = f.y(tick) - 12; yy <= f.y(tick) + 12; ++yy) {
            if (yy >= rows.first && yy <= rows.second)
                continue;
            (yy < rows.first ? above : under) += whiteIn(img, yy, yy);
        }
        if (offset == 40) {
            QCOMPARE(above + under, ink);
        } else {
            QCOMPARE(above, 0);
            QCOMPARE(under, 0);
        }
    }

    void lastPriceLabel_data()
    {
        QTest::addColumn<int>("onScale");
        QTest::addColumn<int>("feed");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("drawn");
        // The label needs all three conditions: a last price marked for the scale, feed mode 0 and
        // a price inside 90 to 110. Each later row breaks just one of them.
        QTest::newRow("on the scale, live") << 1 << 0 << 101.0 << true;
        QTest::newRow("not on the scale") << 0 << 0 << 101.0 << false;
        QTest::newRow("delayed feed") << 1 << 1 << 101.0 << false;
        QTest::newRow("outside the range") << 1 << 0 << 120.0 << false;
    }
    void lastPriceLabel()
    {
        QFETCH(int, onScale);
        QFETCH(int, feed);
        QFETCH(double, price);
        QFETCH(bool, drawn);
        Fixture f;
        f.chart.lastPrice = price;
        f.chart.lastPriceText = TnData::priceToStr(&f.sym, price, 0);
        f.chart.lastPriceLabelSide = quint8(onScale);
        f.chart.todayDataMode = feed;
        const QImage img = f.render();
        // When the label should be missing, the whole picture is searched, so one drawn in a wrong
        // place is caught too.
        if (drawn)
            QCOMPARE(img.pixelColor(398, f.y(price)), kLastBack);
        else
            QCOMPARE(countColour(img, img.rect(), kLastBack), 0);
    }

    // The left axis takes its last price from the second symbol's own fields. lastPriceLabelSide
    // is left unset here, and the label is still expected.
    void secondSymbolLastPrice()
    {
        Fixture f(80, QCPAxis::atLeft);
        f.chart.chart2Active = 1;
        f.chart.refPrice = 100;
        f.chart.refPrice2 = 50;
        f.chart.priceStep2 = 0.25;
        f.chart.lastPrice2 = 50.5;
        f.chart.lastPriceText2 = QStringLiteral("50.5");
        const QImage img = f.render();
        QCOMPARE(img.pixelColor(1, f.y(f.chart.fromSecondScale(50.5))), kLastBack);
        // The conversion shifts by the distance between the reference prices: 50.5 - 50 + 100 =
        // 100.5. Scaling by their ratio would give 101.
        QCOMPARE(f.chart.fromSecondScale(50.5), 100.5);
    }

    void navigationButtons_data()
    {
        QTest::addColumn<int>("rightMargin");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<int>("side");
        // By the formula used for the narrow row, this margin would allow a larger button; 20 is
        // where the size is expected to stop growing.
        QTest::newRow("wide margin") << 80 << false << 20;
        QTest::newRow("following the last bar") << 80 << true << 20;
        // 29 px right of the axis rect: e = (29 - 4) / 4 = 6.
        QTest::newRow("narrow margin") << 30 << false << 12;
    }
    void navigationButtons()
    {
        QFETCH(int, rightMargin);
        QFETCH(bool, follow);
        QFETCH(int, side);
        Fixture f(rightMargin);
        f.plot.followLastBar = follow;
        f.axis->setBasePen(QPen(Qt::red, 1));
        const QImage img = f.render();
        const int right = 399 - rightMargin;
        // A one pixel outline around a side of 20 covers 21 pixels, hence side + 1. The buttons
        // sit 2 pixels right of and 2 pixels below the inner rectangle.
        const QRect start(QPoint(right + 2, 271), QSize(side + 1, side + 1));
        // The first button covers side + 1 columns, so a shift of side + 2 leaves one empty column
        // between the two.
        const QRect end = start.translated(side + 2, 0);
        QCOMPARE(f.plot.goToStartRect, start);
        QCOMPARE(f.plot.autoScrollRect, end);
        // ctrlAt answers from the rectangles stored by the draw, so it has to come after render().
        // The point tested last lies just outside the first button's corner.
        QCOMPARE(f.plot.ctrlAt(CeRightAxis, start.center()), CcGoToStart);
        QCOMPARE(f.plot.ctrlAt(CeRightAxis, end.center()), CcAutoScroll);
        QCOMPARE(f.plot.ctrlAt(CeRightAxis, QPoint(right + 1, 270)), CcNone);
        for (const QRect &r : {start, end}) {
            QCOMPARE(img.pixelColor(r.topLeft()), QColor(Qt::red));
            QCOMPARE(img.pixelColor(r.bottomRight()), QColor(Qt::red));
            // A point off the arrow strokes keeps the background colour: the buttons are outlined,
            // not filled.
            QCOMPARE(img.pixelColor(r.center() + QPoint(side / 4, 0)), kBack);
        }
        // "<" starts in the middle of the left side, ">" in the middle of the right side.
        QCOMPARE(img.pixelColor(start.left() + 1, start.top() + side / 2 - 1), QColor(Qt::red));
        // Following the last bar turns only the ">" green; the loop above has already found both
        // outlines in the red of the base pen.
        QCOMPARE(img.pixelColor(end.right() - 1, end.top() + side / 2 - 1),
                 follow ? QColor(0, 0xFF, 0) : QColor(Qt::red));
    }

    void nothingWithoutData_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("loading") << 0;
        QTest::newRow("empty") << 1;
        QTest::newRow("no instrument") << 2;
        QTest::newRow("bottom axis") << 3;
    }
    void nothingWithoutData()
    {
        QFETCH(int, what);
        std::unique_ptr<Fixture> f(new Fixture(80, what == 3 ? QCPAxis::atBottom : QCPAxis::atRight));
        if (what == 0)
            f->chart.loading = 1;
        if (what == 1)
            f->chart.bars.clear();
        if (what == 2)
            f->chart.instrument = nullptr;
        // A line and a crosshair inside the range give the axis something to draw, so an empty
        // picture comes from the missing data and not from an empty setup.
        const QUuid id = f->addLine(100, Qt::red).uuid;
        f->plot.globalCrosshairIndex = 3.0;
        f->plot.globalCrosshairPrice = 100.0;
        // The base line and the button outlines use this pen and would colour pixels of their own.
        f->axis->setBasePen(QPen(Qt::NoPen));
        const QImage img = f->render();
        // All 120000 pixels must still be the fill colour, which leaves no room for a stray mark
        // anywhere.
        QCOMPARE(countColour(img, img.rect(), kBack), img.width() * img.height());
        QVERIFY(!f->chart.userLineLabels.contains(id));
    }
};

// Creates the application object, which fonts and their metrics need, and runs the slots. The moc
// include below is required because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TstPriceAxis)
#include "tst_priceaxis.moc"

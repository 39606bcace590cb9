// The painted Time & Sales tape: its cells' texts and colours by the window's rules, the
// cell under a point, and the pixels it paints in a real window (software backend).
#include "limits/limitapplyg.h"
#include "module/timesales/timesalesmodel.h"
#include "module/timesales/timesalesmodeltypes.h"
#include "module/timesales/timesalestape.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>

using Cols = TimeSalesModelTypes;

namespace {

// The points in cellAt_data and the five-row view height are worked out from this value, so
// changing it means reworking those numbers.
constexpr qreal kRowHeight = 20;

// Colours no two rules share, so a cell's colour names the rule that gave it.
QVariantMap look(const QString &rowColor = QStringLiteral("none"))
{
    // Plain text falls back to "text". Even rows take background1 and odd rows background2, while
    // rowColor is not a colour but the name of the rule that picks one for cells such as Volume.
    return {{QStringLiteral("text"), QColor("#ffa500")},
            {QStringLiteral("background1"), QColor("#000000")},
            {QStringLiteral("background2"), QColor("#202020")},
            {QStringLiteral("selection"), QColor("#0000ff")},
            {QStringLiteral("hiddenTicks"), QColor("#00ffff")},
            {QStringLiteral("priceUp"), QColor("#00ff00")},
            {QStringLiteral("priceDown"), QColor("#ff0000")},
            {QStringLiteral("sideBuy"), QColor("#10ff10")},
            {QStringLiteral("sideSell"), QColor("#ff1010")},
            {QStringLiteral("oiUp"), QColor("#20ff20")},
            {QStringLiteral("oiDown"), QColor("#ff2020")},
            {QStringLiteral("oiFlat"), QColor("#808080")},
            {QStringLiteral("rowColor"), rowColor},
            {QStringLiteral("fontSize"), 14},
            {QStringLiteral("scale"), 1.0}};
}

// Every column 60 wide but Bid and Ask (hidden), one pixel apart.
QVariantList widths()
{
    QVariantList w;
    // A hidden column is given width 0 rather than left out, so that list positions stay equal to
    // column numbers.
    for (int c = 0; c < 18; ++c)
        w << (c == Cols::BidRole || c == Cols::AskRole ? 0 : 60);
    return w;
}

// Leaves price side, hidden flag, tick direction and aggressor at their defaults, so a test sets
// just the fields its rule reads. The volume text serves to tell rows apart; the number is parsed
// from it.
TimeSalesRow plainRow(const QString &volume = QStringLiteral("5"))
{
    TimeSalesRow r;
    r.price = 100;
    r.priceText = QStringLiteral("100");
    r.volume = volume.toLongLong();
    r.volumeText = volume;
    r.timeText = QStringLiteral("10:00:00.000");
    r.oiText = QStringLiteral("3");
    r.maxTradeText = QStringLiteral("0");
    return r;
}

// Searches the list of cells the tape reports as shown. A cell that isn't there gives an empty
// map, whose text also reads as empty, so a test that must tell the two apart checks the map
// first.
QVariantMap cellOf(const TimeSalesTape &tape, int row, int col)
{
    for (const QVariant &v : tape.shownCells()) {
        const QVariantMap c = v.toMap();
        if (c.value(QStringLiteral("row")).toInt() == row
            && c.value(QStringLiteral("column")).toInt() == col)
            return c;
    }
    return {};
}

// A missing key gives an invalid QColor, which is not equal to any of the valid colours in the
// look.
QColor colourOf(const QVariantMap &cell, const char *key)
{
    return cell.value(QLatin1String(key)).value<QColor>();
}

} // namespace

// Rows go into the shared model, the tape reads them from it, and the tests check either the cell
// list the tape reports or the pixels of a real window. The tape is local to each test, while the
// model and the window are members that init() renews.
class tst_TimeSalesTape : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellColours_data();
    void cellColours();
    void cellAt_data();
    void cellAt();
    void rowsFollowTheModel();
    void quietSetters();
    void speedMarks();
    void longTextElided();
    void paintsInTheWindow();

private:
    // The tape over the model, rows 0..n-1 announced, sized for 5 rows.
    void show(TimeSalesTape &tape, const QList<TimeSalesRow> &rows, bool window = false);

    // Owned here and handed to the tape as a plain pointer. The tape is a local of the test and so
    // is gone before init() replaces the model. Being a member, it can take limit states before
    // show() is called.
    std::unique_ptr<TimeSalesModel> model;
    // Null unless show() was asked for a window. The tape inside it is destroyed at the end of the
    // test, before the window.
    std::unique_ptr<QQuickWindow> view;
};

// Qt Test calls this before each test function and again for each of its data rows, so neither
// rows nor limit states carry over from one case to the next.
void tst_TimeSalesTape::init()
{
    view.reset();
    model = std::make_unique<TimeSalesModel>();
}

void tst_TimeSalesTape::show(TimeSalesTape &tape, const QList<TimeSalesRow> &rows, bool window)
{
    // insertTop puts each row on top: the last given is row 0.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        model->insertTop(*it);
    // The rows must be announced before the tape can count them. The model is attached only
    // further down, so the tape starts with a filled model.
    model->flushChanges();
    if (window) {
        view = std::make_unique<QQuickWindow>();
        view->resize(1200, 5 * int(kRowHeight));
        // Sets the visual parent only. The tape remains a local of the calling test, and the
        // window does not own it.
        tape.setParentItem(view->contentItem());
    }
    // 1200 is wider than the 16 visible columns of 60 with their gaps, so no column is cut off and
    // each one can be found among the shown cells.
    tape.setSize(QSizeF(1200, 5 * kRowHeight));
    tape.setModel(model.get());
    // A look set by the test beforehand is kept: cellColours needs its own rowColor and would lose
    // it here otherwise.
    if (tape.look().isEmpty())
        tape.setLook(look());
    tape.setColumnWidths(widths());
    tape.setRowHeight(kRowHeight);
}

void tst_TimeSalesTape::cellColours_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("rowColor");
    QTest::addColumn<int>("priceSide");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<int>("tickDirect");
    QTest::addColumn<int>("aggressor");
    QTest::addColumn<int>("oiChange");
    QTest::addColumn<QString>("maxTrade");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("back");

    const QString none = QStringLiteral("none");
    // The price takes its colour from the sign of the price side: 1 up, -1 down, 0 the plain text
    // colour.
    QTest::newRow("price up") << int(Cols::PriceRole) << none << 1 << 0 << 0 << 0 << 0 << "0" << false << "#00ff00" << "#000000";
    QTest::newRow("price down") << int(Cols::PriceRole) << none << -1 << 0 << 0 << 0 << 0 << "0" << false << "#ff0000" << "#000000";
    QTest::newRow("price flat") << int(Cols::PriceRole) << none << 0 << 0 << 0 << 0 << 0 << "0" << false << "#ffa500" << "#000000";
    QTest::newRow("hidden trade") << int(Cols::VolumeRole) << none << 1 << 1 << 1 << 1 << 0 << "0" << false << "#00ffff" << "#000000";
    // This column has the hidden colour even though the row itself is not marked hidden.
    QTest::newRow("hidden volume column") << int(Cols::HideVolRole) << none << 0 << 0 << 0 << 0 << 0 << "0" << false << "#00ffff" << "#000000";
    // Open interest goes before the hidden mark.
    QTest::newRow("oi rise, hidden") << int(Cols::OIRole) << none << 0 << 1 << 0 << 0 << 4 << "0" << false << "#20ff20" << "#000000";
    QTest::newRow("oi fall") << int(Cols::OIRole) << none << 0 << 0 << 0 << 0 << -2 << "0" << false << "#ff2020" << "#000000";
    QTest::newRow("oi flat") << int(Cols::OIRole) << none << 0 << 0 << 0 << 0 << 0 << "0" << false << "#808080" << "#000000";
    // The value is -3, not -1: the sign decides the side, not the size.
    QTest::newRow("tick direction sell") << int(Cols::TickDirectRole) << none << 0 << 0 << -3 << 0 << 0 << "0" << false << "#ff1010" << "#000000";
    QTest::newRow("delta aggressor buy") << int(Cols::DeltaAggressorRole) << none << 0 << 0 << 0 << 2 << 0 << "0" << false << "#10ff10" << "#000000";
    // The side is read from the text of the max trade: "-7" is a sell, "8" a buy, and "0" keeps
    // the plain text colour.
    QTest::newRow("max trade sell") << int(Cols::MaxTradeRole) << none << 0 << 0 << 0 << 0 << 0 << "-7" << false << "#ff1010" << "#000000";
    QTest::newRow("max trade buy") << int(Cols::MaxTradeRole) << none << 0 << 0 << 0 << 0 << 0 << "8" << false << "#10ff10" << "#000000";
    QTest::newRow("max trade zero") << int(Cols::MaxTradeRole) << none << 0 << 0 << 0 << 0 << 0 << "0" << false << "#ffa500" << "#000000";
    // Tick direction and aggressor have opposite signs in this row and the two below, so the
    // colour tells which one was followed: neither for none, the buy of the tick direction for
    // tickdir, the sell of the aggressor for any other name.
    QTest::newRow("row colour none") << int(Cols::VolumeRole) << none << 0 << 0 << 1 << -1 << 0 << "0" << false << "#ffa500" << "#000000";
    QTest::newRow("row colour tickdir") << int(Cols::VolumeRole) << "tickdir" << 0 << 0 << 1 << -1 << 0 << "0" << false << "#10ff10" << "#000000";
    // Any other row colour follows the aggressor.
    QTest::newRow("row colour other") << int(Cols::VolumeRole) << "xyz" << 0 << 0 << 1 << -1 << 0 << "0" << false << "#ff1010" << "#000000";
    // An applied rule's colours go before every other rule.
    QTest::newRow("limit on volume") << int(Cols::VolumeRole) << none << 0 << 1 << 0 << 0 << 0 << "0" << true << "#123456" << "#654321";
    // The row carries the same limit as above, but it is tied to the Volume cell, so the Price
    // cell keeps its up colour and the plain background.
    QTest::newRow("limit on a column without rules") << int(Cols::PriceRole) << none << 1 << 0 << 0 << 0 << 0 << "0" << true << "#00ff00" << "#000000";
}

void tst_TimeSalesTape::cellColours()
{
    QFETCH(int, column);
    QFETCH(QString, rowColor);
    QFETCH(int, priceSide);
    QFETCH(int, hidden);
    QFETCH(int, tickDirect);
    QFETCH(int, aggressor);
    QFETCH(int, oiChange);
    QFETCH(QString, maxTrade);
    QFETCH(bool, limit);
    QFETCH(QString, color);
    QFETCH(QString, back);
    TimeSalesRow r = plainRow();
    r.priceSide = priceSide;
    r.hidden = hidden;
    r.tickDirect = tickDirect;
    r.tickDirectText = QString::number(tickDirect);
    r.aggressor = aggressor;
    r.aggressorText = QString::number(aggressor);
    r.oiChange = oiChange;
    r.maxTradeText = maxTrade;
    r.hiddenVolumeText = QStringLiteral("2");
    if (limit) {
        LimitCellState s;
        s.isApply = true;
        s.font = QColor("#123456");
        s.back = QColor("#654321");
        s.border = QColor("#abcdef");
        // The counter is raised before use, so the table entry and the row's key below get the
        // same number. A mismatch would leave the cell without its limit colours.
        model->cells.cells.insert(++model->cells.counter, s);
        r.volumeKey = model->cells.counter;
    }
    TimeSalesTape tape;
    tape.setLook(look(rowColor));
    show(tape, {r});
    const QVariantMap c = cellOf(tape, 0, column);
    // Stops here when the cell isn't shown at all, which would otherwise look like a wrong colour.
    QVERIFY(!c.isEmpty());
    QCOMPARE(colourOf(c, "color"), QColor(color));
    QCOMPARE(colourOf(c, "back"), QColor(back));
    // A border is visible only on the Volume cell of a row with a limit; in the other cases its
    // alpha must be 0.
    QCOMPARE(colourOf(c, "border").alpha() > 0, limit && column == Cols::VolumeRole);
}

void tst_TimeSalesTape::cellAt_data()
{
    QTest::addColumn<QPointF>("point");
    // The expected point holds the column in x and the row in y, with -1, -1 for no cell.
    QTest::addColumn<QPoint>("cell");
    // Columns: Price 0..60, Volume 61..121, Side T/D 122..182, then Side Aggressor; Bid and
    // Ask take no room. The view starts 10 pixels into row 0.
    QTest::newRow("first cell") << QPointF(5, 5) << QPoint(Cols::PriceRole, 0);
    // 12 + 10 scrolled pixels = 22, and 22 / 20 falls in row 1. Without the scroll the same point
    // would be in row 0.
    QTest::newRow("next row by the scroll") << QPointF(5, 12) << QPoint(Cols::PriceRole, 1);
    // Price ends at 60 and Volume starts at 61; a point in the gap belongs to neither.
    QTest::newRow("gap between columns") << QPointF(60.5, 5) << QPoint(-1, -1);
    QTest::newRow("second column") << QPointF(61, 5) << QPoint(Cols::VolumeRole, 0);
    // The fourth visible column takes 183 to 243, so the next starts at 244 and holds 250.
    // Vertically 35 + 10 = 45, which is row 2.
    QTest::newRow("after the hidden columns") << QPointF(250, 35) << QPoint(Cols::BidAskSizeRole, 2);
    // 75 + 10 = 85 would be row 4, but three rows end at 60.
    QTest::newRow("below the last row") << QPointF(5, 75) << QPoint(-1, -1);
    QTest::newRow("left of the table") << QPointF(-1, 5) << QPoint(-1, -1);
    QTest::newRow("right of the columns") << QPointF(1190, 5) << QPoint(-1, -1);
}

void tst_TimeSalesTape::cellAt()
{
    QFETCH(QPointF, point);
    QFETCH(QPoint, cell);
    TimeSalesTape tape;
    // Three rows, every column but Speed 60 wide, so Speed ends the table at 899.
    show(tape, {plainRow(), plainRow(), plainRow()});
    QVariantList w = widths();
    w[Cols::SpeedRole] = 0;
    tape.setColumnWidths(w);
    // Scrolls by half a row, so that the expected rows depend on the scroll offset and not just on
    // the point.
    tape.setViewY(10);
    QCOMPARE(tape.cellAt(point.x(), point.y()), cell);
}

void tst_TimeSalesTape::rowsFollowTheModel()
{
    TimeSalesTape tape;
    show(tape, {plainRow(QStringLiteral("1")), plainRow(QStringLiteral("2"))});
    QCOMPARE(tape.rows(), 2);
    // Attached after show(), so only the signals of the changes below are counted.
    QSignalSpy rows(&tape, &TimeSalesTape::rowsChanged);
    // A new top row counts once it is announced; the old rows move under it.
    model->insertTop(plainRow(QStringLiteral("3")));
    QCOMPARE(tape.rows(), 2);
    // The new row is already on top in the model's storage, yet the tape still shows "1" in row 0:
    // it must not paint rows that were not announced.
    QCOMPARE(cellOf(tape, 0, Cols::VolumeRole).value(QStringLiteral("text")).toString(), QStringLiteral("1"));
    model->flushChanges();
    // One flush gives one change of the row count.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(tape.rows(), 3);
    QStringList volumes;
    for (int r = 0; r < 3; ++r)
        volumes << cellOf(tape, r, Cols::VolumeRole).value(QStringLiteral("text")).toString();
    QCOMPARE(volumes, QStringList({"3", "1", "2"}));
    // Odd rows are striped; the selection shows only while selection is on.
    QCOMPARE(colourOf(cellOf(tape, 1, Cols::VolumeRole), "back"), QColor("#202020"));
    tape.setCurrentRow(2);
    // Row 2 is current but selection is off, so it keeps the even-row background.
    QCOMPARE(colourOf(cellOf(tape, 2, Cols::VolumeRole), "back"), QColor("#000000"));
    tape.setSelectionOn(true);
    QCOMPARE(colourOf(cellOf(tape, 2, Cols::VolumeRole), "back"), QColor("#0000ff"));
    // A frozen model shows empty cells.
    model->setFrozen(true);
    QCOMPARE(cellOf(tape, 0, Cols::VolumeRole).value(QStringLiteral("text")).toString(), QString());
    // A frozen model ignores clearRows(), so it has to be thawed before the table can be emptied.
    model->setFrozen(false);
    model->clearRows();
    QCOMPARE(tape.rows(), 0);
    QVERIFY(tape.shownCells().isEmpty());
}

void tst_TimeSalesTape::quietSetters()
{
    TimeSalesTape tape;
    show(tape, {plainRow()});
    // The spies start after show() has set everything once, so they see only the repeated values
    // and the real changes that follow.
    QSignalSpy height(&tape, &TimeSalesTape::rowHeightChanged);
    QSignalSpy widthsSpy(&tape, &TimeSalesTape::columnWidthsChanged);
    QSignalSpy lookSpy(&tape, &TimeSalesTape::lookChanged);
    QSignalSpy current(&tape, &TimeSalesTape::currentRowChanged);
    tape.setRowHeight(kRowHeight);
    // widths() builds a new list with equal contents, so the setter has to compare by value to
    // stay silent.
    tape.setColumnWidths(widths());
    tape.setLook(tape.look());
    // -1 means no current row and is the state a new tape starts in.
    tape.setCurrentRow(-1);
    // Counts can't be negative, so a sum of 0 means that none of the four signals was emitted.
    QCOMPARE(height.count() + widthsSpy.count() + lookSpy.count() + current.count(), 0);
    // The other half of the rule: a value that does differ is announced, once per call.
    tape.setRowHeight(kRowHeight + 1);
    tape.setCurrentRow(0);
    QCOMPARE(height.count(), 1);
    QCOMPARE(current.count(), 1);
}

// The Speed cell shows its mark's colour by name (opaque), never the row stripe.
void tst_TimeSalesTape::speedMarks()
{
    TimeSalesRow marked = plainRow();
    marked.speed = true;
    // The alpha of 100 is there to be dropped: the cell is expected in full 0, 0, 191.
    marked.speedColor = QColor(0, 0, 191, 100);
    TimeSalesRow cleared = plainRow();
    cleared.speed = true;
    // A mark that has faded out completely. It must stay transparent, although dropping the alpha
    // of this colour would turn it into opaque black.
    cleared.speedColor = QColor(Qt::transparent);
    TimeSalesTape tape;
    show(tape, {plainRow(), marked, cleared});
    QCOMPARE(colourOf(cellOf(tape, 0, Cols::SpeedRole), "back"), QColor(Qt::transparent));
    // Row 1 is an odd row, so any stripe would show here as #202020.
    QCOMPARE(colourOf(cellOf(tape, 1, Cols::SpeedRole), "back"), QColor(0, 0, 191));
    QCOMPARE(colourOf(cellOf(tape, 2, Cols::SpeedRole), "back"), QColor(Qt::transparent));
    QCOMPARE(cellOf(tape, 1, Cols::SpeedRole).value(QStringLiteral("text")).toString(), QString());
}

void tst_TimeSalesTape::longTextElided()
{
    TimeSalesTape tape;
    TimeSalesRow r = plainRow();
    r.timeText = QStringLiteral("10:00:00.000 and a long tail that cannot fit");
    show(tape, {r});
    const QVariantMap c = cellOf(tape, 0, Cols::TimeRole);
    // The cell keeps its full text; only the drawn form is shortened to the 60 pixels of the
    // column.
    QCOMPARE(c.value(QStringLiteral("text")).toString(), r.timeText);
    const QString drawn = c.value(QStringLiteral("drawn")).toString();
    // 0x2026 is the ellipsis character. Where the text is cut depends on the font, so only the
    // ending and the shorter length are checked, and the drawn text is printed on failure.
    QVERIFY2(drawn.endsWith(QChar(0x2026)) && drawn.size() < r.timeText.size(), qPrintable(drawn));
    // A text that fits is drawn unchanged, with no ellipsis.
    QCOMPARE(cellOf(tape, 0, Cols::PriceRole).value(QStringLiteral("drawn")).toString(), QStringLiteral("100"));
}

// The window's pixels: the stripes, a rule's back and border, and text in its colour.
void tst_TimeSalesTape::paintsInTheWindow()
{
    TimeSalesRow ruled = plainRow(QStringLiteral("888"));
    LimitCellState s;
    s.isApply = true;
    s.font = QColor("#123456");
    s.back = QColor("#654321");
    s.border = QColor("#abcdef");
    // The limit goes into the model before show() so that the row arrives with its colours already
    // in place.
    model->cells.cells.insert(++model->cells.counter, s);
    ruled.volumeKey = model->cells.counter;
    ruled.priceSide = 1;
    TimeSalesTape tape;
    show(tape, {ruled, plainRow()}, true);
    view->show();
    // The window has to be exposed by the platform before its contents are grabbed and compared.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QImage image = view->grabWindow();
    QVERIFY(!image.isNull());
    const auto pixel = [&image](qreal x, qreal y) { return QColor(image.pixel(int(x), int(y))); };
    // Counts exact matches only, so pixels blended at the edges of glyphs are left out. The right
    // and bottom edges are excluded, which keeps neighbouring cells out of the count.
    const auto countIn = [&image](const QRectF &r, const QColor &c) {
        int n = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                n += QColor(image.pixel(x, y)) == c;
        return n;
    };
    const QVariantMap volume = cellOf(tape, 0, Cols::VolumeRole);
    // The rectangle comes from the tape's own cell list, so the checks compare what is painted
    // with what the tape reports.
    const QRectF cell(volume.value(QStringLiteral("x")).toReal(), volume.value(QStringLiteral("y")).toReal(),
                      volume.value(QStringLiteral("width")).toReal(), volume.value(QStringLiteral("height")).toReal());
    QCOMPARE(pixel(cell.left(), cell.top()), QColor("#abcdef"));
    // The right and bottom edges lie just outside the cell, so its last pixel is one less in each
    // direction.
    QCOMPARE(pixel(cell.right() - 1, cell.bottom() - 1), QColor("#abcdef"));
    // Two pixels in from the corner is past the border but still clear of the digits, so the
    // limit's back colour shows.
    QCOMPARE(pixel(cell.left() + 2, cell.top() + 2), QColor("#654321"));
    // The column gap and the second row's stripe.
    QCOMPARE(pixel(cell.right() + 0.5, cell.top() + 5), QColor("#000000"));
    // y = 22 is two pixels into row 1, an odd row, and its Volume cell has no limit to hide the
    // stripe.
    QCOMPARE(pixel(cell.left() + 2, kRowHeight + 2), QColor("#202020"));
    // Texts: the rule's font colour on the right of the Volume cell, the up colour in
    // the price, both whole pixels of the colour at the glyphs' stems.
    QVERIFY(countIn(cell.adjusted(cell.width() / 2, 0, 0, 0), QColor("#123456")) > 0);
    // No font pixel in the left half: the short volume is aligned to the right of its cell.
    QCOMPARE(countIn(cell.adjusted(0, 0, -cell.width() / 2, 0), QColor("#123456")), 0);
    QVERIFY(countIn(QRectF(0, 0, 60, kRowHeight), QColor("#00ff00")) > 0);
    // The price in row 1 has no side, so it is drawn in the plain text colour.
    QVERIFY(countIn(QRectF(0, kRowHeight, 60, kRowHeight), QColor("#ffa500")) > 0);
}

// The window and the text measuring need a GUI application, which this macro creates before it
// runs the tests.
QTEST_MAIN(tst_TimeSalesTape)
#include "tst_timesalestape.moc"

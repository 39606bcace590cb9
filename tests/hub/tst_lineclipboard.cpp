// The user line clipboard: copies of one line, of a chart's lines and of a new line at a
// price, and the paste check for the same or a linked instrument.
#include "chart/data/chartdatacontainer.h"
#include "chart/overlays/linelist.h"
#include "hub/tndata.h"
#include "market/symbolinfoitem.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A chart without bars: the clipboard reads only its lines and its instrument.
class LinesChart : public ChartDataContainer
{
public:
    // The overrides agree with each other: a count of zero, no item at any index, and -1 for both
    // ends of the valid range.
    qint64 count() const override { return 0; }
    bool isEmpty() const override { return true; }
    ChartDataItem *item(qint64) override { return nullptr; }
    qint64 firstValidIndex() const override { return -1; }
    qint64 lastValidIndex() const override { return -1; }
};

// Each line gets an id of its own. The line type is left at its default, and a test that needs an
// alert sets it afterwards.
LineItem priceLine(double price, int visType, int tf)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.linePos = LineTypes::LpPrice;
    l.price = price;
    l.visType = visType;
    l.tf = tf;
    return l;
}

// Placed by a moment and not by a price, the kind that copyAllLines leaves out. Its tf equals the
// chart's time frame in that test, so the time frame is not what excludes it.
LineItem timeLine(const QDateTime &moment)
{
    LineItem l;
    l.uuid = QUuid::createUuid();
    l.linePos = LineTypes::LpTime;
    l.moment = moment;
    l.tf = 60;
    return l;
}

} // namespace

// A window's QML base for the hub's dialogs: records what it is asked to show.
class DialogWin : public QObject
{
    Q_OBJECT
public:
    QStringList shown;
    // The hub calls this by name as it would a QML function, so the name and the seven QVariant
    // parameters must stay. An entry puts the caption before the text, as in "WARNING|The line
    // symbol(SYM199502) is different|Close|0|1"; the last two arguments are ignored.
    Q_INVOKABLE void infoDialogShow(const QVariant &text, const QVariant &caption,
                                    const QVariant &button, const QVariant &autoClose,
                                    const QVariant &modality, const QVariant &, const QVariant &)
    {
        shown << caption.toString() + QLatin1Char('|') + text.toString() + QLatin1Char('|')
                         + button.toString() + QLatin1Char('|') + autoClose.toString()
                         + QLatin1Char('|') + modality.toString();
    }
};

class tst_LineClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pasteCheck_data();
    void pasteCheck();
    void copiedLineHasNoServerAlert();
    void copyAllLines();
    void onlyTimeLines();
    void newUserLineTakesTheDefaults_data();
    void newUserLineTakesTheDefaults();

private:
    // The engine is declared first and so destroyed last, since the hub is given a pointer to it.
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
};

void tst_LineClipboard::initTestCase()
{
    QmlErrorGuard::install();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_lineclipboard"));
}

// A new hub for each row means an empty clipboard at the start, which the "empty clipboard" row
// relies on.
void tst_LineClipboard::init()
{
    engine = std::make_unique<QQmlApplicationEngine>();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    hub->checkTimer.stop();
}

void tst_LineClipboard::cleanup()
{
    hub.reset();
    engine.reset();
}

// Linked instruments may be pasted into each other in both directions. A refusal shows one
// warning, except with an empty clipboard, where there is no instrument to name.
void tst_LineClipboard::pasteCheck_data()
{
    QTest::addColumn<int>("copiedFrom"); // 0: nothing copied
    QTest::addColumn<int>("pasteInto");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("empty clipboard") << 0 << 41 << false << QStringList();
    QTest::newRow("same instrument") << 199502 << 199502 << true << QStringList();
    QTest::newRow("linked, first to second") << 199502 << 1369 << true << QStringList();
    QTest::newRow("linked, second to first") << 1369 << 199502 << true << QStringList();
    QTest::newRow("group of three") << 23178902 << 6 << true << QStringList();
    // The warning names the instrument the lines were copied from, not the one they would go into.
    QTest::newRow("other instrument")
            << 199502 << 41 << false
            << QStringList{"WARNING|The line symbol(SYM199502) is different|Close|0|1"};
    QTest::newRow("linked to another group")
            << 199502 << 5 << false
            << QStringList{"WARNING|The line symbol(SYM199502) is different|Close|0|1"};
}

void tst_LineClipboard::pasteCheck()
{
    QFETCH(int, copiedFrom);
    QFETCH(int, pasteInto);
    QFETCH(bool, allowed);
    QFETCH(QStringList, shown);

    // For 0 the copy is skipped, so the check meets a clipboard that was never filled.
    if (copiedFrom != 0)
        hub->copyLine(copiedFrom, QStringLiteral("SYM%1").arg(copiedFrom), priceLine(101.5, 0, 60));
    DialogWin win;
    QCOMPARE(hub->checkPasteLines(&win, pasteInto), allowed);
    QCOMPARE(win.shown, shown);
}

// The copy loses the id of the server alert, so it does not refer to the alert of the original
// line. The text and the visibility are kept, unlike in copyAllLines, which sets the visibility
// anew.
void tst_LineClipboard::copiedLineHasNoServerAlert()
{
    LineItem line = priceLine(101.5, TnQmlType::VtAllTf, 60);
    line.lineType = TnQmlType::LtAlert;
    line.idAlert = 1797345007250LL;
    line.sid = 41;
    line.text = QStringLiteral("entry");
    hub->copyLine(41, QStringLiteral("AAPL"), line);
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.at(0).idAlert, 0);
    QCOMPARE(hub->lineClipboard.at(0).text, QStringLiteral("entry"));
    QCOMPARE(hub->lineClipboard.at(0).visType, int(TnQmlType::VtAllTf));
    QCOMPARE(hub->lineClipboardSymbolId, 41);
    QCOMPARE(hub->lineClipboardSymbol, QStringLiteral("AAPL"));
    // Every copy replaces the whole clipboard.
    hub->copyLine(346, QStringLiteral("AMZN"), priceLine(99, 0, 60));
    QCOMPARE(hub->lineClipboard.size(), 1);
    QCOMPARE(hub->lineClipboard.at(0).price, 99.0);
    QCOMPARE(hub->lineClipboardSymbolId, 346);
}

// The chart shows time frame 60. Of the five lines, 103 is dropped because it belongs to its own
// window and time frame 300, and the time line because it has no price. 102 and 104 stay despite
// their other time frames, since their visibility reaches further.
void tst_LineClipboard::copyAllLines()
{
    SymbolInfoItem record;
    record.id = 41;
    record.symbol = QStringLiteral("AAPL");
    LineList list(41);
    LineItem alert = priceLine(101.5, TnQmlType::VtOwner, 60);
    alert.lineType = TnQmlType::LtAlert;
    alert.idAlert = 1797345007250LL;
    alert.sid = 41;
    list.lines = {alert, priceLine(102, TnQmlType::VtAllWin, 300),
                  priceLine(103, TnQmlType::VtOwner, 300),
                  timeLine(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC)),
                  priceLine(104, TnQmlType::VtAllTf, 900)};
    LinesChart chart;
    chart.timeFrame = 60;
    // The chart holds plain pointers to the list and the record, so both are declared before it
    // and outlive it.
    chart.lineList = &list;
    chart.instrument = &record;
    hub->copyAllLines(&chart);
    // The own alert line, the all-windows line and the all-time-frames line, in list order.
    QCOMPARE(hub->lineClipboard.size(), 3);
    QCOMPARE(hub->lineClipboard.at(0).price, 101.5);
    QCOMPARE(hub->lineClipboard.at(0).idAlert, 0);
    QCOMPARE(hub->lineClipboard.at(1).price, 102.0);
    QCOMPARE(hub->lineClipboard.at(2).price, 104.0);
    // Whatever their visibility was, the copies come out as plain lines of their owner.
    for (const LineItem &l : hub->lineClipboard)
        QCOMPARE(l.visType, int(TnQmlType::VtOwner));
    QCOMPARE(hub->lineClipboardSymbolId, 41);
    QCOMPARE(hub->lineClipboardSymbol, QStringLiteral("AAPL"));
    // A chart without its list or instrument leaves the clipboard as it is.
    chart.lineList = nullptr;
    hub->copyAllLines(&chart);
    QCOMPARE(hub->lineClipboard.size(), 3);
}

// A chart with nothing to copy still replaces the clipboard: the earlier AAPL line goes and the
// instrument becomes AMZN.
void tst_LineClipboard::onlyTimeLines()
{
    SymbolInfoItem record;
    record.id = 346;
    record.symbol = QStringLiteral("AMZN");
    LineList list(346);
    list.lines = {timeLine(QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC))};
    LinesChart chart;
    chart.lineList = &list;
    chart.instrument = &record;
    hub->copyLine(41, QStringLiteral("AAPL"), priceLine(101.5, 0, 60));
    hub->copyAllLines(&chart);
    QVERIFY(hub->lineClipboard.isEmpty());
    QCOMPARE(hub->lineClipboardSymbolId, 346);
    QCOMPARE(hub->lineClipboardSymbol, QStringLiteral("AMZN"));
    DialogWin win;
    // The check looks at the instrument and not at the number of lines, so it allows the paste
    // here although the clipboard is empty. It refuses when nothing was ever copied.
    QVERIFY(hub->checkPasteLines(&win, 346));
    QVERIFY(win.shown.isEmpty());
}

void tst_LineClipboard::newUserLineTakesTheDefaults_data()
{
    // The visibility and the text position are stored as text and turned into numbers when the
    // line is made; the transparency is stored as a number.
    QTest::addColumn<QString>("visible");
    QTest::addColumn<QString>("textPos");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("visType");
    QTest::addColumn<int>("textPosValue");

    QTest::newRow("defaults") << "0" << "1" << 60 << 0 << 1;
    QTest::newRow("set") << "3" << "4" << 25 << 3 << 4;
    // "all" is no number and 99999999999 is too large for an int. Both end up as 0 and the line is
    // still made.
    QTest::newRow("not numbers") << "all" << "99999999999" << 0 << 0 << 0;
}

void tst_LineClipboard::newUserLineTakesTheDefaults()
{
    QFETCH(QString, visible);
    QFETCH(QString, textPos);
    QFETCH(int, transparency);
    QFETCH(int, visType);
    QFETCH(int, textPosValue);

    hub->globalProp.setString(QStringLiteral("UserLineVisible"), visible);
    hub->globalProp.setString(QStringLiteral("UserLineTextPosition"), textPos);
    hub->globalProp.setInt(QStringLiteral("UserLineTransparency"), transparency);
    // Fills the clipboard first, so the size of 1 below shows that the new line replaced the old
    // one and was not added to it.
    hub->copyLine(41, QStringLiteral("AAPL"), priceLine(101.5, 0, 60));
    hub->newUserLine(18301802, QStringLiteral("BTC-USD"), QStringLiteral("New POC at 65000"),
                     65000.25);
    QCOMPARE(hub->lineClipboard.size(), 1);
    const LineItem &l = hub->lineClipboard.at(0);
    // The line keeps the exact price, while its text is used as passed and says 65000.
    QCOMPARE(l.price, 65000.25);
    QCOMPARE(l.text, QStringLiteral("New POC at 65000"));
    QCOMPARE(l.visType, visType);
    QCOMPARE(l.textPos, textPosValue);
    QCOMPARE(l.areaTransp, transparency);
    QCOMPARE(l.idAlert, 0);
    QCOMPARE(hub->lineClipboardSymbolId, 18301802);
    QCOMPARE(hub->lineClipboardSymbol, QStringLiteral("BTC-USD"));
}

// Each test source has a main() of its own, so it is built as a separate program. The moc output
// below belongs to DialogWin and the test class declared here.
QTEST_MAIN(tst_LineClipboard)
#include "tst_lineclipboard.moc"

/*
 * Pins the application-wide settings schemas down to each row and runs the shared conformance
 * check on them. describe() turns a built set into text lines, and these are compared with the
 * expected lists written out here, so a change of a key, caption, default, limit or order shows up
 * as a differing line. Further tests cover what the lists cannot show: clamping of loaded values,
 * read-only items, restoring defaults, and key sequences that would start two actions in one
 * window. Most sets are built on the spot by a create function that the data rows pass as a member
 * pointer.
 */
#include <QAbstractItemModelTester>
#include <QKeySequence>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "schemacheck.h"
#include "settings/tnbaseprop.h"

using CreateFn = SchemaCheck::CreateFn;
// Lets a QVariant hold the member pointer, which addColumn and QFETCH need to pass it from a data
// row to a test.
Q_DECLARE_METATYPE(CreateFn)

namespace {
// One line per item: key|caption|kind|default|flags, as a user reads the dialog.
QStringList describe(const TnBaseProp &p)
{
    // Turns the numeric type into its name, so the expected rows read "IntType" and do not depend
    // on the enum's numbers.
    const QMetaEnum kinds = QMetaEnum::fromType<TnBaseProp::DataTypes>();
    QStringList out;
    for (const auto &e : p.items) {
        QString value;
        // Each kind has its own container. Enum, hotkey, sound and plain string items share the
        // strings container, which is why they all end in the default branch.
        switch (e.type) {
        case TnBaseProp::IntType:
            value = QString::number(p.ints.value(e.key));
            break;
        case TnBaseProp::BoolType:
            value = p.bools.value(e.key) ? "true" : "false";
            break;
        case TnBaseProp::ColorType:
            value = p.colors.value(e.key);
            break;
        case TnBaseProp::SeparatorType:
            // A separator has neither caption nor value nor flags, so its line comes out as
            // "sep||SeparatorType||".
            break;
        default:
            value = p.strings.value(e.key);
        }
        // The order of these checks is the order of the flags in the line, and the expected rows
        // depend on it: "spin 0..99" and "20..5000 url" pass, the reverse would not.
        QStringList flags;
        if (p.readOnlyKeys.contains(e.key))
            flags << "ro";
        if (p.hiddenKeys.contains(e.key))
            flags << "hidden";
        if (p.spinKeys.contains(e.key))
            flags << "spin";
        if (p.emailKeys.contains(e.key))
            flags << "email";
        if (p.sysColorDialogKeys.contains(e.key))
            flags << "sysColor";
        if (p.intLimits.contains(e.key))
            flags << QString("%1..%2")
                         .arg(p.intLimits.value(e.key).min)
                         .arg(p.intLimits.value(e.key).max);
        if (p.enumLists.contains(e.key)) {
            // Each choice is written as name=caption and joined with commas, giving
            // "c=Classic,d=Dark". captions.value(i) yields an empty text for a missing caption
            // where at(i) would run past the end.
            const auto &el = p.enumLists.value(e.key);
            QStringList choices;
            for (int i = 0; i < el.names.size(); ++i)
                choices << el.names.at(i) + "=" + el.captions.value(i);
            flags << choices.join(",");
        }
        if (!e.url.isEmpty())
            flags << "url";
        out << QStringList {e.key, e.caption, kinds.valueToKey(e.type), value, flags.join(" ")}
                   .join("|");
    }
    return out;
}

// The choices shared by two visibility items: the name that is stored, then the caption that is
// shown.
const QString kVis = "0=Current Only,1=Less TF,2=All TF,3=All Windows";

QStringList globalPropRows()
{
    // The five read-only rows at the top have empty defaults, since their values are written at
    // run time. The help address itself is not part of a row, only the mark "url"; helpLink()
    // checks the address.
    return {
        "Username|Username|StringType||ro",
        "TarnexVer|Tarnex Version|StringType||ro",
        "BackendSrv|Backend Server|StringType||ro",
        "RefTK|Referral Tarnex|StringType||ro",
        "RefZem|Referral Zem|StringType||ro",
        "sep||SeparatorType||",
        "ChartUpdateInterval|Chart Update Interval, ms|IntType|75|20..5000 url",
        "AutoRun|Auto Run|BoolType|true|",
        "AutoSaveLayout|Auto Save Current Layout|BoolType|true|",
        "Style|Style|EnumType|c|c=Classic,d=Dark",
        "OptimizeTag|Optimize for|EnumType|p|p=Performance,m=Memory",
        "WindowsOrder|Windows Order by|EnumType|symbol|symbol=Sym-Name-TF,name=Name-Sym-TF",
        "ConfirmWindowClose|Window Close Confirmation|BoolType|false|",
        "DisableScreenSaver|Disable Screen Saver|BoolType|false|",
        "CalcOpenPL|Calc Open P&L by|EnumType|lt|ba=Bid/Ask,lt=Last Trade",
        "sep||SeparatorType||",
        "DrawToolVisible|Draw Tool Visible|EnumType|0|" + kVis,
        "UserLineVisible|User Line Visible|EnumType|0|" + kVis,
        "UserLineTextPosition|User Line Text Position|EnumType|1|"
        "0=Left/Bottom,1=Right/Top,2=Center,3=Left/Top,4=Right/Bottom",
        "UserLineTransparency|User Line Transparency,%|IntType|60|spin 0..99",
        "sep||SeparatorType||",
        "MagnetWinDisplay|Magnetic windows to display|BoolType|true|",
        "MagnetWinSelf|Magnetic windows to other|BoolType|false|",
        "sep||SeparatorType||",
        "ScaleButtonPanel|Scale Button Panel|BoolType|true|",
        "ScaleFooterPanel|Scale Footer Panel|BoolType|true|",
        "ScaleControlPanel|Scale Control Panel|BoolType|true|",
    };
}

QStringList globalHotkeyRows()
{
    // The arrows are given as code points and decoded as UTF-8, so the expected text holds real
    // arrow characters.
    const QString arrows = QString::fromUtf8("\u2190 \u2191 \u2192 \u2193");
    // An empty default means that the action has no key until the user gives it one. Several
    // read-only rows describe mouse gestures such as "Alt+Click", which are no key sequences, so
    // the clash tests pick their global keys by name and do not walk this list.
    return {
        "Apply|Apply / Reload|HotkeyType|Ctrl+Return|",
        "SymbolLookup|Symbol Lookup|HotkeyType|Ctrl+L|",
        "MainWin|Main Window|HotkeyType|Ctrl+W|",
        "SetupMenu|Setup Menu|HotkeyType|Alt+M|",
        "DrawTool|Draw Tool|HotkeyType|Ctrl+D|",
        "Crosshair|Cross Hair|HotkeyType|Alt+H|",
        "StayOnTop|Stay on Top|HotkeyType||",
        "VolJournal|Volume Journal|HotkeyType|Ctrl+J|",
        "CloneWindow|Clone Window|HotkeyType|Ctrl+Alt+C|",
        "UserLineAlert|Change User Line/Alert|HotkeyType||",
        "sep||SeparatorType||",
        "LineCopy|Line Copy|HotkeyType|Ctrl+C|",
        "LinePaste|Line Paste|HotkeyType|Ctrl+V|",
        "sep||SeparatorType||",
        "HideControlPanel|Hide Control Panel|HotkeyType|Alt+P|",
        "HideTradingPanel|Hide Trading Panel|HotkeyType||",
        "HideGlobalLines|Hide Global Lines|HotkeyType||",
        "HideBizEdoru|Hide Big Trade|HotkeyType||",
        "sep||SeparatorType||",
        "DeltaTickDirect|Delta Type Tick Direct|HotkeyType||",
        "DeltaAggressor|Delta Type Aggressor|HotkeyType||",
        "sep||SeparatorType||",
        "DisableAllAlerts|Disable All Alerts|HotkeyType|Ctrl+Alt+D|",
        "StopAllAlerts|Stop All Alerts|HotkeyType|Ctrl+A|",
        "StopLocalAlerts|Stop Local Alerts|HotkeyType|Ctrl+E|",
        "sep||SeparatorType||",
        "Desktop|Desktop|HotkeyType|Alt+D|",
        "DesktopSwitchUp|Desktop Switch Up|HotkeyType|Ctrl+Alt+Left|",
        "DesktopSwitchDown|Desktop Switch Down|HotkeyType|Ctrl+Alt+Right|",
        "sep||SeparatorType||",
        "QuickRuler|Quick Ruler|HotkeyType|Wheel, Ctrl+L.Press|ro",
        "MoveChart|Move Chart|HotkeyType|" + arrows + "|ro",
        "MoveDrawChart|Draw Mode Move Chart|HotkeyType|Alt+Mouse|ro",
        "FastMoveChart|Fast Move Chart|HotkeyType|Shift " + arrows + "|ro",
        "ZoomChart|Zoom Chart|HotkeyType|Ctrl " + arrows + "|ro",
        "ZoomChart2|Zoom Chart|HotkeyType|Wheel + L.Press|ro",
        "LineUndo|User Line Undo|HotkeyType|Ctrl+Z|ro",
        "LineRedo|User Line Redo|HotkeyType|Ctrl+Shift+Z|ro",
        "WinMax|Max/Normal Window|HotkeyType|Alt+Click|ro",
    };
}

QStringList alertPropRows()
{
    // Colours are kept as the text they were given, so "white" and "#404040" can stand side by
    // side. Sound items start empty.
    return {
        "MobileTrades|Mobile App Trades|BoolType|true|",
        "MobileLocal|Mobile App Local|BoolType|false|",
        "DisableTimeout|Disable All Timeout, min|IntType|10|0..1440",
        "sep||SeparatorType||",
        "AlertBeep|Alert Beep|BoolType|true|",
        "AlertSound|Alert Sound|SoundType||",
        "ReplayAlertSound|Market Replay Alert|SoundType||",
        "sep||SeparatorType||",
        "PriceAlertBeep|Price Alert Beep|BoolType|true|",
        "PriceAlertMessage|Price Alert Message|BoolType|true|",
        "PriceAlertSound|Price Alert Sound|SoundType||",
        "PriceAboveColor|Price Alert Above|ColorType|#008000|",
        "PriceBelowColor|Price Alert Below|ColorType|#800000|",
        "PriceAlertMarkTextColor|Price Alert Mark Text|ColorType|white|",
        "PriceAlertMarkTextBack|Price Alert Mark Back|ColorType|#404040|",
        "sep||SeparatorType||",
        "NewTradeBeep|New Trade Beep|BoolType|true|",
        "MarketTradeSound|Market Trade Sound|SoundType||",
        "LimitTradeSound|Limit Trade Sound|SoundType||",
        "StopTradeSound|Stop Trade Sound|SoundType||",
    };
}

QStringList customColorRows()
{
    QStringList rows;
    // Keys are plain numbers from "1" to "32". One arg() call replaces both %1 markers: 1 gives
    // "1|Color 1|ColorType|#000000|sysColor".
    for (int n = 1; n <= 32; ++n)
        rows << QString("%1|Color %1|ColorType|#000000|sysColor").arg(n);
    return rows;
}

// "SellBestAsk" has no default: "Ctrl+E" already stops the local alerts in every window.
QStringList hotkeyDomRows()
{
    // "+" and "-" are complete key sequences here and not separators between keys.
    return {
        "BuyMarket|Buy Market|HotkeyType|Ctrl+B|",
        "SellMarket|Sell Market|HotkeyType|Ctrl+S|",
        "BuyBestBid|Buy Best Bid|HotkeyType|Ctrl+I|",
        "SellBestAsk|Sell Best Ask|HotkeyType||",
        "sep||SeparatorType||",
        "CancelAll|Cancel All|HotkeyType|Alt+C|",
        "TradeOut|Trade Out|HotkeyType|Alt+T|",
        "TradeOutAll|Trade Out All|HotkeyType|Alt+A|",
        "MoveStopBreakeven|S/L Breakeven|HotkeyType||",
        "sep||SeparatorType||",
        "ContrSpec|Contract Specification|HotkeyType|Alt+I|",
        "Center|Center|HotkeyType|Alt+R|",
        "LockTrade|Lock Trade|HotkeyType|Ctrl+K|",
        "sep||SeparatorType||",
        "IncSize|Increase Size|HotkeyType|+|",
        "DecSize|Decrease Size|HotkeyType|-|",
        "BracketsOn|Brackets On|HotkeyType||",
        "BracketsOff|Brackets Off|HotkeyType||",
        "sep||SeparatorType||",
        "IncTick2|Increase Tick Size 2x|HotkeyType||",
        "DecTick2|Decrease Tick Size 2x|HotkeyType||",
        "IncTick10|Increase Tick Size 10x|HotkeyType||",
        "DecTick10|Decrease Tick Size 10x|HotkeyType||",
    };
}

// Global keys every module window binds, and those the hub handles in any window.
const QStringList kWindowGlobalKeys = {"Apply",
                                       "SymbolLookup",
                                       "SetupMenu",
                                       "Crosshair",
                                       "StayOnTop",
                                       "CloneWindow",
                                       "LineCopy",
                                       "LinePaste",
                                       "HideControlPanel",
                                       "HideTradingPanel",
                                       "HideGlobalLines",
                                       "HideBizEdoru",
                                       "DeltaTickDirect",
                                       "DeltaAggressor",
                                       "StopLocalAlerts",
                                       "Desktop",
                                       "MainWin",
                                       "StopAllAlerts",
                                       "VolJournal",
                                       "DisableAllAlerts",
                                       "DesktopSwitchUp",
                                       "DesktopSwitchDown"};
// Undo and redo of user lines are built into every window document.
const QStringList kBuiltInGestures = {"LineUndo", "LineRedo"};
} // namespace

// The tests build their sets anew, so no test sees values that another one loaded or restored, and
// their order does not matter.
class TstAppSchemas : public QObject
{
    Q_OBJECT
private slots:
    // Sends the standard paths to test locations, away from the real user's files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void conformance_data()
    {
        // Each row carries a function and not a finished set, because the check has to build the
        // same schema several times.
        QTest::addColumn<CreateFn>("create");
        QTest::newRow("globalProp") << CreateFn(&TnBaseProp::createGlobalProp);
        QTest::newRow("globalHotkey") << CreateFn(&TnBaseProp::createGlobalHotkey);
        QTest::newRow("alertProp") << CreateFn(&TnBaseProp::createAlertProp);
        QTest::newRow("customColorProp") << CreateFn(&TnBaseProp::createCustomColorProp);
        QTest::newRow("TradingDoM_hotkey") << CreateFn(&TnBaseProp::createHotkeyDom);
    }
    void conformance()
    {
        QFETCH(CreateFn, create);
        // The check reports through QtTest itself. It is the last statement, so nothing has to ask
        // whether it failed.
        SchemaCheck::run(create);
    }

    void contents_data()
    {
        // The row pairs a create function with its expected lines; a new item in a schema needs a
        // new line in the matching list, at the same position.
        QTest::addColumn<CreateFn>("create");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("globalProp") << CreateFn(&TnBaseProp::createGlobalProp) << globalPropRows();
        QTest::newRow("globalHotkey")
            << CreateFn(&TnBaseProp::createGlobalHotkey) << globalHotkeyRows();
        QTest::newRow("alertProp") << CreateFn(&TnBaseProp::createAlertProp) << alertPropRows();
        QTest::newRow("customColorProp")
            << CreateFn(&TnBaseProp::createCustomColorProp) << customColorRows();
        QTest::newRow("TradingDoM_hotkey")
            << CreateFn(&TnBaseProp::createHotkeyDom) << hotkeyDomRows();
    }
    void contents()
    {
        QFETCH(CreateFn, create);
        QFETCH(QStringList, rows);
        TnBaseProp p;
        (p.*create)();
        // Attached after the build, so it examines the finished model and not the signals sent
        // while it was filled.
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(describe(p), rows);
        // Separators are rows of the model too, so they are counted.
        QCOMPARE(p.rowCount(), rows.size());
    }

    void helpLink()
    {
        TnBaseProp p;
        p.createGlobalProp();
        // Goes the way the dialog would: from the key to its row, then through the url role. Only
        // scheme and path are compared below.
        const QUrl url(
            p.data(p.index(p.indexOfKey("ChartUpdateInterval")), TnBaseProp::url_role).toString());
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QString("https"));
        QCOMPARE(
            url.path(),
            QString("/hc/articles/4403343397265-Tarnex-performance-tuning-Chart-Update-Interval-"));
    }

    // In one window no key sequence may start two actions.
    void noKeyDoesTwoThings_data()
    {
        QTest::addColumn<bool>("domWindow");
        QTest::newRow("DoM window") << true;
        QTest::newRow("chart window") << false;
    }
    // Collects the sequences that are active together in one kind of window and demands that each
    // occurs once. A failure names both actions.
    void noKeyDoesTwoThings()
    {
        QFETCH(bool, domWindow);
        TnBaseProp global;
        global.createGlobalHotkey();
        // The global keys and the built-in undo and redo apply to both kinds of window. "DrawTool"
        // and "UserLineAlert" are added for the chart window only, so a DoM key may reuse their
        // sequences.
        QStringList keys = kWindowGlobalKeys + kBuiltInGestures;
        if (!domWindow)
            keys << "DrawTool"
                 << "UserLineAlert";
        QList<QPair<QString, QString>> bound; // sequence, action
        for (const QString &k : keys)
            bound.append({global.getString(k), "global " + k});
        if (domWindow) {
            TnBaseProp dom;
            dom.createHotkeyDom();
            for (const auto &e : dom.items) {
                // Separators also have a key but no sequence; the type check leaves them out.
                if (e.type == TnBaseProp::HotkeyType)
                    bound.append({dom.getString(e.key), "DoM " + e.key});
            }
        }
        QHash<QString, QString> byKey;
        for (const auto &[seq, action] : bound) {
            // Many actions have no default key. Without this skip the first two of them would
            // count as a clash on the empty text.
            if (seq.isEmpty())
                continue;
            // Brings every spelling to one form before comparing: "Alt+Ctrl+D" and "Ctrl+Alt+D"
            // both become "Ctrl+Alt+D". Comparing the raw texts would miss such a clash.
            const QString norm = QKeySequence::fromString(seq, QKeySequence::PortableText)
                                     .toString(QKeySequence::PortableText);
            // A text that yields no sequence would bind nothing at run time, so it is an error and
            // not the same as an empty default.
            QVERIFY2(!norm.isEmpty(), qPrintable("not a key sequence: " + seq));
            QVERIFY2(!byKey.contains(norm),
                     qPrintable(seq + " does both " + byKey.value(norm) + " and " + action));
            byKey.insert(norm, action);
        }
    }

    void globalPropMends()
    {
        TnBaseProp p;
        p.createGlobalProp();
        // A loaded interval of 0 would spin the update timer: the item's limits hold.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("loaded value out of range.*"));
        // One call covers one message, and the load below brings two values out of range. QtTest
        // fails the test if an announced message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("loaded value out of range.*"));
        // With limits 20..5000 the 0 is raised to 20, and with 0..99 the 150 is lowered to 99. The
        // load still returns true: a value out of range is corrected, not a reason to refuse the
        // text.
        QVERIFY(p.fromJson(R"({"ints":[["ChartUpdateInterval",0],["UserLineTransparency",150]]})"));
        QCOMPARE(p.getInt("ChartUpdateInterval"), 20);
        QCOMPARE(p.getInt("UserLineTransparency"), 99);
        // Auto run stays on by default, and Restore Default switches it on again.
        QVERIFY(p.fromJson(R"({"bools":[["AutoRun",false]]})"));
        QCOMPARE(p.getBool("AutoRun"), false);
        p.restoreDefault();
        QCOMPARE(p.getBool("AutoRun"), true);
        // Restoring also undoes the clamped interval: it goes back to the default of 75, not to
        // the limit of 20.
        QCOMPARE(p.getInt("ChartUpdateInterval"), 75);

        TnBaseProp alerts;
        alerts.createAlertProp();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("loaded value out of range.*"));
        // -3 lies below 0..1440 and becomes 0.
        QVERIFY(alerts.fromJson(R"({"ints":[["DisableTimeout",-3]]})"));
        QCOMPARE(alerts.getInt("DisableTimeout"), 0);
    }

    // Values the hub writes into read-only items survive a load and travel in "strings".
    void hubWrittenValues()
    {
        TnBaseProp p;
        p.createGlobalProp();
        p.setString("Username", "trader1");
        p.setString("RefTK", "ref-a");
        // Writing a read-only item from code is not a user's change, so the set still counts as
        // default.
        QVERIFY(p.isDefault);
        const QByteArray json = p.toJson();
        QVERIFY(json.contains(R"(["Username","trader1"])"));
        // An item with an empty value is saved too, as an empty string.
        QVERIFY(json.contains(R"(["RefZem",""])"));
        QVERIFY(!json.contains("Username\",0"));
        // The same load carries two read-only items and one ordinary one. The first two are
        // ignored and "Style" is taken, so a settings text cannot replace what was written at run
        // time.
        QVERIFY(p.fromJson(R"({"strings":[["Username","intruder"],["RefTK","x"],["Style","d"]]})"));
        QCOMPARE(p.getString("Username"), QString("trader1"));
        QCOMPARE(p.getString("RefTK"), QString("ref-a"));
        QCOMPARE(p.getString("Style"), QString("d"));
        p.restoreDefault();
        // Restoring clears the written name as well, so it has to be set again afterwards.
        QCOMPARE(p.getString("Username"), QString());
        QCOMPARE(p.getString("Style"), QString("c"));
    }

    void hotkeyRestoreKeepsFixedTexts()
    {
        TnBaseProp p;
        p.createGlobalHotkey();
        // Three cases in one load: an editable key is taken, a read-only text is kept as it was,
        // and a key the schema does not know leaves no entry.
        QVERIFY(p.fromJson(R"({"strings":[["StayOnTop","Alt+T"],["WinMax","F1"],["Nope","F2"]]})"));
        QCOMPARE(p.getString("StayOnTop"), QString("Alt+T"));
        QCOMPARE(p.getString("WinMax"), QString("Alt+Click"));
        QVERIFY(!p.strings.contains("Nope"));
        QCOMPARE(p.getHotkeyString("DisableAllAlerts"), QString("Ctrl+Alt+D"));
        p.restoreDefault();
        // Back to empty, since this action has no default key, while the fixed texts are still in
        // place.
        QCOMPARE(p.getString("StayOnTop"), QString());
        QCOMPARE(p.getString("WinMax"), QString("Alt+Click"));
        QCOMPARE(p.getString("LineRedo"), QString("Ctrl+Shift+Z"));
    }

    void customColoursHaveNoDefaults()
    {
        TnBaseProp p;
        p.createCustomColorProp();
        // With no defaults function, restoring has nothing to go back to, so the colours loaded
        // below must outlive it.
        QVERIFY(!p.defaultsFunc);
        // "33" lies one past the last of the 32 keys and is dropped. "blue" checks that colour
        // names are accepted beside hex values.
        QVERIFY(p.fromJson(R"({"colors":[["1","#ff0000"],["32","blue"],["33","#00ff00"]]})"));
        p.restoreDefault();
        // getColorStr() gives the stored text, while getColor() below turns the name into a
        // colour.
        QCOMPARE(p.getColorStr("1"), QString("#ff0000"));
        QCOMPARE(p.getColor("32"), QColor(Qt::blue));
        QVERIFY(!p.colors.contains("33"));
        QVERIFY(p.data(p.index(0), TnBaseProp::color_sys_dialog_role).toBool());
    }

    // The chart windows' shared set, in dialog order with its defaults. "SellBestAsk" has
    // no default: "Ctrl+E" already stops the local alerts in every window.
    void chartHotkeySet()
    {
        // The check returns here even when it failed, so the failure is asked for before the
        // comparison of rows goes on.
        SchemaCheck::run(&TnBaseProp::createHotkeyChart);
        if (QTest::currentTestFailed())
            return;
        const QStringList rows = {
            "TradingMode|Trading Mode|HotkeyType|Ctrl+T|",
            "ContrSpec|Contract Specification|HotkeyType|Alt+I|",
            "HidePOC|Hide POC|HotkeyType||",
            "VWAP|VWAP|HotkeyType||",
            "BizEdoru|Big trade|HotkeyType||",
            "Heatmap|Heatmap On/Off|HotkeyType||",
            "TradingPanelAllSH|Show/Hide All Trading Panels|HotkeyType||",
            "sep||SeparatorType||",
            "AutoBuy|Auto Buy|HotkeyType|Alt+B|",
            "AutoSell|Auto Sell|HotkeyType|Alt+S|",
            "BuyTrigger|Buy Trigger|HotkeyType||",
            "SellTrigger|Sell Trigger|HotkeyType||",
            "sep||SeparatorType||",
            "BuyMarket|Buy Market|HotkeyType|Ctrl+B|",
            "SellMarket|Sell Market|HotkeyType|Ctrl+S|",
            "BuyBestBid|Buy Best Bid|HotkeyType|Ctrl+I|",
            "SellBestAsk|Sell Best Ask|HotkeyType||",
            "sep||SeparatorType||",
            "CancelAll|Cancel All|HotkeyType|Alt+C|",
            "TradeOut|Trade Out|HotkeyType|Alt+T|",
            "TradeOutAll|Trade Out All|HotkeyType|Alt+A|",
            "MoveStopBreakeven|S/L Breakeven|HotkeyType||",
            "sep||SeparatorType||",
            "IncSize|Increase Order Size|HotkeyType|+|",
            "DecSize|Decrease Order Size|HotkeyType|-|",
            "BracketsOn|Brackets On|HotkeyType||",
            "BracketsOff|Brackets Off|HotkeyType||",
            "sep||SeparatorType||",
            "IncTick2|Increase Tick Size 2x|HotkeyType||",
            "DecTick2|Decrease Tick Size 2x|HotkeyType||",
            "IncTick10|Increase Tick Size 10x|HotkeyType||",
            "DecTick10|Decrease Tick Size 10x|HotkeyType||",
        };
        TnBaseProp p;
        p.createHotkeyChart();
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(describe(p), rows);
        QCOMPARE(p.rowCount(), 32);
        QVERIFY(p.isDefault);
        // 32 rows less 5 separators: separators store no string, while each hotkey has an entry
        // even when it is empty.
        QCOMPARE(p.strings.size(), 27);
    }

    // A chart window binds the chart set beside the global keys: no sequence does two things.
    void chartHotkeysClashWithNoGlobalKey()
    {
        TnBaseProp global;
        global.createGlobalHotkey();
        TnBaseProp chart;
        chart.createHotkeyChart();
        QHash<QString, QString> byKey;
        // Gives back a flag because a QVERIFY inside the lambda would leave only the lambda. The
        // caller's QVERIFY then ends the test, and the warning has named the sequence and both
        // actions. An empty sequence is fine, as it binds nothing.
        const auto bind = [&byKey](const QString &seq, const QString &action) {
            if (seq.isEmpty())
                return true;
            const QString norm = QKeySequence::fromString(seq, QKeySequence::PortableText)
                                     .toString(QKeySequence::PortableText);
            // Two faults share this branch. For a text that is no key sequence the first action in
            // the warning is empty; for a clash it is the one that was bound earlier.
            if (norm.isEmpty() || byKey.contains(norm)) {
                qWarning() << seq << "does" << byKey.value(norm) << "and" << action;
                return false;
            }
            byKey.insert(norm, action);
            return true;
        };
        // The global keys go in first, so a clash is reported at the chart key that repeats one of
        // them.
        for (const QString &k : kWindowGlobalKeys + kBuiltInGestures
                 + QStringList {"DrawTool", "UserLineAlert"})
            QVERIFY(bind(global.getString(k), "global " + k));
        for (const auto &e : chart.items) {
            if (e.type == TnBaseProp::HotkeyType)
                QVERIFY(bind(chart.getString(e.key), "chart " + e.key));
        }
    }

    // Follows changed hotkeys through loading, saving, loading into another set and restoring,
    // with isDefault checked after the first load and after the restore.
    void chartHotkeyLoadAndRestore()
    {
        TnBaseProp p;
        p.createHotkeyChart();
        // Missing keys keep their defaults; keys the set does not define are dropped.
        QVERIFY(p.fromJson(R"({"strings":[["TradingMode","Ctrl+Alt+T"],["VWAP","Alt+V"],["Nope","F2"]]})"));
        QCOMPARE(p.getString("TradingMode"), QString("Ctrl+Alt+T"));
        QCOMPARE(p.getString("VWAP"), QString("Alt+V"));
        QCOMPARE(p.getString("AutoBuy"), QString("Alt+B"));
        QVERIFY(!p.strings.contains("Nope"));
        QVERIFY(!p.isDefault);
        // The saved form reads back into a fresh set.
        TnBaseProp again;
        again.createHotkeyChart();
        QVERIFY(again.fromJson(p.toJson()));
        // Compares the whole container, so keys left at their defaults and empty ones have to come
        // through the saved text as well.
        QCOMPARE(again.strings, p.strings);
        // Restore empties a key whose default is empty.
        p.restoreDefault();
        QCOMPARE(p.getString("VWAP"), QString());
        QCOMPARE(p.getString("TradingMode"), QString("Ctrl+T"));
        QVERIFY(p.isDefault);
    }
};

QTEST_MAIN(TstAppSchemas)
#include "tst_appschemas.moc"

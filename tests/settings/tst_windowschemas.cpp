/*
 * Pins down the settings sets that TnBaseProp defines for the program's windows, and how they
 * react to scale, style, user edits and stored JSON. A test creates a set on a fresh object;
 * describe() flattens its items into text lines to compare with the literal lists below, while
 * dialogRows() goes through the model to see which rows are visible. Scale belongs to each object
 * and takes effect when defaults run, either in the create call or in restoreDefault(). The style
 * colours are static and shared by all objects, so cleanup() puts the classic style back after
 * each test.
 */
#include <QAbstractItemModelTester>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTest>
#include <QStandardPaths>

#include "schemacheck.h"
#include "settings/tnbaseprop.h"

using CreateFn = SchemaCheck::CreateFn;
using DefaultsFn = void (TnBaseProp::*)();
// Lets QFETCH carry a pointer to a create method through the QVariant cells of a data row.
Q_DECLARE_METATYPE(CreateFn)

namespace {
// One line per item: key|caption|kind|default|flags, as a user reads the dialog.
QStringList describe(const TnBaseProp &p)
{
    // Goes through items in their stored order, so a moved row fails the comparison just as a
    // changed caption, type or default does. The type is written by its enum name, which keeps a
    // mismatch readable.
    const QMetaEnum kinds = QMetaEnum::fromType<TnBaseProp::DataTypes>();
    QStringList out;
    for (const auto &e : p.items) {
        QString value;
        // Values sit in a separate hash per type, so the item's type decides where its default is
        // looked up. A colour is compared as the text stored: "red" and "#FF0000" would count as
        // different.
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
        // A separator has no value, and with an empty caption and no flags its line is
        // "sep||SeparatorType||", the constant the expected lists use.
        case TnBaseProp::SeparatorType:
            break;
        // The remaining types keep their value in strings. For an EnumType that is the short name
        // of the choice, such as "none", not the caption shown to the user.
        default:
            value = p.strings.value(e.key);
        }
        // The flags are appended in a fixed order and joined by blanks, so the expected text must
        // follow it: "spin 4..96" has the spin flag before the limits.
        QStringList flags;
        if (p.readOnlyKeys.contains(e.key))
            flags << "ro";
        if (p.hiddenKeys.contains(e.key))
            flags << "hidden";
        if (p.spinKeys.contains(e.key))
            flags << "spin";
        // No expected line contains this word, so a key that turns up among the email or system
        // colour dialog keys makes its test fail.
        if (p.emailKeys.contains(e.key) || p.sysColorDialogKeys.contains(e.key))
            flags << "unexpected";
        if (p.intLimits.contains(e.key))
            flags << QString("%1..%2")
                         .arg(p.intLimits.value(e.key).min)
                         .arg(p.intLimits.value(e.key).max);
        // Choices are written as name=caption pairs joined by commas, for example "s=Self,l=Mirror
        // Level". captions.value(i) gives an empty text when there are fewer captions than names,
        // so a gap shows up in the comparison and does not stop the test.
        if (p.enumLists.contains(e.key)) {
            const auto &el = p.enumLists.value(e.key);
            QStringList choices;
            for (int i = 0; i < el.names.size(); ++i)
                choices << el.names.at(i) + "=" + el.captions.value(i);
            flags << choices.join(",");
        }
        // Records only that a help link exists. The link targets are compared in
        // clusterSearchSets().
        if (!e.url.isEmpty())
            flags << "url";
        // All five fields are always joined, so an item without flags still ends in a bar, as in
        // "Bid|Bid|BoolType|true|".
        out << QStringList{e.key, e.caption, kinds.valueToKey(e.type), value, flags.join(" ")}
                   .join("|");
    }
    return out;
}

// Captions of the rows the dialog shows (hidden rows have no height).
QStringList dialogRows(const TnBaseProp &p)
{
    // Asks the model through its roles and does not read items and hiddenKeys directly, so it sees
    // what a view sees. A visible separator is kept as an empty caption, which is why the mode
    // lists below contain empty strings.
    QStringList out;
    for (int i = 0; i < p.rowCount(); ++i) {
        if (!p.data(p.index(i), TnBaseProp::hide_row_role).toBool())
            out << p.data(p.index(i), TnBaseProp::caption_role).toString();
    }
    return out;
}

// The separator line as describe() writes it. The key is "sep" for each of them, so separators
// differ only in position.
const QString sep = "sep||SeparatorType||";

// All 60 rows are visible. The set has no TextColor key, and its defaults do not depend on the
// style, which is why its row in styleColours_data() names no style keys. ClearTrade has limits
// but no spin flag, so the two are independent of each other.
QStringList tradingDoMPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        "ClearTrade|Clear Last Trade, msec|IntType|2500|1..3600000",
        "BidAskOnPrice|Best Bid/Ask on Price|BoolType|true|",
        "AllowSelection|Allow Row Selection|BoolType|true|",
        "LastTradeSize|Last Trade Size|BoolType|false|",
        "DoMDelta|DoM Delta by|EnumType|s|s=Self,l=Mirror Level",
        sep,
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|#303030|",
        "UserLineText|Label Text|ColorType|black|",
        "UserLineBack|Label Back|ColorType|#FF6600|",
        sep,
        "PriceText|Price Text|ColorType|white|",
        "OutTodayPriceBack|Out Today Price Back|ColorType|#404040|",
        "LastPriceText|Last Price Text|ColorType|black|",
        "LastPriceBack|Last Price Back|ColorType|#FF6600|",
        "LastPriceLine|Last Price Line|BoolType|true|",
        sep,
        "BidAskHover|Bid/Ask Hover|ColorType|#909000|",
        "BidText|Bid Text|ColorType|white|",
        "BidHist|Bid Histogram|ColorType|green|",
        "BidBack|Bid Back|ColorType|#003000|",
        "AskText|Ask Text|ColorType|white|",
        "AskHist|Ask Histogram|ColorType|#800000|",
        "AskBack|Ask Back|ColorType|#300000|",
        sep,
        "VisVolText|Volume Text|BoolType|true|",
        "VisVolHist|Volume Histogram|BoolType|true|",
        "VisDeltaText|Delta Text|BoolType|true|",
        "VisDeltaHist|Delta Histogram|BoolType|true|",
        "VisDoMDeltaText|DoM Delta Text|BoolType|true|",
        "VisDoMDeltaHist|DoM Delta Histogram|BoolType|true|",
        "VisBidAskText|Bid/Ask Text|BoolType|true|",
        "VisBidAskHist|Bid/Ask Histogram|BoolType|true|",
        "VisFlowText|Flow/Last Text|BoolType|true|",
        "VisFlowHist|Flow/Last Histogram|BoolType|true|",
        sep,
        "MaxVolText|Max Volume Text|ColorType|white|",
        "MaxVolHist|Max Volume Histogram|ColorType|red|",
        "TodayText|Volume Text|ColorType|white|",
        "TodayHist|Volume Histogram|ColorType|blue|",
        sep,
        "DeltaBuyText|Delta Buy Text|ColorType|#00FF00|",
        "DeltaBuyHist|Delta Buy Histogram|ColorType|#006000|",
        "DeltaSellText|Delta Sell Text|ColorType|red|",
        "DeltaSellHist|Delta Sell Histogram|ColorType|#600000|",
        sep,
        "FlowBuyText|Flow/Last Buy Text|ColorType|white|",
        "FlowBuyHist|Flow/Last Buy Histogram|ColorType|#008000|",
        "FlowSellText|Flow/Last Sell Text|ColorType|white|",
        "FlowSellHist|Flow/Last Sell Histogram|ColorType|red|",
        sep,
        "TodaySide|Today Side Line|BoolType|true|",
        "TodaySideUp|Today Side Up|ColorType|#00FF00|",
        "TodaySideDown|Today Side Down|ColorType|red|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// 21 columns and 8 separators make 29 rows, and the dialog shows 28. Price is on by default and
// hidden, so the dialog offers no way to switch it off; it also serves as the fallback of
// stretchColumn().
QStringList tradingDoMColumnRows()
{
    return {
        "TotalPL|Profit/Loss|BoolType|true|",
        "Orders|Orders|BoolType|true|",
        "Today|Today|BoolType|true|",
        "LTrade|Last Trade|BoolType|false|",
        "Price|Price|BoolType|true|hidden",
        sep,
        "Bid|Bid|BoolType|true|",
        sep,
        "LSell|Last Sell|BoolType|false|",
        "FSell|Flow Sell|BoolType|true|",
        sep,
        "FBuy|Flow Buy|BoolType|true|",
        "LBuy|Last Buy|BoolType|false|",
        sep,
        "Ask|Ask|BoolType|true|",
        sep,
        "SDelta|DoM Delta|BoolType|false|",
        sep,
        "LDay|Last Day|BoolType|false|",
        "Week|Week|BoolType|false|",
        "LWeek|Last Week|BoolType|false|",
        "Month|Month|BoolType|false|",
        "LMonth|Last Month|BoolType|false|",
        "Contract|Contract|BoolType|false|",
        sep,
        "Delta|Delta Today|BoolType|true|",
        "Trades|Trades Today|BoolType|false|",
        sep,
        "Label|Label|BoolType|true|",
    };
}

// Sending and cancelling an order ask for confirmation by default, moving one does not.
// BreakevenSize is the entry here with a range that goes below zero, from -100 to 100.
QStringList domTradingRows()
{
    return {
        "ConfirmSend|Confirm Order Send|BoolType|true|",
        "ConfirmCancel|Confirm Order Cancel|BoolType|true|",
        "ConfirmMove|Confirm Order Move|BoolType|false|",
        "ViewOk|Show Sent Successful|BoolType|false|",
        "AutoCloseFail|Auto Close \"Send Fail\"|BoolType|false|",
        "PipsPL|Profit/Loss in Pips|BoolType|false|",
        "BreakevenSize|S/L Breakeven Size|IntType|0|spin -100..100",
        sep,
        "HideBalance|Hide Account Balance|BoolType|false|",
        "HideOpenPL|Hide Open P&L|BoolType|false|",
        "HidePipsPL|Hide Pips P&L|BoolType|false|",
        "HideClosePL|Hide Close P&L|BoolType|false|",
        sep,
        "PositionPriceBuy|Position Price Buy|ColorType|#008000|",
        "PositionPriceSell|Position Price Sell|ColorType|#800000|",
        "PositivePL|Positive P/L|ColorType|#00FF00|",
        "NegativePL|Negative P/L|ColorType|red|",
        sep,
        "OrderSizeText|Order Size Text|ColorType|black|",
        "OrderBuy|Order Buy|ColorType|#00FF00|",
        "OrderSell|Order Sell|ColorType|red|",
        "MovingOrderBuy|Moving Order Buy|ColorType|#008000|",
        "MovingOrderSell|Moving Order Sell|ColorType|#800000|",
        "TpSlOrderBuy|T/P & S/L Order Buy|ColorType|#00A000|",
        "TpSlOrderSell|T/P & S/L Order Sell|ColorType|#A00000|",
    };
}

// TextColor and TimeColor are #FF8040 here because that is the text colour of the classic style.
// In the dark style both become #C0C0C0, so this list holds only while style "c" is set.
QStringList marketWatchPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        sep,
        "TextColor|Text|ColorType|#FF8040|",
        "VolumeColor|Volume|ColorType|white|",
        "CashColor|Cash|ColorType|white|",
        "HighLowColor|High/Low|ColorType|#C0C0C0|",
        "TimeColor|Time|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        "PriceUpColor|Price Up|ColorType|#00FF00|",
        "PriceDownColor|Price Down|ColorType|red|",
        "PriceFlatColor|Price Flat|ColorType|#909090|",
        "SeparatorRowColor|Empty Line|ColorType|#C0C0C0|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// High stands before Low, as the dialog shows them. marketWatchColumnKeys() has the two the other
// way round, and stretchColumn() works on that second order.
QStringList marketWatchColumnRows()
{
    return {
        "Symbol|Symbol|BoolType|true|hidden",
        "Price|Price|BoolType|true|",
        "Volume|Volume|BoolType|true|",
        "Cash|Cash|BoolType|true|",
        "ChgNet|Net Change|BoolType|true|",
        "ChgPers|% Change|BoolType|true|",
        "High|High|BoolType|true|",
        "Low|Low|BoolType|true|",
        "Time|Time|BoolType|true|",
    };
}

// Three of the 23 rows are hidden at first, the open interest colours, which leaves 20 in the
// dialog. The key Speed names a colour in this set and an on/off switch in the column set; the two
// live in different objects.
QStringList timeSalesPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        sep,
        "TextColor|Text|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        "HiddenTicks|Hidden Ticks|ColorType|#00FFFF|",
        "Speed|Speed|ColorType|blue|",
        "PriceUpColor|Price Up|ColorType|#00FF00|",
        "PriceDownColor|Price Down|ColorType|red|",
        "SideBuyColor|Side Buy|ColorType|#00FF00|",
        "SideSellColor|Side Sell|ColorType|red|",
        "OIUpColor|Open Interest Up|ColorType|#00FF00|hidden",
        "OIDownColor|Open Interest Down|ColorType|red|hidden",
        "OIFlatColor|Open Interest Flat|ColorType|gray|hidden",
        "BalanceTime|Buy/Sell Balance Time, s|IntType|20|spin 1..120",
        "SpeedTime|Speed Time, ms|IntType|4000|500..10000",
        "TimeMS|Include ms in Time|BoolType|true|",
        "RowColor|Row Color|EnumType|none|none=None,tickdir=Tick Dir,aggressor=Aggressor",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// TextColor is #C0C0C0 even in the classic style, where the other tables with a TextColor get
// #FF8040. This default therefore does not come from the classic style's text colour.
QStringList zemReportPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        "TextColor|Text|ColorType|#C0C0C0|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// RowNum is a colour here but a switch in the column set of the same window, so a value has to be
// read from the right object.
QStringList tradersRatingPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        "TextColor|Text|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
        "RowNum|Row Number|ColorType|gray|",
    };
}

// Three of the 14 rows are hidden, leaving 11 in the dialog. RowNum, Nick and TotalPL are on and
// cannot be switched off there. Days is the one column that is off by default, so 10 of the 11
// columns are on.
QStringList tradersRatingColumnRows()
{
    return {
        "RowNum|Row Number|BoolType|true|hidden",
        "Nick|Nick|BoolType|true|hidden",
        "Account|Account|BoolType|true|",
        sep,
        "Trades|Trades|BoolType|true|",
        "WinTrades|Winning Trades|BoolType|true|",
        "LossTrades|Losing Trades|BoolType|true|",
        sep,
        "ClosedPL|Closed P&L|BoolType|true|",
        "OpenPL|Open P&L|BoolType|true|",
        "TotalPL|Total P&L|BoolType|true|hidden",
        "PLpers|P&L,%|BoolType|true|",
        sep,
        "Days|Trading Days (Zem)|BoolType|false|",
    };
}

// The smallest set of table options with two separators: one after the font size and one before
// the header colours. All of its 10 rows are visible.
QStringList alertLogPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        sep,
        "TextColor|Text|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// The same rows as the Alert Log options plus the two colours for a price above and below, which
// brings the count from 10 to 12.
QStringList serverPriceAlertPropRows()
{
    return {
        "FontSize|Font Size|IntType|16|spin 4..96",
        sep,
        "TextColor|Text|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        "PriceAboveColor|Price Above|ColorType|#00FF00|",
        "PriceBelowColor|Price Below|ColorType|red|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
    };
}

// TPOsize is limited to 0..99. The bar and delta colours are fixed values, while TextColor is the
// classic style's text colour.
QStringList clusterSearchPropRows()
{
    return {
        "LayoutDaysWindow|Layout: Save days window|BoolType|true|",
        "FontSize|Font Size|IntType|16|spin 4..96",
        "TPOsize|TPO Size,%|IntType|70|spin 0..99",
        sep,
        "TextColor|Text|ColorType|#FF8040|",
        "Background1Color|Background 1|ColorType|#000000|",
        "Background2Color|Background 2|ColorType|#202020|",
        "SelectionColor|Selection|ColorType|blue|",
        "DeltaBuyColor|Delta Buy|ColorType|#00FF00|",
        "DeltaSellColor|Delta Sell|ColorType|red|",
        "BarUpColor|Bar Up|ColorType|#00FF00|",
        "BarDownColor|Bar Down|ColorType|red|",
        "BarFlatColor|Bar Flat|ColorType|gray|",
        sep,
        "HeaderTextColor|Header Text|ColorType|white|",
        "HeaderBack1Color|Header Background 1|ColorType|#505050|",
        "HeaderBack2Color|Header Background 2|ColorType|#202020|",
        "RowNum|Row Number|ColorType|gray|",
    };
}

// The dialog's order: Max Trade, Max Tick and Ticks Number after O/C Size.
QStringList clusterSearchColumnRows()
{
    // All 33 columns are on by default; Date and Volume are hidden, so the dialog has 31 rows.
    // MaxTrade is at index 15 in this order, but at index 20 in clusterSearchColumnKeys(), where
    // five MaxVolume and MV columns come first.
    return {
        "RowNum|Row Number|BoolType|true|",
        "Date|Date|BoolType|true|hidden",
        "Volume|Volume|BoolType|true|hidden",
        "Cash|Cash|BoolType|true|",
        "Trades|Trades|BoolType|true|",
        "BarSize|Bar Size|BoolType|true|",
        "High|High|BoolType|true|",
        "Low|Low|BoolType|true|",
        "Open|Open|BoolType|true|",
        "Close|Close|BoolType|true|",
        "DeltaTickDirect|Delta Tick Direct|BoolType|true|",
        "DeltaAggressor|Delta Aggressor|BoolType|true|",
        "HLSide|H/L Side|BoolType|true|url",
        "OCSide|O/C Side|BoolType|true|",
        "OCsize|O/C Size|BoolType|true|",
        "MaxTrade|Max Trade|BoolType|true|",
        "MaxTick|Max Tick|BoolType|true|",
        "TicksNumber|Ticks Number|BoolType|true|",
        "MaxVolume|Max Volume|BoolType|true|",
        "MaxVolumePrice|M/V Price|BoolType|true|",
        "MaxVolumeTrades|M/V Trades|BoolType|true|",
        "MVDeltaTD|M/V Delta T/D|BoolType|true|",
        "MVDeltaAggressor|M/V Delta Aggressor|BoolType|true|",
        "OIdelta|OI Delta|BoolType|true|",
        "HideVol|Hidden Volume|BoolType|true|",
        "TPOhigh|TPO High|BoolType|true|",
        "TPOlow|TPO Low|BoolType|true|",
        "COThigh|COT High|BoolType|true|url",
        "COTlow|COT Low|BoolType|true|url",
        "RevSide|Reverse Side|BoolType|true|",
        "RevInitVol|Reverse Init Volume|BoolType|true|",
        "MaxDeltaTD|Max Delta T/D|BoolType|true|",
        "MaxDeltaAggressor|Max Delta Aggressor|BoolType|true|",
    };
}

// Date, ClosedPL and Fees have no visible row, which leaves 9 of 12. The two duration columns
// start switched off but do have a row, so the user can turn them on.
QStringList zemReportColumnRows()
{
    return {
        "Date|Date|BoolType|true|hidden",
        "ClosedPL|Closed P&L|BoolType|true|hidden",
        "BestTrade|Best Trade|BoolType|true|",
        "WorstTrade|Worst Trade|BoolType|true|",
        "Contracts|Contracts|BoolType|true|",
        "Fees|Fees|BoolType|true|hidden",
        "Trades|Trades|BoolType|true|",
        "AvgWinTrade|Average Winning Trade|BoolType|true|",
        "AvgLossTrade|Average Losing Trade|BoolType|true|",
        "WinTradesPers|Winning Trades,%|BoolType|true|",
        "AvgWinDur|Average Winning Duration|BoolType|false|",
        "AvgLossDur|Average Losing Duration|BoolType|false|",
    };
}

// As defined; the window then picks the rows of its mode with hideTimeSalesColumns.
QStringList timeSalesColumnRows()
{
    // 19 columns and 2 separators make 21 rows, with Price and Volume hidden. Bid, Ask and
    // BidAskSize are off by default, so 16 columns are on. This is the state before a mode is
    // chosen, so it holds the rows of both modes.
    return {
        "Price|Price|BoolType|true|hidden",
        "Volume|Volume|BoolType|true|hidden",
        "TickDirect|Tick Direct|BoolType|true|",
        "Aggressor|Aggressor|BoolType|true|",
        "Bid|Bid|BoolType|false|",
        "Ask|Ask|BoolType|false|",
        "BidAskSize|Bid-Ask Size|BoolType|false|",
        "Spread|Spread, pips|BoolType|true|",
        "MktCenter|Mkt Center|BoolType|true|",
        "DeltaTickDirect|Delta Tick Direct|BoolType|true|",
        "DeltaAggressor|Delta Aggressor|BoolType|true|",
        "MaxTrade|Max Trade|BoolType|true|",
        "Trades|Trades|BoolType|true|",
        "AverageTrade|Average Trade|BoolType|true|",
        "HideVol|Hidden Volume|BoolType|true|",
        sep,
        "OI|Open Interest|BoolType|true|",
        "Time|Time|BoolType|true|",
        sep,
        "Speed|Speed|BoolType|true|",
        "Balance|Buy/Sell Balance|BoolType|true|",
    };
}

// What a window does when its scale factor changes.
void windowScaleChanged(TnBaseProp &p, double scale)
{
    // The scale is stored in any case, but the defaults run again only while the set is untouched;
    // otherwise restoreDefault() would wipe the user's values. The stored scale still counts
    // later, when the user restores the defaults. Calling this with an unchanged scale also reruns
    // the defaults, which the style tests use to pick up new colours.
    p.scaleFactor = scale;
    if (p.isDefault)
        p.restoreDefault();
}

// Captions of the visible rows, with an empty string for each separator. Bid, Ask and Bid-Ask Size
// appear although they are off by default: a row is the switch the user can operate, not the
// column itself.
const QStringList kTickModeRows = {"Tick Direct", "Aggressor", "Bid",    "Ask",
                                   "Bid-Ask Size", "Spread, pips", "Mkt Center", "",
                                   "Open Interest", "Time", "", "Speed",
                                   "Buy/Sell Balance"};
// Only the part before the first separator differs from the tick mode. Open Interest, Time, Speed
// and Buy/Sell Balance have their rows in both modes.
const QStringList kAggregatedRows = {"Delta Tick Direct", "Delta Aggressor", "Max Trade",
                                     "Trades", "Average Trade", "Hidden Volume", "",
                                     "Open Interest", "Time", "", "Speed",
                                     "Buy/Sell Balance"};
} // namespace

// Private slots are the test functions and the _data slots supply their rows. cleanup() runs after
// each test function, and after each data row of it.
class TstWindowSchemas : public QObject
{
    Q_OBJECT
private slots:
    // Keeps whatever goes through the standard paths away from the real settings of the person who
    // runs the tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The style colours are static members, so a test that switches to "d" would otherwise change
    // the defaults of every set created after it, and expected lines with #FF8040 would fail.
    // QtTest also calls this when a failed check has ended a test early.
    void cleanup() { TnBaseProp::setStyleColors("c"); }

    void conformance_data()
    {
        QTest::addColumn<CreateFn>("create");
        // The explicit CreateFn(...) gives the value exactly the type of the column declared
        // above; QTest checks that the types of a row match its columns.
        QTest::newRow("TradingDoM_options") << CreateFn(&TnBaseProp::createTradingDoMProp);
        QTest::newRow("TradingDoM_columnVisible")
            << CreateFn(&TnBaseProp::createTradingDoMColumns);
        QTest::newRow("TradingDoM_optionsTrading")
            << CreateFn(&TnBaseProp::createDoMTradingSettings);
        QTest::newRow("MarketWatch_options") << CreateFn(&TnBaseProp::createMarketWatchProp);
        QTest::newRow("MarketWatch_columnVisible")
            << CreateFn(&TnBaseProp::createMarketWatchColumns);
        QTest::newRow("TimeSales_options") << CreateFn(&TnBaseProp::createTimeSalesProp);
        QTest::newRow("TimeSales_columnVisible")
            << CreateFn(&TnBaseProp::createTimeSalesColumns);
        QTest::newRow("ZemReport_options") << CreateFn(&TnBaseProp::createZemReportProp);
        QTest::newRow("ZemReport_columnVisible")
            << CreateFn(&TnBaseProp::createZemReportColumns);
        QTest::newRow("TradersRating_options") << CreateFn(&TnBaseProp::createTradersRatingProp);
        QTest::newRow("TradersRating_columnVisible")
            << CreateFn(&TnBaseProp::createTradersRatingColumns);
        QTest::newRow("AlertLog_options") << CreateFn(&TnBaseProp::createAlertLogProp);
        // This set has no row in contents_data(); mwChartProp() checks its values, because they
        // depend on the style and the scale. The two Cluster Search sets are compared in
        // clusterSearchSets().
        QTest::newRow("MWChart_options") << CreateFn(&TnBaseProp::createMWChartProp);
        QTest::newRow("ServerPriceAlert_options")
            << CreateFn(&TnBaseProp::createServerPriceAlertProp);
        QTest::newRow("ClusterSearch_options") << CreateFn(&TnBaseProp::createClusterSearchProp);
        QTest::newRow("ClusterSearch_columnVisible")
            << CreateFn(&TnBaseProp::createClusterSearchColumns);
    }
    void conformance()
    {
        QFETCH(CreateFn, create);
        SchemaCheck::run(create);
    }

    void contents_data()
    {
        QTest::addColumn<CreateFn>("create");
        QTest::addColumn<QStringList>("rows");
        // The number of rows the dialog shows, which is the length of the list less the hidden
        // rows. For TimeSales_options that is 23 - 3 = 20; for TradingDoM_options nothing is
        // hidden, so it is all 60.
        QTest::addColumn<int>("dialogRowCount");
        QTest::newRow("TradingDoM_options")
            << CreateFn(&TnBaseProp::createTradingDoMProp) << tradingDoMPropRows() << 60;
        QTest::newRow("TradingDoM_columnVisible")
            << CreateFn(&TnBaseProp::createTradingDoMColumns) << tradingDoMColumnRows() << 28;
        QTest::newRow("TradingDoM_optionsTrading")
            << CreateFn(&TnBaseProp::createDoMTradingSettings) << domTradingRows() << 25;
        QTest::newRow("MarketWatch_options")
            << CreateFn(&TnBaseProp::createMarketWatchProp) << marketWatchPropRows() << 18;
        QTest::newRow("MarketWatch_columnVisible")
            << CreateFn(&TnBaseProp::createMarketWatchColumns) << marketWatchColumnRows() << 8;
        QTest::newRow("TimeSales_options")
            << CreateFn(&TnBaseProp::createTimeSalesProp) << timeSalesPropRows() << 20;
        QTest::newRow("TimeSales_columnVisible")
            << CreateFn(&TnBaseProp::createTimeSalesColumns) << timeSalesColumnRows() << 19;
        QTest::newRow("ZemReport_options")
            << CreateFn(&TnBaseProp::createZemReportProp) << zemReportPropRows() << 9;
        QTest::newRow("ZemReport_columnVisible")
            << CreateFn(&TnBaseProp::createZemReportColumns) << zemReportColumnRows() << 9;
        QTest::newRow("TradersRating_options")
            << CreateFn(&TnBaseProp::createTradersRatingProp) << tradersRatingPropRows() << 10;
        QTest::newRow("TradersRating_columnVisible")
            << CreateFn(&TnBaseProp::createTradersRatingColumns) << tradersRatingColumnRows()
            << 11;
        QTest::newRow("AlertLog_options")
            << CreateFn(&TnBaseProp::createAlertLogProp) << alertLogPropRows() << 10;
        QTest::newRow("ServerPriceAlert_options")
            << CreateFn(&TnBaseProp::createServerPriceAlertProp) << serverPriceAlertPropRows()
            << 12;
    }
    void contents()
    {
        QFETCH(CreateFn, create);
        QFETCH(QStringList, rows);
        QFETCH(int, dialogRowCount);
        TnBaseProp p;
        (p.*create)();
        // The tester is attached after the first create call and stays for the rest of the test,
        // so it also watches the second definition below. If the model announces its changes
        // inconsistently, the failure is reported as one of this test. It is declared after p and
        // therefore destroyed before it.
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(describe(p), rows);
        QCOMPARE(p.rowCount(), rows.size());
        // Catches a hidden row that the model still reports as visible: describe() reads
        // hiddenKeys, while this count goes through hide_row_role.
        QCOMPARE(dialogRows(p).size(), dialogRowCount);
        // No help links and no read-only rows in these sets.
        for (int i = 0; i < p.rowCount(); ++i) {
            // The Cluster Search columns carry help links and would fail here, one reason for
            // their own test.
            QVERIFY(p.data(p.index(i), TnBaseProp::url_role).toString().isEmpty());
            QVERIFY(!p.data(p.index(i), TnBaseProp::readonly_role).toBool());
        }
        // Defining again gives the same rows, not twice as many.
        (p.*create)();
        QCOMPARE(p.rowCount(), rows.size());
    }

    // The market-watch chart's style: 31 rows, 26 values, the style's three colours.
    void mwChartProp_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("back1");
        QTest::addColumn<QString>("back2");
        QTest::addColumn<int>("axisFont");
        // The axis font follows the scale: 16 at 1.0 and 16 * 1.25 = 20. The two background
        // colours follow the style and not the scale.
        QTest::newRow("classic") << "c" << 1.0 << "#000000" << "#000084" << 16;
        QTest::newRow("dark") << "d" << 1.0 << "#202020" << "#505050" << 16;
        QTest::newRow("classic at 1.25") << "c" << 1.25 << "#000000" << "#000084" << 20;
    }
    void mwChartProp()
    {
        QFETCH(QString, style);
        QFETCH(double, scale);
        QFETCH(QString, back1);
        QFETCH(QString, back2);
        QFETCH(int, axisFont);
        TnBaseProp::setStyleColors(style);
        TnBaseProp p;
        // Scale and style both have to be set before the create call, because the defaults are
        // computed inside it.
        p.scaleFactor = scale;
        p.createMWChartProp();
        // The set has already taken its colours, so the shared style can go back to classic here
        // without affecting the checks below.
        TnBaseProp::setStyleColors("c");
        // 4 integers, 2 switches and 20 colours are the 26 values; the other five items have none
        // of these three types.
        QCOMPARE(p.items.size(), 31);
        QCOMPARE(p.ints.size(), 4);
        QCOMPARE(p.bools.size(), 2);
        QCOMPARE(p.colors.size(), 20);
        QCOMPARE(p.getInt("BarWidth"), 1);
        QCOMPARE(p.getInt("ChartRightMargin"), 0);
        QCOMPARE(p.getInt("VHistSize"), 30);
        QCOMPARE(p.getInt("AxisFontSize"), axisFont);
        QVERIFY(p.getBool("DailyGrid"));
        QVERIFY(p.getBool("CrosshairLabel"));
        // The axis gets the same colour as the first background, so it changes together with it:
        // #000000 in classic, #202020 in dark.
        QCOMPARE(p.getColorStr("AxisColor"), back1);
        QCOMPARE(p.getColorStr("Background1Color"), back1);
        QCOMPARE(p.getColorStr("Background2Color"), back2);
        // These two colours are expected unchanged in every row. QuickRuler matches the classic
        // text colour, yet it must stay #FF8040 in the dark style, where the style's text colour
        // is #C0C0C0.
        QCOMPARE(p.getColorStr("QuickRuler"), QString("#FF8040"));
        QCOMPARE(p.getColorStr("UserLineBack"), QString("#FF6600"));
        QCOMPARE(p.intLimits.value("VHistSize").min, 5);
        QCOMPARE(p.intLimits.value("VHistSize").max, 60);
        QCOMPARE(p.intLimits.value("ChartRightMargin").max, 300);
        // Comparing the whole set shows that exactly these four integers use a spin box, and that
        // no other key got the flag by accident.
        QCOMPARE(p.spinKeys, QSet<QString>({"BarWidth", "AxisFontSize", "ChartRightMargin",
                                            "VHistSize"}));
        QCOMPARE(p.getCaption("ChartRightMargin"), QString("Chart Right Margin, px"));
        QCOMPARE(p.getCaption("VHistSize"), QString("Vertical Histogram Size,%"));
    }

    // The Cluster Search sets; the column list carries three help articles.
    void clusterSearchSets()
    {
        TnBaseProp p;
        p.createClusterSearchProp();
        // Watches only the options set. It is still attached when restoreDefault() runs at the
        // end, so that change is checked for consistency as well.
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(describe(p), clusterSearchPropRows());
        QCOMPARE(dialogRows(p).size(), 18);
        TnBaseProp c;
        c.createClusterSearchColumns();
        QCOMPARE(describe(c), clusterSearchColumnRows());
        QCOMPARE(dialogRows(c).size(), 31);
        // The macro has to expand to a string literal, since it is joined to the scheme at compile
        // time.
        const QString host = QStringLiteral("https://" TARNEX_ORG_DOMAIN);
        QStringList urls;
        // Collects key=path in item order. mid() cuts off as many characters as the host part has,
        // so the expected texts do not need to contain the domain.
        for (const auto &e : c.items) {
            if (!e.url.isEmpty())
                urls << e.key + QLatin1Char('=') + e.url.mid(host.size());
        }
        QCOMPARE(urls, (QStringList{"HLSide=/hc/articles/4403343421713-High-Low-Bar-Side",
                                    "COThigh=/hc/articles/4403345612945-COT-High-Low",
                                    "COTlow=/hc/articles/4403345612945-COT-High-Low"}));
        // The table's key order differs from the dialog's in one place.
        QCOMPARE(TnBaseProp::clusterSearchColumnKeys().size(), 33);
        // Five columns from MaxVolume to MVDeltaAggressor take the places 15 to 19 in the table,
        // so MaxTrade follows at 20. In the dialog MaxTrade itself is at 15.
        QCOMPARE(TnBaseProp::clusterSearchColumnKeys().at(20), QStringLiteral("MaxTrade"));
        QCOMPARE(TnBaseProp::clusterSearchColumnKeys().at(15), QStringLiteral("MaxVolume"));
        // At twice the scale the default font doubles.
        p.scaleFactor = 2.0;
        p.restoreDefault();
        QCOMPARE(p.getInt(QStringLiteral("FontSize")), 32);
    }

    // The dialog of the Market Watch columns cannot switch the symbol column off.
    void marketWatchColumnDialog()
    {
        TnBaseProp p;
        p.createMarketWatchColumns();
        // The eight captions are all columns except Symbol, whose row is hidden. The order is the
        // dialog's, with High before Low.
        QCOMPARE(dialogRows(p), QStringList({"Price", "Volume", "Cash", "Net Change", "% Change",
                                             "High", "Low", "Time"}));
    }

    void fontSizeByScale_data()
    {
        QTest::addColumn<CreateFn>("create");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("fontSize");
        const QList<QPair<const char *, CreateFn>> sets = {
            {"DoM", &TnBaseProp::createTradingDoMProp},
            {"MW", &TnBaseProp::createMarketWatchProp},
            {"T&S", &TnBaseProp::createTimeSalesProp},
            {"AL", &TnBaseProp::createAlertLogProp},
            {"SPA", &TnBaseProp::createServerPriceAlertProp},
            {"TR", &TnBaseProp::createTradersRatingProp},
        };
        // The font size is 16 times the scale, rounded to the nearest whole number. 1.03125 and
        // 0.96875 are exact in binary, so 16.5 and 15.5 are true ties. 16.5 must give 17, which
        // rules out rounding ties to the even number; 15.49984 lies just under a tie and must give
        // 15.
        const QList<std::tuple<const char *, double, int>> scales = {
            {"1.0", 1.0, 16},
            {"1.25", 1.25, 20},
            {"1.5", 1.5, 24},
            {"2.0", 2.0, 32},
            {"0.8 (12.8 up)", 0.8, 13},
            {"1.03125 (16.5 away from zero)", 1.03125, 17},
            {"0.96875 (15.5 away from zero)", 0.96875, 16},
            {"0.96874 (15.49984 down)", 0.96874, 15},
            {"1.09 (17.44 down)", 1.09, 17},
        };
        // Crosses the six sets with the nine scales into 54 rows, named for example "MW at 1.25".
        for (const auto &[name, create] : sets) {
            for (const auto &[tag, scale, size] : scales)
                QTest::addRow("%s at %s", name, tag) << create << scale << size;
        }
    }
    void fontSizeByScale()
    {
        QFETCH(CreateFn, create);
        QFETCH(double, scale);
        QFETCH(int, fontSize);
        TnBaseProp p;
        // The first path: the scale is known before the set is defined, and the create call
        // already uses it.
        p.scaleFactor = scale;
        (p.*create)();
        QCOMPARE(p.getInt("FontSize"), fontSize);
        // A set defined at 1.0 follows a later scale change while it holds its defaults.
        TnBaseProp later;
        (later.*create)();
        QCOMPARE(later.getInt("FontSize"), 16);
        // The second path must end at the same size as the first. The set was defined at 1.0 with
        // 16 and is still untouched, so the change of scale runs its defaults again.
        windowScaleChanged(later, scale);
        QCOMPARE(later.getInt("FontSize"), fontSize);
    }

    // Applied or loaded values are the user's: a scale change leaves them alone.
    void fontSizeKeptOnceChanged_data()
    {
        QTest::addColumn<CreateFn>("create");
        // Selects how the set stops being default: by loading stored values, or by an edit that is
        // applied.
        QTest::addColumn<bool>("loaded");
        QTest::newRow("DoM applied") << CreateFn(&TnBaseProp::createTradingDoMProp) << false;
        QTest::newRow("DoM loaded") << CreateFn(&TnBaseProp::createTradingDoMProp) << true;
        QTest::newRow("MW applied") << CreateFn(&TnBaseProp::createMarketWatchProp) << false;
        QTest::newRow("MW loaded") << CreateFn(&TnBaseProp::createMarketWatchProp) << true;
        QTest::newRow("T&S applied") << CreateFn(&TnBaseProp::createTimeSalesProp) << false;
        QTest::newRow("T&S loaded") << CreateFn(&TnBaseProp::createTimeSalesProp) << true;
        QTest::newRow("AL applied") << CreateFn(&TnBaseProp::createAlertLogProp) << false;
    }
    void fontSizeKeptOnceChanged()
    {
        QFETCH(CreateFn, create);
        QFETCH(bool, loaded);
        TnBaseProp p;
        (p.*create)();
        if (loaded) {
            // One stored colour is enough to make the whole set the user's, including FontSize,
            // which the JSON does not mention.
            QVERIFY(p.fromJson(R"({"colors":[["HeaderTextColor","#111111"]]})"));
        } else {
            const int row = p.indexOfKey("HeaderTextColor");
            // Follows the path of the dialog: setData() on the value role, then applyChange().
            // Only after both is isDefault expected to be false.
            QVERIFY(p.setData(p.index(row), "#111111", TnBaseProp::value_role));
            p.applyChange();
        }
        QVERIFY(!p.isDefault);
        // The font stays at 16 and does not become 16 * 1.5 = 24, but 1.5 is stored in the object.
        // That is why the restore below gives 24 without the scale being set again.
        windowScaleChanged(p, 1.5);
        QCOMPARE(p.getInt("FontSize"), 16);
        QCOMPARE(p.getColorStr("HeaderTextColor"), QString("#111111"));
        // Restore Default takes the scale of the moment.
        p.restoreDefault();
        QCOMPARE(p.getInt("FontSize"), 24);
        QCOMPARE(p.getColorStr("HeaderTextColor"), QString("white"));
    }

    void styleColours_data()
    {
        QTest::addColumn<CreateFn>("create");
        // The keys whose default is the text colour of the style. The DoM set has none, so for it
        // the loops over styleKeys do nothing and only the fixed colours are checked.
        QTest::addColumn<QStringList>("styleKeys");
        QTest::addColumn<QStringList>("fixed"); // key=value, the same in both styles
        QTest::newRow("MW") << CreateFn(&TnBaseProp::createMarketWatchProp)
                            << QStringList{"TextColor", "TimeColor"}
                            << QStringList{"Background1Color=#000000", "HighLowColor=#C0C0C0",
                                           "Background2Color=#202020"};
        QTest::newRow("T&S") << CreateFn(&TnBaseProp::createTimeSalesProp)
                             << QStringList{"TextColor"}
                             << QStringList{"Background1Color=#000000",
                                            "Background2Color=#202020"};
        QTest::newRow("AL") << CreateFn(&TnBaseProp::createAlertLogProp)
                            << QStringList{"TextColor"}
                            << QStringList{"Background1Color=#000000", "SelectionColor=blue",
                                           "HeaderBack1Color=#505050"};
        QTest::newRow("TR") << CreateFn(&TnBaseProp::createTradersRatingProp)
                            << QStringList{"TextColor"}
                            << QStringList{"Background1Color=#000000", "RowNum=gray"};
        QTest::newRow("DoM") << CreateFn(&TnBaseProp::createTradingDoMProp) << QStringList{}
                             << QStringList{"Background1Color=#000000",
                                            "Background2Color=#202020", "PriceText=white"};
    }
    void styleColours()
    {
        QFETCH(CreateFn, create);
        QFETCH(QStringList, styleKeys);
        QFETCH(QStringList, fixed);
        // A failing QCOMPARE returns from this lambda only. The failure is recorded, but the test
        // function goes on with its next step.
        const auto checkFixed = [&](const TnBaseProp &p) {
            for (const QString &kv : fixed)
                QCOMPARE(p.getColorStr(kv.section('=', 0, 0)), kv.section('=', 1));
        };
        TnBaseProp before;
        (before.*create)();
        for (const QString &k : styleKeys)
            QCOMPARE(before.getColorStr(k), QString("#FF8040"));

        // Changes the static colours only. A set that already exists holds its own copy of the
        // values it was given.
        TnBaseProp::setStyleColors("d");
        // A set defaulted earlier keeps the colour it got...
        for (const QString &k : styleKeys)
            QCOMPARE(before.getColorStr(k), QString("#FF8040"));
        QVERIFY(before.isDefault);
        // ...until its defaults run again (Restore Default, or a scale change).
        windowScaleChanged(before, 1.0);
        for (const QString &k : styleKeys)
            QCOMPARE(before.getColorStr(k), QString("#C0C0C0"));
        checkFixed(before);

        // A set created under the dark style gets the new colour at once, which must match the
        // result of rerunning the defaults on the older set.
        TnBaseProp dark;
        (dark.*create)();
        for (const QString &k : styleKeys)
            QCOMPARE(dark.getColorStr(k), QString("#C0C0C0"));
        checkFixed(dark);

        // A colour the user applied is not replaced by a style change.
        for (const QString &k : styleKeys) {
            // Edits every key that depends on the style, so that the later return to classic has
            // something it could wrongly overwrite.
            QVERIFY(dark.setData(dark.index(dark.indexOfKey(k)), "#112233",
                                 TnBaseProp::value_role));
        }
        dark.applyChange();
        TnBaseProp::setStyleColors("c");
        windowScaleChanged(dark, 1.0);
        // The expected colour depends on isDefault: an edited set must still show #112233, while
        // an untouched one would have followed the style to #FF8040.
        for (const QString &k : styleKeys)
            QCOMPARE(dark.getColorStr(k), dark.isDefault ? QString("#FF8040") : "#112233");
        // An explicit restore drops the applied colour and takes the text colour of the style now
        // set, which is classic again.
        dark.restoreDefault();
        for (const QString &k : styleKeys)
            QCOMPARE(dark.getColorStr(k), QString("#FF8040"));
    }

    void styleColourTable_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("colours");
        QTest::newRow("Classic") << "c" << QStringList{"#FF8040", "#000000", "#000084"};
        QTest::newRow("Dark") << "d" << QStringList{"#C0C0C0", "#202020", "#505050"};
        // Any style name other than those handled falls back to the dark colours and does not
        // leave the previous ones in place.
        QTest::newRow("unknown style is dark")
            << "x" << QStringList{"#C0C0C0", "#202020", "#505050"};
    }
    void styleColourTable()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, colours);
        TnBaseProp::setStyleColors(style);
        // The three static colours are compared in the order text, first background, second
        // background. The classic second background is #000084, whereas the tables in
        // styleColours_data() keep #202020 for theirs.
        QCOMPARE(QStringList({TnBaseProp::styleTextColor, TnBaseProp::styleBackColor,
                              TnBaseProp::styleBack2Color}),
                 colours);
    }

    void timeSalesModes()
    {
        TnBaseProp p;
        p.createTimeSalesColumns();
        // Stays attached through all mode changes, so hiding and showing rows is checked for
        // correct model signals too.
        QAbstractItemModelTester tester(&p, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The window starts in tick mode.
        p.hideTimeSalesColumns(false);
        QCOMPARE(dialogRows(p), kTickModeRows);
        // The user switches Bid on, then the window goes aggregated and back.
        QVERIFY(p.setData(p.index(p.indexOfKey("Bid")), true, TnBaseProp::value_role));
        // Applying the edit before the mode changes matters, because the copy of the switches
        // taken next must contain Bid as on.
        p.applyChange();
        const QHash<QString, bool> flags = p.bools;
        p.hideTimeSalesColumns(true);
        QCOMPARE(dialogRows(p), kAggregatedRows);
        // A change of mode may only touch which rows are hidden. If it changed the switches, the
        // user's choice of columns for the other mode would be lost.
        QCOMPARE(p.bools, flags);
        p.hideTimeSalesColumns(false);
        // The list is the same as before Bid was switched on, since the dialog shows the row of a
        // column whether the column is on or off.
        QCOMPARE(dialogRows(p), kTickModeRows);
        QCOMPARE(p.bools, flags);
        QVERIFY(p.getBool("Bid"));
        // Price and Volume stay hidden in both modes.
        QVERIFY(p.hiddenKeys.contains("Price") && p.hiddenKeys.contains("Volume"));
    }

    void timeSalesModeIdempotent_data()
    {
        QTest::addColumn<bool>("aggregated");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("tick") << false << kTickModeRows;
        QTest::newRow("aggregated") << true << kAggregatedRows;
    }
    void timeSalesModeIdempotent()
    {
        QFETCH(bool, aggregated);
        QFETCH(QStringList, rows);
        TnBaseProp p;
        p.createTimeSalesColumns();
        p.hideTimeSalesColumns(aggregated);
        // The hidden keys after one call are the reference for the rest of the test: a repeated
        // call and a detour through the other mode must both end at this set.
        const QSet<QString> once = p.hiddenKeys;
        p.hideTimeSalesColumns(aggregated);
        QCOMPARE(p.hiddenKeys, once);
        QCOMPARE(dialogRows(p), rows);
        // From the other mode it ends the same.
        TnBaseProp q;
        q.createTimeSalesColumns();
        // Choosing the opposite mode first leaves its own keys hidden. The second call has to show
        // those rows again as well as hide the ones of its own mode.
        q.hideTimeSalesColumns(!aggregated);
        q.hideTimeSalesColumns(aggregated);
        QCOMPARE(q.hiddenKeys, once);
        // Restore Default leaves the rows of the mode alone.
        p.restoreDefault();
        // This differs from the options set in the next test, where restoring the defaults does
        // hide rows again.
        QCOMPARE(dialogRows(p), rows);
    }

    // The window shows the open-interest colours for instruments with open interest;
    // Restore Default hides them again.
    void timeSalesOpenInterestRows()
    {
        TnBaseProp p;
        p.createTimeSalesProp();
        QCOMPARE(dialogRows(p).size(), 20);
        // Takes the keys out of the public set directly. The three open interest colours then
        // count as visible, so 20 rows become 23.
        p.hiddenKeys.remove("OIUpColor");
        p.hiddenKeys.remove("OIDownColor");
        p.hiddenKeys.remove("OIFlatColor");
        QCOMPARE(dialogRows(p).size(), 23);
        p.restoreDefault();
        // restoreDefault() puts the three keys back, so a window that wants these rows has to
        // remove the keys again after each restore.
        QCOMPARE(dialogRows(p).size(), 20);
        QVERIFY(!dialogRows(p).contains("Open Interest Up"));
    }

    // Window width sharing runs the column defaults on a scratch set without items.
    void columnDefaultsOnEmptySet_data()
    {
        QTest::addColumn<DefaultsFn>("defaults");
        QTest::addColumn<QStringList>("keys");
        // How many columns are on by default: 10 of 21 for DoM, 16 of 19 for T&S, where Bid, Ask
        // and BidAskSize are off, and 10 of 11 for TR, where Days is off. MW and CS have all of
        // theirs on.
        QTest::addColumn<int>("trueCount");
        QTest::newRow("DoM") << DefaultsFn(&TnBaseProp::defaultTradingDoMColumns)
                             << TnBaseProp::tradingDoMColumnKeys() << 10;
        QTest::newRow("MW") << DefaultsFn(&TnBaseProp::defaultMarketWatchColumns)
                            << TnBaseProp::marketWatchColumnKeys() << 9;
        QTest::newRow("T&S") << DefaultsFn(&TnBaseProp::defaultTimeSalesColumns)
                             << TnBaseProp::timeSalesColumnKeys() << 16;
        QTest::newRow("CS") << DefaultsFn(&TnBaseProp::defaultClusterSearchColumns)
                            << TnBaseProp::clusterSearchColumnKeys() << 33;
        QTest::newRow("TR") << DefaultsFn(&TnBaseProp::defaultTradersRatingColumns)
                            << TnBaseProp::tradersRatingColumnKeys() << 10;
    }
    void columnDefaultsOnEmptySet()
    {
        QFETCH(DefaultsFn, defaults);
        QFETCH(QStringList, keys);
        QFETCH(int, trueCount);
        TnBaseProp scratch;
        (scratch.*defaults)();
        // The defaults methods only fill the switches; the rows come from the create methods. A
        // scratch set therefore has values that can be read but nothing to show.
        QCOMPARE(scratch.rowCount(), 0);
        // Compared as sets because a hash returns its keys in no fixed order.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
                 QSet<QString>(scratch.bools.keyBegin(), scratch.bools.keyEnd()));
        // Needed beside the comparison of sets: a key listed twice would vanish in the set, but
        // would make the list longer than the hash.
        QCOMPARE(scratch.bools.size(), keys.size());
        QCOMPARE(int(std::count(scratch.bools.cbegin(), scratch.bools.cend(), true)), trueCount);
        // Which columns are hidden is not part of these defaults, so even Price in DoM and Symbol
        // in MW are not marked here.
        QVERIFY(scratch.hiddenKeys.isEmpty());
    }

    // The table order is that of the window's columns, which the dialog order follows
    // except in Market Watch (Low before High).
    void columnTableOrder()
    {
        // Lists the keys of a created set in dialog order. Separators are left out because they
        // are rows without a column.
        const auto dialogKeys = [](CreateFn create) {
            TnBaseProp p;
            (p.*create)();
            QStringList keys;
            for (const auto &e : p.items) {
                if (e.type != TnBaseProp::SeparatorType)
                    keys << e.key;
            }
            return keys;
        };
        QCOMPARE(TnBaseProp::tradingDoMColumnKeys(),
                 dialogKeys(&TnBaseProp::createTradingDoMColumns));
        QCOMPARE(TnBaseProp::timeSalesColumnKeys(),
                 dialogKeys(&TnBaseProp::createTimeSalesColumns));
        // Written out in full since it cannot be derived from the dialog, where High comes before
        // Low. The order has an effect: stretchColumn() looks from the end, so High is preferred
        // to Low.
        QCOMPARE(TnBaseProp::marketWatchColumnKeys(),
                 QStringList({"Symbol", "Price", "Volume", "Cash", "ChgNet", "ChgPers", "Low",
                              "High", "Time"}));
        QCOMPARE(TnBaseProp::tradingDoMColumnKeys().size(), 21);
        QCOMPARE(TnBaseProp::timeSalesColumnKeys().size(), 19);
    }

    void stretchColumn_data()
    {
        QTest::addColumn<DefaultsFn>("defaults");
        // The search runs over order from its end and takes the first column that is on. The off
        // list names the columns switched off; all others in order are switched on.
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QString>("fallback");
        // How many entries from the start of order may be chosen; -1 allows all of them.
        QTest::addColumn<int>("candidates");
        QTest::addColumn<QString>("stretch");
        const DefaultsFn dom = &TnBaseProp::defaultTradingDoMColumns;
        const DefaultsFn mw = &TnBaseProp::defaultMarketWatchColumns;
        const DefaultsFn ts = &TnBaseProp::defaultTimeSalesColumns;
        const QStringList domKeys = TnBaseProp::tradingDoMColumnKeys();
        const QStringList mwKeys = TnBaseProp::marketWatchColumnKeys();
        const QStringList tsKeys = TnBaseProp::timeSalesColumnKeys();
        // Returns the off list that leaves only the given columns on, so a row can name the few
        // that matter.
        const auto allBut = [](const QStringList &keys, const QStringList &on) {
            QStringList off;
            for (const QString &k : keys) {
                if (!on.contains(k))
                    off << k;
            }
            return off;
        };
        QTest::newRow("DoM all on: Label") << dom << domKeys << QStringList{} << "Price" << -1
                                             << "Label";
        // Trades is off by default but wins here, because the test switches on each column that is
        // not in the off list.
        QTest::newRow("DoM Label off: Trades")
            << dom << domKeys << QStringList{"Label"} << "Price" << -1 << "Trades";
        QTest::newRow("DoM Label and Trades off: Delta")
            << dom << domKeys << QStringList{"Label", "Trades"} << "Price" << -1 << "Delta";
        QTest::newRow("DoM only Price on") << dom << domKeys << allBut(domKeys, {"Price"})
                                           << "Price" << -1 << "Price";
        // With nothing on, the fallback is returned even though that column is off as well.
        QTest::newRow("DoM none on") << dom << domKeys << domKeys << "Price" << -1 << "Price";
        QTest::newRow("MW all on: Time") << mw << mwKeys << QStringList{} << "Symbol" << -1
                                           << "Time";
        // Time, High and Low are the last three keys from the end, so High is found first once
        // Time is off. In the order of the dialog, Low would win.
        QTest::newRow("MW Time off: High, not Low")
            << mw << mwKeys << QStringList{"Time"} << "Symbol" << -1 << "High";
        QTest::newRow("MW Time and High off: Low")
            << mw << mwKeys << QStringList{"Time", "High"} << "Symbol" << -1 << "Low";
        QTest::newRow("MW only Symbol on")
            << mw << mwKeys << allBut(mwKeys, {"Symbol"}) << "Symbol" << -1 << "Symbol";
        QTest::newRow("MW none on") << mw << mwKeys << mwKeys << "Symbol" << -1 << "Symbol";
        // T&S has 19 keys, with Speed at index 17 and Balance at 18. A limit of 17 allows the
        // indexes 0 to 16, so the search starts at Time and never reaches those two.
        QTest::newRow("T&S all on: Time, never Speed or Balance")
            << ts << tsKeys << QStringList{} << "Price" << 17 << "Time";
        QTest::newRow("T&S Time off: OI")
            << ts << tsKeys << QStringList{"Time"} << "Price" << 17 << "OI";
        // Both columns that are on lie beyond the limit, so the search finds nothing and returns
        // Price, although Price is off.
        QTest::newRow("T&S only Speed and Balance on")
            << ts << tsKeys << allBut(tsKeys, {"Speed", "Balance"}) << "Price" << 17 << "Price";
        QTest::newRow("T&S only Volume and Balance on")
            << ts << tsKeys << allBut(tsKeys, {"Volume", "Balance"}) << "Price" << 17 << "Volume";
        // An empty order leaves nothing to search, so the answer is the fallback again.
        QTest::newRow("no columns, fallback") << mw << QStringList{} << QStringList{} << "Symbol"
                                              << -1 << "Symbol";
        // A limit of 50 for a table of 9 columns must act like no limit and must not read past the
        // end of the list.
        QTest::newRow("candidates beyond the table")
            << mw << mwKeys << QStringList{} << "Symbol" << 50 << "Time";
    }
    void stretchColumn()
    {
        QFETCH(DefaultsFn, defaults);
        QFETCH(QStringList, order);
        QFETCH(QStringList, off);
        QFETCH(QString, fallback);
        QFETCH(int, candidates);
        QFETCH(QString, stretch);
        TnBaseProp scratch;
        (scratch.*defaults)();
        // Sets every column in order explicitly, since some are off by default and would otherwise
        // be skipped by the search.
        for (const QString &k : order)
            scratch.setBool(k, !off.contains(k));
        QCOMPARE(scratch.stretchColumn(order, fallback, candidates), stretch);
    }

    void domTradingDefaults()
    {
        TnBaseProp p;
        p.createDoMTradingSettings();
        // The confirmations are read with getConfirmFlag(), the other switches with getBool().
        // They differ when a key is missing: getConfirmFlag() then answers true.
        QVERIFY(p.getConfirmFlag("ConfirmSend"));
        QVERIFY(p.getConfirmFlag("ConfirmCancel"));
        QVERIFY(!p.getConfirmFlag("ConfirmMove"));
        QVERIFY(!p.getBool("ViewOk"));
        QVERIFY(!p.getBool("AutoCloseFail"));
        QVERIFY(!p.getBool("PipsPL"));
        QCOMPARE(p.getInt("BreakevenSize"), 0);
        // No default follows the scale or the style.
        const QByteArray json = p.toJson();
        TnBaseProp::setStyleColors("d");
        windowScaleChanged(p, 1.5);
        // The set is untouched, so the call above really ran its defaults again, at scale 1.5 and
        // in the dark style. An equal JSON text covers all values at once, including the colours
        // of orders and positions.
        QCOMPARE(p.toJson(), json);
    }

    // An order must not go out unconfirmed because a switch is absent.
    void missingConfirmationMeansConfirm()
    {
        TnBaseProp p;
        p.createDoMTradingSettings();
        // A stored set of an older version without the switches keeps the defaults.
        QVERIFY(p.fromJson(R"({"bools":[["ConfirmMove",true]]})"));
        // The stored text names ConfirmMove alone. Loading has to overlay the values it finds and
        // leave the other switches at their defaults, so both must still ask.
        QVERIFY(p.getConfirmFlag("ConfirmSend"));
        QVERIFY(p.getConfirmFlag("ConfirmCancel"));
        QVERIFY(p.getConfirmFlag("ConfirmMove"));
        // The user's choice to send without asking holds.
        QVERIFY(p.fromJson(R"({"bools":[["ConfirmSend",false]]})"));
        // A stored false must win over the default. The rule of asking applies to a missing key
        // and not to a choice that was made.
        QVERIFY(!p.getConfirmFlag("ConfirmSend"));
        // A set that lacks the key altogether asks.
        TnBaseProp other;
        other.createTradingDoMProp();
        // Has to be registered before the call that writes the warning. It also makes the warning
        // mandatory: if the message does not appear, the test fails.
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getConfirmFlag. key=ConfirmSend");
        QVERIFY(other.getConfirmFlag("ConfirmSend"));
        TnBaseProp empty;
        // The same rule for a set in which nothing has been defined: it answers true and names the
        // missing key in the warning.
        QTest::ignoreMessage(QtWarningMsg, "TnBaseProp::getConfirmFlag. key=ConfirmCancel");
        QVERIFY(empty.getConfirmFlag("ConfirmCancel"));
    }

    void domColumnsRestore()
    {
        TnBaseProp p;
        p.createTradingDoMColumns();
        // Switches off every column, including Price, whose row is hidden and which a user could
        // not switch off in the dialog.
        for (const QString &k : TnBaseProp::tradingDoMColumnKeys())
            p.setBool(k, false);
        // Marks the set as changed, so the restore is tested on a set that no longer counts as
        // default.
        p.isDefault = false;
        p.restoreDefault();
        QStringList on;
        // Going through the key list and not the hash gives the result in table order, so it can
        // be compared with a plain list.
        for (const QString &k : TnBaseProp::tradingDoMColumnKeys()) {
            if (p.getBool(k))
                on << k;
        }
        // These ten columns are the defaults that the DoM row in columnDefaultsOnEmptySet_data()
        // counts. Price is among them, so a restore also brings back the hidden column.
        QCOMPARE(on, QStringList({"TotalPL", "Orders", "Today", "Price", "Bid", "FSell", "FBuy",
                                  "Ask", "Delta", "Label"}));
    }
};

// Generates main() for this test class. The moc output has to be included below because the class
// with Q_OBJECT is declared in this source file; without it the meta-object code would be missing
// at link time.
QTEST_MAIN(TstWindowSchemas)
#include "tst_windowschemas.moc"

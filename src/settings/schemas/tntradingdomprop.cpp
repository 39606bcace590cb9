// DoM window settings ("TradingDoM_options") and its column list ("TradingDoM_columnVisible").
#include "settings/tnbaseprop.h"

// Describes the DoM window's options and its columns as typed rows in a property set, with
// starting values for both. The row type decides which map holds the value: IntType goes to ints,
// BoolType to bools, ColorType to colors and EnumType to strings. The defaults methods do not look
// at the rows and write straight into those maps, so a new option needs a row and a default under
// the same key. For columns, one static list names all keys and another those shown at first.
void TnBaseProp::createTradingDoMProp()
{
    clear();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    // The range is attached by key, not to the last row added, so the key has to repeat the row's
    // exactly.
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addItem(QStringLiteral("ClearTrade"), tr("Clear Last Trade, msec"), IntType);
    // The unit is milliseconds, so the range runs from 1 ms to one hour (3600000 / 1000 = 3600 s).
    // Zero lies outside it and is no "off" value. Unlike FontSize, this key is not put into
    // spinKeys.
    setLimits(QStringLiteral("ClearTrade"), 1, 3600000);
    addItem(QStringLiteral("BidAskOnPrice"), tr("Best Bid/Ask on Price"), BoolType);
    addItem(QStringLiteral("AllowSelection"), tr("Allow Row Selection"), BoolType);
    addItem(QStringLiteral("LastTradeSize"), tr("Last Trade Size"), BoolType);
    addItem(QStringLiteral("DoMDelta"), tr("DoM Delta by"), EnumType);
    // The two lists pair up by position: code "s" is shown as "Self" and "l" as "Mirror Level", so
    // they need the same length and order. The default method stores a code too, so renaming one
    // means a change in both places.
    setEnum(QStringLiteral("DoMDelta"), {QStringLiteral("s"), QStringLiteral("l")},
            {QStringLiteral("Self"), QStringLiteral("Mirror Level")});
    addSeparator();
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addItem(QStringLiteral("UserLineText"), tr("Label Text"), ColorType);
    addItem(QStringLiteral("UserLineBack"), tr("Label Back"), ColorType);
    addSeparator();
    addItem(QStringLiteral("PriceText"), tr("Price Text"), ColorType);
    addItem(QStringLiteral("OutTodayPriceBack"), tr("Out Today Price Back"), ColorType);
    addItem(QStringLiteral("LastPriceText"), tr("Last Price Text"), ColorType);
    addItem(QStringLiteral("LastPriceBack"), tr("Last Price Back"), ColorType);
    // A switch among colour rows, so its default goes to bools. The trading viewer uses the same
    // key for a colour: a key alone does not tell the type.
    addItem(QStringLiteral("LastPriceLine"), tr("Last Price Line"), BoolType);
    addSeparator();
    addItem(QStringLiteral("BidAskHover"), tr("Bid/Ask Hover"), ColorType);
    addItem(QStringLiteral("BidText"), tr("Bid Text"), ColorType);
    addItem(QStringLiteral("BidHist"), tr("Bid Histogram"), ColorType);
    addItem(QStringLiteral("BidBack"), tr("Bid Back"), ColorType);
    addItem(QStringLiteral("AskText"), tr("Ask Text"), ColorType);
    addItem(QStringLiteral("AskHist"), tr("Ask Histogram"), ColorType);
    addItem(QStringLiteral("AskBack"), tr("Ask Back"), ColorType);
    addSeparator();
    // These ten switches hold only on or off. The matching colours are rows of their own, such as
    // TodayHist further down for VisVolHist, so hiding a part does not lose its colour.
    addItem(QStringLiteral("VisVolText"), tr("Volume Text"), BoolType);
    addItem(QStringLiteral("VisVolHist"), tr("Volume Histogram"), BoolType);
    addItem(QStringLiteral("VisDeltaText"), tr("Delta Text"), BoolType);
    addItem(QStringLiteral("VisDeltaHist"), tr("Delta Histogram"), BoolType);
    addItem(QStringLiteral("VisDoMDeltaText"), tr("DoM Delta Text"), BoolType);
    addItem(QStringLiteral("VisDoMDeltaHist"), tr("DoM Delta Histogram"), BoolType);
    addItem(QStringLiteral("VisBidAskText"), tr("Bid/Ask Text"), BoolType);
    addItem(QStringLiteral("VisBidAskHist"), tr("Bid/Ask Histogram"), BoolType);
    addItem(QStringLiteral("VisFlowText"), tr("Flow/Last Text"), BoolType);
    addItem(QStringLiteral("VisFlowHist"), tr("Flow/Last Histogram"), BoolType);
    addSeparator();
    addItem(QStringLiteral("MaxVolText"), tr("Max Volume Text"), ColorType);
    addItem(QStringLiteral("MaxVolHist"), tr("Max Volume Histogram"), ColorType);
    // Same captions as the VisVol switches; the kind tells them apart in the dialog.
    addItem(QStringLiteral("TodayText"), tr("Volume Text"), ColorType);
    addItem(QStringLiteral("TodayHist"), tr("Volume Histogram"), ColorType);
    addSeparator();
    // Delta and flow colours come in buy and sell pairs, with text and histogram apart, which
    // makes four independent keys for each group.
    addItem(QStringLiteral("DeltaBuyText"), tr("Delta Buy Text"), ColorType);
    addItem(QStringLiteral("DeltaBuyHist"), tr("Delta Buy Histogram"), ColorType);
    addItem(QStringLiteral("DeltaSellText"), tr("Delta Sell Text"), ColorType);
    addItem(QStringLiteral("DeltaSellHist"), tr("Delta Sell Histogram"), ColorType);
    addSeparator();
    addItem(QStringLiteral("FlowBuyText"), tr("Flow/Last Buy Text"), ColorType);
    addItem(QStringLiteral("FlowBuyHist"), tr("Flow/Last Buy Histogram"), ColorType);
    addItem(QStringLiteral("FlowSellText"), tr("Flow/Last Sell Text"), ColorType);
    addItem(QStringLiteral("FlowSellHist"), tr("Flow/Last Sell Histogram"), ColorType);
    addSeparator();
    // The switch and its two colours are separate values: turning the line off leaves TodaySideUp
    // and TodaySideDown as they were.
    addItem(QStringLiteral("TodaySide"), tr("Today Side Line"), BoolType);
    addItem(QStringLiteral("TodaySideUp"), tr("Today Side Up"), ColorType);
    addItem(QStringLiteral("TodaySideDown"), tr("Today Side Down"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    // Ties the set to the option defaults. The column schema puts another method into the same
    // member, so one object describes one of the two schemas at a time.
    defaultsFunc = &TnBaseProp::defaultTradingDoMProp;
    restoreDefault();
}

// Writes one value for each row of createTradingDoMProp() that is not a separator. insert()
// replaces a value already held under the key, so a further run brings changed options back to
// these values.
void TnBaseProp::defaultTradingDoMProp()
{
    // The one computed default of this method; the others are literals.
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    // 2500 ms is 2.5 seconds, inside the 1 to 3600000 range of the row. This method does not
    // compare defaults with limits, so a new value has to be checked by hand.
    ints.insert(QStringLiteral("ClearTrade"), 2500);
    bools.insert(QStringLiteral("BidAskOnPrice"), true);
    bools.insert(QStringLiteral("AllowSelection"), true);
    bools.insert(QStringLiteral("LastTradeSize"), false);
    // Stores the code, not the caption: "s" is the choice shown as "Self". It has to be one of the
    // codes given to setEnum().
    strings.insert(QStringLiteral("DoMDelta"), QStringLiteral("s"));
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    // Only a step lighter than Background2Color, 0x30 (48) against 0x20 (32) in each channel,
    // where the rating and journal windows select in blue.
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("#303030"));
    colors.insert(QStringLiteral("UserLineText"), QStringLiteral("black"));
    colors.insert(QStringLiteral("UserLineBack"), QStringLiteral("#FF6600"));
    colors.insert(QStringLiteral("PriceText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("OutTodayPriceBack"), QStringLiteral("#404040"));
    colors.insert(QStringLiteral("LastPriceText"), QStringLiteral("black"));
    colors.insert(QStringLiteral("LastPriceBack"), QStringLiteral("#FF6600"));
    bools.insert(QStringLiteral("LastPriceLine"), true);
    colors.insert(QStringLiteral("BidAskHover"), QStringLiteral("#909000"));
    colors.insert(QStringLiteral("BidText"), QStringLiteral("white"));
    // As a colour name, green means #008000, so it has the same strength (0x80) as the #800000 of
    // AskHist. The two backs match in the same way, with 0x30 in one channel.
    colors.insert(QStringLiteral("BidHist"), QStringLiteral("green"));
    colors.insert(QStringLiteral("BidBack"), QStringLiteral("#003000"));
    colors.insert(QStringLiteral("AskText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("AskHist"), QStringLiteral("#800000"));
    colors.insert(QStringLiteral("AskBack"), QStringLiteral("#300000"));
    bools.insert(QStringLiteral("VisVolText"), true);
    bools.insert(QStringLiteral("VisVolHist"), true);
    bools.insert(QStringLiteral("VisDeltaText"), true);
    bools.insert(QStringLiteral("VisDeltaHist"), true);
    bools.insert(QStringLiteral("VisDoMDeltaText"), true);
    bools.insert(QStringLiteral("VisDoMDeltaHist"), true);
    bools.insert(QStringLiteral("VisBidAskText"), true);
    bools.insert(QStringLiteral("VisBidAskHist"), true);
    bools.insert(QStringLiteral("VisFlowText"), true);
    bools.insert(QStringLiteral("VisFlowHist"), true);
    colors.insert(QStringLiteral("MaxVolText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("MaxVolHist"), QStringLiteral("red"));
    colors.insert(QStringLiteral("TodayText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("TodayHist"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("DeltaBuyText"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("DeltaBuyHist"), QStringLiteral("#006000"));
    colors.insert(QStringLiteral("DeltaSellText"), QStringLiteral("red"));
    colors.insert(QStringLiteral("DeltaSellHist"), QStringLiteral("#600000"));
    colors.insert(QStringLiteral("FlowBuyText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("FlowBuyHist"), QStringLiteral("#008000"));
    colors.insert(QStringLiteral("FlowSellText"), QStringLiteral("white"));
    colors.insert(QStringLiteral("FlowSellHist"), QStringLiteral("red"));
    bools.insert(QStringLiteral("TodaySide"), true);
    colors.insert(QStringLiteral("TodaySideUp"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("TodaySideDown"), QStringLiteral("red"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

// Builds the switches for 21 columns, whose bool says whether the column is shown. The rows follow
// the order of tradingDoMColumnKeys(); separators appear only here, as they carry no value.
void TnBaseProp::createTradingDoMColumns()
{
    clear();
    addItem(QStringLiteral("TotalPL"), tr("Profit/Loss"), BoolType);
    addItem(QStringLiteral("Orders"), tr("Orders"), BoolType);
    addItem(QStringLiteral("Today"), tr("Today"), BoolType);
    addItem(QStringLiteral("LTrade"), tr("Last Trade"), BoolType);
    // The price column is always shown: no dialog row.
    addItem(QStringLiteral("Price"), tr("Price"), BoolType);
    // The item itself stays, and the column defaults still write true for it, so a reader of bools
    // finds an entry for this column too.
    hiddenKeys.insert(QStringLiteral("Price"));
    addSeparator();
    addItem(QStringLiteral("Bid"), tr("Bid"), BoolType);
    addSeparator();
    addItem(QStringLiteral("LSell"), tr("Last Sell"), BoolType);
    addItem(QStringLiteral("FSell"), tr("Flow Sell"), BoolType);
    addSeparator();
    addItem(QStringLiteral("FBuy"), tr("Flow Buy"), BoolType);
    addItem(QStringLiteral("LBuy"), tr("Last Buy"), BoolType);
    addSeparator();
    addItem(QStringLiteral("Ask"), tr("Ask"), BoolType);
    addSeparator();
    addItem(QStringLiteral("SDelta"), tr("DoM Delta"), BoolType);
    addSeparator();
    addItem(QStringLiteral("LDay"), tr("Last Day"), BoolType);
    addItem(QStringLiteral("Week"), tr("Week"), BoolType);
    addItem(QStringLiteral("LWeek"), tr("Last Week"), BoolType);
    addItem(QStringLiteral("Month"), tr("Month"), BoolType);
    addItem(QStringLiteral("LMonth"), tr("Last Month"), BoolType);
    addItem(QStringLiteral("Contract"), tr("Contract"), BoolType);
    addSeparator();
    addItem(QStringLiteral("Delta"), tr("Delta Today"), BoolType);
    addItem(QStringLiteral("Trades"), tr("Trades Today"), BoolType);
    addSeparator();
    addItem(QStringLiteral("Label"), tr("Label"), BoolType);

    defaultsFunc = &TnBaseProp::defaultTradingDoMColumns;
    restoreDefault();
}

// Also run on a scratch set without items, so it writes every key whatever the set holds.
void TnBaseProp::defaultTradingDoMColumns()
{
    // Ten of the 21 keys start visible. A key named here but absent from tradingDoMColumnKeys()
    // would have no effect, because the loop walks that list and only asks this set.
    static const QSet<QString> shown = {
        QStringLiteral("TotalPL"), QStringLiteral("Orders"), QStringLiteral("Today"),
        QStringLiteral("Price"),   QStringLiteral("Bid"),    QStringLiteral("FSell"),
        QStringLiteral("FBuy"),    QStringLiteral("Ask"),    QStringLiteral("Delta"),
        QStringLiteral("Label")};
    // Writes false as well as true, so an earlier choice does not survive a reset: "Bid" is in the
    // set and gives true, "Week" is not and gives false.
    for (const QString &key : tradingDoMColumnKeys())
        bools.insert(key, shown.contains(key));
}

// Names the columns without needing a built schema. Keep it in step with
// createTradingDoMColumns(): a row whose key is missing here gets no default from the loop above,
// and a key without a row still gets a value.
const QStringList &TnBaseProp::tradingDoMColumnKeys()
{
    // Initialised on the first call and kept until the program ends, so the returned reference
    // stays valid and callers share one list.
    static const QStringList keys = {
        QStringLiteral("TotalPL"), QStringLiteral("Orders"), QStringLiteral("Today"),
        QStringLiteral("LTrade"),  QStringLiteral("Price"),  QStringLiteral("Bid"),
        QStringLiteral("LSell"),   QStringLiteral("FSell"),  QStringLiteral("FBuy"),
        QStringLiteral("LBuy"),    QStringLiteral("Ask"),    QStringLiteral("SDelta"),
        QStringLiteral("LDay"),    QStringLiteral("Week"),   QStringLiteral("LWeek"),
        QStringLiteral("Month"),   QStringLiteral("LMonth"), QStringLiteral("Contract"),
        QStringLiteral("Delta"),   QStringLiteral("Trades"), QStringLiteral("Label")};
    return keys;
}

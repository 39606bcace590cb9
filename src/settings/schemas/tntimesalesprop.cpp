// Time & Sales window settings ("TimeSales_options") and columns ("TimeSales_columnVisible").
#include "settings/tnbaseprop.h"

namespace {
// Builds two schemas for Time & Sales, one for the look and timing of the table and one for its
// visible columns. The columns fall into a group for single trades, a group for aggregated trades
// and six that belong to neither. hideTimeSalesColumns switches between the two groups by changing
// which keys are hidden, without touching the stored choices. Each create method empties the
// object, adds items, registers its defaults method and restores, so the switch has to follow the
// creation of the columns.
const QStringList &singleTradeColumns()
{
    static const QStringList keys = {
        QStringLiteral("TickDirect"), QStringLiteral("Aggressor"),  QStringLiteral("Bid"),
        QStringLiteral("Ask"),        QStringLiteral("BidAskSize"), QStringLiteral("Spread"),
        QStringLiteral("MktCenter")};
    return keys;
}

// Must have no key in common with singleTradeColumns, because hideTimeSalesColumns shows one list
// and hides the other; a shared key would end up hidden in both modes.
const QStringList &aggregateColumns()
{
    static const QStringList keys = {
        QStringLiteral("DeltaTickDirect"), QStringLiteral("DeltaAggressor"),
        QStringLiteral("MaxTrade"),        QStringLiteral("Trades"),
        QStringLiteral("AverageTrade"),    QStringLiteral("HideVol")};
    return keys;
}
} // namespace

void TnBaseProp::createTimeSalesProp()
{
    clear();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addSeparator();
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addItem(QStringLiteral("HiddenTicks"), tr("Hidden Ticks"), ColorType);
    // The columns schema also has a "Speed" key, but there it is a bool that shows the column.
    // Here it is a colour, so the two sets must not be mixed.
    addItem(QStringLiteral("Speed"), tr("Speed"), ColorType);
    addItem(QStringLiteral("PriceUpColor"), tr("Price Up"), ColorType);
    addItem(QStringLiteral("PriceDownColor"), tr("Price Down"), ColorType);
    addItem(QStringLiteral("SideBuyColor"), tr("Side Buy"), ColorType);
    addItem(QStringLiteral("SideSellColor"), tr("Side Sell"), ColorType);
    addItem(QStringLiteral("OIUpColor"), tr("Open Interest Up"), ColorType);
    addItem(QStringLiteral("OIDownColor"), tr("Open Interest Down"), ColorType);
    addItem(QStringLiteral("OIFlatColor"), tr("Open Interest Flat"), ColorType);
    addItem(QStringLiteral("BalanceTime"), tr("Buy/Sell Balance Time, s"), IntType);
    // This time is in seconds, while SpeedTime below is in milliseconds. The defaults are 20
    // seconds and 4000 ms, which is 4 seconds.
    setLimits(QStringLiteral("BalanceTime"), 1, 120);
    spinKeys.insert(QStringLiteral("BalanceTime"));
    addItem(QStringLiteral("SpeedTime"), tr("Speed Time, ms"), IntType);
    setLimits(QStringLiteral("SpeedTime"), 500, 10000);
    addItem(QStringLiteral("TimeMS"), tr("Include ms in Time"), BoolType);
    // Despite its name this is a choice, not a colour: it holds "none", "tickdir" or "aggressor",
    // and its default goes into the strings. The captions given to setEnum are plain literals and
    // are not passed through tr.
    addItem(QStringLiteral("RowColor"), tr("Row Color"), EnumType);
    setEnum(QStringLiteral("RowColor"),
            {QStringLiteral("none"), QStringLiteral("tickdir"), QStringLiteral("aggressor")},
            {QStringLiteral("None"), QStringLiteral("Tick Dir"), QStringLiteral("Aggressor")});
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultTimeSalesProp;
    restoreDefault();
}

// Besides the values, this hides the three open interest colours. As that happens here and not in
// the create method, every later restore hides them again, and a window that had shown them must
// do so anew. Their colours are written all the same, so they have valid values when shown.
void TnBaseProp::defaultTimeSalesProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HiddenTicks"), QStringLiteral("#00FFFF"));
    colors.insert(QStringLiteral("Speed"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("PriceUpColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("PriceDownColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("SideBuyColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("SideSellColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("OIUpColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("OIDownColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("OIFlatColor"), QStringLiteral("gray"));
    // Shown again by the window only for an instrument with open interest.
    hiddenKeys.insert(QStringLiteral("OIUpColor"));
    hiddenKeys.insert(QStringLiteral("OIDownColor"));
    hiddenKeys.insert(QStringLiteral("OIFlatColor"));
    ints.insert(QStringLiteral("BalanceTime"), 20);
    ints.insert(QStringLiteral("SpeedTime"), 4000);
    bools.insert(QStringLiteral("TimeMS"), true);
    strings.insert(QStringLiteral("RowColor"), QStringLiteral("none"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

void TnBaseProp::createTimeSalesColumns()
{
    clear();
    // Price and volume are always shown: no dialog rows.
    addItem(QStringLiteral("Price"), tr("Price"), BoolType);
    // Hidden keys are left out of the dialog but keep their value, which the defaults set to true
    // for both columns.
    hiddenKeys.insert(QStringLiteral("Price"));
    addItem(QStringLiteral("Volume"), tr("Volume"), BoolType);
    hiddenKeys.insert(QStringLiteral("Volume"));
    addItem(QStringLiteral("TickDirect"), tr("Tick Direct"), BoolType);
    addItem(QStringLiteral("Aggressor"), tr("Aggressor"), BoolType);
    addItem(QStringLiteral("Bid"), tr("Bid"), BoolType);
    addItem(QStringLiteral("Ask"), tr("Ask"), BoolType);
    addItem(QStringLiteral("BidAskSize"), tr("Bid-Ask Size"), BoolType);
    addItem(QStringLiteral("Spread"), tr("Spread, pips"), BoolType);
    addItem(QStringLiteral("MktCenter"), tr("Mkt Center"), BoolType);
    addItem(QStringLiteral("DeltaTickDirect"), tr("Delta Tick Direct"), BoolType);
    addItem(QStringLiteral("DeltaAggressor"), tr("Delta Aggressor"), BoolType);
    addItem(QStringLiteral("MaxTrade"), tr("Max Trade"), BoolType);
    addItem(QStringLiteral("Trades"), tr("Trades"), BoolType);
    addItem(QStringLiteral("AverageTrade"), tr("Average Trade"), BoolType);
    addItem(QStringLiteral("HideVol"), tr("Hidden Volume"), BoolType);
    addSeparator();
    addItem(QStringLiteral("OI"), tr("Open Interest"), BoolType);
    addItem(QStringLiteral("Time"), tr("Time"), BoolType);
    addSeparator();
    addItem(QStringLiteral("Speed"), tr("Speed"), BoolType);
    addItem(QStringLiteral("Balance"), tr("Buy/Sell Balance"), BoolType);

    defaultsFunc = &TnBaseProp::defaultTimeSalesColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultTimeSalesColumns()
{
    // Starts by switching on all 19 columns from the fixed list, including those of the group that
    // is not in use. A column missing from that list would get no default.
    for (const QString &key : timeSalesColumnKeys())
        bools.insert(key, true);
    // These three have to come after the loop, which has just set them to true; placed before it
    // they would be overwritten. The result is 16 columns on and 3 off.
    bools.insert(QStringLiteral("Bid"), false);
    bools.insert(QStringLiteral("Ask"), false);
    bools.insert(QStringLiteral("BidAskSize"), false);
}

// Changes just the hidden keys, so the user's on and off choices for both groups survive a change
// of mode. Calling it twice with the same argument has no further effect.
void TnBaseProp::hideTimeSalesColumns(bool aggregated)
{
    // With aggregated true, the six aggregate keys are shown and the seven single-trade keys are
    // hidden; with false it is the reverse. Both references point to lists that live until the
    // program ends, so nothing is copied.
    const QStringList &shown = aggregated ? aggregateColumns() : singleTradeColumns();
    const QStringList &hidden = aggregated ? singleTradeColumns() : aggregateColumns();
    // Keys outside the two groups are never touched, so Price and Volume stay hidden from the
    // dialog in either mode.
    for (const QString &key : shown)
        hiddenKeys.remove(key);
    for (const QString &key : hidden)
        hiddenKeys.insert(key);
}

// Lists the same 19 keys in the same order as createTimeSalesColumns: seven for single trades, six
// for aggregated trades and six common ones. A new column belongs in both places, and also in one
// of the group lists if it makes sense in one mode only.
const QStringList &TnBaseProp::timeSalesColumnKeys()
{
    static const QStringList keys = {
        QStringLiteral("Price"),           QStringLiteral("Volume"),
        QStringLiteral("TickDirect"),      QStringLiteral("Aggressor"),
        QStringLiteral("Bid"),             QStringLiteral("Ask"),
        QStringLiteral("BidAskSize"),      QStringLiteral("Spread"),
        QStringLiteral("MktCenter"),       QStringLiteral("DeltaTickDirect"),
        QStringLiteral("DeltaAggressor"),  QStringLiteral("MaxTrade"),
        QStringLiteral("Trades"),          QStringLiteral("AverageTrade"),
        QStringLiteral("HideVol"),         QStringLiteral("OI"),
        QStringLiteral("Time"),            QStringLiteral("Speed"),
        QStringLiteral("Balance")};
    return keys;
}

// Market Watch window settings ("MarketWatch_options") and columns ("MarketWatch_columnVisible").
#include "settings/tnbaseprop.h"

// Builds two separate schemas for the market watch, one for the look of the table and one for
// which columns are visible. Each create method empties the object, adds its items, registers its
// own defaults method and restores, in that order. The look takes its font size and two text
// colours from the current scale and style, while the column defaults come from a shared key list.
// An object holds one of the two schemas at a time, since creating the other starts with clear.
void TnBaseProp::createMarketWatchProp()
{
    clear();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addSeparator();
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("VolumeColor"), tr("Volume"), ColorType);
    addItem(QStringLiteral("CashColor"), tr("Cash"), ColorType);
    addItem(QStringLiteral("HighLowColor"), tr("High/Low"), ColorType);
    addItem(QStringLiteral("TimeColor"), tr("Time"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addItem(QStringLiteral("PriceUpColor"), tr("Price Up"), ColorType);
    addItem(QStringLiteral("PriceDownColor"), tr("Price Down"), ColorType);
    addItem(QStringLiteral("PriceFlatColor"), tr("Price Flat"), ColorType);
    // SeparatorRowColor is an ordinary colour setting with a value of its own. It has nothing to
    // do with addSeparator, which just divides the groups of settings.
    addItem(QStringLiteral("SeparatorRowColor"), tr("Empty Line"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultMarketWatchProp;
    restoreDefault();
}

// TextColor and TimeColor copy the style's text colour as it is at this moment, so the style
// members must be set before a restore. The other thirteen colours are fixed and look the same in
// every style.
void TnBaseProp::defaultMarketWatchProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("VolumeColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("CashColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HighLowColor"), QStringLiteral("#C0C0C0"));
    colors.insert(QStringLiteral("TimeColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("PriceUpColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("PriceDownColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("PriceFlatColor"), QStringLiteral("#909090"));
    colors.insert(QStringLiteral("SeparatorRowColor"), QStringLiteral("#C0C0C0"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

void TnBaseProp::createMarketWatchColumns()
{
    clear();
    // The symbol column is always shown: no dialog row.
    addItem(QStringLiteral("Symbol"), tr("Symbol"), BoolType);
    // Hiding affects the dialog row alone: the key stays in the schema and still gets its default
    // of true below.
    hiddenKeys.insert(QStringLiteral("Symbol"));
    addItem(QStringLiteral("Price"), tr("Price"), BoolType);
    addItem(QStringLiteral("Volume"), tr("Volume"), BoolType);
    addItem(QStringLiteral("Cash"), tr("Cash"), BoolType);
    addItem(QStringLiteral("ChgNet"), tr("Net Change"), BoolType);
    addItem(QStringLiteral("ChgPers"), tr("% Change"), BoolType);
    addItem(QStringLiteral("High"), tr("High"), BoolType);
    addItem(QStringLiteral("Low"), tr("Low"), BoolType);
    addItem(QStringLiteral("Time"), tr("Time"), BoolType);

    defaultsFunc = &TnBaseProp::defaultMarketWatchColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultMarketWatchColumns()
{
    // The loop runs over the fixed key list because looping over the items would write nothing on
    // a set that has none. A new column therefore has to be added both to the create method and to
    // marketWatchColumnKeys, or it gets no default.
    for (const QString &key : marketWatchColumnKeys())
        bools.insert(key, true);
}

// The table has Low before High, unlike the dialog.
const QStringList &TnBaseProp::marketWatchColumnKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers may hold it. The nine keys are the same as those added in
    // createMarketWatchColumns.
    static const QStringList keys = {
        QStringLiteral("Symbol"), QStringLiteral("Price"),   QStringLiteral("Volume"),
        QStringLiteral("Cash"),   QStringLiteral("ChgNet"),  QStringLiteral("ChgPers"),
        QStringLiteral("Low"),    QStringLiteral("High"),    QStringLiteral("Time")};
    return keys;
}

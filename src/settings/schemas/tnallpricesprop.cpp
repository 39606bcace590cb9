// All Prices window settings ("AllPrices_options") and columns ("AllPrices_columnVisible").
#include "settings/tnbaseprop.h"

// Only the window's look and one layout switch are described here; which columns show is a
// separate set, built by createAllPricesColumns(). Each call starts with clear(), so one object
// holds one of the two sets at a time.
void TnBaseProp::createAllPricesProp()
{
    clear();
    addItem(QStringLiteral("LayoutDaysWindow"), tr("Layout: Save days window"), BoolType);
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addSeparator();
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addItem(QStringLiteral("DeltaBuyColor"), tr("Delta Buy"), ColorType);
    addItem(QStringLiteral("DeltaSellColor"), tr("Delta Sell"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);
    // The same key is a color here and a switch in the column set. The values land in different
    // maps, colors and bools.
    addItem(QStringLiteral("RowNum"), tr("Row Number"), ColorType);

    defaultsFunc = &TnBaseProp::defaultAllPricesProp;
    restoreDefault();
}

// Each key repeats one from createAllPricesProp(), in the map that fits its type: bools, ints or
// colors. A key misspelled here would leave its item without a default.
void TnBaseProp::defaultAllPricesProp()
{
    bools.insert(QStringLiteral("LayoutDaysWindow"), true);
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("DeltaBuyColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("DeltaSellColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("RowNum"), QStringLiteral("gray"));
}

// The items must cover the same seven keys as allPricesColumnKeys(), because the defaults are
// written from that list and not from the items.
void TnBaseProp::createAllPricesColumns()
{
    clear();
    addItem(QStringLiteral("RowNum"), tr("Row Number"), BoolType);
    // Price and volume are always shown: no dialog rows.
    addItem(QStringLiteral("Price"), tr("Price"), BoolType);
    // The item is still added, so the column keeps its key and its default of true; only the
    // dialog leaves it out.
    hiddenKeys.insert(QStringLiteral("Price"));
    addItem(QStringLiteral("Volume"), tr("Volume"), BoolType);
    hiddenKeys.insert(QStringLiteral("Volume"));
    addItem(QStringLiteral("Cash"), tr("Cash"), BoolType);
    addItem(QStringLiteral("Trades"), tr("Trades"), BoolType);
    addItem(QStringLiteral("DeltaTickDirect"), tr("Delta Tick Direct"), BoolType);
    addItem(QStringLiteral("DeltaAggressor"), tr("Delta Aggressor"), BoolType);

    defaultsFunc = &TnBaseProp::defaultAllPricesColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultAllPricesColumns()
{
    // Every column starts visible. Looping over the key list is what lets this work on a set to
    // which no item was added.
    for (const QString &key : allPricesColumnKeys())
        bools.insert(key, true);
}

// The one list of column keys. It is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const QStringList &TnBaseProp::allPricesColumnKeys()
{
    static const QStringList keys = {
        QStringLiteral("RowNum"), QStringLiteral("Price"),           QStringLiteral("Volume"),
        QStringLiteral("Cash"),   QStringLiteral("Trades"),          QStringLiteral("DeltaTickDirect"),
        QStringLiteral("DeltaAggressor")};
    return keys;
}

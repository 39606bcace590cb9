// The Server Price Alert window's settings: the look of its table and the side colours.
#include "settings/tnbaseprop.h"

// Sets up the table look for price alerts, with one colour for each side of the price. The create
// method adds ten settings to an emptied schema and restores them through the defaults method it
// has just registered. Keys and value types have to agree between the two methods, since they are
// tied together by the key's text alone.
void TnBaseProp::createServerPriceAlertProp()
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
    addItem(QStringLiteral("PriceAboveColor"), tr("Price Above"), ColorType);
    addItem(QStringLiteral("PriceBelowColor"), tr("Price Below"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultServerPriceAlertProp;
    restoreDefault();
}

// The font size is computed at the time of the restore and the text colour is copied from the
// style, so both reflect the state at that moment. The remaining eight colours are constants, with
// green for above and red for below.
void TnBaseProp::defaultServerPriceAlertProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("PriceAboveColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("PriceBelowColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

// The Alert Log window's settings: the look of its table.
#include "settings/tnbaseprop.h"

// Builds the set from scratch: clear() first, then the items in the order they are added, then the
// defaults. The keys used here must match those in defaultAlertLogProp().
void TnBaseProp::createAlertLogProp()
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
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    // Set before restoreDefault(), so that the function in place belongs to this set and not to
    // one built earlier.
    defaultsFunc = &TnBaseProp::defaultAlertLogProp;
    restoreDefault();
}

// Writes a value for every item added above; a new item needs its line here too. Font size and
// text color are taken from the application's current style values, the rest are fixed.
void TnBaseProp::defaultAlertLogProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

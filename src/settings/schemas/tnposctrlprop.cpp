// The Position Control window's settings schema.
#include "settings/tnbaseprop.h"

// Sets up the look of the position table and one notice switch. The create method fills the
// emptied schema, then registers the defaults method and restores through it, so the object is
// usable with valid values as soon as it returns. The defaults need the style's text colour and
// the scaled font size to be available by then.
void TnBaseProp::createPositionControlProp()
{
    clear();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addItem(QStringLiteral("ViewOk"), tr("Show Sent Successful"), BoolType);
    addSeparator();
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultPositionControlProp;
    restoreDefault();
}

void TnBaseProp::defaultPositionControlProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    // The DoM trading settings use the same key with a default of false. The two schemas keep
    // separate values, so changing one default leaves the other as it is.
    bools.insert(QStringLiteral("ViewOk"), true);
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

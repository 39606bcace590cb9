// The market replay window's settings schema ("Simulator_options").
#include "settings/tnbaseprop.h"

// Sets up the replay account and the look of its table. The create method empties the schema, adds
// the items with their ranges and choices, and restores through the defaults method registered
// just before.
void TnBaseProp::createSimulatorProp()
{
    clear();
    addItem(QStringLiteral("AccSize"), tr("Account Size"), IntType);
    setLimits(QStringLiteral("AccSize"), 100, 10000000);
    // Values and captions are paired by position, and the values are not in numeric order: the
    // second choice shows the euro sign but stores "3". Take the stored value, never the position
    // in the list, as the currency id.
    addItem(QStringLiteral("AccCurrId"), tr("Account Currency"), EnumType);
    // The captions are symbols, shown as written.
    setEnum(QStringLiteral("AccCurrId"),
            {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("2")},
            {QStringLiteral("$"), QString::fromUtf8("\u20ac"), QStringLiteral("p")});
    addSeparator();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    setLimits(QStringLiteral("FontSize"), 4, 96);
    spinKeys.insert(QStringLiteral("FontSize"));
    addItem(QStringLiteral("TextColor"), tr("Text"), ColorType);
    addItem(QStringLiteral("Background1Color"), tr("Background 1"), ColorType);
    addItem(QStringLiteral("Background2Color"), tr("Background 2"), ColorType);
    addItem(QStringLiteral("SelectionColor"), tr("Selection"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultSimulatorProp;
    restoreDefault();
}

void TnBaseProp::defaultSimulatorProp()
{
    ints.insert(QStringLiteral("AccSize"), 100000);
    // An enum setting is kept among the strings even when its values look like numbers. The
    // default must be one of the listed values; "1" selects the dollar sign.
    strings.insert(QStringLiteral("AccCurrId"), QStringLiteral("1"));
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

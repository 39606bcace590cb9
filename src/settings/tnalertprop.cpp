// Alert and sound set ("alertProp") and the custom colours ("customColorProp").
#include "settings/tnbaseprop.h"

// The type of a row decides which hash holds its value: BoolType uses bools, IntType ints,
// SoundType strings and ColorType colors. defaultAlertProp() must insert each key into that same
// hash, or fromJson() ignores the saved value.
void TnBaseProp::createAlertProp()
{
    clear();
    addItem(QStringLiteral("MobileTrades"), tr("Mobile App Trades"), BoolType);
    addItem(QStringLiteral("MobileLocal"), tr("Mobile App Local"), BoolType);
    addItem(QStringLiteral("DisableTimeout"), tr("Disable All Timeout, min"), IntType);
    // The value is in minutes, so the upper bound is 24 hours. A loaded 2000 is cut to 1440 and a
    // loaded -5 raised to 0.
    setLimits(QStringLiteral("DisableTimeout"), 0, 1440);
    addSeparator();
    addItem(QStringLiteral("AlertBeep"), tr("Alert Beep"), BoolType);
    addItem(QStringLiteral("AlertSound"), tr("Alert Sound"), SoundType);
    addItem(QStringLiteral("ReplayAlertSound"), tr("Market Replay Alert"), SoundType);
    addSeparator();
    addItem(QStringLiteral("PriceAlertBeep"), tr("Price Alert Beep"), BoolType);
    addItem(QStringLiteral("PriceAlertMessage"), tr("Price Alert Message"), BoolType);
    addItem(QStringLiteral("PriceAlertSound"), tr("Price Alert Sound"), SoundType);
    addItem(QStringLiteral("PriceAboveColor"), tr("Price Alert Above"), ColorType);
    addItem(QStringLiteral("PriceBelowColor"), tr("Price Alert Below"), ColorType);
    addItem(QStringLiteral("PriceAlertMarkTextColor"), tr("Price Alert Mark Text"), ColorType);
    addItem(QStringLiteral("PriceAlertMarkTextBack"), tr("Price Alert Mark Back"), ColorType);
    addSeparator();
    addItem(QStringLiteral("NewTradeBeep"), tr("New Trade Beep"), BoolType);
    addItem(QStringLiteral("MarketTradeSound"), tr("Market Trade Sound"), SoundType);
    addItem(QStringLiteral("LimitTradeSound"), tr("Limit Trade Sound"), SoundType);
    addItem(QStringLiteral("StopTradeSound"), tr("Stop Trade Sound"), SoundType);

    defaultsFunc = &TnBaseProp::defaultAlertProp;
    restoreDefault();
}

void TnBaseProp::defaultAlertProp()
{
    bools.insert(QStringLiteral("MobileTrades"), true);
    bools.insert(QStringLiteral("MobileLocal"), false);
    ints.insert(QStringLiteral("DisableTimeout"), 10);
    bools.insert(QStringLiteral("AlertBeep"), true);
    // The key is inserted even with an empty text: fromJson() accepts a saved sound only for a key
    // already in strings, and getString() logs a warning for a missing one.
    strings.insert(QStringLiteral("AlertSound"), QString());
    strings.insert(QStringLiteral("ReplayAlertSound"), QString());
    bools.insert(QStringLiteral("PriceAlertBeep"), true);
    bools.insert(QStringLiteral("PriceAlertMessage"), true);
    strings.insert(QStringLiteral("PriceAlertSound"), QString());
    colors.insert(QStringLiteral("PriceAboveColor"), QStringLiteral("#008000"));
    colors.insert(QStringLiteral("PriceBelowColor"), QStringLiteral("#800000"));
    colors.insert(QStringLiteral("PriceAlertMarkTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("PriceAlertMarkTextBack"), QStringLiteral("#404040"));
    bools.insert(QStringLiteral("NewTradeBeep"), true);
    strings.insert(QStringLiteral("MarketTradeSound"), QString());
    strings.insert(QStringLiteral("LimitTradeSound"), QString());
    strings.insert(QStringLiteral("StopTradeSound"), QString());
}

// Writes the starting colours while it adds the rows, so this schema has no separate defaults
// operation.
void TnBaseProp::createCustomColorProp()
{
    clear();
    const QString caption = tr("Color ");
    // The keys are the plain numbers "1" to "32". They are sorted as text when saved, so "10"
    // comes before "2"; loading goes by key and does not depend on that order.
    for (int n = 1; n <= 32; ++n) {
        const QString key = QString::number(n);
        addItem(key, caption + key, ColorType);
        // Reported to the view through color_sys_dialog_role for this row.
        sysColorDialogKeys.insert(key);
        colors.insert(key, QStringLiteral("#000000"));
    }
}

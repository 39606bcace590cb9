// DoM window hotkeys set ("TradingDoM_hotkey").
#include "tnbaseprop.h"

// Builds the item list of the set in five groups of 4, 4, 3, 4 and 4 hotkeys, parted by
// separators. The first argument of addItem() is the untranslated key under which
// defaultHotkeyDom() stores the key sequence, and the second is the translated label. A key
// renamed or added here has to be changed there as well, since nothing but the equal text ties the
// two together.
void TnBaseProp::createHotkeyDom()
{
    clear();
    addItem(QStringLiteral("BuyMarket"), tr("Buy Market"), HotkeyType);
    addItem(QStringLiteral("SellMarket"), tr("Sell Market"), HotkeyType);
    addItem(QStringLiteral("BuyBestBid"), tr("Buy Best Bid"), HotkeyType);
    addItem(QStringLiteral("SellBestAsk"), tr("Sell Best Ask"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("CancelAll"), tr("Cancel All"), HotkeyType);
    addItem(QStringLiteral("TradeOut"), tr("Trade Out"), HotkeyType);
    addItem(QStringLiteral("TradeOutAll"), tr("Trade Out All"), HotkeyType);
    addItem(QStringLiteral("MoveStopBreakeven"), tr("S/L Breakeven"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("ContrSpec"), tr("Contract Specification"), HotkeyType);
    addItem(QStringLiteral("Center"), tr("Center"), HotkeyType);
    addItem(QStringLiteral("LockTrade"), tr("Lock Trade"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("IncSize"), tr("Increase Size"), HotkeyType);
    addItem(QStringLiteral("DecSize"), tr("Decrease Size"), HotkeyType);
    addItem(QStringLiteral("BracketsOn"), tr("Brackets On"), HotkeyType);
    addItem(QStringLiteral("BracketsOff"), tr("Brackets Off"), HotkeyType);
    addSeparator();
    addItem(QStringLiteral("IncTick2"), tr("Increase Tick Size 2x"), HotkeyType);
    addItem(QStringLiteral("DecTick2"), tr("Decrease Tick Size 2x"), HotkeyType);
    addItem(QStringLiteral("IncTick10"), tr("Increase Tick Size 10x"), HotkeyType);
    addItem(QStringLiteral("DecTick10"), tr("Decrease Tick Size 10x"), HotkeyType);

    // Has to come before restoreDefault(), so that the function registered for this object is the
    // one for the DoM set when the defaults are restored.
    defaultsFunc = &TnBaseProp::defaultHotkeyDom;
    restoreDefault();
}

void TnBaseProp::defaultHotkeyDom()
{
    strings.insert(QStringLiteral("BuyMarket"), QStringLiteral("Ctrl+B"));
    strings.insert(QStringLiteral("SellMarket"), QStringLiteral("Ctrl+S"));
    strings.insert(QStringLiteral("BuyBestBid"), QStringLiteral("Ctrl+I"));
    // No default: "Ctrl+E" is the global "StopLocalAlerts", which every DoM window binds
    // too, and an order must never go out on a key that also stops alerts.
    strings.insert(QStringLiteral("SellBestAsk"), QString());
    strings.insert(QStringLiteral("CancelAll"), QStringLiteral("Alt+C"));
    strings.insert(QStringLiteral("TradeOut"), QStringLiteral("Alt+T"));
    strings.insert(QStringLiteral("TradeOutAll"), QStringLiteral("Alt+A"));
    strings.insert(QStringLiteral("MoveStopBreakeven"), QString());
    strings.insert(QStringLiteral("ContrSpec"), QStringLiteral("Alt+I"));
    strings.insert(QStringLiteral("Center"), QStringLiteral("Alt+R"));
    strings.insert(QStringLiteral("LockTrade"), QStringLiteral("Ctrl+K"));
    strings.insert(QStringLiteral("IncSize"), QStringLiteral("+"));
    strings.insert(QStringLiteral("DecSize"), QStringLiteral("-"));
    strings.insert(QStringLiteral("BracketsOn"), QString());
    strings.insert(QStringLiteral("BracketsOff"), QString());
    strings.insert(QStringLiteral("IncTick2"), QString());
    strings.insert(QStringLiteral("DecTick2"), QString());
    strings.insert(QStringLiteral("IncTick10"), QString());
    strings.insert(QStringLiteral("DecTick10"), QString());
}

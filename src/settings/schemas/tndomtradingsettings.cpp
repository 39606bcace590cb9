// DoM window trading settings ("TradingDoM_optionsTrading").
#include "settings/tnbaseprop.h"

// Read the three Confirm switches with getConfirmFlag: a missing key must ask, not send.
void TnBaseProp::createDoMTradingSettings()
{
    // The schema is emptied first, so that building it on an object that already holds items does
    // not list them twice. What follows appends 22 settings in display order, with separators
    // between the groups.
    clear();
    addItem(QStringLiteral("ConfirmSend"), tr("Confirm Order Send"), BoolType);
    addItem(QStringLiteral("ConfirmCancel"), tr("Confirm Order Cancel"), BoolType);
    addItem(QStringLiteral("ConfirmMove"), tr("Confirm Order Move"), BoolType);
    addItem(QStringLiteral("ViewOk"), tr("Show Sent Successful"), BoolType);
    addItem(QStringLiteral("AutoCloseFail"), tr("Auto Close \"Send Fail\""), BoolType);
    addItem(QStringLiteral("PipsPL"), tr("Profit/Loss in Pips"), BoolType);
    addItem(QStringLiteral("BreakevenSize"), tr("S/L Breakeven Size"), IntType);
    // The range is symmetric around zero, so negative sizes are valid input. The default of 0
    // written by defaultDoMTradingSettings lies in the middle of it.
    setLimits(QStringLiteral("BreakevenSize"), -100, 100);
    spinKeys.insert(QStringLiteral("BreakevenSize"));
    addSeparator();
    // These four switches are negative: false means the figure is shown. HidePipsPL is a separate
    // key from PipsPL above.
    addItem(QStringLiteral("HideBalance"), tr("Hide Account Balance"), BoolType);
    addItem(QStringLiteral("HideOpenPL"), tr("Hide Open P&L"), BoolType);
    addItem(QStringLiteral("HidePipsPL"), tr("Hide Pips P&L"), BoolType);
    addItem(QStringLiteral("HideClosePL"), tr("Hide Close P&L"), BoolType);
    addSeparator();
    addItem(QStringLiteral("PositionPriceBuy"), tr("Position Price Buy"), ColorType);
    addItem(QStringLiteral("PositionPriceSell"), tr("Position Price Sell"), ColorType);
    addItem(QStringLiteral("PositivePL"), tr("Positive P/L"), ColorType);
    addItem(QStringLiteral("NegativePL"), tr("Negative P/L"), ColorType);
    addSeparator();
    addItem(QStringLiteral("OrderSizeText"), tr("Order Size Text"), ColorType);
    addItem(QStringLiteral("OrderBuy"), tr("Order Buy"), ColorType);
    addItem(QStringLiteral("OrderSell"), tr("Order Sell"), ColorType);
    addItem(QStringLiteral("MovingOrderBuy"), tr("Moving Order Buy"), ColorType);
    addItem(QStringLiteral("MovingOrderSell"), tr("Moving Order Sell"), ColorType);
    addItem(QStringLiteral("TpSlOrderBuy"), tr("T/P & S/L Order Buy"), ColorType);
    addItem(QStringLiteral("TpSlOrderSell"), tr("T/P & S/L Order Sell"), ColorType);

    // The pointer has to name this schema's defaults before restoreDefault runs, because the
    // restore gets its values through it.
    defaultsFunc = &TnBaseProp::defaultDoMTradingSettings;
    restoreDefault();
}

// Writes a value for each of the 22 keys added above: 10 bools, 1 int and 11 colours. The map must
// match the item's type and the key its spelling, otherwise the item is left without its default.
void TnBaseProp::defaultDoMTradingSettings()
{
    bools.insert(QStringLiteral("ConfirmSend"), true);
    bools.insert(QStringLiteral("ConfirmCancel"), true);
    // Moves go out without a question by default, unlike sends and cancels. The false is stored
    // explicitly, because a missing key counts as a wish to be asked.
    bools.insert(QStringLiteral("ConfirmMove"), false);
    bools.insert(QStringLiteral("ViewOk"), false);
    bools.insert(QStringLiteral("AutoCloseFail"), false);
    bools.insert(QStringLiteral("PipsPL"), false);
    ints.insert(QStringLiteral("BreakevenSize"), 0);
    bools.insert(QStringLiteral("HideBalance"), false);
    bools.insert(QStringLiteral("HideOpenPL"), false);
    bools.insert(QStringLiteral("HidePipsPL"), false);
    bools.insert(QStringLiteral("HideClosePL"), false);
    colors.insert(QStringLiteral("PositionPriceBuy"), QStringLiteral("#008000"));
    colors.insert(QStringLiteral("PositionPriceSell"), QStringLiteral("#800000"));
    colors.insert(QStringLiteral("PositivePL"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("NegativePL"), QStringLiteral("red"));
    colors.insert(QStringLiteral("OrderSizeText"), QStringLiteral("black"));
    colors.insert(QStringLiteral("OrderBuy"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("OrderSell"), QStringLiteral("red"));
    // The order colours differ by brightness within one hue. For buys the green part is 255 for a
    // resting order, 160 for T/P and S/L and 128 while moving; the sell reds use the same steps.
    colors.insert(QStringLiteral("MovingOrderBuy"), QStringLiteral("#008000"));
    colors.insert(QStringLiteral("MovingOrderSell"), QStringLiteral("#800000"));
    colors.insert(QStringLiteral("TpSlOrderBuy"), QStringLiteral("#00A000"));
    colors.insert(QStringLiteral("TpSlOrderSell"), QStringLiteral("#A00000"));
}

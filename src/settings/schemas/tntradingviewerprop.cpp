// The trading viewer's settings schema ("TradingViewer_options").
#include "settings/schemas/tntradingviewerprop.h"

#include <QCoreApplication>

namespace {

// Builds the trading viewer's options in a class derived from the common property set and gives
// them their starting values. The create method appends to the inherited containers through small
// local helpers, then passes its defaults method to the base through defaultsFunc and calls
// restoreDefault(). Captions are looked up at run time in the "TnBaseProp" context, the one
// QT_TRANSLATE_NOOP names at the calls; if the two differed, the lookup would miss and return the
// source text.
QString caption(const char *text)
{
    return QCoreApplication::translate("TnBaseProp", text);
}

} // namespace

void TnTradingViewerProp::createTradingViewerProp()
{
    // Comes first so that a second call on the same object does not append the rows twice.
    clear();
    const auto add = [this](const char *key, const char *text, DataTypes type) {
        items.append(PropEntry{QLatin1String(key), caption(text), type, QString()});
    };
    // Registers a number in three places: BarWidth becomes an IntType item, gets the limits 1 to
    // 10 and joins spinKeys. Capturing add by reference is valid because the helpers do not
    // outlive this method.
    const auto spin = [this, &add](const char *key, const char *text, int lo, int hi) {
        add(key, text, IntType);
        intLimits.insert(QLatin1String(key), IntLimits{lo, hi});
        spinKeys.insert(QLatin1String(key));
    };
    const auto separator = [this] {
        // Separators share the key "sep", so a search by key cannot tell them apart.
        items.append(PropEntry{QStringLiteral("sep"), QString(), SeparatorType, QString()});
    };
    spin("BarWidth", QT_TRANSLATE_NOOP("TnBaseProp", "Bar Width"), 1, 10);
    spin("AxisFontSize", QT_TRANSLATE_NOOP("TnBaseProp", "Axis Font Size"), 4, 96);
    spin("TradeFontSize", QT_TRANSLATE_NOOP("TnBaseProp", "Trade Font Size"), 4, 96);
    spin("PLFontSize", QT_TRANSLATE_NOOP("TnBaseProp", "P&L Font Size"), 4, 96);
    separator();
    add("DailyGrid", QT_TRANSLATE_NOOP("TnBaseProp", "Daily Grid"), BoolType);
    add("TradesList", QT_TRANSLATE_NOOP("TnBaseProp", "Trades List"), BoolType);
    separator();
    add("PriceAxisTextColor", QT_TRANSLATE_NOOP("TnBaseProp", "Price Axis Text"), ColorType);
    add("DateAxisTextColor", QT_TRANSLATE_NOOP("TnBaseProp", "Date Axis Text"), ColorType);
    add("TradeTextColor", QT_TRANSLATE_NOOP("TnBaseProp", "Trade Text"), ColorType);
    separator();
    add("BarColor", QT_TRANSLATE_NOOP("TnBaseProp", "Bar Color"), ColorType);
    add("BarOpenColor", QT_TRANSLATE_NOOP("TnBaseProp", "Bar Open Price Color"), ColorType);
    add("BarCloseColor", QT_TRANSLATE_NOOP("TnBaseProp", "Bar Close Price Color"), ColorType);
    separator();
    add("BuyColor", QT_TRANSLATE_NOOP("TnBaseProp", "Buy Color"), ColorType);
    add("SellColor", QT_TRANSLATE_NOOP("TnBaseProp", "Sell Color"), ColorType);
    add("FlatColor", QT_TRANSLATE_NOOP("TnBaseProp", "Flat Color"), ColorType);
    separator();
    add("ChartBorderColor", QT_TRANSLATE_NOOP("TnBaseProp", "Chart Border Color"), ColorType);
    add("DailyGridColor", QT_TRANSLATE_NOOP("TnBaseProp", "Daily Grid Color"), ColorType);
    add("AxisColor", QT_TRANSLATE_NOOP("TnBaseProp", "Axis Color"), ColorType);
    add("Background1Color", QT_TRANSLATE_NOOP("TnBaseProp", "Background 1"), ColorType);
    add("Background2Color", QT_TRANSLATE_NOOP("TnBaseProp", "Background 2"), ColorType);
    separator();
    // A colour here, though the DoM window has a switch under the same key, so the default belongs
    // in colors and not in bools.
    add("LastPriceLine", QT_TRANSLATE_NOOP("TnBaseProp", "Last Price Line"), ColorType);
    add("LastPriceScaleLabel", QT_TRANSLATE_NOOP("TnBaseProp", "Last Price Label"), ColorType);
    add("LastPriceScaleText", QT_TRANSLATE_NOOP("TnBaseProp", "Last Price Text"), ColorType);
    add("QuickRuler", QT_TRANSLATE_NOOP("TnBaseProp", "Quick Ruler"), ColorType);
    add("QuickRulerText", QT_TRANSLATE_NOOP("TnBaseProp", "Quick Ruler Text"), ColorType);

    // A pointer to a derived class member does not convert to the base type by itself, hence the
    // cast. Calling it is defined only on an object that really is a TnTradingViewerProp, as the
    // one running this method is.
    defaultsFunc = static_cast<void (TnBaseProp::*)()>(
            &TnTradingViewerProp::defaultTradingViewerProp);
    restoreDefault();
}

void TnTradingViewerProp::defaultTradingViewerProp()
{
    ints.insert(QStringLiteral("BarWidth"), 1);
    // 16 is the size before scaling, so the stored number can differ from it. BarWidth above is
    // stored unscaled.
    ints.insert(QStringLiteral("AxisFontSize"), scaledFontSize(16));
    ints.insert(QStringLiteral("TradeFontSize"), scaledFontSize(14));
    ints.insert(QStringLiteral("PLFontSize"), scaledFontSize(20));
    bools.insert(QStringLiteral("DailyGrid"), true);
    bools.insert(QStringLiteral("TradesList"), true);
    const auto color = [this](const char *key, const char *value) {
        colors.insert(QLatin1String(key), QLatin1String(value));
    };
    color("PriceAxisTextColor", "#C0C0C0");
    color("DateAxisTextColor", "#C0C0C0");
    color("TradeTextColor", "white");
    color("BarColor", "#FFFFFF");
    color("BarOpenColor", "#8000FF");
    color("BarCloseColor", "#8000FF");
    color("BuyColor", "#00FF00");
    color("SellColor", "red");
    color("FlatColor", "white");
    color("ChartBorderColor", "#505050");
    color("DailyGridColor", "#505050");
    color("AxisColor", "#000000");
    color("Background1Color", "#000000");
    color("Background2Color", "#000084");
    color("LastPriceLine", "#333333");
    color("LastPriceScaleLabel", "white");
    color("LastPriceScaleText", "#000000");
    color("QuickRuler", "#FF8040");
    color("QuickRulerText", "white");
}

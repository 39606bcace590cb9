// Traders Rating window settings ("TradersRating_options") and columns
// ("TradersRating_columnVisible").
#include "settings/tnbaseprop.h"

// Fills a property set with one of two schemas, the rating window's options or its column
// switches. A create method empties the set, adds rows, stores the matching defaults method in
// defaultsFunc and calls restoreDefault(). The defaults method writes values by key into ints,
// colors or bools, so a key has to be spelt the same in both places. Column defaults walk a
// separate key list.
void TnBaseProp::createTradersRatingProp()
{
    clear();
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
    addItem(QStringLiteral("RowNum"), tr("Row Number"), ColorType);

    // Has to be set before restoreDefault(), which takes no argument and relies on this pointer to
    // find the values of the current schema.
    defaultsFunc = &TnBaseProp::defaultTradersRatingProp;
    restoreDefault();
}

// The text colour follows the style current when the defaults run.
void TnBaseProp::defaultTradersRatingProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("RowNum"), QStringLiteral("gray"));
}

void TnBaseProp::createTradersRatingColumns()
{
    clear();
    // tr() gets a variable here, which Qt's string extraction cannot read, so the calls below mark
    // their literals with QT_TR_NOOP.
    const auto item = [this](const char *key, const char *caption) {
        addItem(QLatin1String(key), tr(caption), BoolType);
    };
    item("RowNum", QT_TR_NOOP("Row Number"));
    // A hidden key loses its dialog row, not its item, and the column still gets the default true.
    hiddenKeys.insert(QStringLiteral("RowNum"));
    item("Nick", QT_TR_NOOP("Nick"));
    hiddenKeys.insert(QStringLiteral("Nick"));
    item("Account", QT_TR_NOOP("Account"));
    addSeparator();
    item("Trades", QT_TR_NOOP("Trades"));
    item("WinTrades", QT_TR_NOOP("Winning Trades"));
    item("LossTrades", QT_TR_NOOP("Losing Trades"));
    addSeparator();
    item("ClosedPL", QT_TR_NOOP("Closed P&L"));
    item("OpenPL", QT_TR_NOOP("Open P&L"));
    item("TotalPL", QT_TR_NOOP("Total P&L"));
    hiddenKeys.insert(QStringLiteral("TotalPL"));
    item("PLpers", QT_TR_NOOP("P&L,%"));
    addSeparator();
    item("Days", QT_TR_NOOP("Trading Days (Zem)"));

    defaultsFunc = &TnBaseProp::defaultTradersRatingColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultTradersRatingColumns()
{
    // Turns on ten of the eleven columns: "Nick" differs from "Days" and gives true, while "Days"
    // itself gives false.
    for (const QString &key : tradersRatingColumnKeys())
        bools.insert(key, key != QLatin1String("Days"));
}

const QStringList &TnBaseProp::tradersRatingColumnKeys()
{
    // Built on the first call and then shared by reference. A column added above needs its key
    // here too, or the defaults loop passes it over.
    static const QStringList keys = {
        QStringLiteral("RowNum"),   QStringLiteral("Nick"),       QStringLiteral("Account"),
        QStringLiteral("Trades"),   QStringLiteral("WinTrades"),  QStringLiteral("LossTrades"),
        QStringLiteral("ClosedPL"), QStringLiteral("OpenPL"),     QStringLiteral("TotalPL"),
        QStringLiteral("PLpers"),   QStringLiteral("Days")};
    return keys;
}

// Partner report window settings ("ZemReport_options") and columns ("ZemReport_columnVisible").
#include "settings/tnbaseprop.h"

// Builds the set in a fixed order: clear() empties the earlier schema, the rows and their flags go
// in, then restoreDefault() fills the value hashes. A row holds no value itself, so a key added
// here also needs an insert in defaultZemReportProp().
void TnBaseProp::createZemReportProp()
{
    clear();
    addItem(QStringLiteral("FontSize"), tr("Font Size"), IntType);
    // The limits also apply to loaded values: a saved 200 becomes 96, while 12.5 is read as 0 by
    // jsonInt() and then raised to 4.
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

    // Must be set before restoreDefault(), which calls through this pointer to fill in the values.
    defaultsFunc = &TnBaseProp::defaultZemReportProp;
    restoreDefault();
}

// The text colour is fixed, whatever the style.
void TnBaseProp::defaultZemReportProp()
{
    // Computed when the defaults run: base 16 with a scaleFactor of 1.25 stores 20. Changing
    // scaleFactor later leaves the stored number as it is.
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    colors.insert(QStringLiteral("TextColor"), QStringLiteral("#C0C0C0"));
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

void TnBaseProp::createZemReportColumns()
{
    clear();
    static const char *const captions[] = {
        QT_TR_NOOP("Date"),        QT_TR_NOOP("Closed P&L"),
        QT_TR_NOOP("Best Trade"),  QT_TR_NOOP("Worst Trade"),
        QT_TR_NOOP("Contracts"),   QT_TR_NOOP("Fees"),
        QT_TR_NOOP("Trades"),      QT_TR_NOOP("Average Winning Trade"),
        QT_TR_NOOP("Average Losing Trade"), QT_TR_NOOP("Winning Trades,%"),
        QT_TR_NOOP("Average Winning Duration"), QT_TR_NOOP("Average Losing Duration")};
    const QStringList &keys = zemReportColumnKeys();
    // Keys and captions are paired by index, so both lists need the same length and order: index 9
    // joins WinTradesPers with "Winning Trades,%". The captions are only marked for translation
    // above; tr() looks them up here.
    for (int i = 0; i < keys.size(); ++i)
        addItem(keys.at(i), tr(captions[i]), BoolType);
    // Always shown: no dialog rows.
    hiddenKeys.insert(QStringLiteral("Date"));
    // Hiding affects the row only. The switch keeps its value in bools and is saved and loaded
    // like the others.
    hiddenKeys.insert(QStringLiteral("ClosedPL"));
    hiddenKeys.insert(QStringLiteral("Fees"));

    defaultsFunc = &TnBaseProp::defaultZemReportColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultZemReportColumns()
{
    // The keys come from the static list because items may be empty here. The two duration columns
    // start switched off, the other ten on.
    for (const QString &key : zemReportColumnKeys())
        bools.insert(key, key != QLatin1String("AvgWinDur") && key != QLatin1String("AvgLossDur"));
}

const QStringList &TnBaseProp::zemReportColumnKeys()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList keys = {
        QStringLiteral("Date"),         QStringLiteral("ClosedPL"),
        QStringLiteral("BestTrade"),    QStringLiteral("WorstTrade"),
        QStringLiteral("Contracts"),    QStringLiteral("Fees"),
        QStringLiteral("Trades"),       QStringLiteral("AvgWinTrade"),
        QStringLiteral("AvgLossTrade"), QStringLiteral("WinTradesPers"),
        QStringLiteral("AvgWinDur"),    QStringLiteral("AvgLossDur")};
    return keys;
}

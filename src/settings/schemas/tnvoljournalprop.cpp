// Volume Journal window settings ("VolJournal_options") and columns ("VolJournal_columnVisible").
#include "settings/tnbaseprop.h"

// Prepares a property set for the Volume Journal, either with its font and colours or with the
// switches for its six columns. Both create methods start from an empty set and finish by
// restoring defaults through the method stored in defaultsFunc. Values and rows are linked by key
// alone, so the rows, the defaults and the column key list have to use the same spelling.
void TnBaseProp::createVolJournalProp()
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
    addItem(QStringLiteral("DeltaBuyColor"), tr("Delta Buy"), ColorType);
    addItem(QStringLiteral("DeltaSellColor"), tr("Delta Sell"), ColorType);
    addSeparator();
    addItem(QStringLiteral("HeaderTextColor"), tr("Header Text"), ColorType);
    addItem(QStringLiteral("HeaderBack1Color"), tr("Header Background 1"), ColorType);
    addItem(QStringLiteral("HeaderBack2Color"), tr("Header Background 2"), ColorType);

    defaultsFunc = &TnBaseProp::defaultVolJournalProp;
    restoreDefault();
}

void TnBaseProp::defaultVolJournalProp()
{
    ints.insert(QStringLiteral("FontSize"), scaledFontSize());
    // Takes the style colour as it is at this moment; a later change of style reaches the set only
    // when the defaults run again.
    colors.insert(QStringLiteral("TextColor"), styleTextColor);
    colors.insert(QStringLiteral("Background1Color"), QStringLiteral("#000000"));
    colors.insert(QStringLiteral("Background2Color"), QStringLiteral("#202020"));
    colors.insert(QStringLiteral("SelectionColor"), QStringLiteral("blue"));
    colors.insert(QStringLiteral("DeltaBuyColor"), QStringLiteral("#00FF00"));
    colors.insert(QStringLiteral("DeltaSellColor"), QStringLiteral("red"));
    colors.insert(QStringLiteral("HeaderTextColor"), QStringLiteral("white"));
    colors.insert(QStringLiteral("HeaderBack1Color"), QStringLiteral("#505050"));
    colors.insert(QStringLiteral("HeaderBack2Color"), QStringLiteral("#202020"));
}

// Leaves three of the six columns for the user to switch. The other three stay in the set as items
// and still get a default.
void TnBaseProp::createVolJournalColumns()
{
    clear();
    // Date, price and volume are always shown: no dialog rows.
    addItem(QStringLiteral("Date"), tr("Date"), BoolType);
    hiddenKeys.insert(QStringLiteral("Date"));
    addItem(QStringLiteral("Price"), tr("Price"), BoolType);
    hiddenKeys.insert(QStringLiteral("Price"));
    addItem(QStringLiteral("Volume"), tr("Volume"), BoolType);
    hiddenKeys.insert(QStringLiteral("Volume"));
    addItem(QStringLiteral("NowVol"), tr("Now Volume"), BoolType);
    addItem(QStringLiteral("NowDeltaTickDirect"), tr("Now Delta Tick Direct"), BoolType);
    addItem(QStringLiteral("NowDeltaAggressor"), tr("Now Delta Aggressor"), BoolType);

    // Has to come before restoreDefault(), which depends on it to apply the column values and not
    // those of the window options.
    defaultsFunc = &TnBaseProp::defaultVolJournalColumns;
    restoreDefault();
}

// Also run on a scratch set without items.
void TnBaseProp::defaultVolJournalColumns()
{
    // Turns on all six columns, including the three without a dialog row, so a reset cannot leave
    // one of those off.
    for (const QString &key : volJournalColumnKeys())
        bools.insert(key, true);
}

const QStringList &TnBaseProp::volJournalColumnKeys()
{
    // A new column needs its key here as well as an item above, or the defaults loop passes it
    // over.
    static const QStringList keys = {QStringLiteral("Date"),   QStringLiteral("Price"),
                                     QStringLiteral("Volume"), QStringLiteral("NowVol"),
                                     QStringLiteral("NowDeltaTickDirect"),
                                     QStringLiteral("NowDeltaAggressor")};
    return keys;
}

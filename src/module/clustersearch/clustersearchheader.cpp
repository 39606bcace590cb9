/*
 * Supplies the table's column count and titles. The titles sit in a static array whose positions
 * are the column numbers, so its order must follow the columns the rows fill.
 */
#include "module/clustersearch/clustersearchheader.h"

int ClusterSearchHeader::columnCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no columns. This count, the array length and the bound in
    // headerData must change together.
    return parent.isValid() ? 0 : 33;
}

QVariant ClusterSearchHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The same title is returned for each role and orientation, so a caller gets text even where
    // it asks for something else.
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {
            QT_TR_NOOP("#"),
            QT_TR_NOOP("Date"),
            QT_TR_NOOP("Volume"),
            QT_TR_NOOP("Cash"),
            QT_TR_NOOP("Trades"),
            QT_TR_NOOP("Bar Size"),
            QT_TR_NOOP("High"),
            QT_TR_NOOP("Low"),
            QT_TR_NOOP("Open"),
            QT_TR_NOOP("Close"),
            QT_TR_NOOP("Delta T/D"),
            QT_TR_NOOP("Delta Aggressor"),
            QT_TR_NOOP("H/L Side"),
            QT_TR_NOOP("O/C Side"),
            QT_TR_NOOP("O/C Size"),
            QT_TR_NOOP("Max Volume"),
            QT_TR_NOOP("M/V Price"),
            QT_TR_NOOP("M/V Trades"),
            QT_TR_NOOP("M/V Delta T/D"),
            QT_TR_NOOP("M/V Delta Aggressor"),
            QT_TR_NOOP("Max Trade"),
            QT_TR_NOOP("Max Tick"),
            QT_TR_NOOP("Ticks Number"),
            QT_TR_NOOP("OI Delta"),
            QT_TR_NOOP("Hidden Volume"),
            QT_TR_NOOP("TPO High"),
            QT_TR_NOOP("TPO Low"),
            QT_TR_NOOP("COT High"),
            QT_TR_NOOP("COT Low"),
            QT_TR_NOOP("Reverse Side"),
            QT_TR_NOOP("Reverse Init Vol"),
            QT_TR_NOOP("Max Delta T/D"),
            QT_TR_NOOP("Max Delta Aggressor")};
    if (section < 0 || section >= 33)
        return QString();
    // QT_TR_NOOP only marks the strings for extraction; translating here, on each call, lets the
    // titles follow the installed translator.
    return tr(titles[section]);
}

/*
 * Supplies the nine column titles of the quote table; the count, the bounds check and the title
 * array have to change together.
 */
#include "module/marketwatch/marketwatchheader.h"

int MarketWatchHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 9;
}

QVariant MarketWatchHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {QT_TR_NOOP("Symbol"), QT_TR_NOOP("Price"),
                                         QT_TR_NOOP("Volume"), QT_TR_NOOP("Cash"),
                                         QT_TR_NOOP("Net Chg"), QT_TR_NOOP("% Chg"),
                                         QT_TR_NOOP("Low"),    QT_TR_NOOP("High"),
                                         QT_TR_NOOP("Time")};
    if (section < 0 || section >= 9)
        return QString();
    // The array only marks its strings for translation; the lookup happens on each call.
    return tr(titles[section]);
}

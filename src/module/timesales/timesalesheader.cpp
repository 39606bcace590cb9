/*
 * Supplies the tape's column titles from a static table whose entries are marked for translation
 * and translated when asked for. Orientation and role are ignored, so each request for a valid
 * section gets the title text.
 */
#include "module/timesales/timesalesheader.h"

int TimeSalesHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 19;
}

QVariant TimeSalesHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {
        QT_TR_NOOP("Price"),         QT_TR_NOOP("Volume"),     QT_TR_NOOP("Side T/D"),
        QT_TR_NOOP("Side Aggressor"), QT_TR_NOOP("Bid"),       QT_TR_NOOP("Ask"),
        QT_TR_NOOP("BA Size"),       QT_TR_NOOP("Spread"),     QT_TR_NOOP("Mkt Center"),
        QT_TR_NOOP("Delta T/D"),     QT_TR_NOOP("Delta Aggressor"), QT_TR_NOOP("Max Trade"),
        QT_TR_NOOP("Trades"),        QT_TR_NOOP("Avg Trade"),  QT_TR_NOOP("Hidden Volume"),
        QT_TR_NOOP("OI"),            QT_TR_NOOP("Time"),       QT_TR_NOOP("S"),
        QT_TR_NOOP("B")};
    // Guards the table; 19 has to match its length and columnCount().
    if (section < 0 || section >= 19)
        return QString();
    return tr(titles[section]);
}

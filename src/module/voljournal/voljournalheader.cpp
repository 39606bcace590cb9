/*
 * Gives the journal table its six translated column titles, in the same order as the column
 * numbers of VolJournalModelTypes.
 */
#include "module/voljournal/voljournalheader.h"

int VolJournalHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant VolJournalHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {QT_TR_NOOP("Date"),          QT_TR_NOOP("Price"),
                                         QT_TR_NOOP("Volume"),        QT_TR_NOOP("Now Volume"),
                                         QT_TR_NOOP("Now Delta T/D"), QT_TR_NOOP("Now Delta Aggressor")};
    // Outside 0 to 5 the answer is an empty text, so titles is never read past its end.
    if (section < 0 || section >= 6)
        return QString();
    return tr(titles[section]);
}

/*
 * Supplies the seven translated column titles of the table; a valid parent has no columns and a
 * section outside 0 to 6 gets an empty string.
 */
#include "module/allprices/allpricesheader.h"

int AllPricesHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 7;
}

QVariant AllPricesHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {QT_TR_NOOP("#"),      QT_TR_NOOP("Price"),
                                         QT_TR_NOOP("Volume"), QT_TR_NOOP("Cash"),
                                         QT_TR_NOOP("Trades"), QT_TR_NOOP("Delta T/D"),
                                         QT_TR_NOOP("Delta Aggressor")};
    if (section < 0 || section >= 7)
        return QString();
    // QT_TR_NOOP only marks the literals, so the translation is looked up here on each call.
    return tr(titles[section]);
}

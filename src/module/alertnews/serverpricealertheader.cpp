/*
 * Gives the Server Price Alert table its column titles, translated at each call.
 */
#include "module/alertnews/serverpricealertheader.h"

namespace {

// Has to equal the number of titles below, as it is also the bound that guards the index into
// them.
constexpr int kColumns = 6;

} // namespace

int ServerPriceAlertHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ServerPriceAlertHeader::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {QT_TR_NOOP("Symbol"),     QT_TR_NOOP("Side"),
                                         QT_TR_NOOP("Price"),      QT_TR_NOOP("Date"),
                                         QT_TR_NOOP("Time Frame"), QT_TR_NOOP("View TF")};
    if (section < 0 || section >= kColumns)
        return QString();
    return tr(titles[section]);
}

/*
 * Gives the Alert Log table its six column titles, in the order of AlertLogModelTypes.
 */
#include "module/alertlog/alertlogheader.h"

int AlertLogHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 6;
}

QVariant AlertLogHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[] = {QT_TR_NOOP("Symbol"), QT_TR_NOOP("Time"),
                                         QT_TR_NOOP("Module"), QT_TR_NOOP("Type"),
                                         QT_TR_NOOP("Value"),  QT_TR_NOOP("Text")};
    if (section < 0 || section >= 6)
        return QString();
    // QT_TR_NOOP only marks the titles for translation; the lookup happens here, at each call.
    return tr(titles[section]);
}

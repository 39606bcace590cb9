/*
 * Serves the twelve fixed column titles of the report table from a static list, translated on each
 * call.
 */
#include "module/zemreport/zemreportheader.h"

namespace {
constexpr int kColumns = 12;
}

int ZemReportHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ZemReportHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must match ColDataRoles in ZemReportModelTypes: section 9 gives "Win Trades,%", as
    // WinPersRole is 9.
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[kColumns] = {
        QT_TR_NOOP("Date"),          QT_TR_NOOP("Closed P&L"),     QT_TR_NOOP("Best Trade"),
        QT_TR_NOOP("Worst Trade"),   QT_TR_NOOP("Contracts"),      QT_TR_NOOP("Fees"),
        QT_TR_NOOP("Trades"),        QT_TR_NOOP("Avg Win Trade"),  QT_TR_NOOP("Avg Loss Trade"),
        QT_TR_NOOP("Win Trades,%"),  QT_TR_NOOP("Avg Win Dur"),    QT_TR_NOOP("Avg Loss Dur")};
    if (section < 0 || section >= kColumns)
        return QString();
    return tr(titles[section]);
}

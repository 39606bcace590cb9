/*
 * Serves the rating table's column titles from a fixed list, translated on request.
 */
#include "module/tradersrating/tradersratingheader.h"

namespace {
constexpr int kColumns = 11;
}

int TradersRatingHeader::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant TradersRatingHeader::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(orientation)
    Q_UNUSED(role)
    static const char *const titles[kColumns] = {
        QT_TR_NOOP("#"),           QT_TR_NOOP("Nick"),          QT_TR_NOOP("Account"),
        QT_TR_NOOP("Trades"),      QT_TR_NOOP("Winning Trades"), QT_TR_NOOP("Losing Trades"),
        QT_TR_NOOP("Closed P&L"),  QT_TR_NOOP("Open P&L"),      QT_TR_NOOP("Total P&L"),
        QT_TR_NOOP("P&L,%"),       QT_TR_NOOP("Days")};
    // The check comes before the indexing: section 6 gives "Closed P&L", 11 would read past the
    // list.
    if (section < 0 || section >= kColumns)
        return QString();
    // Translated at each call, so the title follows the translator installed at that moment;
    // QT_TR_NOOP only marks the literals.
    return tr(titles[section]);
}

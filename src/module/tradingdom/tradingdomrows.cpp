/*
 * Mirrors the row structure of another model as one column without data. The source's signals are
 * passed on as this model's own, and m_count holds the row count the views have been told of.
 */
#include "module/tradingdom/tradingdomrows.h"

void TradingDoMRows::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    // Cuts the old source off first, so that its later signals cannot change the count of the new
    // one.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        using M = QAbstractItemModel;
        connect(source, &M::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        // The count is renewed before endInsertRows(), because views ask for rowCount() in answer
        // to it; until then they get the old number. Removal follows the same order.
        connect(source, &M::rowsInserted, this, [this] {
            recount();
            endInsertRows();
        });
        connect(source, &M::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &M::rowsRemoved, this, [this] {
            recount();
            endRemoveRows();
        });
        connect(source, &M::rowsAboutToBeMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    beginMoveRows({}, first, last, {}, to);
                });
        // A move leaves the count as it is, so no recount is needed.
        connect(source, &M::rowsMoved, this, [this] { endMoveRows(); });
        // A table without data hears of a reset only when its count changes: a reset of the
        // same rows would make the table lay out its rows anew from the first.
        connect(source, &M::modelReset, this, [this] { resetIfCounted(); });
        connect(source, &M::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
        connect(source, &M::layoutChanged, this, [this] { emit layoutChanged(); });
        connect(source, &QObject::destroyed, this, [this] { resetIfCounted(); });
    }
    recount();
    endResetModel();
}

void TradingDoMRows::recount()
{
    m_count = m_source ? m_source->rowCount() : 0;
}

void TradingDoMRows::resetIfCounted()
{
    // Compares the source's present count with the one last told; on equal counts the views hear
    // nothing.
    if ((m_source ? m_source->rowCount() : 0) == m_count)
        return;
    beginResetModel();
    recount();
    endResetModel();
}

int TradingDoMRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int TradingDoMRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TradingDoMRows::data(const QModelIndex &, int) const
{
    return {};
}

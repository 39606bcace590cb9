#include "module/tradingdom/tradingdomrows.h"

void TradingDoMRows::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        using M = QAbstractItemModel;
        connect(source, &M::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(source, &M::rowsInserted, this, [this] { endInsertRows(); });
        connect(source, &M::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(source, &M::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(source, &M::rowsAboutToBeMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    beginMoveRows({}, first, last, {}, to);
                });
        connect(source, &M::rowsMoved, this, [this] { endMoveRows(); });
        connect(source, &M::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &M::modelReset, this, [this] { endResetModel(); });
        connect(source, &M::layoutAboutToBeChanged, this, [this] { emit layoutAboutToBeChanged(); });
        connect(source, &M::layoutChanged, this, [this] { emit layoutChanged(); });
        connect(source, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

int TradingDoMRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int TradingDoMRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TradingDoMRows::data(const QModelIndex &, int) const
{
    return {};
}

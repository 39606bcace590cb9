/*
 * Filters the hub's instruments by account, exchange, type and text and shows the hits as a flat
 * list. find is the filter alone and returns pointers to the hub's own items; search copies the
 * values to show into rows, so the displayed list does not depend on those items afterwards. Each
 * search replaces the rows within one reset and then emits countChanged, which keeps the count
 * property current, even when the hub is null and the list ends up empty.
 */
#include "market/symbollookupmodel.h"

#include "hub/tndata.h"
#include "market/tnsymbolitem.h"

#include <QSet>

SymbolLookupModel::SymbolLookupModel(QObject *parent) : QAbstractListModel(parent) {}

QList<const TnSymbolItem *> SymbolLookupModel::find(const TnData &hub, int accId,
                                                    const QString &desc, const QString &symbol,
                                                    int exchId, int secType, bool onlyAvailable,
                                                    bool allowIndex, bool allowAndOfDay)
{
    QList<const TnSymbolItem *> found;
    if (accId < 0)
        return found;
    const QString descKey = desc.trimmed().toUpper();
    const QString symbolKey = symbol.trimmed().toUpper();
    // With account 0 the hub is not asked for exchanges, the set stays empty and the exchange test
    // in the loop lets everything pass.
    const QList<int> accExch = accId > 0 ? hub.getAccountExch(accId) : QList<int>();
    // A set, because membership is tested for each instrument that gets that far.
    const QSet<int> exchanges(accExch.cbegin(), accExch.cend());
    for (const TnSymbolItem *s : hub.symbolList.items) {
        const bool index = s->getIsIndex();
        // Once an account is given, allowIndex has no say: indexes are left out even if it is
        // true.
        if (accId > 0 && index)
            continue;
        if (!exchanges.isEmpty() && !exchanges.contains(s->idExch))
            continue;
        // One failing test drops the item. A false onlyAvailable or a true allow flag switches its
        // own test off, as 0 does for the exchange and the type.
        if ((!s->isAllow && onlyAvailable) || (!allowAndOfDay && s->endOfDay)
            || (!allowIndex && index) || (exchId != 0 && exchId != s->idExch)
            || (secType != 0 && secType != s->idSecType))
            continue;
        // The key was trimmed and upper-cased above to fit symbolUpper: " es" becomes "ES", which
        // is also found inside "MES".
        if (!symbolKey.isEmpty() && !s->symbolUpper.contains(symbolKey))
            continue;
        // Upper-cased on both sides without a copy of every name.
        if (!descKey.isEmpty() && !s->fullName.contains(descKey, Qt::CaseInsensitive))
            continue;
        found.append(s);
    }
    return found;
}

void SymbolLookupModel::search(TnData *hub, int accId, const QString &desc,
                               const QString &symbol, int exchId, int secType,
                               bool onlyAvailable, bool allowIndex, bool allowAndOfDay)
{
    beginResetModel();
    rows.clear();
    if (hub) {
        const QList<const TnSymbolItem *> found = find(*hub, accId, desc, symbol, exchId, secType,
                                                       onlyAvailable, allowIndex, allowAndOfDay);
        rows.reserve(found.size());
        for (const TnSymbolItem *s : found)
            rows.append({s->id, s->symbol, s->fullExchName, s->getNameSecType(), s->fullName,
                         s->isAllow});
    }
    endResetModel();
    emit countChanged();
}

void SymbolLookupModel::clear()
{
    // Clearing an empty list stays silent, unlike a search, which notifies even if the count is
    // the same.
    if (rows.isEmpty())
        return;
    beginResetModel();
    rows.clear();
    endResetModel();
    emit countChanged();
}

QVariantList SymbolLookupModel::exportRows() const
{
    QVariantList out;
    out.reserve(rows.size());
    // Each row becomes one nested string list; the id and the availability flag are left out.
    for (const Row &r : rows)
        out.append(QStringList{r.sname, r.exch, r.sectype, r.desc});
    return out;
}

int SymbolLookupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

QVariant SymbolLookupModel::data(const QModelIndex &index, int role) const
{
    // An index kept from a longer list can be valid and still lie past the end.
    if (!index.isValid() || index.row() >= rows.size())
        return {};
    const Row &r = rows.at(index.row());
    switch (role) {
    case SidRole:
        return r.sid;
    case SnameRole:
    case Qt::DisplayRole:
        return r.sname;
    case ExchRole:
        return r.exch;
    case SecTypeRole:
        return r.sectype;
    case DescRole:
        return r.desc;
    case AvlRole:
        return r.avl;
    default:
        return {};
    }
}

QHash<int, QByteArray> SymbolLookupModel::roleNames() const
{
    return {{SidRole, "sid"},     {SnameRole, "sname"}, {ExchRole, "exch"},
            {SecTypeRole, "sectype"}, {DescRole, "desc"}, {AvlRole, "avl"}};
}

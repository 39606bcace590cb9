/*
 * Serves a list of account records to Qt views, one row per record, with values picked by role
 * number. Rows are added and removed inside the begin/end calls that keep attached views in step.
 * The records sit in a public list, so code that edits one in place has to call updateRow
 * afterwards for views to notice.
 */
#include "accountlistmodel.h"


namespace {
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kRcPwdRole = Qt::UserRole + 3;
// Qt::UserRole is 256, so this range runs from 260 to 271: twelve roles, one for each entry of the
// values array in data().
constexpr int kFirstRcRole = Qt::UserRole + 4;
constexpr int kLastRcRole = Qt::UserRole + 15;
constexpr int kAllowRcFeeRole = Qt::UserRole + 16;
} // namespace

AccountListModel::AccountListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int AccountListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const AccountItem &a = items.at(index.row());
    if (role >= kFirstRcRole && role <= kLastRcRole) {
        const int values[] = {a.riskCtrl,     a.rcDayLm,      a.rcDayTrSt,  a.rcDayTr,
                              a.rcCashInstrSt, a.rcCashInstr, a.rcUnlockTime, a.rcAutoClose,
                              a.rcFee,        a.rcUpLimit,    a.rcAllTradeSt, a.rcAllTrade};
        // The array order is the role order: role 263 gives index 3, rcDayTr. Adding or moving an
        // entry means changing the role range too.
        return values[role - kFirstRcRole];
    }
    switch (role) {
    case kNameRole:
        return a.displayName;
    case kIdRole:
        return a.id;
    case kRcPwdRole:
        return !a.rcPwd.isEmpty();
    case kAllowRcFeeRole:
        return true;
    default:
        // Qt's own roles stay invalid so that views and testers read no bogus hints.
        return role < Qt::UserRole ? QVariant() : QVariant(QString());
    }
}

QHash<int, QByteArray> AccountListModel::roleNames() const
{
    // Only these two roles can be reached by name from QML; the others are asked for by number.
    return {{kNameRole, "rname"}, {kIdRole, "rid"}};
}

bool AccountListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row >= items.size())
        return true;
    // Cuts the range at the final row: with 5 rows, row 3 and count 4, last is 4 and two rows go.
    const int last = qMin(row + count - 1, int(items.size()) - 1);
    beginRemoveRows(QModelIndex(), row, last);
    items.remove(row, last - row + 1);
    endRemoveRows();
    return true;
}

void AccountListModel::addRow(const AccountItem &item)
{
    const int n = int(items.size());
    beginInsertRows(QModelIndex(), n, n);
    items.append(item);
    endInsertRows();
}

void AccountListModel::updateRow(int row)
{
    if (row < 0 || row >= items.size())
        return;
    const QModelIndex i = index(row, 0);
    // An empty role list tells views that any role may have changed.
    emit dataChanged(i, i, {});
}

void AccountListModel::updateAccDisplayName(AccountItem &item)
{
    // The nick wins over the name. Name "A1" without a nick, with isProp and isPublic set, gives
    // "A1 PROP PUB". No signal is sent from here.
    QString s = item.nick.isEmpty() ? item.name : item.nick;
    s += QLatin1Char(' ');
    s += item.isProp ? QStringLiteral("PROP") : item.accType;
    if (item.isPublic)
        s += QLatin1String(" PUB");
    item.displayName = s;
}

/*
 * Answers the views' questions about account records by role number. Only the name and id roles
 * get names in roleNames, so the risk-control values are reached by number through data(). The
 * display name is not built on reading: updateAccDisplayName has to run after a change to the
 * fields it uses.
 */
#include "tradingmodels/accountlistmodel.h"


namespace {
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kRcPwdRole = Qt::UserRole + 3;
constexpr int kFirstRcRole = Qt::UserRole + 4;
constexpr int kLastRcRole = Qt::UserRole + 15;
constexpr int kAllowRcFeeRole = Qt::UserRole + 16;
} // namespace

AccountListModel::AccountListModel(QObject *parent)
    : ItemListModel(parent)
{
}

QVariant AccountListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items.size())
        return QVariant();
    const AccountItem &a = items.at(index.row());
    if (role >= kFirstRcRole && role <= kLastRcRole) {
        // The array order is the role order: with Qt::UserRole at 256, role 263 gives 263 - 260 =
        // 3, which is rcDayTr. A new value needs its place here and a matching kLastRcRole, or the
        // index leaves the array.
        const int values[] = {a.riskCtrl,     a.rcDayLm,      a.rcDayTrSt,  a.rcDayTr,
                              a.rcCashInstrSt, a.rcCashInstr, a.rcUnlockTime, a.rcAutoClose,
                              a.rcFee,        a.rcUpLimit,    a.rcAllTradeSt, a.rcAllTrade};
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
    return {{kNameRole, "rname"}, {kIdRole, "rid"}};
}

// Changes only the record and emits no dataChanged. A nick wins over the name, and PROP replaces
// the account type: name "A1", no nick, type "X" and public give "A1 X PUB".
void AccountListModel::updateAccDisplayName(AccountItem &item)
{
    QString s = item.nick.isEmpty() ? item.name : item.nick;
    s += QLatin1Char(' ');
    s += item.isProp ? QStringLiteral("PROP") : item.accType;
    if (item.isPublic)
        s += QLatin1String(" PUB");
    item.displayName = s;
}

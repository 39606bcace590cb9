/*
 * Turns account rows into cell texts and raw values for the accounts table. For the display role
 * data() picks a text by column; the roles above Qt::UserRole return one value of the row,
 * whatever the column. Balances, rights and P&L come from the hub's record, the blocked amount and
 * the broker fee from the AccountMoney stored beside it. roleNames() gives QML the names for these
 * roles, and rowOfAccount() finds the row to replace when an account changes.
 */
#include "module/positioncontrol/posctrlacc.h"

#include "module/positioncontrol/posctrlmodeltypes.h"
#include "hub/tndata.h"

using T = PosCtrlModelTypes;

QVariant PosCtrlAcc::data(const QModelIndex &index, int role) const
{
    if (!posCtrlServesRole(role))
        return QVariant();
    // A valid index has no negative row or column, so the upper bounds are enough. The 12 must
    // match the column count given to PosCtrlRows.
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= 12)
        return QString();
    const AccountItem &a = rows.at(index.row()).acc;
    const AccountMoney &m = rows.at(index.row()).money;
    // Formats with the row's own currency, so accounts in different currencies can share the
    // table.
    auto money = [&a](double v) { return TnData::moneyToStr(a.currFrm, a.currName, false, v); };
    switch (role) {
    case T::RoleDisplay:
        switch (index.column()) {
        case T::AccNameRole:
            return a.name;
        case T::AccAliasRole:
            return a.nick;
        case T::AccTypeRole:
            return a.accType;
        case T::AccLiveRole:
            // realAcc is tested first: with realAcc 0 the cell reads "Sim" even if isProp is set.
            // With realAcc 1, isProp 1 gives "Pro" and isProp 0 gives "Live".
            return a.realAcc == 0 ? QStringLiteral("Sim")
                                  : a.isProp != 0 ? QStringLiteral("Pro") : QStringLiteral("Live");
        case T::AccPublicRole:
            return a.isPublic != 0 ? tr("Yes") : tr("No");
        case T::AccRightsRole:
            return a.depRights == 1 ? tr("Master") : a.depRights == -1 ? tr("Slave") : QStringLiteral("-");
        case T::AccAmountRole:
            return money(a.balance);
        case T::AccBlockedRole:
            return money(m.lockAcc);
        case T::AccOpenPLRole:
            return money(a.openPL);
        case T::AccClosePLRole:
            // The closed P&L is held in openPL2; openPL is the open part.
            return money(a.openPL2);
        case T::AccFeeRole:
            return money(m.feeBroker);
        case T::AccBeginAmountRole:
            return money(a.cash);
        }
        break;
    case T::RoleAccId:
        return a.id;
    case T::RoleAccLock:
        return m.lockAcc;
    case T::RoleAccOpen:
        return a.openPL;
    case T::RoleAccClose:
        return a.openPL2;
    case T::RoleAccFee:
        return m.feeBroker;
    case T::RoleAccPublic:
        return a.isPublic;
    case T::RoleAccLive:
        return a.realAcc != 0;
    case T::RoleAccEditSize:
        return a.isDemo != 0 && a.isProp == 0 && a.startBal > 0;
    case T::RoleAccPubTrades:
        return a.pubTrades;
    case T::RoleAccRights:
        return a.depRights;
    case T::RoleAccStartBalance:
        return a.startBal;
    case T::RoleAccDisplayName:
        return a.displayName;
    case T::RoleAccPropRithmic:
        return a.idType == 38;
    }
    return QString();
}

QHash<int, QByteArray> PosCtrlAcc::roleNames() const
{
    // Delegates can use just the roles named here. The others that data() answers, such as
    // RoleAccRights, must be asked for by number.
    return {{T::RoleDisplay, "display"},       {T::RoleAccId, "role_acc_id"},
            {T::RoleAccLock, "role_acc_lock"}, {T::RoleAccOpen, "role_acc_open"},
            {T::RoleAccClose, "role_acc_close"}, {T::RoleAccFee, "role_acc_fee"},
            {T::RoleAccPublic, "role_acc_pub"}, {T::RoleAccLive, "role_acc_live"},
            {T::RoleAccEditSize, "role_edit_size"}, {T::RoleAccPropRithmic, "role_prop_rithmic"}};
}

int PosCtrlAcc::rowOfAccount(int accId) const
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).acc.id == accId)
            return i;
    }
    return -1;
}

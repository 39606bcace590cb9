#ifndef POSCTRLMODELTYPES_H
#define POSCTRLMODELTYPES_H

#include <QObject>

// Roles and column numbers of the Position Control tables. Published to QML as
// "PosCtrlModelTypes" 1.0. ColRoles are the data roles of the three models, the other
// enums their column numbers. The roles other than the display text lie above
// Qt::UserRole, so that no Qt view reads an account id as a font or a colour.
class PosCtrlModelTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum ColRoles {
        RoleDisplay = 0,
        RoleAccId = Qt::UserRole + 1,
        RoleSymbolId = Qt::UserRole + 2,
        RoleOrderId = Qt::UserRole + 3,
        RoleAccLock = Qt::UserRole + 4,
        RoleAccOpen = Qt::UserRole + 5,
        RoleAccClose = Qt::UserRole + 6,
        RoleAccFee = Qt::UserRole + 7,
        RoleAccPublic = Qt::UserRole + 8,
        RoleAccLive = Qt::UserRole + 9,
        RoleAccEditSize = Qt::UserRole + 10,
        RoleAccPubTrades = Qt::UserRole + 11,
        RoleAccRights = Qt::UserRole + 12,
        RoleAccStartBalance = Qt::UserRole + 13,
        RoleAccDisplayName = Qt::UserRole + 14,
        RoleAccPropRithmic = Qt::UserRole + 15,
        RolePosSize = Qt::UserRole + 16,
        RolePosSizeCoeff = Qt::UserRole + 17,
        RoleOrderSide = Qt::UserRole + 18,
        RoleOrderAllowMove = Qt::UserRole + 19
    };
    Q_ENUM(ColRoles)

    enum AccDataRoles {
        AccNameRole = 0,
        AccAliasRole = 1,
        AccTypeRole = 2,
        AccLiveRole = 3,
        AccPublicRole = 4,
        AccRightsRole = 5,
        AccAmountRole = 6,
        AccBlockedRole = 7,
        AccOpenPLRole = 8,
        AccClosePLRole = 9,
        AccFeeRole = 10,
        AccBeginAmountRole = 11
    };
    Q_ENUM(AccDataRoles)

    enum PosDataRoles {
        PosSymRole = 0,
        PosSideRole = 1,
        PosSizeRole = 2,
        PosOpenPLRole = 3,
        PosClosePLRole = 4,
        PosFeeRole = 5,
        PosAccRole = 6
    };
    Q_ENUM(PosDataRoles)

    enum OrderDataRoles {
        OrderSymRole = 0,
        OrderSideRole = 1,
        OrderSizeRole = 2,
        OrderTypeRole = 3,
        OrderPriceRole = 4,
        OrderAccRole = 5,
        OrderSentRole = 6,
        OrderTifRole = 7,
        OrderNowRole = 8
    };
    Q_ENUM(OrderDataRoles)
};

// Qt's own roles other than the display text are not answered (an invalid value); every
// other role is, with an empty text where the model has no value.
inline bool posCtrlServesRole(int role)
{
    return role == Qt::DisplayRole || role >= Qt::UserRole;
}

// Size coefficient of an instrument: its point value for exchange 12 unless that is 0 or 1,
// else 1. Also used by the chart and DoM size texts.
double getPosSizeCoeff(const class SymbolInfoItem *sym);
// The system locale's short date pattern.
QString systemShortDateFormat();

#endif // POSCTRLMODELTYPES_H

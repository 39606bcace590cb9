#ifndef LIMITTYPES_H
#define LIMITTYPES_H

#include <QObject>

// Vocabulary of the limit rules, published to QML.
class LimitTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Roles of LimitList, one per row field.
    enum ColRoles {
        StateRole = Qt::UserRole + 1,
        ValueRole,
        AddValueRole,
        SideRole,
        MaxValRole,
        BarSideRole,
        TradeTypeRole,
        FontRole,
        BackRole,
        BorderRole,
        DrawSizeRole,
        DrawStyleRole,
        TimeFromRole,
        TimeToRole,
        AlertRole,
        AlertRepeatRole,
        AlertLogRole,
        AlertSendRole,
        AlertFocusRole,
        AlertMsgRole,
        AlertSoundRole
    };
    Q_ENUM(ColRoles)

    // The kinds of value a limit list tests; the enumerator names are the JSON keys.
    enum DataType {
        all = 0,
        vol = 1,
        buy = 2,
        sell = 3,
        delta = 4,
        OIdelta = 5,
        trades = 6,
        maxTrade = 7,
        avzEdoru = 8,
        spread = 9,
        totalVol = 10,
        barSize = 11,
        ticks = 12,
        maxTick = 13,
        hideVol = 14,
        cash = 15,
        deltaPers = 16,
        cotHigh = 17,
        cotLow = 18,
        flowBuySell = 19,
        lastTrade = 20,
        lastDayVol = 21,
        weekVol = 22,
        lastWeekVol = 23,
        monthVol = 24,
        lastMonthVol = 25,
        contractVol = 26,
        DoMdelta = 27,
        price = 28,
        lastBuySell = 29,
        imbalanceBuySell = 30,
        volBuy = 31,
        volSell = 32,
        weisWave = 33,
        revInitVol = 34,
        avgVol = 35,
        lastMinVol = 36,
        chart2Vol = 37,
        chart2Delta = 38,
        chart2PriceDelta = 39,
        deltaMaxMin = 40
    };
    Q_ENUM(DataType)

    // Bar-direction filter of a row: high/low or open/close direction. Scoped, as both
    // filters name their neutral value "any".
    enum class BarSide { any = 0, hlUp = 1, hlDown = -1, ocUp = 2, ocDown = -2 };
    Q_ENUM(BarSide)

    // Trade filter of a row: values from hidden trades or from the others.
    enum class TradeType { any = 0, normal = 1, hide = -1 };
    Q_ENUM(TradeType)
};

#endif // LIMITTYPES_H

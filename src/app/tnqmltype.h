#ifndef TNQMLTYPE_H
#define TNQMLTYPE_H

#include <QObject>
#include <QString>

// Enumerations shared by the application's classes and its QML documents, and the
// signals of the backend that QML dialogs listen to.
class TnQmlType : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    enum TimeFrameConst : unsigned int {
        TfHour = 3600,
        TfDay = 86400,
        TfSession = 86460,
        TfWeek = 604800,
        TfMonth = 2592000,
        TfQuarter = 7862400,
        TfYear = 31536000,
        TfEuUsAsia = 4294967294u // -2 as a 32-bit value
    };
    Q_ENUM(TimeFrameConst)

    enum OrderTif { otifDay = 1, otifGtc = 2 };
    Q_ENUM(OrderTif)

    enum ClusterType {
        TimeFrame = 0,
        RangeVolume = 1,
        RangeBarSize = 2,
        RangeDeltaTD = 3,
        RangeDeltaAggressor = 4,
        RangeTrades = 5,
        RangeRenko = 6,
        TickChart = 7,
        ReverseChart = 8,
        MarketWatch = 9,
        TradingDoM = 10
    };
    Q_ENUM(ClusterType)

    enum TickMergeBy { TmPrice = 0, TmOrder = 1 };
    Q_ENUM(TickMergeBy)

    enum IdNameColRoles { NameRole = 257, IdRole = 258 };
    Q_ENUM(IdNameColRoles)

    enum DeltaType { DtTickDirect = 1, DtAggressor = 2 };
    Q_ENUM(DeltaType)

    enum RmsColRoles {
        RmsRole_rc_pwd = 259,
        RmsRole_risk_ctrl = 260,
        RmsRole_rc_day_lm = 261,
        RmsRole_rc_day_tr_st = 262,
        RmsRole_rc_day_tr = 263,
        RmsRole_rc_cash_instr_st = 264,
        RmsRole_rc_cash_instr = 265,
        RmsRole_rc_unlock_time = 266,
        RmsRole_rc_auto_close = 267,
        RmsRole_rc_fee = 268,
        RmsRole_rc_up_limit = 269,
        RmsRole_rc_all_trade_st = 270,
        RmsRole_rc_all_trade = 271,
        RmsRole_allow_rc_fee = 272
    };
    Q_ENUM(RmsColRoles)

    enum LineType { LtLine = 0, LtAlert = 1 };
    Q_ENUM(LineType)

    enum ChartKind { CkBar = 0, CkSingleCluster = 1, CkDoubleCluster = 2, CkBox = 3, CkLine = 4 };
    Q_ENUM(ChartKind)

    enum ChartBarType {
        CbtOHLC = 0,
        CbtHLMV = 1,
        CbtHL = 2,
        CbtOCMV = 3,
        CbtHeikinAshi = 4,
        CbtCandle = 5
    };
    Q_ENUM(ChartBarType)

    enum ChartClusterType {
        CctVol = 0,
        CctDelta = 1,
        CctDeltaPers = 2,
        CctSell = 3,
        CctBuy = 4,
        CctTrades = 5,
        CctMaxTick = 6,
        CctTickNum = 7,
        CctClassic = 8
    };
    Q_ENUM(ChartClusterType)

    enum DrawToolType {
        DtLine = 0,
        DtHLine = 1,
        DtVLine = 2,
        DtArrow = 3,
        DtText = 4,
        DtRect = 5,
        DtEllipse = 6,
        DtFibo = 7,
        DtProfile = 8
    };
    Q_ENUM(DrawToolType)

    enum DrawToolCtrl {
        DtcProperty = 0,
        DtcColor = 1,
        DtcPenStyle = 2,
        DtcDuplicate = 3,
        DtcDeleteOne = 4,
        DtcDeleteAll = 5
    };
    Q_ENUM(DrawToolCtrl)

    enum VisType { VtOwner = 0, VtLessTf = 1, VtAllTf = 2, VtAllWin = 3 };
    Q_ENUM(VisType)

    enum DrawToolRay {
        DtRayNone = 0,
        DtRayBeginLeft = 1,
        DtRayEndRight = 2,
        DtRayTop = 3,
        DtRayBottom = 4
    };
    Q_ENUM(DrawToolRay)

    // Key text of a ClusterType in saved chart settings ("tf", "r_vol" ...); empty for others.
    static QString tfConstToStr(int val);
    // Inverse of tfConstToStr, case-sensitive; unknown texts give TimeFrame.
    static int strToTfConst(const QString &val);
    static bool isRangeTf(int val);
    // Caption name of a range kind ("RV", "RS", "RD", "RT", "RR"); empty otherwise.
    static QString rangeTfShortName(int val);
    // Caption name of a ChartClusterType ("V", "D", "D%" ...); empty otherwise.
    static QString clusterTypeShortName(int val);

    // Makes the application's types, meta types and the style singleton known to QML;
    // once, before the engine is created.
    static void registerQmlTypes();
    // The style singleton "TnStyle" 1.0 alone (part of registerQmlTypes).
    static void registerStyleSingleton();

signals:
    void setupGateRep(int res);
    void rithmicAlert(const QString &msg);
    void customAlert(const QString &alert, const QString &msg);
};

#endif // TNQMLTYPE_H

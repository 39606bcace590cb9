/*
 * Models one protocol message as a type number plus a list of fields whose values are all held as
 * text. A sender sets the type and then calls the adders in the order the fields should have; a
 * receiver splits a frame into parts, parses each part into a message, looks at type() and reads
 * the values by field id. There are two reading paths that must agree: splitFrameText with parse
 * for decoded text, and splitFrameBytes with parseUtf8 for raw bytes. Message types and field ids
 * are separate number spaces, so 102 is oraRouteReplay as a type and orfOType as a field.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

// Both classes appear below only as references, so declarations are enough here. Code that creates
// or passes such values has to include the Qt headers itself.
class QDate;
class QDateTime;

struct MessageField
{
    // A plain int rather than FieldType, so a field whose number has no name in the enum can still
    // be held.
    int id = 0;
    // Only text is kept: nothing records which adder wrote it. The reader must pick the getter
    // that fits, for example getDateTimeMs for a value written with addDateTimeMs.
    QString value;
};

// One protocol message: a type and an ordered list of (field id, text value); ids may repeat.
class TnMessage : public QObject
{
    Q_OBJECT
public:
    // Each number is written out because it identifies the message to the other side; renumbering
    // a name would turn it into another message there. The numbers have gaps (9, 13, 15 and 16
    // have no name), so the enum can't be walked by counting up.
    enum MessageType {
        mtUnknow = 0,
        // order actions, client to trade gateway
        odaCancelSingle = 1,
        odaCancelAll = 2,
        odaResetPropAcc = 3,
        odaMove = 4,
        odaNewOrder = 5,
        odaTradeOut = 6,
        odaMoveAlert = 7,
        odaReloadAccList = 8,
        odaCmdResponse = 10,
        odaOrderInfo = 11,
        odaTradeInfo = 12,
        odaAccPos = 14,
        odaUserAlert = 17,
        odaChangeRtExchConn = 18,
        odaDelRtExchConn = 19,
        odaReqData = 20,
        odaAccState = 21,
        odaChangePwd = 22,
        odaReloadAccData = 23,
        odaAddBrackets = 24,
        odaTradeOutAll = 25,
        odaReconnect = 26,
        odaTradeOutByTime = 27,
        // order-route replies and notices from a trade gateway
        oraNewOrder = 101,
        oraRouteReplay = 102,
        oraCancelSingle = 103,
        oraMove = 105,
        oraChangeSize = 107,
        oraOrderLog = 108,
        oraTradeLog = 109,
        oraPosState = 110,
        oraAccState = 111,
        oraOrderReplace = 112,
        oraSysMsg = 113,
        oraExchCancel = 114,
        oraPosBegin = 118,
        oraPosEnd = 119,
        oraOrderBegin = 121,
        oraOrderEnd = 122,
        oraSessOpen = 123,
        oraNewExchConn = 128,
        oraDelExchConn = 129,
        oraChangeExchConn = 130,
        oraStateExchConn = 131,
        // One of three alert types that differ only in prefix: odaUserAlert is 17, this one 132
        // and ocaUserAlert 346. A handler for one doesn't see the others.
        oraUserAlert = 132,
        oraConnListReq = 133,
        oraPing = 134,
        oraAccList = 135,
        oraChangePwd = 136,
        oraIdSource = 138,
        oraReloadAcc = 141,
        oraAvlExch = 144,
        oraReconnectGate = 145,
        oraConnSetCredentials = 146,
        // application messages between client and backend
        ocaAuthCode = 300,
        ocaSrvNotReady = 301,
        ocaLogon = 302,
        ocaLogonRep = 303,
        ocaSaveAlertSendProp = 304,
        ocaTimeRep = 305,
        ocaHardClose = 306,
        ocaUserInfo = 307,
        // Many replies have the number after their request, as 308 and 309 here, but that is no
        // rule to compute with: ocaStatementReq is 393, and 394 is ocaCurrencyList.
        ocaTickerListReq = 308,
        ocaTickerListRep = 309,
        ocaExchListReq = 310,
        ocaExchListRep = 311,
        ocaTickerInfoReq = 312,
        ocaTickerInfoRep = 313,
        ocaExchConnList = 314,
        ocaSelfParamSeqList = 315,
        ocaSaveUserSelfParam = 316,
        ocaGetUserSelfParam = 317,
        ocaGetUserSelfParamRep = 318,
        ocaMarketWatchReq = 319,
        ocaMarketWatchRep = 320,
        ocaUserAlertReq = 321,
        ocaUserAlertRep = 322,
        ocaRegDevice = 323,
        ocaDebugMsg = 326,
        ocaAccountList = 327,
        ocaAccConn = 328,
        ocaReconnGate = 329,
        ocaChartDataReq = 330,
        ocaChartDataRep = 331,
        ocaSourceList = 332,
        ocaReqResetZem = 333,
        ocaRestorePwd = 334,
        ocaUserPrivs = 335,
        ocaFullExchList = 336,
        ocaUserMarket = 337,
        ocaUserInstr = 338,
        ocaSubMarketList = 339,
        ocaReqPropAcc = 340,
        ocaRepPropAcc = 341,
        ocaSetUserAddr = 342,
        ocaReqExtendZem = 343,
        ocaSymbolFeeList = 344,
        ocaSaveSymbolFee = 345,
        ocaUserAlert = 346,
        ocaPlatformVerReq = 347,
        ocaPlatformVerRep = 348,
        ocaGroupParamList = 349,
        ocaSaveUserGroupParam = 350,
        ocaGetUserGroupParam = 351,
        ocaGetUserGroupParamRep = 352,
        ocaChangeUserPassword = 355,
        ocaSysNewsReq = 356,
        ocaSysNewsRep = 357,
        ocaDeleteGate = 358,
        ocaSetupGateRep = 359,
        ocaVolJournalReq = 360,
        ocaVolJournalRep = 361,
        ocaAllPricesReq = 362,
        ocaAllPricesRep = 363,
        ocaUserMobileAlert = 364,
        ocaGetUserPay = 365,
        ocaGetPropDelayOrder = 366,
        ocaTradesReq = 367,
        ocaTradesRep = 368,
        ocaSysAlertTxt = 369,
        ocaTick1secReq = 370,
        ocaTick1secRep = 371,
        ocaPriceAlert = 372,
        ocaPriceAlertUpdate = 373,
        ocaAddPriceAlert = 374,
        ocaUpdatePriceAlert = 375,
        ocaPropReQualifying = 376,
        ocaUpdateStateGate = 377,
        ocaChangePwdGate = 378,
        ocaSetupGate = 379,
        ocaCustomProfileReq = 380,
        ocaCustomProfileRep = 381,
        ocaAccountEdit = 382,
        ocaAccountSetSize = 383,
        ocaRmsSetup = 384,
        ocaRmsSetPwd = 385,
        ocaContrSpecReq = 386,
        ocaContrSpecRep = 387,
        ocaGetPropAccountReq = 388,
        ocaCustomReplay = 389,
        ocaGetPropReport = 390,
        ocaGetPropPracticeList = 391,
        ocaPlaceZemOrder = 392,
        ocaStatementReq = 393,
        ocaCurrencyList = 394,
        ocaTradersGroupReq = 395,
        ocaTradersRatingReq = 396,
        ocaSetNickReq = 397,
        ocaSetNickRep = 398,
        ocaChartOCHLNowReq = 399,
        ocaChartOCHLNowRep = 400,
        ocaAlienTradesReq = 401,
        ocaAccSymbolTradeResReq = 402,
        ocaOptOiReq = 403,
        ocaTodayDoMReq = 404,
        ocaMasterSlaveList = 405,
        ocaGetSlaveOrder = 406,
        ocaDelSlaveAcc = 407,
        ocaSetSlaveAcc = 408,
        ocaPropDelayOrderSetDate = 409
    };
    // Q_ENUM relies on Q_OBJECT above and registers the enum with Qt's meta-object system, so
    // QMetaEnum can turn a number into its name. A number without an enumerator has no name there.
    Q_ENUM(MessageType)

    enum FieldType {
        ftUnknow = 0,
        // order actions and gateway account data
        odfAction = 1,
        odfIdAcc = 2,
        odfIdInstr = 3,
        odfIdOrder = 4,
        odfSendId = 5,
        odfPrice = 6,
        odfOType = 7,
        odfODirect = 8,
        odfSize = 9,
        odfExpType = 11,
        odfStopLoss = 12,
        odfTakeProfit = 13,
        odfTrallingStop = 14,
        odfAlertPrice = 15,
        odfTrallingStopTraget = 20,
        odfTIFTime = 21,
        odfCRC = 22,
        odfOPCancelOut = 23,
        odfMargin = 24,
        // The numbered take-profit ids aren't consecutive: 13, 25 and 27, with odfComment at 26 in
        // between. They can't be reached by adding to odfTakeProfit.
        odfTakeProfit2 = 25,
        odfComment = 26,
        odfTakeProfit3 = 27,
        odfNewIdOrder = 28,
        odfCmdResult = 29,
        odfIdTrade = 30,
        odfDate = 33,
        odfExpDate = 34,
        odfCDate = 35,
        odfWDate = 36,
        odfSizeRest = 37,
        odfIdExt = 38,
        odfInId = 39,
        odfFlag = 40,
        odfIsActive = 41,
        odfIsCompleated = 42,
        odfOrderParamUnit = 43,
        odfOPTrStopStart = 44,
        odfQueueSize = 45,
        odfCmdOrder = 46,
        odfMDate = 47,
        odfLogin = 49,
        odfPwd = 50,
        odfConnType = 51,
        odfCurrCoeff = 52,
        odfKey1 = 53,
        odfAccName = 54,
        odfIdBaseInstr = 55,
        odfIdContr = 56,
        odfTrallingStopTragetState = 57,
        odfCurrency = 58,
        odfCurrFrm = 59,
        odfSymbol = 60,
        odfCash = 61,
        odfDepRights = 62,
        odfStopLoss2 = 63,
        odfStopLossSize2 = 64,
        odfLockAcc = 66,
        odfTradeBalance = 67,
        odfAvlAcc = 68,
        odfReqType = 69,
        odfExchConnFeedType = 70,
        odfFeeBroker = 72,
        odfIsDemo = 73,
        odfIsNew = 75,
        odfTradeCount = 76,
        odfRMStatus = 77,
        odfRMAutoClose = 78,
        odfRMAccLimit = 79,
        odfRMTickerLimit = 80,
        odfRMIncFee = 81,
        odfRMUpLimit = 82,
        odfTakeProfitSize2 = 83,
        odfTakeProfitSize3 = 84,
        // order-route replies
        orfOType = 102,
        ftUserId = 103,
        orfPrice = 104,
        orfODirect = 106,
        orfSize = 107,
        orfExpType = 108,
        orfOrderId = 109,
        orfAccCode = 110,
        orfInstrSym = 111,
        orfConnName = 112,
        orfBrokerCode = 113,
        orfComment = 114,
        orfReplState = 115,
        orfExchOrderId = 116,
        orfBaseAction = 118,
        orfSizeRest = 119,
        orfIsCompl = 120,
        orfIsActive = 121,
        orfMoment = 122,
        orfIdDeal = 123,
        orfFee = 124,
        orfExchName = 125,
        orfIdBaseOrder = 126,
        orfMoneyBlocked = 127,
        orfMoneyAmount = 128,
        orfAccTradeRes = 129,
        orfOldOType = 130,
        orfOldOrderId = 131,
        orfTIFTime = 132,
        orfMsgId = 133,
        orfState = 134,
        orfName = 135,
        orfDUflag = 136,
        orfAccId = 137,
        orfLimitMoney = 138,
        orfMargin = 139,
        orfLimitMoneyDelta = 141,
        orfCashFlowId = 142,
        orfCashFlowType = 143,
        orfKey1 = 144,
        orfBoard = 145,
        orfDeleteTime = 146,
        orfGType = 147,
        orfInstrId = 148,
        orfExchId = 149,
        orfExchConnId = 150,
        orfLogin = 151,
        orfPwd = 152,
        orfConnType = 153,
        orfProcId = 154,
        orfXmlList = 155,
        orfClearAccPnL = 156,
        orfInId = 157,
        orfExchGroup = 158,
        orfCDate = 159,
        orfTradeMode = 160,
        orfSystem = 162,
        orfExperation = 163,
        orfSeqType = 165,
        orfOrderExchCancel = 167,
        orfIsPut = 168,
        orfExtEnd = 169,
        orfCurrency = 171,
        orfRate = 172,
        orfBaseSym = 173,
        orfAutoType = 176,
        // application messages
        ocfText = 500,
        ocfLogin = 501,
        ocfPwd = 502,
        ocfForceLogon = 504,
        ocfOS = 505,
        ocfProgramVer = 506,
        ocfLogonCode = 507,
        ocfSessionId = 508,
        ocfPlatform = 509,
        ocfDateTime = 510,
        ocfReqId = 511,
        ocfName = 512,
        ocfSeq = 513,
        ocfEnable = 514,
        ocfMail = 515,
        ocfCountry = 516,
        ocfPushAlertSound = 518,
        ocfId = 519,
        ocfExchId = 520,
        ocfDate = 521,
        ocfChartDataType = 522,
        ocfTimeFrame = 523,
        ocfMergeContr = 524,
        ocfResultCode = 525,
        ocfLastDate = 526,
        ocfLastTick = 527,
        ocfImage = 528,
        ocfAlert = 533,
        ocfGroupName = 534,
        ocfNowDate = 535,
        ocfNowTradeId = 536
    };
    Q_ENUM(FieldType)

    enum RouteReplType {
        ordReplOk = 1,
        ordReplFalse = 2
    };
    Q_ENUM(RouteReplType)

    static constexpr QChar FieldSeparator = QChar(0x0001);
    // A value that contains this character would be cut in two by the splitting routines, since
    // they look for it without regard to fields.
    static constexpr QChar MessageTerminator = QChar(0x0002);

    // As with any QObject, a message can't be copied, so it is handed on by pointer or reference.
    // With a parent given, the parent deletes it.
    explicit TnMessage(QObject *parent = nullptr);

    void clear();
    // Returned as int because a received number need not be one of MessageType; a switch on it
    // needs a default branch.
    int type() const { return m_type; }
    void setType(int type);
    // There is no public setter for this value; only the class's own members can change it.
    int sendId() const { return m_sendId; }
    // This is the live list, not a copy. References and iterators taken from it may dangle once a
    // field is added or the message is cleared or parsed again.
    const QList<MessageField> &fields() const { return m_fields; }

    // Adders always append, even when the id is already present.
    void addInt(int id, int value);
    // There is no matching getUInt. A value above 2147483647 doesn't fit the int of getInt and has
    // to be read with getInt64 or getUInt64.
    void addUInt(int id, uint value);
    void addInt64(int id, qint64 value);
    // Read such values back with getUInt64: anything above 9223372036854775807 is outside the
    // range of getInt64.
    void addUInt64(int id, quint64 value);
    void addString(int id, const QString &value);
    void addDouble(int id, double value);
    void addDateTime(int id, const QDateTime &value);
    void addDateTimeMs(int id, const QDateTime &value);
    void addDate(int id, const QDate &value);

    // Replace the first field with the id; nothing when absent.
    void setString(int id, const QString &value);
    void setDateTime(int id, const QDateTime &value);

    // Getters read the first field with the id.
    bool getInt(int id, int &value) const;
    bool getInt64(int id, qint64 &value) const;
    bool getUInt64(int id, quint64 &value) const;
    bool getString(int id, QString &value) const;
    bool getDouble(int id, double &value) const;
    bool getDateTime(int id, QDateTime &value) const;
    bool getDateTimeMs(int id, QDateTime &value) const;
    bool getDate(int id, QDate &value) const;

    // An index is a position in fields(), so it goes stale when the list is cleared or parsed
    // anew.
    bool findField(int id, int &index) const;
    bool hasField(int id) const;

    QByteArray toByteArray() const;
    // Parses one message text without its terminator.
    bool parse(QStringView text, QString &errorText);
    // Log form: "id=value|id=value", secrets masked.
    QString toLogString() const;

    // Splits a frame's text into message texts on U+0002, skipping empty parts.
    static QStringList splitFrameText(const QString &text);

    static QString fieldTypeName(int id);
    static QString messageTypeName(int type);

    // UTF-8 forms of the reading routines, for a frame's bytes as they come off the socket:
    // the same parts, fields and errors as converting the whole frame to text first.
    // Splits a frame's bytes on 0x02, skipping empty parts; the views point into `bytes`.
    static QList<QByteArrayView> splitFrameBytes(QByteArrayView bytes);
    // Parses one part given by splitFrameBytes.
    bool parseUtf8(QByteArrayView text, QString &errorText);
    // The text of one part given by splitFrameBytes, as splitFrameText gives it.
    static QString partText(QByteArrayView part);

private:
    const QString *firstValue(int id) const;
    // Takes the text by rvalue reference so that it can be moved into the list. A named string
    // needs std::move, and its content shouldn't be relied on afterwards.
    void append(int id, QString &&value);

    QList<MessageField> m_fields;
    // Zero is mtUnknow, so a message that has just been constructed has no valid type until
    // setType or a parse gives it one.
    int m_type = 0;
    int m_sendId = 0;
};

#ifndef LIMITLIST_H
#define LIMITLIST_H

#include "limits/limititem.h"
#include "limits/limittypes.h"
#include "records/tnbasejson.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <limits>

// What the limit test reads of a row, worked out once with the rows and packed small, so
// that the test of a value walks these and reads a row itself only where it matches.
struct LimitRowFacts
{
    // The threshold of a row that is on (state set, value above 0); a row that is off
    // has one no magnitude reaches.
    quint64 threshold = ~quint64(0);
    qint32 value = 0;
    qint32 addValue = 0;
    qint32 side = 0;
    qint32 drawSize = 0;
    int from = 0;         // seconds of the day, inclusive
    int to = 0;
    qint8 barSide = 0;
    qint8 tradeType = 0;
    bool maxVal = false;
    bool alert = false;
    bool font = false;    // a colour that paints (valid, not transparent)
    bool back = false;
    bool border = false;
    bool window = false;  // a time-of-day window at all
    bool allDay = false;  // a window every second of the day lies in

    static LimitRowFacts of(const LimitItem &row);
};

// The outcome of the row scan for the values from one threshold up to the next, worked out
// with the rows: it holds where no row's filter or time window turns a row down. Rows are
// indices into the list, -1 for none.
struct LimitRuleStep
{
    qint32 best = 0;        // the top row's value
    qint32 topRow = -1;
    qint32 fontRow = -1;    // the last row of the rising scan that paints each colour
    qint32 backRow = -1;
    qint32 borderRow = -1;
    qint32 drawRow = -1;    // the first row of the rising scan with the largest draw size
    qint32 drawSize = 0;
    qint32 alertRow = -1;   // the first alerting row of the largest value
    qint32 alertValue = 0;
};

// A value copy of a list, all the limit test reads: taken on the GUI thread, so a worker
// job never reads a list the GUI thread may be refilling.
struct LimitRules
{
    QUuid uuid;
    LimitTypes::DataType dataType = LimitTypes::vol;
    bool colorFont = true;
    bool colorBack = true;
    bool colorBorder = false;
    bool time = true;
    bool side = false;
    bool maxVal = false;
    bool barSide = false;
    bool tradeType = false;
    bool visualSize = false;
    bool addVal = false;
    bool alert = true;
    bool alertLog = true;
    bool alertSend = false;
    bool alertFocus = true;
    bool alertMsg = true;
    bool alertNewPOC = false;
    LimitPocAlert poc;
    QList<LimitItem> rows;
    // One per row, in row order.
    QList<LimitRowFacts> facts;
    // The smallest threshold of a row that is on; INT_MAX when none is.
    int minValue = std::numeric_limits<int>::max();
    // One step per distinct threshold of a row that is on, ascending, after a first one of
    // threshold 0 that matches no row; taken with the facts for lists of up to kSteppedRows
    // rows (stepped), larger ones are scanned row by row.
    static constexpr int kSteppedRows = 64;
    bool stepped = false;
    QList<LimitRuleStep> steps;
    // The threshold each step holds from.
    QList<quint64> stepThresholds;
    // Whether some row that is on can be turned down by a filter or by the time, so that
    // the steps hold only while the filters concerned are off.
    bool rowSides = false;
    bool rowMaxVal = false;
    bool rowBarSides = false;
    bool rowTradeTypes = false;
    bool rowsAllDay = true;
    // The largest second-value minimum of a row that is on.
    qint32 maxAddValue = std::numeric_limits<qint32>::min();
    // A list's own snapshot: a number no snapshot of any list had before, renewed with the
    // rows or the uuid (the switches above are the list's as they stand), so that a caller
    // can tell what it kept of an earlier test still holds.
    quint64 revision = 0;
};

// The rule rows of one kind of value, as the limit dialog edits them. The presentation
// flags say which columns and filters apply; the owning window sets them once it has the
// list, and QML reads them as constants.
class LimitList : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
    Q_PROPERTY(bool p_colorFont READ colorFont CONSTANT)
    Q_PROPERTY(bool p_colorBack READ colorBack CONSTANT)
    Q_PROPERTY(bool p_colorBorder READ colorBorder CONSTANT)
    Q_PROPERTY(bool p_time READ time CONSTANT)
    Q_PROPERTY(bool p_side READ side CONSTANT)
    Q_PROPERTY(bool p_maxVal READ maxVal CONSTANT)
    Q_PROPERTY(bool p_barSide READ barSide CONSTANT)
    Q_PROPERTY(bool p_tradeType READ tradeType CONSTANT)
    Q_PROPERTY(bool p_visualSize READ visualSize CONSTANT)
    Q_PROPERTY(bool p_addVal READ addVal CONSTANT)
    Q_PROPERTY(QString p_addValName READ addValName CONSTANT)
    Q_PROPERTY(bool p_alert READ alert CONSTANT)
    Q_PROPERTY(bool p_alertLog READ alertLog CONSTANT)
    Q_PROPERTY(bool p_alertSend READ alertSend CONSTANT)
    Q_PROPERTY(bool p_alertFocus READ alertFocus CONSTANT)
    Q_PROPERTY(bool p_alertMsg READ alertMsg CONSTANT)
    Q_PROPERTY(bool p_alertNewPOC READ alertNewPOC CONSTANT)
    Q_PROPERTY(bool p_pocAlert READ pocAlert WRITE setPocAlert NOTIFY pocAlertChanged)
    Q_PROPERTY(int p_pocAlertPips READ pocAlertPips WRITE setPocAlertPips NOTIFY pocAlertPipsChanged)
    Q_PROPERTY(bool p_pocAlertRepeat READ pocAlertRepeat WRITE setPocAlertRepeat
                       NOTIFY pocAlertRepeatChanged)
    Q_PROPERTY(bool p_pocAlertLog READ pocAlertLog WRITE setPocAlertLog NOTIFY pocAlertLogChanged)
    Q_PROPERTY(bool p_pocAlertSend READ pocAlertSend WRITE setPocAlertSend
                       NOTIFY pocAlertSendChanged)
    Q_PROPERTY(bool p_pocAlertFocus READ pocAlertFocus WRITE setPocAlertFocus
                       NOTIFY pocAlertFocusChanged)
    Q_PROPERTY(bool p_pocAlertMsg READ pocAlertMsg WRITE setPocAlertMsg NOTIFY pocAlertMsgChanged)
    Q_PROPERTY(QString p_pocAlertSound READ pocAlertSound WRITE setPocAlertSound
                       NOTIFY pocAlertSoundChanged)
public:
    explicit LimitList(LimitTypes::DataType type, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // {"list": [rows], "pocAlert": {...}}, compact; "pocAlert" only with p_alertNewPOC or
    // p_pocAlert. Uuid, data type and flags are not part of it.
    QByteArray toJson() const override;
    // Replaces the rows inside one model reset, quietly. Text that does not parse is
    // logged and keeps the rows and POC settings (false).
    bool fromJson(const QByteArray &json) override;

    // The eight POC notifications with the current values, in property order.
    void emitPocAlertPropsChanged();
    // The POC settings back to their construction values, quietly.
    void resetPocAlert();

    LimitTypes::DataType dataType() const { return type; }
    // GUI thread: the snapshot worker jobs test against.
    LimitRules rules() const;
    // GUI thread: the list's own snapshot, taken again only after the rows or the POC
    // settings changed; the presentation flags are read as they stand.
    const LimitRules &cachedRules() const;
    const QList<LimitItem> &items() const { return rows; }

    // Exact, case-sensitive key; any other text logs "error type: " and gives vol.
    static LimitTypes::DataType StrToDataType(const QString &str);
    // The key; empty outside 0 to 40.
    static QString DataTypeToStr(int type);
    // The translated display text; empty outside 0 to 40.
    static QString DataTypeToHumanStr(int type);
    // Whether a new list of that kind shows the sign filter.
    static bool sideByDefault(LimitTypes::DataType type);

    QUuid uuid;

    // Presentation flags, written by the owner only.
    bool p_colorFont = true;
    bool p_colorBack = true;
    bool p_colorBorder = false;
    bool p_time = true;
    bool p_side = false;
    bool p_maxVal = false;
    bool p_barSide = false;
    bool p_tradeType = false;
    bool p_visualSize = false;
    bool p_addVal = false;
    QString p_addValName;
    bool p_alert = true;
    bool p_alertLog = true;
    bool p_alertSend = false;
    bool p_alertFocus = true;
    bool p_alertMsg = true;
    bool p_alertNewPOC = false;

    bool colorFont() const { return p_colorFont; }
    bool colorBack() const { return p_colorBack; }
    bool colorBorder() const { return p_colorBorder; }
    bool time() const { return p_time; }
    bool side() const { return p_side; }
    bool maxVal() const { return p_maxVal; }
    bool barSide() const { return p_barSide; }
    bool tradeType() const { return p_tradeType; }
    bool visualSize() const { return p_visualSize; }
    bool addVal() const { return p_addVal; }
    QString addValName() const { return p_addValName; }
    bool alert() const { return p_alert; }
    bool alertLog() const { return p_alertLog; }
    bool alertSend() const { return p_alertSend; }
    bool alertFocus() const { return p_alertFocus; }
    bool alertMsg() const { return p_alertMsg; }
    bool alertNewPOC() const { return p_alertNewPOC; }

    bool pocAlert() const { return poc.alert; }
    int pocAlertPips() const { return poc.pips; }
    bool pocAlertRepeat() const { return poc.repeat; }
    bool pocAlertLog() const { return poc.log; }
    bool pocAlertSend() const { return poc.send; }
    bool pocAlertFocus() const { return poc.focus; }
    bool pocAlertMsg() const { return poc.msg; }
    QString pocAlertSound() const { return poc.sound; }
    void setPocAlert(bool val);
    void setPocAlertPips(int val);
    void setPocAlertRepeat(bool val);
    void setPocAlertLog(bool val);
    void setPocAlertSend(bool val);
    void setPocAlertFocus(bool val);
    void setPocAlertMsg(bool val);
    void setPocAlertSound(const QString &val);

signals:
    void onChanged(LimitTypes::DataType pType);
    void onAlertPocChanged();
    void pocAlertChanged(bool val);
    void pocAlertPipsChanged(int val);
    void pocAlertRepeatChanged(bool val);
    void pocAlertLogChanged(bool val);
    void pocAlertSendChanged(bool val);
    void pocAlertFocusChanged(bool val);
    void pocAlertMsgChanged(bool val);
    void pocAlertSoundChanged(QString val);

public slots:
    // A new row at the top; returns 0.
    int addRow();
    void delRow(int position);
    // side 1 swaps with the next row, -1 with the previous one; no onChanged.
    void moveRow(int idx, int side);
    // One field by role; only dataChanged, the dialog calls emitChanged after a batch.
    void set(int index, const QVariant &value, int role);
    void emitChanged();
    void emitAlertPocChanged();
    QString barSideToHumanStr(LimitTypes::BarSide val) const;
    QString tradeTypeToHumanStr(LimitTypes::TradeType val) const;

private:
    QList<LimitItem> rows;
    LimitTypes::DataType type;
    LimitPocAlert poc;
    mutable LimitRules snapshot;
    mutable bool snapshotStale = true;
    // Keys of the saved object this version does not know, kept for the next save.
    QJsonObject saved;
};

#endif // LIMITLIST_H

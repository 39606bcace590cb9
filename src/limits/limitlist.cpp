/*
 * Keeps an ordered list of threshold rows, shows it to QML as a list model, stores it as JSON and
 * condenses it into snapshots for the limit test. The editing slots change a row and set
 * snapshotStale; loading replaces the rows in one model reset. rules() builds a fresh value copy,
 * while cachedRules() refills the one it keeps once that is stale. Both go through takeFacts,
 * which packs each row into a LimitRowFacts and, for short lists, works out one LimitRuleStep per
 * distinct threshold. An edit of rows or poc that leaves snapshotStale unset would keep
 * cachedRules() on the old rules.
 */
#include "limits/limitlist.h"

#include "chart/overlays/timetexts.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>

Q_LOGGING_CATEGORY(lcLimits, "tarnex.limits")

namespace {

// The highest data type number, used both as the size of kHumanTexts and as the upper bound in the
// string conversions. A type added after it needs this constant moved and a text added at the
// matching position, because the table is indexed by the enum value and a missing entry would be a
// null pointer.
constexpr int kLastType = LimitTypes::deltaMaxMin;

// Display texts by data type; two pairs and the second-chart deltas share a text.
const char *const kHumanTexts[kLastType + 1] = {
    QT_TRANSLATE_NOOP("LimitList", "All"),
    QT_TRANSLATE_NOOP("LimitList", "Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Buy"),
    QT_TRANSLATE_NOOP("LimitList", "Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Delta"),
    QT_TRANSLATE_NOOP("LimitList", "OI Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Trades"),
    QT_TRANSLATE_NOOP("LimitList", "Max Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Avg Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Spread"),
    QT_TRANSLATE_NOOP("LimitList", "Total Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Bar Size"),
    QT_TRANSLATE_NOOP("LimitList", "Ticks Number"),
    QT_TRANSLATE_NOOP("LimitList", "Max Tick"),
    QT_TRANSLATE_NOOP("LimitList", "Hidden Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Cash"),
    QT_TRANSLATE_NOOP("LimitList", "Delta,%"),
    QT_TRANSLATE_NOOP("LimitList", "COT High"),
    QT_TRANSLATE_NOOP("LimitList", "COT Low"),
    QT_TRANSLATE_NOOP("LimitList", "Flow Buy/Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Last Trade"),
    QT_TRANSLATE_NOOP("LimitList", "Last Day"),
    QT_TRANSLATE_NOOP("LimitList", "Week"),
    QT_TRANSLATE_NOOP("LimitList", "Last Week"),
    QT_TRANSLATE_NOOP("LimitList", "Month"),
    QT_TRANSLATE_NOOP("LimitList", "Last Month"),
    QT_TRANSLATE_NOOP("LimitList", "Contract"),
    QT_TRANSLATE_NOOP("LimitList", "DoM Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Price"),
    QT_TRANSLATE_NOOP("LimitList", "Last Buy/Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Sell/Buy Imbalance"),
    QT_TRANSLATE_NOOP("LimitList", "Buy"),
    QT_TRANSLATE_NOOP("LimitList", "Sell"),
    QT_TRANSLATE_NOOP("LimitList", "Weis Wave"),
    QT_TRANSLATE_NOOP("LimitList", "Reverse Init Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Average Volume"),
    QT_TRANSLATE_NOOP("LimitList", "Last, min. Volume"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Volume"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Delta"),
    QT_TRANSLATE_NOOP("LimitList", "2nd Chart Delta"),
    QT_TRANSLATE_NOOP("LimitList", "Max/Min Delta"),
};

QMetaEnum dataTypeEnum()
{
    return QMetaEnum::fromType<LimitTypes::DataType>();
}

// Kinds that show the sign filter in a new list.
constexpr LimitTypes::DataType kSigned[] = {
    LimitTypes::delta,       LimitTypes::OIdelta,          LimitTypes::maxTrade,
    LimitTypes::maxTick,     LimitTypes::deltaPers,        LimitTypes::cotHigh,
    LimitTypes::cotLow,      LimitTypes::flowBuySell,      LimitTypes::DoMdelta,
    LimitTypes::lastBuySell, LimitTypes::imbalanceBuySell, LimitTypes::weisWave,
    LimitTypes::chart2Delta, LimitTypes::chart2PriceDelta, LimitTypes::deltaMaxMin,
};

// Wrong JSON types read as missing keys.
LimitItem readRow(const QJsonObject &o)
{
    // The fallback is given per key because the flags differ: a row without "state" is on, a row
    // without "alert" does not alert.
    auto b = [&o](const char *key, bool missing) {
        return o.value(QLatin1String(key)).toBool(missing);
    };
    // QJsonValue::toInt takes whole numbers only, so a stored 12.5 reads as 0, just like a missing
    // key.
    auto i = [&o](const char *key) { return o.value(QLatin1String(key)).toInt(0); };
    auto s = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    LimitItem it;
    // A missing or malformed uuid gives a null QUuid; no new one is made on loading, unlike in
    // addRow.
    it.uuid = QUuid::fromString(s("uuid"));
    it.state = b("state", true);
    it.value = i("val");
    it.addValue = i("addVal");
    it.side = i("side");
    it.maxVal = b("maxVal", false);
    it.barSide = i("barSide");
    it.tradeType = i("tradeType");
    it.drawSize = i("drawSize");
    it.drawStyle = i("drawStyle");
    it.font = TnUtils::StrToColor(s("font"));
    it.back = TnUtils::StrToColor(s("back"));
    it.border = TnUtils::StrToColor(s("border"));
    it.timeFrom = strToTime(s("tFrom"));
    it.timeTo = strToTime(s("tTo"));
    it.alert = b("alert", false);
    it.alertRepeat = b("a_repeat", false);
    it.alertLog = b("a_log", false);
    it.alertSend = b("a_send", false);
    it.alertFocus = b("a_focus", false);
    it.alertMsg = b("a_msg", false);
    it.alertSound = TnUtils::acceptedSound(s("a_sound"));
    // The whole object is kept, known keys included, so that writeRow can hand back the keys it
    // does not know.
    it.saved = o;
    return it;
}

// Inverse of readRow. Both must use the same key strings, or a field is lost on the next load.
QJsonObject writeRow(const LimitItem &it)
{
    // Starts from the object as loaded and lays the current fields over it. The order matters:
    // insert replaces an existing key, so the present value wins over the loaded one while unknown
    // keys pass through untouched.
    QJsonObject o = it.saved;
    const QJsonObject known{
        {QStringLiteral("uuid"), it.uuid.toString(QUuid::WithBraces)},
        {QStringLiteral("state"), it.state},
        {QStringLiteral("val"), it.value},
        {QStringLiteral("addVal"), it.addValue},
        {QStringLiteral("side"), it.side},
        {QStringLiteral("maxVal"), it.maxVal},
        {QStringLiteral("barSide"), it.barSide},
        {QStringLiteral("tradeType"), it.tradeType},
        {QStringLiteral("drawSize"), it.drawSize},
        {QStringLiteral("drawStyle"), it.drawStyle},
        {QStringLiteral("font"), TnUtils::ColorToStr(it.font)},
        {QStringLiteral("back"), TnUtils::ColorToStr(it.back)},
        {QStringLiteral("border"), TnUtils::ColorToStr(it.border)},
        {QStringLiteral("tFrom"), timeToStr(it.timeFrom)},
        {QStringLiteral("tTo"), timeToStr(it.timeTo)},
        {QStringLiteral("alert"), it.alert},
        {QStringLiteral("a_repeat"), it.alertRepeat},
        {QStringLiteral("a_log"), it.alertLog},
        {QStringLiteral("a_send"), it.alertSend},
        {QStringLiteral("a_focus"), it.alertFocus},
        {QStringLiteral("a_msg"), it.alertMsg},
        {QStringLiteral("a_sound"), it.alertSound},
    };
    for (auto k = known.begin(); k != known.end(); ++k)
        o.insert(k.key(), k.value());
    return o;
}

} // namespace

// sideByDefault(type) reads the constructor's parameter, not the member of the same name, which is
// declared after p_side and so is not yet set at that point.
LimitList::LimitList(LimitTypes::DataType type, QObject *parent)
    : QAbstractListModel(parent)
    , uuid(QUuid::createUuid())
    , p_side(sideByDefault(type))
    , type(type)
{
}

bool LimitList::sideByDefault(LimitTypes::DataType type)
{
    return std::find(std::begin(kSigned), std::end(kSigned), type) != std::end(kSigned);
}

int LimitList::rowCount(const QModelIndex &) const
{
    return int(rows.size());
}

// Colours and times leave as text, in the same forms set() takes back, so a QML editor can return
// what it was given. An index left over from before a removal fails the range check and gives an
// empty QVariant.
QVariant LimitList::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= rows.size())
        return QVariant();
    const LimitItem &it = rows.at(row);
    switch (role) {
    case LimitTypes::StateRole: return it.state;
    case LimitTypes::ValueRole: return it.value;
    case LimitTypes::AddValueRole: return it.addValue;
    case LimitTypes::SideRole: return it.side;
    case LimitTypes::MaxValRole: return it.maxVal;
    case LimitTypes::BarSideRole: return it.barSide;
    case LimitTypes::TradeTypeRole: return it.tradeType;
    case LimitTypes::FontRole: return TnUtils::ColorToStr(it.font);
    case LimitTypes::BackRole: return TnUtils::ColorToStr(it.back);
    case LimitTypes::BorderRole: return TnUtils::ColorToStr(it.border);
    case LimitTypes::DrawSizeRole: return it.drawSize;
    case LimitTypes::DrawStyleRole: return it.drawStyle;
    case LimitTypes::TimeFromRole: return timeToStr(it.timeFrom);
    case LimitTypes::TimeToRole: return timeToStr(it.timeTo);
    case LimitTypes::AlertRole: return it.alert;
    case LimitTypes::AlertRepeatRole: return it.alertRepeat;
    case LimitTypes::AlertLogRole: return it.alertLog;
    case LimitTypes::AlertSendRole: return it.alertSend;
    case LimitTypes::AlertFocusRole: return it.alertFocus;
    case LimitTypes::AlertMsgRole: return it.alertMsg;
    case LimitTypes::AlertSoundRole: return it.alertSound;
    default:
        // Qt's own view hints get nothing (the model tester rejects a text there).
        return role < Qt::UserRole ? QVariant() : QVariant(QString());
    }
}

// The names QML delegates bind to. A new role needs an entry here and a case in both data() and
// set().
QHash<int, QByteArray> LimitList::roleNames() const
{
    return {
        {LimitTypes::StateRole, "state_role"},
        {LimitTypes::ValueRole, "value_role"},
        {LimitTypes::AddValueRole, "add_value_role"},
        {LimitTypes::SideRole, "side_role"},
        {LimitTypes::MaxValRole, "max_val_role"},
        {LimitTypes::BarSideRole, "bar_side_role"},
        {LimitTypes::TradeTypeRole, "trade_type_role"},
        {LimitTypes::FontRole, "font_role"},
        {LimitTypes::BackRole, "back_role"},
        {LimitTypes::BorderRole, "border_role"},
        {LimitTypes::DrawSizeRole, "draw_size_role"},
        {LimitTypes::DrawStyleRole, "draw_style_role"},
        {LimitTypes::TimeFromRole, "time_from_role"},
        {LimitTypes::TimeToRole, "time_to_role"},
        {LimitTypes::AlertRole, "alert_role"},
        {LimitTypes::AlertRepeatRole, "alert_repeat_role"},
        {LimitTypes::AlertLogRole, "alert_log_role"},
        {LimitTypes::AlertSendRole, "alert_send_role"},
        {LimitTypes::AlertFocusRole, "alert_focus_role"},
        {LimitTypes::AlertMsgRole, "alert_msg_role"},
        {LimitTypes::AlertSoundRole, "alert_sound_role"},
    };
}

// Creates the row with default fields and its own uuid. Existing rows move down by one, so row
// numbers a caller holds from before the call are out of date.
int LimitList::addRow()
{
    LimitItem it;
    it.uuid = QUuid::createUuid();
    beginInsertRows(QModelIndex(), 0, 0);
    rows.prepend(it);
    // Set before endInsertRows, which emits rowsInserted: a directly connected slot that asks for
    // cachedRules() then already gets the new row.
    snapshotStale = true;
    endInsertRows();
    emit onChanged(type);
    return 0;
}

// A position outside the list is ignored without a signal.
void LimitList::delRow(int position)
{
    if (position < 0 || position >= rows.size())
        return;
    beginRemoveRows(QModelIndex(), position, position);
    rows.removeAt(position);
    snapshotStale = true;
    endRemoveRows();
    emit onChanged(type);
}

// Order carries meaning, since stepAt lets the first of two equal values win: swapping two rows of
// value 100 changes which one's colours show. Moving row 0 by -1 would need row -1, so nothing
// happens; the same holds for the last row and 1.
void LimitList::moveRow(int idx, int side)
{
    if (idx < 0 || idx >= rows.size() || (side != 1 && side != -1))
        return;
    const int other = idx + side;
    if (other < 0 || other >= rows.size())
        return;
    beginResetModel();
    rows.swapItemsAt(idx, other);
    snapshotStale = true;
    endResetModel();
}

void LimitList::set(int index, const QVariant &value, int role)
{
    if (index < 0 || index >= rows.size())
        return;
    // The non-const access detaches the list from copies that share its data, so a LimitRules
    // taken earlier keeps the old field values.
    LimitItem &it = rows[index];
    switch (role) {
    case LimitTypes::StateRole: it.state = value.toBool(); break;
    case LimitTypes::ValueRole: it.value = value.toInt(); break;
    case LimitTypes::AddValueRole: it.addValue = value.toInt(); break;
    case LimitTypes::SideRole: it.side = value.toInt(); break;
    case LimitTypes::MaxValRole: it.maxVal = value.toBool(); break;
    case LimitTypes::BarSideRole: it.barSide = value.toInt(); break;
    case LimitTypes::TradeTypeRole: it.tradeType = value.toInt(); break;
    case LimitTypes::FontRole: it.font = TnUtils::StrToColor(value.toString()); break;
    case LimitTypes::BackRole: it.back = TnUtils::StrToColor(value.toString()); break;
    case LimitTypes::BorderRole: it.border = TnUtils::StrToColor(value.toString()); break;
    case LimitTypes::DrawSizeRole: it.drawSize = value.toInt(); break;
    case LimitTypes::DrawStyleRole: it.drawStyle = value.toInt(); break;
    case LimitTypes::TimeFromRole: it.timeFrom = strToTime(value.toString()); break;
    case LimitTypes::TimeToRole: it.timeTo = strToTime(value.toString()); break;
    case LimitTypes::AlertRole: it.alert = value.toBool(); break;
    case LimitTypes::AlertRepeatRole: it.alertRepeat = value.toBool(); break;
    case LimitTypes::AlertLogRole: it.alertLog = value.toBool(); break;
    case LimitTypes::AlertSendRole: it.alertSend = value.toBool(); break;
    case LimitTypes::AlertFocusRole: it.alertFocus = value.toBool(); break;
    case LimitTypes::AlertMsgRole: it.alertMsg = value.toBool(); break;
    case LimitTypes::AlertSoundRole: it.alertSound = TnUtils::acceptedSound(value.toString()); break;
    // An unknown role changes nothing, so it neither ages the snapshot nor signals.
    default: return;
    }
    snapshotStale = true;
    // The explicit this is needed because the int parameter hides the model's index() method.
    const QModelIndex at = this->index(index);
    emit dataChanged(at, at, {role});
}

// Ends a batch of set() calls or a moveRow, which do not emit onChanged themselves. Marking the
// snapshot stale also makes the next cachedRules() take a new revision, even if no field differs.
void LimitList::emitChanged()
{
    snapshotStale = true;
    emit onChanged(type);
}

void LimitList::emitAlertPocChanged()
{
    emit onAlertPocChanged();
}

QString LimitList::barSideToHumanStr(LimitTypes::BarSide val) const
{
    switch (val) {
    case LimitTypes::BarSide::any: return tr("Any");
    case LimitTypes::BarSide::hlUp: return tr("H/L Up");
    case LimitTypes::BarSide::hlDown: return tr("H/L Down");
    case LimitTypes::BarSide::ocUp: return tr("O/C Up");
    case LimitTypes::BarSide::ocDown: return tr("O/C Down");
    }
    return QString();
}

QString LimitList::tradeTypeToHumanStr(LimitTypes::TradeType val) const
{
    switch (val) {
    case LimitTypes::TradeType::any: return tr("Any");
    case LimitTypes::TradeType::normal: return tr("Normal");
    case LimitTypes::TradeType::hide: return tr("Hide");
    }
    return QString();
}

// Pattern of the POC setters: an unchanged value returns early, so a two-way QML binding does not
// loop, and a real change ages the snapshot before the signal so that listeners read the new
// settings. onAlertPocChanged is not emitted here; emitAlertPocChanged does that.
void LimitList::setPocAlert(bool val)
{
    if (poc.alert == val)
        return;
    poc.alert = val;
    snapshotStale = true;
    emit pocAlertChanged(val);
}

void LimitList::setPocAlertPips(int val)
{
    if (poc.pips == val)
        return;
    poc.pips = val;
    snapshotStale = true;
    emit pocAlertPipsChanged(val);
}

void LimitList::setPocAlertRepeat(bool val)
{
    if (poc.repeat == val)
        return;
    poc.repeat = val;
    snapshotStale = true;
    emit pocAlertRepeatChanged(val);
}

void LimitList::setPocAlertLog(bool val)
{
    if (poc.log == val)
        return;
    poc.log = val;
    snapshotStale = true;
    emit pocAlertLogChanged(val);
}

void LimitList::setPocAlertSend(bool val)
{
    if (poc.send == val)
        return;
    poc.send = val;
    snapshotStale = true;
    emit pocAlertSendChanged(val);
}

void LimitList::setPocAlertFocus(bool val)
{
    if (poc.focus == val)
        return;
    poc.focus = val;
    snapshotStale = true;
    emit pocAlertFocusChanged(val);
}

void LimitList::setPocAlertMsg(bool val)
{
    if (poc.msg == val)
        return;
    poc.msg = val;
    snapshotStale = true;
    emit pocAlertMsgChanged(val);
}

void LimitList::setPocAlertSound(const QString &val)
{
    // The accepted text is what gets compared, stored and sent, so the signal may carry something
    // other than the argument.
    const QString sound = TnUtils::acceptedSound(val);
    if (poc.sound == sound)
        return;
    poc.sound = sound;
    snapshotStale = true;
    emit pocAlertSoundChanged(sound);
}

// Needed after fromJson or resetPocAlert, which write poc without these signals; QML bindings on
// the p_pocAlert properties are not refreshed by a model reset.
void LimitList::emitPocAlertPropsChanged()
{
    emit pocAlertChanged(poc.alert);
    emit pocAlertPipsChanged(poc.pips);
    emit pocAlertRepeatChanged(poc.repeat);
    emit pocAlertLogChanged(poc.log);
    emit pocAlertSendChanged(poc.send);
    emit pocAlertFocusChanged(poc.focus);
    emit pocAlertMsgChanged(poc.msg);
    emit pocAlertSoundChanged(poc.sound);
}

void LimitList::resetPocAlert()
{
    poc = LimitPocAlert();
    snapshotStale = true;
}

// Reduces a row to plain numbers and flags. A row that is off, or whose value is 0 or less, keeps
// the all-ones default threshold, which no int value can equal; takeSteps relies on that mark to
// tell such rows apart.
LimitRowFacts LimitRowFacts::of(const LimitItem &row)
{
    static const QColor transparent(Qt::transparent);
    const auto paints = [](const QColor &c) { return c.isValid() && c != transparent; };
    LimitRowFacts f;
    if (row.state && row.value > 0)
        f.threshold = quint64(row.value);
    f.value = row.value;
    f.addValue = row.addValue;
    f.side = row.side;
    f.drawSize = row.drawSize;
    // Clamped into the byte: a number outside every kind stays outside them.
    f.barSide = qint8(qBound(-128, row.barSide, 127));
    // A plain cast of 256 to qint8 would wrap to 0; the clamp gives 127 instead.
    f.tradeType = qint8(qBound(-128, row.tradeType, 127));
    f.maxVal = row.maxVal;
    f.alert = row.alert;
    f.font = paints(row.font);
    f.back = paints(row.back);
    f.border = paints(row.border);
    // "tTo" is a whole minute, inclusive.
    const bool fromOk = row.timeFrom.isValid();
    // A missing start counts as second 0 and a missing end as 86400, one past the last second of
    // the day. A window of 09:30 to 16:00 becomes 34200 to 57659, the 59 taking in the whole last
    // minute.
    const bool toOk = row.timeTo.isValid();
    f.window = fromOk || toOk;
    f.from = fromOk ? row.timeFrom.msecsSinceStartOfDay() / 1000 : 0;
    f.to = toOk ? row.timeTo.msecsSinceStartOfDay() / 1000 + 59 : 24 * 3600;
    // 00:00 to 23:59 gives 0 to 86399 and so counts as all day. With neither time set, from and to
    // still span the day, but window and allDay are both false. A start later than the end is kept
    // as it stands, not swapped.
    f.allDay = f.window && f.from <= 0 && f.to >= 24 * 3600 - 1;
    return f;
}

namespace {

// The row scan of the limit test over the rows whose threshold is at most the step's, with
// every row passing its filters and window.
LimitRuleStep stepAt(const QList<LimitRowFacts> &facts, quint64 threshold)
{
    LimitRuleStep step;
    bool anyDraw = false;
    // The rows are walked in list order, not by value, so the result depends on their order. Take
    // row 0 with value 100 and a font, row 1 with value 500 and only a back colour, at threshold
    // 500: topRow and backRow are 1, while fontRow stays 0. With the rows the other way round the
    // 100 no longer beats the best and fontRow stays -1.
    for (qsizetype r = 0; r < facts.size(); ++r) {
        const LimitRowFacts &f = facts.at(r);
        // This also drops the rows that are off, whose all-ones threshold lies above each one
        // takeSteps passes in. The values left are above 0, so the first such row beats the
        // initial best of 0.
        if (f.threshold > threshold)
            continue;
        const int row = int(r);
        if (f.value > step.best) {
            step.best = f.value;
            step.topRow = row;
            if (f.font)
                step.fontRow = row;
            if (f.back)
                step.backRow = row;
            if (f.border)
                step.borderRow = row;
            // anyDraw lets the first row set the size even when its drawSize is 0 or less, which a
            // plain comparison with the initial 0 would refuse.
            if (!anyDraw || f.drawSize > step.drawSize) {
                step.drawSize = f.drawSize;
                step.drawRow = row;
                anyDraw = true;
            }
        }
        // Tracked apart from the best value, since the alerting row need not be the top one: with
        // 500 without alert and 100 with alert, topRow is the 500 while alertRow is the 100.
        if (f.alert && f.value > step.alertValue) {
            step.alertValue = f.value;
            step.alertRow = row;
        }
    }
    return step;
}

// Rebuilds the steps and row flags from r.facts, which must be filled first. Everything is reset
// at the start because cachedRules() passes in the same object again and again.
void takeSteps(LimitRules &r)
{
    r.steps.clear();
    r.stepThresholds.clear();
    r.rowSides = r.rowMaxVal = r.rowBarSides = r.rowTradeTypes = false;
    r.rowsAllDay = true;
    r.maxAddValue = std::numeric_limits<qint32>::min();
    // Each distinct threshold costs a scan of all rows, so 64 rows mean at most 64 times 64
    // visits. Above that the steps stay empty and the row flags and maxAddValue keep their reset
    // values, which then say nothing about the rows: test stepped before using them.
    r.stepped = r.facts.size() <= LimitRules::kSteppedRows;
    if (!r.stepped)
        return;
    QList<quint64> thresholds;
    for (const LimitRowFacts &f : std::as_const(r.facts)) {
        // Rows that are off get no step and must not influence the flags, since they cannot match.
        if (f.threshold == ~quint64(0))
            continue;
        thresholds.append(f.threshold);
        r.rowSides |= f.side != 0;
        r.rowMaxVal |= f.maxVal;
        const auto side = LimitTypes::BarSide(f.barSide);
        // Only the four named sides count. "any", or a number outside the enum, leaves the flag
        // alone.
        r.rowBarSides |= side == LimitTypes::BarSide::hlUp || side == LimitTypes::BarSide::hlDown
                         || side == LimitTypes::BarSide::ocUp
                         || side == LimitTypes::BarSide::ocDown;
        const auto trade = LimitTypes::TradeType(f.tradeType);
        r.rowTradeTypes |=
                trade == LimitTypes::TradeType::hide || trade == LimitTypes::TradeType::normal;
        r.rowsAllDay &= f.allDay;
        r.maxAddValue = qMax(r.maxAddValue, f.addValue);
    }
    // Sorting comes first because unique removes only adjacent duplicates. Values 500, 100, 500
    // become 100, 500, giving stepThresholds 0, 100, 500 and three steps; a magnitude of 300 falls
    // under the second step, the one for 100.
    std::sort(thresholds.begin(), thresholds.end());
    thresholds.erase(std::unique(thresholds.begin(), thresholds.end()), thresholds.end());
    r.steps.reserve(thresholds.size() + 1);
    // The default step stands for magnitudes below the lowest threshold, where no row matches.
    r.steps.append(LimitRuleStep());
    for (quint64 t : std::as_const(thresholds))
        r.steps.append(stepAt(r.facts, t));
    // Added only after the loop, so that no second empty step is made for it. It lines
    // stepThresholds up with steps, index by index.
    thresholds.prepend(0);
    r.stepThresholds = thresholds;
}

// Expects r.rows to be set. Clearing first keeps facts at one entry per row when the snapshot is
// refilled.
void takeFacts(LimitRules &r)
{
    r.facts.clear();
    r.facts.reserve(r.rows.size());
    for (const LimitItem &it : std::as_const(r.rows))
        r.facts.append(LimitRowFacts::of(it));
    takeSteps(r);
}

} // namespace

// Leaves the list's own snapshot alone, so revision stays 0 in the result. Copying rows is cheap
// because QList shares its data until one side changes it. A new flag has to be copied here and in
// cachedRules() alike.
LimitRules LimitList::rules() const
{
    LimitRules r;
    r.uuid = uuid;
    r.dataType = type;
    r.colorFont = p_colorFont;
    r.colorBack = p_colorBack;
    r.colorBorder = p_colorBorder;
    r.time = p_time;
    r.side = p_side;
    r.maxVal = p_maxVal;
    r.barSide = p_barSide;
    r.tradeType = p_tradeType;
    r.visualSize = p_visualSize;
    r.addVal = p_addVal;
    r.alert = p_alert;
    r.alertLog = p_alertLog;
    r.alertSend = p_alertSend;
    r.alertFocus = p_alertFocus;
    r.alertMsg = p_alertMsg;
    r.alertNewPOC = p_alertNewPOC;
    r.poc = poc;
    r.rows = rows;
    takeFacts(r);
    for (const LimitItem &it : rows) {
        if (it.state && it.value > 0)
            r.minValue = qMin(r.minValue, it.value);
    }
    return r;
}

// Refills the kept snapshot in place and returns a reference to it. A later call can change what
// an earlier reference shows, so a caller that must hold on to the rules across edits needs a
// copy. Although const, the method writes mutable members and takes no lock.
const LimitRules &LimitList::cachedRules() const
{
    // The uuid compared as its bytes: QUuid's operator compares field by field.
    static_assert(sizeof(QUuid) == 16 && std::is_trivially_copyable_v<QUuid>);
    // uuid is a public field that can be assigned without setting snapshotStale, hence the
    // comparison. It must come before r.uuid is overwritten below, or the change would go
    // unnoticed.
    if (snapshotStale || std::memcmp(&snapshot.uuid, &uuid, sizeof uuid) != 0) {
        // One counter shared by all lists, so two lists cannot hold the same number. The added 1
        // makes the first revision 1, which leaves 0 to copies from rules(). Relaxed order is
        // enough, as only the uniqueness of the number matters.
        static std::atomic<quint64> revisions{0};
        snapshot.revision = revisions.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    if (snapshotStale) {
        snapshot.poc = poc;
        snapshot.rows = rows;
        takeFacts(snapshot);
        // The snapshot is reused, so without this reset the old minimum would survive: after the
        // row of 100 is deleted and 500 remains, qMin would still give 100.
        snapshot.minValue = std::numeric_limits<int>::max();
        for (const LimitItem &it : rows) {
            if (it.state && it.value > 0)
                snapshot.minValue = qMin(snapshot.minValue, it.value);
        }
        snapshotStale = false;
    }
    // From here on runs on each call, stale or not: the presentation flags are public fields whose
    // assignment gives no notice. A changed flag therefore shows up in the result without a new
    // revision.
    LimitRules &r = snapshot;
    r.uuid = uuid;
    r.dataType = type;
    r.colorFont = p_colorFont;
    r.colorBack = p_colorBack;
    r.colorBorder = p_colorBorder;
    r.time = p_time;
    r.side = p_side;
    r.maxVal = p_maxVal;
    r.barSide = p_barSide;
    r.tradeType = p_tradeType;
    r.visualSize = p_visualSize;
    r.addVal = p_addVal;
    r.alert = p_alert;
    r.alertLog = p_alertLog;
    r.alertSend = p_alertSend;
    r.alertFocus = p_alertFocus;
    r.alertMsg = p_alertMsg;
    r.alertNewPOC = p_alertNewPOC;
    return r;
}

QByteArray LimitList::toJson() const
{
    QJsonArray list;
    for (const LimitItem &it : rows)
        list.append(writeRow(it));
    // Unknown top-level keys from the last load pass through this copy; the fresh rows are then
    // put in.
    QJsonObject o = saved;
    o.insert(QStringLiteral("list"), list);
    // fromJson strips only "list" from saved, so a loaded "pocAlert" is still in there. Without
    // the removal, old settings would be written again after both switches are turned off.
    o.remove(QStringLiteral("pocAlert"));
    if (p_alertNewPOC || poc.alert) {
        o.insert(QStringLiteral("pocAlert"),
                 QJsonObject{{QStringLiteral("pocAlert"), poc.alert},
                             {QStringLiteral("pocAlertPips"), poc.pips},
                             {QStringLiteral("pocAlertRepeat"), poc.repeat},
                             {QStringLiteral("pocAlertLog"), poc.log},
                             {QStringLiteral("pocAlertSend"), poc.send},
                             {QStringLiteral("pocAlertFocus"), poc.focus},
                             {QStringLiteral("pocAlertMsg"), poc.msg},
                             {QStringLiteral("pocAlertSound"), poc.sound}});
    }
    return TnUtils::ObjectToJson(o);
}

// Everything is read into locals before the model is touched, so the failing path leaves rows, poc
// and saved as they were. Success emits the model reset but neither onChanged nor the POC signals.
bool LimitList::fromJson(const QByteArray &json)
{
    QJsonObject o;
    // A damaged text (an imported template, say) must not wipe the user's rules.
    if (!TnUtils::JsonToObject(json, &o)) {
        qCWarning(lcLimits) << "Limit list" << DataTypeToStr(type) << "does not parse; rows kept";
        return false;
    }
    QList<LimitItem> read;
    // Text that parses but has no "list" array gives an empty array here, and so clears the rows.
    const QJsonArray list = o.value(QStringLiteral("list")).toArray();
    read.reserve(list.size());
    // An entry that is not an object becomes a row of fallback values: switched on, but with value
    // 0, so it matches nothing.
    for (const QJsonValue &v : list)
        read.append(readRow(v.toObject()));
    beginResetModel();
    rows = read;
    // Set before endResetModel, whose modelReset signal may lead a slot straight to cachedRules();
    // poc is filled before that signal too.
    snapshotStale = true;
    saved = o;
    saved.remove(QStringLiteral("list"));
    const QJsonValue pocValue = o.value(QStringLiteral("pocAlert"));
    if (pocValue.isObject()) {
        const QJsonObject p = pocValue.toObject();
        poc.alert = p.value(QStringLiteral("pocAlert")).toBool(false);
        poc.pips = p.value(QStringLiteral("pocAlertPips")).toInt(0);
        poc.repeat = p.value(QStringLiteral("pocAlertRepeat")).toBool(false);
        poc.log = p.value(QStringLiteral("pocAlertLog")).toBool(false);
        poc.send = p.value(QStringLiteral("pocAlertSend")).toBool(false);
        poc.focus = p.value(QStringLiteral("pocAlertFocus")).toBool(false);
        poc.msg = p.value(QStringLiteral("pocAlertMsg")).toBool(false);
        poc.sound = TnUtils::acceptedSound(p.value(QStringLiteral("pocAlertSound")).toString());
    } else {
        // Without this, the POC settings of the list loaded before would carry over into one that
        // stores none.
        resetPocAlert();
    }
    endResetModel();
    return true;
}

// The found value is turned back into its key and compared with the input. So "2" is refused even
// where it lies in the range, as its key is not "2".
LimitTypes::DataType LimitList::StrToDataType(const QString &str)
{
    bool ok = false;
    const int value = dataTypeEnum().keyToValue(str.toLatin1().constData(), &ok);
    // keyToValue also reads "Type::key" and numbers: only the plain key is a type.
    if (ok && value >= 0 && value <= kLastType && DataTypeToStr(value) == str)
        return static_cast<LimitTypes::DataType>(value);
    qCWarning(lcLimits).noquote() << "error type: " + str;
    return LimitTypes::vol;
}

QString LimitList::DataTypeToStr(int type)
{
    if (type < 0 || type > kLastType)
        return QString();
    // valueToKey returns null for a number with no enumerator, which ends up as an empty string.
    return QLatin1String(dataTypeEnum().valueToKey(type));
}

QString LimitList::DataTypeToHumanStr(int type)
{
    if (type < 0 || type > kLastType)
        return QString();
    // Translated at the time of the call, so the text follows the translator then installed. The
    // lookup works because the context in the table, "LimitList", is the class name tr() uses.
    return tr(kHumanTexts[type]);
}

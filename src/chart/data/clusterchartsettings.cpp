// The chart settings record of the cluster chart document.
#include "chart/data/clusterchart.h"

#include "chart/overlays/timetexts.h"
#include "tnbaseutils.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"

#include <QJsonObject>

#include <array>
#include <utility>

namespace {
// Turns the chart's settings into JSON text and back. toJson() writes plain fields as JSON values
// and sub-records as JSON text inside strings; fromJson() resets the chart to its defaults, then
// reads the same keys and replaces values that are absent or out of range. Four study groups take
// a detour: while they have no keys yet, their text waits in carriedStudyTexts, and
// defineSettingsGroups() hands it over once the keys exist. A setting added to one direction needs
// the same key and JSON type in the other.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("hh:mm");

// Strict about the type: a number or a string such as "true" gives the fallback, just as a missing
// key does.
bool readBool(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

// An integral JSON number within the int range; anything else gives the fallback.
qint32 readInt(const QJsonObject &o, const char *key, qint32 fallback)
{
    return o.value(QLatin1String(key)).toInt(fallback);
}

// True even when the value is null or of the wrong type. It serves the places where a missing key
// means something other than the reader's fallback.
bool has(const QJsonObject &o, const char *key)
{
    return o.contains(QLatin1String(key));
}

// The sub-record goes in as a string that holds JSON, not as a nested object; readNested() accepts
// only that form.
void putNested(QJsonObject &o, const char *key, const QByteArray &json)
{
    o.insert(QLatin1String(key), QString::fromUtf8(json));
}

// Only when present; a value that does not read leaves the object as it was.
void readNested(const QJsonObject &o, const char *key, TnBaseJSON &target)
{
    // A missing key is Undefined and is passed over silently. A JSON null is not Undefined, so it
    // ends in the warning below.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return;
    if (!v.isString() || !target.fromJson(v.toString().toUtf8()))
        qCWarning(lcChartDoc) << "chart record:" << key << "not read, kept as it was";
}

// The study groups that the record carries, in reading order; Chart may be const.
template<typename Chart>
auto jsonStudyGroups(Chart &c)
{
    using Group = decltype(&c.stATR);
    // Pointers into the chart, so the array must not outlive it. The names are both the record's
    // keys and the keys of carriedStudyTexts, so renaming one cuts off the texts stored under the
    // old name. Raise the 4 with a new entry.
    return std::array<std::pair<const char *, Group>, 4>{{{"stATR", &c.stATR},
                                                          {"stRCI", &c.stRCI},
                                                          {"stPivotPoints", &c.stPivotPoints},
                                                          {"stSupertrend", &c.stSupertrend}}};
}

// Tells whether the group has its keys yet, which decides if the group itself or its carried text
// speaks for the study.
bool holdsKeys(const TnBaseProp &g)
{
    return !g.items.isEmpty() || !g.bools.isEmpty() || !g.ints.isEmpty()
            || !g.strings.isEmpty() || !g.colors.isEmpty();
}
} // namespace

// Leaves some keys out on purpose, and fromJson() gives their absence a meaning: without dateFrom,
// for example, the chart comes back with isTodayFrom on.
QByteArray ClusterChart::toJson() const
{
    QJsonObject o;
    auto put = [&o](const char *key, const QJsonValue &v) { o.insert(QLatin1String(key), v); };
    // The bool() casts in this list make sure a JSON boolean is stored. readBool() would answer a
    // number with its fallback.
    put("trading", bool(trading));
    put("idAcc", idAcc);
    put("idBaseSymbol", idBaseSymbol);
    put("continuousContr", continuousContr);
    // The contract id is stored only when continuousContr is 0; for any other value fromJson()
    // does not look at idSymbol.
    if (continuousContr == 0)
        put("idSymbol", idSymbol);
    put("tickSize", tickSize);
    put("idBaseSym2", idBaseSym2);
    put("contContr2", contContr2);
    if (contContr2 == 0)
        put("idSym2", idSym2);
    put("tick2Size", tick2Size);
    // Stored as a name rather than a number; fromJson() maps it back with strToTfConst().
    put("chartType", TnQmlType::tfConstToStr(chartType));
    put("tf", timeFrame);
    put("rangeValue", rangeValue);
    put("tickVolFilter", tickVolFilter);
    put("reverseVolat", reverseVolat);
    put("reverseModel", reverseModel);
    put("tfBox1", tfBox1);
    put("tfBox2", tfBox2);
    put("tf2", tf2);
    put("comboChart", comboChart);
    put("comboMergePrice", comboMergePrice);
    put("comboTf", comboTf);
    putNested(o, "comboList", comboList.toJson());
    put("classicTf", classicTf);
    put("withDoM", withDoM);
    put("deltaType", deltaType);
    put("lineType", lineType);
    put("chart2nd", bool(chart2nd));
    put("hiddenTicks", hiddenTicks);
    put("lineTime", bool(lineTime));
    put("userLines", bool(userLines));
    put("chartKind", chartKind);
    put("chartBarType", chartBarType);
    put("clusterType1", clusterType1);
    put("clusterType2", clusterType2);
    put("view_orders", view_orders);
    put("view_trades", view_trades);
    put("view_open_pos", view_open_pos);
    put("view_slave_acc", view_slave_acc);
    put("miniContrLine", bool(miniContrLine));
    put("miniContrDraws", bool(miniContrDraws));
    put("hideGlobalLines", bool(hideGlobalLines));
    put("hideGlobalDraw", hideGlobalDraw);
    if (timeFrom.isValid())
        put("timeFrom", timeFrom.toString(kTimeFormat));
    if (timeTo.isValid())
        put("timeTo", timeTo.toString(kTimeFormat));
    putNested(o, "grid", grid.toJson());
    putNested(o, "vhist2", vhist2.toJson());
    putNested(o, "hhist", hhist.toJson());
    putNested(o, "vwap", vwap.toJson());
    putNested(o, "tarnex", tarnex.toJson());
    for (const auto &[key, group] : jsonStudyGroups(*this)) {
        // A group without keys would write an empty record over the study's settings. The text
        // kept from loading goes out instead, so loading and saving before defineSettingsGroups()
        // loses nothing.
        const auto kept = carriedStudyTexts.constFind(QLatin1String(key));
        if (!holdsKeys(*group) && kept != carriedStudyTexts.constEnd())
            putNested(o, key, *kept);
        else
            putNested(o, key, group->toJson());
    }
    // Written only when flagged as changed; without the key, loading leaves classicSym as
    // initDefaults() set it.
    if (classicSym.changed)
        putNested(o, "classicSym", classicSym.toJson());
    if (userSizeX > 0) {
        put("userSizeX", TnBaseUtils::doubleToString(12, userSizeX));
        put("viewSizeX", viewSizeX);
    }
    if (userSizeY > 0) {
        put("userSizeY", TnBaseUtils::doubleToString(12, userSizeY));
        put("viewSizeY", viewSizeY);
    }
    put("isTodayFrom", isTodayFrom);
    // An invalid start date is not written, and then the day count below is dropped too.
    const bool fixedFrom = !isTodayFrom && dateFrom.isValid();
    if (fixedFrom)
        put("dateFrom", dateFrom.toString(kDateFormat));
    put("isTodayTo", isTodayTo);
    if (!isTodayTo && dateTo.isValid())
        put("dateTo", dateTo.toString(kDateFormat));
    // A day count without its start date would never be read back.
    if (isTodayTo && fixedFrom && layoutDays > 0)
        put("layoutDays", layoutDays);
    return TnUtils::ObjectToJson(o);
}

// Returns false only when the text is not a JSON object. Single values that do not read get a
// fallback or keep their default, and the load still succeeds.
bool ClusterChart::fromJson(const QByteArray &json)
{
    // Has to come first: many keys below are read only when present and otherwise rely on these
    // defaults. It also means that a failed load does not bring back the settings from before the
    // call.
    initDefaults();
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o)) {
        qCWarning(lcChartDoc) << "chart record is not a JSON object, defaults kept";
        return false;
    }

    trading = readBool(o, "trading", false);
    idAcc = readInt(o, "idAcc", 0);
    idBaseSymbol = readInt(o, "idBaseSymbol", 0);
    continuousContr = readInt(o, "continuousContr", 0);
    // A trading chart is stored on its explicit contract and comes back on it.
    if (!trading) {
        // Any nonzero value becomes 1. With 0, an idSymbol of 42 selects contract 42, while a
        // record without idSymbol falls back to 1, as there is no contract to show.
        if (continuousContr != 0)
            continuousContr = 1;
        else if (has(o, "idSymbol"))
            idSymbol = readInt(o, "idSymbol", 0);
        else
            continuousContr = 1;
    } else if (continuousContr == 0 && has(o, "idSymbol")) {
        // Here continuousContr stays exactly as stored, and a missing idSymbol leaves the default
        // in place instead of switching to 1.
        idSymbol = readInt(o, "idSymbol", 0);
    }

    tickSize = readInt(o, "tickSize", 0);
    idBaseSym2 = readInt(o, "idBaseSym2", 0);
    contContr2 = readInt(o, "contContr2", 0);
    // The second symbol follows the rule of the non-trading case above, whether or not the chart
    // is a trading one.
    if (contContr2 != 0)
        contContr2 = 1;
    else if (has(o, "idSym2"))
        idSym2 = readInt(o, "idSym2", 0);
    else
        contContr2 = 1;

    // The fallback of 1 lets a missing tick2Size pass without a warning, while a missing tickSize
    // reads as 0 and is reported below.
    tick2Size = readInt(o, "tick2Size", 1);
    // The bar builders refuse a zero price step, so a chart would stay empty.
    if (tickSize < 1) {
        qCWarning(lcChartDoc) << "chart record: tickSize" << tickSize << "read as 1";
        tickSize = 1;
    }
    if (tick2Size < 1) {
        qCWarning(lcChartDoc) << "chart record: tick2Size" << tick2Size << "read as 1";
        tick2Size = 1;
    }
    chartType = TnQmlType::strToTfConst(o.value(QLatin1String("chartType")).toString());
    rangeValue = readInt(o, "rangeValue", 0);
    tickVolFilter = readInt(o, "tickVolFilter", 0);
    timeFrame = readInt(o, "tf", 0);
    // Needs chartType, so that must be read before. Other chart types may keep a time frame of 0.
    if (chartType == TnQmlType::TimeFrame && timeFrame <= 0) {
        qCWarning(lcChartDoc) << "chart record: tf" << timeFrame << "read as 60";
        timeFrame = 60;
    }
    reverseVolat = readInt(o, "reverseVolat", 2);
    reverseModel = readInt(o, "reverseModel", 2);
    tfBox1 = readInt(o, "tfBox1", 60);
    tfBox2 = readInt(o, "tfBox2", 0);
    tf2 = readInt(o, "tf2", 0);
    comboChart = readBool(o, "comboChart", false);
    comboMergePrice = readBool(o, "comboMergePrice", false);

    // The guard keeps the default of initDefaults() when the key is absent; the 0 applies only to
    // a value that is present but not an int.
    if (has(o, "comboTf"))
        comboTf = readInt(o, "comboTf", 0);
    readNested(o, "comboList", comboList);
    if (has(o, "classicTf"))
        classicTf = readInt(o, "classicTf", 0);
    if (has(o, "timeFrom"))
        timeFrom = strToTime(o.value(QLatin1String("timeFrom")).toString());
    if (has(o, "timeTo"))
        timeTo = strToTime(o.value(QLatin1String("timeTo")).toString());

    view_orders = readBool(o, "view_orders", true);
    view_trades = readBool(o, "view_trades", true);
    view_open_pos = readBool(o, "view_open_pos", true);
    view_slave_acc = readBool(o, "view_slave_acc", true);
    miniContrLine = readBool(o, "miniContrLine", false);
    miniContrDraws = readBool(o, "miniContrDraws", false);
    hideGlobalLines = readBool(o, "hideGlobalLines", false);
    hideGlobalDraw = readBool(o, "hideGlobalDraw", false);

    // Rows are marked unsorted and sorted right after reading, so their order does not depend on
    // how the record listed them.
    if (has(o, "grid")) {
        readNested(o, "grid", grid);
        grid.needSort = true;
        grid.sortRows();
    }
    readNested(o, "vhist2", vhist2);
    readNested(o, "hhist", hhist);
    readNested(o, "vwap", vwap);
    readNested(o, "tarnex", tarnex);
    readNested(o, "classicSym", classicSym);
    for (const auto &[key, group] : jsonStudyGroups(*this)) {
        if (!has(o, key))
            continue;
        const QString name = QLatin1String(key);
        // The group can take the values itself. An older carried text is dropped first, or
        // applyCarriedStudyTexts() could later put it over the newer values.
        if (holdsKeys(*group)) {
            carriedStudyTexts.remove(name);
            readNested(o, key, *group);
            continue;
        }
        // No schema yet: the group would drop every key, so its text is kept as read.
        const QJsonValue v = o.value(name);
        // Parsed only as a test; the object is thrown away and the original text is what gets
        // stored.
        QJsonObject probe;
        if (v.isString() && TnUtils::JsonToObject(v.toString().toUtf8(), &probe))
            carriedStudyTexts.insert(name, v.toString().toUtf8());
        else
            qCWarning(lcChartDoc) << "chart record:" << key << "not read, kept as it was";
    }

    withDoM = readBool(o, "withDoM", false);
    deltaType = readInt(o, "deltaType", 0);
    lineType = readInt(o, "lineType", 0);
    chartKind = readInt(o, "chartKind", 0);
    chartBarType = readInt(o, "chartBarType", 0);
    if (has(o, "clusterType1"))
        clusterType1 = readInt(o, "clusterType1", 0);
    if (has(o, "clusterType2"))
        clusterType2 = readInt(o, "clusterType2", 0);

    // Size and view size are read as a pair, matching the way toJson() writes them.
    if (has(o, "userSizeX")) {
        userSizeX = o.value(QLatin1String("userSizeX")).toString().toDouble();
        viewSizeX = readInt(o, "viewSizeX", 0);
    }
    if (has(o, "userSizeY")) {
        userSizeY = o.value(QLatin1String("userSizeY")).toString().toDouble();
        viewSizeY = readInt(o, "viewSizeY", 0);
    }

    hiddenTicks = readBool(o, "hiddenTicks", false);
    lineTime = readBool(o, "lineTime", false);
    userLines = readBool(o, "userLines", true);
    chart2nd = readBool(o, "chart2nd", false);

    isTodayFrom = readBool(o, "isTodayFrom", false);
    // A fixed start needs its date; without one the chart falls back to starting today.
    if (!isTodayFrom) {
        if (has(o, "dateFrom"))
            dateFrom = QDate::fromString(o.value(QLatin1String("dateFrom")).toString(),
                                         kDateFormat);
        else
            isTodayFrom = true;
    }
    isTodayTo = readBool(o, "isTodayTo", false);
    if (!isTodayTo) {
        if (has(o, "dateTo")) {
            dateTo = QDate::fromString(o.value(QLatin1String("dateTo")).toString(), kDateFormat);
            // A fixed end date has no day count.
            return true;
        }
        isTodayTo = true;
    }
    // Reached only with isTodayTo on, since a fixed end date has returned above. The count also
    // needs a fixed start, the same condition under which toJson() writes it.
    if (!isTodayFrom && has(o, "layoutDays"))
        layoutDays = readInt(o, "layoutDays", 0);
    return true;
}

// Hands the waiting texts to the groups that have keys by now. Groups still without keys keep
// theirs for a later call, so calling this repeatedly does no harm.
void ClusterChart::applyCarriedStudyTexts()
{
    for (const auto &[key, group] : jsonStudyGroups(*this)) {
        const QString name = QLatin1String(key);
        if (!holdsKeys(*group) || !carriedStudyTexts.contains(name))
            continue;
        // take() removes the text as it is handed over, so it is applied once and cannot overwrite
        // later changes to the group.
        group->fromJson(carriedStudyTexts.take(name));
    }
}

// Gives the study groups their keys. Texts loaded before this call wait in carriedStudyTexts;
// records loaded after it go straight into the groups.
void ClusterChart::defineSettingsGroups()
{
    tf2Settings.createTf2Settings();
    stCot.createStCot();
    stBarSize.createStBarSize();
    stBarComplete.createStBarComplete();
    stTpoVol.createStTpoVol();
    stHeatmap.createStHeatmap();
    stUnfinishedAuction.createStUnfinishedAuction();
    stClassicProfile.createStClassicProfile();
    stTWap.createStTWap();
    stTDSequential.createStTDSequential();
    stWilliamsFractals.createStWilliamsFractals();
    stATR.createStATR();
    stSupertrend.createStSupertrend();
    stMovingAverage.createStMovingAverage();
    stRCI.createStRCI();
    stPivotPoints.createStPivotPoints();
    // Must stay after the create calls: a group without keys is skipped, and its settings would
    // stay in the carried text.
    applyCarriedStudyTexts();
}

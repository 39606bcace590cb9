/*
 * Answers chart, profile and user-parameter requests on the backend peer and pushes the lists of
 * saved parameters after a logon. The constructor registers one handler per request type. Chart
 * and profile requests look for a scripted text first, then fall back to the market model.
 * Parameter requests work on two stores in memory, one keyed by name and one searched by group,
 * name and instrument. The demo functions fill the same stores beforehand, while names that a user
 * saved are tracked apart, since just those are written out. Once keepInFile() has claimed a path,
 * each save rewrites that file.
 */
#include "backendchart.h"

#include "backendcatalog.h"
#include "backendchartdata.h"

#include "backendpeer.h"
#include "marketmodel.h"
#include "peerlink.h"
#include "tnmessage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcPeerStore, "tarnex.peer.store")

namespace {

// Shared by the parsing of requests and the building of look-up keys, so a scripted day and a
// requested day meet on the same text: 5 March 2024 is 05/03/2024 in both.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Text that is no JSON object gives an empty object, so the handlers then read 0 and empty strings
// from it and still run to their end.
QJsonObject jsonField(const TnMessage &message)
{
    QString text;
    message.getString(TnMessage::ocfText, text);
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The load, chart and profile replies carry this id back, which ties an answer to its request.
int reqIdOf(const TnMessage &message)
{
    int reqId = 0;
    message.getInt(TnMessage::ocfReqId, reqId);
    return reqId;
}

} // namespace

// The handlers registered here capture this, so the object has to live as long as the peer may
// call them. It is made a child of the peer, whose QObject destructor deletes it.
BackendChart::BackendChart(BackendPeer &peer)
    : QObject(&peer), m_peer(peer)
{
    // backendChart() finds the object by this name; the two strings have to change together.
    setObjectName(QStringLiteral("BackendChart"));
    peer.setResponder(TnMessage::ocaChartDataReq,
                      [this](PeerLink *link, const TnMessage &m) { return onChartRequest(link, m); });
    peer.setResponder(TnMessage::ocaCustomProfileReq, [this](PeerLink *link, const TnMessage &m) {
        return onProfileRequest(link, m);
    });
    peer.setResponder(TnMessage::ocaGetUserSelfParam, [this](PeerLink *link, const TnMessage &m) {
        return onSelfParamLoad(link, m);
    });
    // The two save handlers leave the link unused, because a save gets no reply.
    peer.setResponder(TnMessage::ocaSaveUserSelfParam,
                      [this](PeerLink *, const TnMessage &m) { return onSelfParamSave(m); });
    peer.setResponder(TnMessage::ocaSaveUserGroupParam,
                      [this](PeerLink *, const TnMessage &m) { return onGroupParamSave(m); });
    peer.setResponder(TnMessage::ocaGetUserGroupParam, [this](PeerLink *link, const TnMessage &m) {
        return onGroupParamLoad(link, m);
    });
    peer.addAfterLogon([this](PeerLink *link) { pushLists(link); });
}

namespace {

// A user-data value as the program stores it: compact JSON, zipped, base64.
QString packedJson(const QJsonValue &value)
{
    // A value that is not an array is taken as an object, so a plain string or number would be
    // stored as {}.
    const QByteArray text = value.isArray()
            ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    // qCompress puts the unpacked length in four bytes before the zlib data, so a reader has to
    // use qUncompress. The trailing "=" signs are left off, which fromBase64 accepts: 10 zipped
    // bytes give 14 characters instead of 16.
    return QString::fromLatin1(qCompress(text, 8).toBase64(QByteArray::OmitTrailingEquals));
}

// Used where one JSON value travels as a string inside another; whoever reads it has to parse once
// more for each such level.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// One row of a limit list. The callers choose the id, value, colours and alert; a caller that
// needs other hours than 08:00 to 22:00 overwrites the two keys afterwards.
QJsonObject demoRow(const char *uuid, int val, const char *font, const char *back, bool alert)
{
    return QJsonObject{{QStringLiteral("uuid"), QString::fromLatin1(uuid)},
                       {QStringLiteral("state"), true},
                       {QStringLiteral("val"), val},
                       {QStringLiteral("side"), 0},
                       {QStringLiteral("font"), QString::fromLatin1(font)},
                       {QStringLiteral("back"), QString::fromLatin1(back)},
                       {QStringLiteral("border"), QStringLiteral("transparent")},
                       {QStringLiteral("tFrom"), QStringLiteral("08:00")},
                       {QStringLiteral("tTo"), QStringLiteral("22:00")},
                       {QStringLiteral("alert"), alert},
                       {QStringLiteral("a_log"), true},
                       {QStringLiteral("a_sound"), QString()}};
}

} // namespace

// Nests JSON as text at two levels: the rows become the string "limit" of a data type, and the
// array of those becomes the string "list" of a window's entry. Both names are inserted without a
// look at what is there, so call this before keepInFile(), or values read from the file are
// replaced.
void BackendChart::serveDemoLimits()
{
    const QJsonObject volList{
        {QStringLiteral("list"),
         QJsonArray{demoRow("{6d1f0c2a-1111-4c1e-9a51-000000000001}", 500, "#ffffff", "#c62828", true),
                    demoRow("{6d1f0c2a-1111-4c1e-9a51-000000000002}", 100, "#ffeb3b",
                            "transparent", false)}},
        {QStringLiteral("pocAlert"),
         QJsonObject{{QStringLiteral("pocAlert"), true}, {QStringLiteral("pocAlertPips"), 4},
                     {QStringLiteral("pocAlertRepeat"), false}, {QStringLiteral("pocAlertLog"), true},
                     {QStringLiteral("pocAlertSend"), false}, {QStringLiteral("pocAlertFocus"), false},
                     {QStringLiteral("pocAlertMsg"), true}, {QStringLiteral("pocAlertSound"), QString()}}}};
    const QJsonObject deltaList{
        {QStringLiteral("list"),
         QJsonArray{demoRow("{6d1f0c2a-2222-4c1e-9a51-000000000003}", 300, "#1565c0",
                            "transparent", false)}}};
    const QJsonArray lists{
        QJsonObject{{QStringLiteral("dataType"), QStringLiteral("vol")},
                    {QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-0000-4c1e-9a51-0000000000a1}")},
                    {QStringLiteral("limit"), compact(volList)}},
        QJsonObject{{QStringLiteral("dataType"), QStringLiteral("delta")},
                    {QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-0000-4c1e-9a51-0000000000a2}")},
                    {QStringLiteral("limit"), compact(deltaList)}}};
    QJsonArray sets{QJsonObject{
        {QStringLiteral("objType"), QStringLiteral("Chart")},
        {QStringLiteral("idSymbol"), 100},
        {QStringLiteral("tf"), 60},
        {QStringLiteral("addParam"), QStringLiteral("cluster")},
        {QStringLiteral("list"),
         QString::fromUtf8(QJsonDocument(lists).toJson(QJsonDocument::Compact))}}};
    // Time & Sales of ES (tick tape): big trades alert with "Log" on, so they reach the
    // Alert Log as the tape runs.
    QJsonObject tapeRow = demoRow("{6d1f0c2a-3333-4c1e-9a51-000000000004}", 30, "#000000",
                                  "#ff9800", true);
    // insert() replaces the value of a key already present, so this widens the hours set by
    // demoRow() and does not add a second pair.
    tapeRow.insert(QStringLiteral("tFrom"), QStringLiteral("00:00"));
    tapeRow.insert(QStringLiteral("tTo"), QStringLiteral("23:59"));
    const QJsonObject tapeList{{QStringLiteral("list"), QJsonArray{tapeRow}}};
    const QJsonArray tapeLists{
        QJsonObject{{QStringLiteral("dataType"), QStringLiteral("vol")},
                    {QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-0000-4c1e-9a51-0000000000a3}")},
                    {QStringLiteral("limit"), compact(tapeList)}}};
    // Goes into the same array as the chart's entry: the parameter is one value for all windows,
    // so both must be packed together.
    sets.append(QJsonObject{
        {QStringLiteral("objType"), QStringLiteral("TimeSales")},
        {QStringLiteral("idSymbol"), 100},
        {QStringLiteral("tf"), 0},
        {QStringLiteral("addParam"), QStringLiteral("t")},
        {QStringLiteral("list"),
         QString::fromUtf8(QJsonDocument(tapeLists).toJson(QJsonDocument::Compact))}});
    const QJsonArray templates{QJsonObject{
        {QStringLiteral("objType"), QStringLiteral("Chart")},
        {QStringLiteral("name"), QStringLiteral("Big volume")},
        {QStringLiteral("dataType"), QStringLiteral("vol")},
        {QStringLiteral("data"), compact(volList)}}};
    // The braces hold the sequence, then the content. The names are not entered in m_savedSelf, so
    // writeStore() leaves them out until the user saves them.
    selfParams.insert(QStringLiteral("globalLimit"), {1, packedJson(sets)});
    selfParams.insert(QStringLiteral("globalLimitTemplate"), {1, packedJson(templates)});
}

// The group entries are appended without a search for an equal one, so call this once. It also
// belongs before keepInFile(), which replaces the whole group list when it reads a file.
void BackendChart::serveDemoTemplates()
{
    const auto snapshot = [](int instrId, int x) {
        return QJsonObject{{QStringLiteral("objName"), QStringLiteral("Chart")},
                           {QStringLiteral("x"), x},
                           {QStringLiteral("y"), 120},
                           {QStringLiteral("width"), 900},
                           {QStringLiteral("height"), 600},
                           {QStringLiteral("snapshot_instr_id"), instrId}};
    };
    // The order of the fields is group, name, instrument, sequence, content; findGroup() matches
    // on the first three.
    groupParams.append({QStringLiteral("Chart"), QStringLiteral("Morning range"), 100, 1,
                        packedJson(snapshot(100, 80))});
    groupParams.append({QStringLiteral("Chart"), QStringLiteral("Close auction"), 101, 1,
                        packedJson(snapshot(101, 140))});
    const QJsonObject levels{{QStringLiteral("dayCount"), 3},
                             {QStringLiteral("color"), QStringLiteral("#ff9800")}};
    const QJsonArray tarnex{QJsonObject{{QStringLiteral("name"), QStringLiteral("Three days")},
                                        {QStringLiteral("val"), compact(levels)}}};
    const QJsonArray saver{QJsonObject{
            {QStringLiteral("addParam"), QString()},
            {QStringLiteral("data"),
             QString::fromUtf8(QJsonDocument(tarnex).toJson(QJsonDocument::Compact))},
            {QStringLiteral("idSymbol"), 0},
            {QStringLiteral("objType"), QString()},
            {QStringLiteral("propType"), QStringLiteral("tarnexTemplate")},
            {QStringLiteral("tf"), 0}}};
    // A "propSaver" already there is kept whole and the template is not merged into it. To have
    // both, call this before serveDemoTarnex(), which appends: the sequence then goes from 1 to 2.
    if (!selfParams.contains(QStringLiteral("propSaver")))
        selfParams.insert(QStringLiteral("propSaver"), {1, packedJson(saver)});
}

// Adds entries with an unusable value to "propSaver" and keeps what is already in it, so a client
// meets good and damaged entries in one list.
void BackendChart::serveDamagedTickSizes(int seq)
{
    QJsonArray saver;
    // A name that is not stored gives a default Param with empty content; the unpacking is then
    // skipped and the list starts empty.
    const Param old = selfParams.value(QStringLiteral("propSaver"));
    if (!old.content.isEmpty()) {
        const QByteArray zipped = QByteArray::fromBase64(old.content.toLatin1());
        saver = QJsonDocument::fromJson(qUncompress(zipped)).array();
    }
    // Three windows times two time frames give six entries, all for instrument 100 and all with a
    // text that is no number.
    for (const char *window : {"Chart", "TradingDoM", "TimeSales"}) {
        for (int tf : {0, 60}) {
            saver.append(QJsonObject{{QStringLiteral("addParam"), QString()},
                                     {QStringLiteral("data"), QStringLiteral("abc")},
                                     {QStringLiteral("idSymbol"), 100},
                                     {QStringLiteral("objType"), QString::fromLatin1(window)},
                                     {QStringLiteral("propType"), QStringLiteral("TickSize")},
                                     {QStringLiteral("tf"), tf}});
        }
    }
    // The sequence has to rise with the changed content. The given one is used just when it is
    // above the stored one: with 5 stored, 9 gives 9, but 3 gives 6.
    selfParams.insert(QStringLiteral("propSaver"),
                      {seq > old.seq ? seq : old.seq + 1, packedJson(saver)});
}

// Replaces "propSaver" with a very long list, without keeping earlier entries. The loop includes
// its upper bound, so there are 200001 entries, each with an instrument id of its own.
void BackendChart::serveOversizedPropSaver()
{
    QJsonArray saver;
    for (int i = 0; i <= 200000; ++i)
        saver.append(QJsonObject{{QStringLiteral("data"), QStringLiteral("1")},
                                 {QStringLiteral("propType"), QStringLiteral("orderSize")},
                                 {QStringLiteral("idSymbol"), i}});
    const Param old = selfParams.value(QStringLiteral("propSaver"));
    selfParams.insert(QStringLiteral("propSaver"), {old.seq + 1, packedJson(saver)});
}

// Gives a line store with one instrument and one line, as plain JSON text; refreshDemoAlertLine()
// parses it again to add further lines before packing it. The price is written as text with eight
// decimals, so 5000.25 becomes "5000.25000000".
QByteArray BackendChart::demoAlertLines(int symbolId, double linePrice, const QDate &day)
{
    const QJsonObject line{
            {QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-3333-4c1e-9a51-000000000041}")},
            {QStringLiteral("cdate"), day.toString(kDateFormat)},
            {QStringLiteral("lineType"), 1},
            {QStringLiteral("linePos"), 0},
            {QStringLiteral("textPos"), 1},
            {QStringLiteral("penType"), 1},
            {QStringLiteral("visType"), 0},
            {QStringLiteral("price"), QString::number(linePrice, 'f', 8)},
            {QStringLiteral("labelColor"), QStringLiteral("#2e7d32")},
            {QStringLiteral("textColor"), QStringLiteral("#ffffff")},
            {QStringLiteral("areaSide"), 0},
            {QStringLiteral("areaSize"), 1},
            {QStringLiteral("areaTransp"), 60},
            {QStringLiteral("hide"), false},
            {QStringLiteral("lock"), false},
            {QStringLiteral("alertSide"), 1},
            {QStringLiteral("alertMsg"), true},
            {QStringLiteral("alertSend"), true},
            {QStringLiteral("alertRepeat"), false},
            {QStringLiteral("alertFocus"), false},
            {QStringLiteral("tf"), 0},
            {QStringLiteral("chartTypeStr"), QStringLiteral("market_watch")}};
    const QJsonObject list{{QStringLiteral("idSymbol"), symbolId},
                           {QStringLiteral("list"), QJsonArray{line}}};
    // The instrument id stands both in the outer object and in the nested text; withExtraLines()
    // writes the same two places.
    const QJsonArray store{QJsonObject{{QStringLiteral("idSymbol"), symbolId},
                                       {QStringLiteral("list"), compact(list)}}};
    return QJsonDocument(store).toJson(QJsonDocument::Compact);
}

namespace {

// The line store with more lines: appended to an instrument's list, or a new list.
QJsonArray withExtraLines(const QJsonArray &store, const QHash<int, QJsonArray> &extra)
{
    // A QHash has no dependable order, so the ids are also kept in a list. Instruments of the
    // store keep their places and new ones follow: a store with 100 and extra lines for 100 and
    // 101 gives 100, with the lines added, then 101.
    QHash<int, QJsonArray> lists;
    QList<int> order;
    for (const QJsonValue &v : store) {
        const int id = v.toObject().value(QLatin1String("idSymbol")).toInt();
        const QJsonObject list = QJsonDocument::fromJson(
                v.toObject().value(QLatin1String("list")).toString().toUtf8()).object();
        lists.insert(id, list.value(QLatin1String("list")).toArray());
        order.append(id);
    }
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        // This test has to come before lists[...] below, which creates an empty list for an
        // unknown id; after that the id would look known and never reach the output.
        if (!lists.contains(it.key()))
            order.append(it.key());
        QJsonArray &lines = lists[it.key()];
        for (const QJsonValue &line : it.value())
            lines.append(line);
    }
    QJsonArray out;
    for (int id : std::as_const(order)) {
        const QJsonObject list{{QStringLiteral("idSymbol"), id},
                               {QStringLiteral("list"), lists.value(id)}};
        out.append(QJsonObject{{QStringLiteral("idSymbol"), id},
                               {QStringLiteral("list"), compact(list)}});
    }
    return out;
}

} // namespace

// Keeps the price function and calls it again at each refresh, so whatever it captures has to
// outlive that use. It is also called before this returns, unless the user has saved lines. The
// line lies at the price plus the offset.
void BackendChart::serveDemoAlertLine(int symbolId, std::function<double()> price, double offset)
{
    demoAlertSymbol = symbolId;
    demoAlertPrice = std::move(price);
    demoAlertOffset = offset;
    refreshDemoAlertLine();
}

// The chart line is served just together with the line of serveDemoAlertLine(), because the
// refresh stops while that one has no price function. The order of the two calls is free: each one
// refreshes, and the later refresh sees both.
void BackendChart::serveDemoChartAlertLine(int symbolId, std::function<double()> price,
                                           double offset)
{
    demoChartSymbol = symbolId;
    demoChartPrice = std::move(price);
    demoChartOffset = offset;
    refreshDemoAlertLine();
}

// Has an id of its own, so that it stays distinct from the line of demoAlertLines() when both are
// on one instrument. It also differs in its time frame of 60 and its "tf" chart type.
QJsonObject BackendChart::demoChartAlertLine(double linePrice, const QDate &day)
{
    return QJsonObject{{QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-3333-4c1e-9a51-000000000060}")},
                       {QStringLiteral("cdate"), day.toString(kDateFormat)},
                       {QStringLiteral("lineType"), 1},
                       {QStringLiteral("linePos"), 0},
                       {QStringLiteral("textPos"), 1},
                       {QStringLiteral("penType"), 1},
                       {QStringLiteral("visType"), 0},
                       {QStringLiteral("price"), QString::number(linePrice, 'f', 8)},
                       {QStringLiteral("labelColor"), QStringLiteral("#1565c0")},
                       {QStringLiteral("textColor"), QStringLiteral("#ffffff")},
                       {QStringLiteral("areaSide"), 0},
                       {QStringLiteral("areaSize"), 1},
                       {QStringLiteral("areaTransp"), 60},
                       {QStringLiteral("hide"), false},
                       {QStringLiteral("lock"), false},
                       {QStringLiteral("alertSide"), 1},
                       {QStringLiteral("alertMsg"), true},
                       {QStringLiteral("alertSend"), true},
                       {QStringLiteral("alertRepeat"), false},
                       {QStringLiteral("alertFocus"), false},
                       {QStringLiteral("tf"), 60},
                       {QStringLiteral("chartTypeStr"), QStringLiteral("tf")}};
}

// Adds one entry to "propSaver" and raises its sequence by one. Entries already there are kept,
// and a second call adds a second entry.
void BackendChart::serveDemoTarnex(int symbolId)
{
    const QJsonObject row{{QStringLiteral("uuid"), QStringLiteral("{6d1f0c2a-4444-4c1e-9a51-000000000070}")},
                          {QStringLiteral("state"), true},
                          {QStringLiteral("val"), 500},
                          {QStringLiteral("maxVal"), false},
                          {QStringLiteral("type"), 0},
                          {QStringLiteral("tf"), 300},
                          {QStringLiteral("tickSize"), 1},
                          {QStringLiteral("side"), 0},
                          {QStringLiteral("back"), QStringLiteral("#80ff9800")},
                          {QStringLiteral("border"), QStringLiteral("#ff9800")},
                          {QStringLiteral("pen"), 1},
                          {QStringLiteral("tFrom"), QStringLiteral("00:00")},
                          {QStringLiteral("tTo"), QStringLiteral("23:59")},
                          {QStringLiteral("alert"), true},
                          {QStringLiteral("a_repeat"), false},
                          {QStringLiteral("a_log"), true},
                          {QStringLiteral("a_send"), false},
                          {QStringLiteral("a_focus"), false},
                          {QStringLiteral("a_msg"), true},
                          {QStringLiteral("a_sound"), QString()}};
    const QJsonObject rows{{QStringLiteral("list"), QJsonArray{row}}};
    QJsonArray saver;
    const Param old = selfParams.value(QStringLiteral("propSaver"));
    // The reverse of packedJson(): base64, then qUncompress, then the array. The parameter is one
    // packed value, so adding an entry means unpacking and packing the whole list.
    if (!old.content.isEmpty()) {
        const QByteArray zipped = QByteArray::fromBase64(old.content.toLatin1());
        saver = QJsonDocument::fromJson(qUncompress(zipped)).array();
    }
    saver.append(QJsonObject{{QStringLiteral("addParam"), QString()},
                             {QStringLiteral("data"),
                              QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact))},
                             {QStringLiteral("idSymbol"), symbolId},
                             {QStringLiteral("objType"), QString()},
                             {QStringLiteral("propType"), QStringLiteral("tarnex")},
                             {QStringLiteral("tf"), 0}});
    selfParams.insert(QStringLiteral("propSaver"), {old.seq + 1, packedJson(saver)});
}

// Builds "userLines" anew from the current prices. It runs when a demo line is set up and again at
// each logon, so a peer that has run for hours still offers a line near the market.
void BackendChart::refreshDemoAlertLine()
{
    // The second condition covers a demo line set up after the user's lines were saved or read
    // from the file; without it the demo would overwrite them.
    if (!demoAlertPrice || m_savedSelf.contains(QStringLiteral("userLines")))
        return;
    // A sequence of the logon second: a line cached by an earlier run is not taken.
    const double linePrice = demoAlertPrice() + demoAlertOffset;
    QJsonArray store = QJsonDocument::fromJson(demoAlertLines(
            demoAlertSymbol, linePrice, QDateTime::currentDateTimeUtc().date())).array();
    // The chart line is merged in, not stored under a name of its own, since "userLines" holds the
    // lines of all instruments in one value.
    if (demoChartPrice)
        store = withExtraLines(
                store, {{demoChartSymbol,
                         QJsonArray{demoChartAlertLine(demoChartPrice() + demoChartOffset,
                                                       QDateTime::currentDateTimeUtc().date())}}});
    if (demoExtraLines)
        store = withExtraLines(store, demoExtraLines());
    selfParams.insert(QStringLiteral("userLines"),
                      {int(QDateTime::currentSecsSinceEpoch()), packedJson(store)});
    // Called after the insert, so the receiver finds the new store in place. It is told the first
    // line's price, not that of the chart line or the extra lines.
    if (demoAlertServed)
        demoAlertServed(demoAlertSymbol, linePrice);
}

// The key under which chartDays and dayResults are scripted: instrument 100, 5 March 2024 and kind
// 4 give "100|05/03/2024|4". Whoever scripts a day has to use this same form.
QString BackendChart::dayKey(int sid, const QDate &day, int kind)
{
    return QStringLiteral("%1|%2|%3").arg(sid).arg(day.toString(kDateFormat)).arg(kind);
}

// The key of a scripted range, such as "100|04/03/2024|08/03/2024". The match is on the exact
// range: a request for part of it does not find the text.
QString BackendChart::profileKey(int sid, const QDate &from, const QDate &to)
{
    return QStringLiteral("%1|%2|%3").arg(sid).arg(from.toString(kDateFormat),
                                                    to.toString(kDateFormat));
}

QString BackendChart::generateTickDay(int sid, const QDate &day, int records)
{
    return QString::fromLatin1(peermarket::recordedTradesJson(sid, day, records));
}

// Makes up four trades of an account from the same model day as the tick data, so their times and
// prices agree with the tape of that day when the record count is the same.
QString BackendChart::generateAccountTrades(int account, int sid, const QDate &day, int records)
{
    const QList<peermarket::Record> list = peermarket::recordedDay(sid, day, records);
    // Account numbers up to 1 have no trades. The size check keeps the picks below inside the
    // list: five records give the positions 1, 2, 3 and 4, while an empty list has nothing to
    // pick.
    if (account <= 1 || list.size() < 5)
        return QStringLiteral("[]");
    const double tick = peercatalog::instrumentInfo(sid).tick;
    // A round trip in the morning and one in the afternoon, two lots each.
    const int sides[] = {1, -1, -1, 1};
    QJsonArray out;
    // The signs cancel within each pair, so the position is flat after the second and the fourth
    // trade.
    for (int k = 0; k < 4; ++k) {
        // The picks lie at one to four fifths of the day: with 1000 records at 200, 400, 600 and
        // 800. Multiplying before the integer division matters, since (k + 1) / 5 alone would be 0
        // each time.
        const peermarket::Record &r = list.at(list.size() * (k + 1) / 5);
        // Built from the day and not from a counter, so the ids are the same on each run: Julian
        // day 2460000 gives 246000001 to 246000004.
        const qint64 id = day.toJulianDay() * 100 + k + 1;
        out.append(QJsonObject{{QStringLiteral("id"), QString::number(id)},
                               {QStringLiteral("oid"), QString::number(id + 50000)},
                               {QStringLiteral("s"), sides[k]},
                               {QStringLiteral("t"), k % 2 == 0 ? 1 : 3},
                               {QStringLiteral("dd"), QString::number(r.second)},
                               {QStringLiteral("l"), QStringLiteral("2")},
                               {QStringLiteral("p"), QString::number(r.priceTicks * tick, 'f', 8)},
                               {QStringLiteral("cnt"), 1}});
    }
    return QString::fromUtf8(QJsonDocument(out).toJson(QJsonDocument::Compact));
}

// Lets a caller answer by hand a request that onChartRequest() just recorded. The answer goes to
// the peer's last link; false means that there was no connected link or that the send failed.
bool BackendChart::answerChart(int reqId, int result, const QString &text)
{
    PeerLink *link = m_peer.lastLink();
    if (!link || !link->isConnected())
        return false;
    TnMessage answer;
    answer.setType(TnMessage::ocaChartDataRep);
    answer.addInt(TnMessage::ocfReqId, reqId);
    answer.addInt(TnMessage::ocfResultCode, result);
    if (result == 1)
        answer.addString(TnMessage::ocfText, text);
    return link->send(answer);
}

// Records the request, then answers with the scripted text of the day, else with a generated one,
// else with an empty list.
bool BackendChart::onChartRequest(PeerLink *link, const TnMessage &message)
{
    const QJsonObject json = jsonField(message);
    int kind = 0;
    message.getInt(TnMessage::ocfChartDataType, kind);
    // Recorded before the check of answerCharts, so a held-back request can still be inspected and
    // answered later. The two lists grow together: the same index gives a request and its kind.
    chartRequests.append(json);
    chartRequestKinds.append(kind);
    if (!answerCharts)
        return true;
    const int sid = json.value(QLatin1String("sid")).toInt();
    const QDate day = QDate::fromString(json.value(QLatin1String("date")).toString(), kDateFormat);
    // A missing key gives a null string, whereas a scripted empty text is empty but not null and
    // goes out as it stands. A test with isEmpty() would generate data over it.
    QString text = chartDays.value(dayKey(sid, day, kind));
    // The kind picks the generator: 4 the trades, 5 the DoM, 1 to 3 the chart with its "tf" and
    // "ts", 6 the account's trades. For kind 6 the "tf" field carries the account number. Other
    // kinds, and all kinds while generateDays is off, give an empty list.
    if (text.isNull())
        text = kind == 4 && generateDays ? generateTickDay(sid, day, generatedRecords)
               : kind == 5 && generateDays
                       ? QString::fromLatin1(peermarket::recordedDoMJson(sid, day, generatedRecords))
               : kind >= 1 && kind <= 3 && generateDays
                       ? QString::fromLatin1(peermarket::recordedChartJson(
                               sid, day, kind, json.value(QLatin1String("tf")).toInt(),
                               json.value(QLatin1String("ts")).toString().toDouble(),
                               generatedRecords))
               : kind == 6 && generateDays
                       ? generateAccountTrades(json.value(QLatin1String("tf")).toInt(), sid, day,
                                               generatedRecords)
                       : QStringLiteral("[]");
    TnMessage answer;
    answer.setType(TnMessage::ocaChartDataRep);
    answer.addInt(TnMessage::ocfReqId, reqIdOf(message));
    // A result scripted for this day and kind goes before the general one, so one day can fail
    // while the others succeed. The text is sent with result 1 alone.
    const int result = dayResults.value(dayKey(sid, day, kind), chartResult);
    answer.addInt(TnMessage::ocfResultCode, result);
    if (result == 1)
        answer.addString(TnMessage::ocfText, text);
    link->send(answer);
    return true;
}

// Works like onChartRequest(), but is keyed by a range of days and has no result per range:
// chartResult holds for each answer.
bool BackendChart::onProfileRequest(PeerLink *link, const TnMessage &message)
{
    const QJsonObject json = jsonField(message);
    profileRequests.append(json);
    if (!answerCharts)
        return true;
    const int sid = json.value(QLatin1String("sid")).toInt();
    const QDate from = QDate::fromString(json.value(QLatin1String("from")).toString(), kDateFormat);
    const QDate to = QDate::fromString(json.value(QLatin1String("to")).toString(), kDateFormat);
    QString text = profiles.value(profileKey(sid, from, to));
    if (text.isNull() && generateDays) {
        // The model's days of the range before today; today's part only when scripted.
        const BackendChartData *data = backendChartData(m_peer);
        // Without the chart data object the session day comes from the clock in the exchange's
        // wall time. The UTC date would not do, as a session may belong to another day.
        const QDate today = data ? data->currentDay(sid)
                                 : peermarket::sessionDayOf(
                                           sid, peermarket::wallTime(
                                                        sid, QDateTime::currentDateTimeUtc()));
        // The end is cut to yesterday: with 8 March as today, a request for 4 to 8 March is
        // generated for 4 to 7 March. A range that ended earlier keeps its end.
        text = QString::fromLatin1(peermarket::recordedProfileJson(
                sid, from, qMin(to, today.addDays(-1)),
                json.value(QLatin1String("ts")).toString().toDouble(), generatedRecords));
    }
    if (text.isNull())
        text = QStringLiteral("[]");
    TnMessage answer;
    answer.setType(TnMessage::ocaCustomProfileRep);
    answer.addInt(TnMessage::ocfReqId, reqIdOf(message));
    answer.addInt(TnMessage::ocfResultCode, chartResult);
    if (chartResult == 1)
        answer.addString(TnMessage::ocfText, text);
    link->send(answer);
    return true;
}

// A name that is not stored is answered too, with empty text and a default Param's sequence, so
// the request does not stay without a reply.
bool BackendChart::onSelfParamLoad(PeerLink *link, const TnMessage &message)
{
    QString name;
    message.getString(TnMessage::ocfName, name);
    const Param param = selfParams.value(name);
    TnMessage answer;
    answer.setType(TnMessage::ocaGetUserSelfParamRep);
    answer.addInt(TnMessage::ocfReqId, reqIdOf(message));
    answer.addInt(TnMessage::ocfSeq, param.seq);
    answer.addString(TnMessage::ocfName, name);
    answer.addString(TnMessage::ocfText, param.content);
    link->send(answer);
    return true;
}

// Takes the user's value as sent: the sequence is stored without comparing it with the old one, so
// the last save wins.
bool BackendChart::onSelfParamSave(const TnMessage &message)
{
    QString name;
    Param param;
    message.getString(TnMessage::ocfName, name);
    message.getInt(TnMessage::ocfSeq, param.seq);
    message.getString(TnMessage::ocfText, param.content);
    selfParams.insert(name, param);
    // Lines the user saved replace the demo line for good.
    if (name == QLatin1String("userLines"))
        demoAlertPrice = nullptr;
    // Has to come before writeStore(), which writes just the names in this set. It also keeps
    // refreshDemoAlertLine() from replacing saved lines.
    m_savedSelf.insert(name);
    writeStore();
    return true;
}

// Group, name and instrument must all match exactly. The first match counts, -1 means none, and an
// index holds just until the list changes.
int BackendChart::findGroup(const QString &group, const QString &name, int instrId) const
{
    for (int i = 0; i < groupParams.size(); ++i) {
        const GroupParam &p = groupParams.at(i);
        if (p.group == group && p.name == name && p.instrId == instrId)
            return i;
    }
    return -1;
}

// One message serves to add, change and delete an entry; which of them it is depends on the
// presence of the text field and on whether the entry exists.
bool BackendChart::onGroupParamSave(const TnMessage &message)
{
    GroupParam param;
    message.getString(TnMessage::ocfGroupName, param.group);
    message.getString(TnMessage::ocfName, param.name);
    message.getInt(TnMessage::ocfId, param.instrId);
    message.getInt(TnMessage::ocfSeq, param.seq);
    // A message without the field deletes the entry, while an empty text that is present is stored
    // as an empty value. Hence the return value is tested and not the content.
    const bool hasValue = message.getString(TnMessage::ocfText, param.content);
    const int index = findGroup(param.group, param.name, param.instrId);
    if (!hasValue) {
        if (index >= 0)
            groupParams.removeAt(index);
    } else if (index >= 0) {
        groupParams[index] = param;
    } else {
        groupParams.append(param);
    }
    writeStore();
    return true;
}

// ---- The file of what users save ----

namespace {

// The file's two reserved keys, shared by readStore(), writeStore() and keepSection().
const QLatin1String kSelfKey("self");
const QLatin1String kGroupKey("group");

bool isText(const QJsonObject &o, QLatin1String key)
{
    return o.value(key).isString();
}

// toInt() gives 0 for a number with a fraction or outside the range of int, so 2.5 is compared
// with 0 and refused, while 7 passes. This keeps a damaged sequence from turning silently into 0.
bool isWhole(const QJsonObject &o, QLatin1String key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() && v.toDouble() == double(v.toInt());
}

} // namespace

// Claims the file and reads it over what the stores hold, so set up demo values first. False comes
// back just when the lock is not obtained. A missing or unreadable file still gives true: the
// values in memory stay and later saves go to this path.
bool BackendChart::keepInFile(const QString &path)
{
    // Each peer rewrites the whole file from what it holds, so two on one file would undo
    // each other's changes.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Only a lock whose peer is gone is stale, however old.
    lock->setStaleLockTime(0);
    // Tries once without waiting, so a second peer on the same file learns at once that it is
    // taken.
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host, app;
        // The holder's process is asked for just when another one holds the lock. Other errors,
        // such as a directory that cannot be written, get the message without a process number.
        const bool held = lock->error() == QLockFile::LockFailedError
                          && lock->getLockInfo(&pid, &host, &app);
        qCCritical(lcPeerStore).noquote()
                << QStringLiteral("The store %1 is in use by another peer%2: not taken")
                           .arg(path, held ? QStringLiteral(" (process %1)").arg(pid)
                                           : QString());
        return false;
    }
    // The lock has to outlive this call: as a local it would be released on return. The path is
    // set after the lock is won, and until then writeStore() does nothing.
    m_storeLock = std::move(lock);
    m_storeFile = path;
    QFile file(path);
    if (!file.exists()) {
        qCInfo(lcPeerStore).noquote()
                << QStringLiteral("No saved user parameters in %1 yet: the store starts empty")
                           .arg(path);
        return true;
    }
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const QByteArray text = file.readAll();
        // Closed before the file may be renamed below, as Windows does not rename a file that is
        // open.
        file.close();
        if (readStore(text, &error)) {
            qCInfo(lcPeerStore).noquote()
                    << QStringLiteral("User parameters read from %1: %2 named, %3 in groups")
                               .arg(path).arg(m_savedSelf.size()).arg(groupParams.size());
            return true;
        }
    }
    // Nothing of the file is taken; it stays beside for a look, the next save starts anew.
    QString bad = path + QStringLiteral(".bad");
    // Looks for a free name, .bad, then .bad2, .bad3 and so on, since QFile::rename() refuses to
    // overwrite and earlier bad files are to be kept.
    for (int n = 2; QFileInfo::exists(bad); ++n)
        bad = path + QStringLiteral(".bad%1").arg(n);
    const bool kept = QFile::rename(path, bad);
    qCWarning(lcPeerStore).noquote()
            << QStringLiteral("User parameter store %1 unreadable (%2): the store starts empty, %3")
                       .arg(path, error,
                            kept ? QStringLiteral("the file kept as ") + bad
                                 : QStringLiteral("the file could not be moved aside"));
    return true;
}

// Takes all of the file or nothing: entries are collected in local lists, and the members change
// after the last check has passed. On false the stores are as before and *error holds the reason.
bool BackendChart::readStore(const QByteArray &text, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString() + QStringLiteral(" at offset %1").arg(parse.offset);
        return false;
    }
    const QJsonObject root = doc.object();
    // Both lists have to be present, though either may be empty. A key that is missing is treated
    // as damage, not as an empty list.
    if (!doc.isObject() || !root.value(kSelfKey).isArray() || !root.value(kGroupKey).isArray()) {
        *error = QStringLiteral("no \"self\" and \"group\" lists");
        return false;
    }
    QHash<QString, Param> self;
    const QJsonArray selfList = root.value(kSelfKey).toArray();
    for (const QJsonValue &v : selfList) {
        const QJsonObject o = v.toObject();
        if (!isText(o, QLatin1String("name")) || o.value(QLatin1String("name")).toString().isEmpty()
            || !isWhole(o, QLatin1String("seq")) || !isText(o, QLatin1String("value"))) {
            *error = QStringLiteral("a named entry without name, sequence or value");
            return false;
        }
        // Should a name occur twice, the later entry replaces the earlier one.
        self.insert(o.value(QLatin1String("name")).toString(),
                    {o.value(QLatin1String("seq")).toInt(),
                     o.value(QLatin1String("value")).toString()});
    }
    // Unlike the named entries, a group entry may have an empty group or name; they just have to
    // be texts.
    QList<GroupParam> groups;
    const QJsonArray groupList = root.value(kGroupKey).toArray();
    for (const QJsonValue &v : groupList) {
        const QJsonObject o = v.toObject();
        if (!isText(o, QLatin1String("group")) || !isText(o, QLatin1String("name"))
            || !isWhole(o, QLatin1String("instr")) || !isWhole(o, QLatin1String("seq"))
            || !isText(o, QLatin1String("value"))) {
            *error = QStringLiteral(
                    "a group entry without group, name, instrument, sequence or value");
            return false;
        }
        groups.append({o.value(QLatin1String("group")).toString(),
                       o.value(QLatin1String("name")).toString(),
                       o.value(QLatin1String("instr")).toInt(),
                       o.value(QLatin1String("seq")).toInt(),
                       o.value(QLatin1String("value")).toString()});
    }
    // Merged over the values in memory: a demo value whose name is not in the file stays. The
    // names are marked as saved, or the next write would drop them from the file.
    for (auto it = self.cbegin(); it != self.cend(); ++it) {
        selfParams.insert(it.key(), it.value());
        m_savedSelf.insert(it.key());
    }
    // Every write holds all group entries, the demo's among them: the file's list is the
    // whole list, so an entry the user deleted stays deleted.
    groupParams = groups;
    // Keys that this class does not read are held and written back by writeStore(), so a rewrite
    // of the file does not lose them.
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (it.key() != kSelfKey && it.key() != kGroupKey)
            m_sections.insert(it.key(), it.value());
    }
    // Saved lines from the file win over a demo line that was set up before the file was read.
    if (m_savedSelf.contains(QStringLiteral("userLines")))
        demoAlertPrice = nullptr;
    return true;
}

// Rewrites the whole file from memory: the names the user saved, all group entries and the other
// sections. Without a claimed file it does nothing, so handlers may call it after any change.
void BackendChart::writeStore() const
{
    if (m_storeFile.isEmpty())
        return;
    QJsonArray self;
    // The order of a QSet can differ between runs; sorting makes equal content give equal text.
    QStringList names(m_savedSelf.cbegin(), m_savedSelf.cend());
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const Param p = selfParams.value(name);
        self.append(QJsonObject{{QStringLiteral("name"), name},
                                {QStringLiteral("seq"), p.seq},
                                {QStringLiteral("value"), p.content}});
    }
    QJsonArray groups;
    for (const GroupParam &p : groupParams)
        groups.append(QJsonObject{{QStringLiteral("group"), p.group},
                                  {QStringLiteral("name"), p.name},
                                  {QStringLiteral("instr"), p.instrId},
                                  {QStringLiteral("seq"), p.seq},
                                  {QStringLiteral("value"), p.content}});
    // Starts from the other sections and puts the two lists on top, so the lists in memory always
    // decide what stands under the reserved keys.
    QJsonObject root = m_sections;
    root.insert(kSelfKey, self);
    root.insert(kGroupKey, groups);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QDir().mkpath(QFileInfo(m_storeFile).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
    // leaves the old file as it was. The failure is logged and the values stay in memory for the
    // next save to write.
    QSaveFile file(m_storeFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qCWarning(lcPeerStore).noquote()
                << QStringLiteral("Could not write the user parameter store %1: %2")
                           .arg(m_storeFile, file.errorString());
}

// Stores a value under a top-level key of the file, for use beside the parameters. The two
// reserved keys are ignored. Before keepInFile() the value is just held in memory, and a section
// of the same key read from the file then replaces it.
void BackendChart::keepSection(const QString &key, const QJsonValue &value)
{
    if (key == kSelfKey || key == kGroupKey)
        return;
    m_sections.insert(key, value);
    writeStore();
}

// An entry that is not found is answered with sequence 0 and empty text. Group, name and
// instrument are sent back in either case, so the reply says which entry it is about.
bool BackendChart::onGroupParamLoad(PeerLink *link, const TnMessage &message)
{
    QString group;
    QString name;
    int instrId = 0;
    message.getString(TnMessage::ocfGroupName, group);
    message.getString(TnMessage::ocfName, name);
    message.getInt(TnMessage::ocfId, instrId);
    const int index = findGroup(group, name, instrId);
    TnMessage answer;
    answer.setType(TnMessage::ocaGetUserGroupParamRep);
    answer.addInt(TnMessage::ocfReqId, reqIdOf(message));
    answer.addInt(TnMessage::ocfSeq, index >= 0 ? groupParams.at(index).seq : 0);
    answer.addString(TnMessage::ocfGroupName, group);
    answer.addString(TnMessage::ocfName, name);
    answer.addInt(TnMessage::ocfId, instrId);
    answer.addString(TnMessage::ocfText, index >= 0 ? groupParams.at(index).content : QString());
    link->send(answer);
    return true;
}

// Sends names and sequences without contents; a client asks for a content with the load requests,
// whose handlers read the same stores.
void BackendChart::pushLists(PeerLink *link)
{
    if (!sendLists)
        return;
    // The refreshes have to come before the list is built: they may raise sequences, and a list
    // built earlier would announce older ones than the load handler then returns.
    refreshDemoAlertLine();
    refreshDemoDraws();
    QJsonArray seqs;
    for (auto it = selfParams.cbegin(); it != selfParams.cend(); ++it)
        seqs.append(QJsonObject{{QStringLiteral("n"), it.key()}, {QStringLiteral("s"), it->seq}});
    TnMessage seqList;
    seqList.setType(TnMessage::ocaSelfParamSeqList);
    seqList.addString(TnMessage::ocfText,
                      QString::fromUtf8(QJsonDocument(seqs).toJson(QJsonDocument::Compact)));
    link->send(seqList);

    // Goes out even when there are no entries, so the client receives an explicit empty list.
    QJsonArray groups;
    for (const GroupParam &p : std::as_const(groupParams))
        groups.append(QJsonObject{{QStringLiteral("g"), p.group},
                                  {QStringLiteral("n"), p.name},
                                  {QStringLiteral("s"), p.seq},
                                  {QStringLiteral("i"), p.instrId}});
    TnMessage groupList;
    groupList.setType(TnMessage::ocaGroupParamList);
    groupList.addString(TnMessage::ocfText,
                        QString::fromUtf8(QJsonDocument(groups).toJson(QJsonDocument::Compact)));
    link->send(groupList);
}

// Defined here, where QLockFile is a complete type, as the deletion of the lock in m_storeLock
// needs it. That deletion releases the file for another peer.
BackendChart::~BackendChart() = default;

// A second call does not make a second object, which would register its own handlers. The pointer
// from new is not kept, because the constructor hands the object to the peer as its child.
void installChart(BackendPeer &peer)
{
    if (!backendChart(peer))
        new BackendChart(peer);
    installChartData(peer);
}

// Gives null until installChart() has run for this peer. The search covers direct children alone,
// so an object of that name deeper in the tree is not found.
BackendChart *backendChart(BackendPeer &peer)
{
    return peer.findChild<BackendChart *>(QStringLiteral("BackendChart"), Qt::FindDirectChildrenOnly);
}

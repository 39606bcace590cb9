/*
 * Holds one drawing list per instrument together with the default styles for new Fibonacci and
 * profile drawings, and saves them all as one JSON text. getDrawList finds or creates a list, and
 * a change signal from a list marks the store as changed. fromJson merges the styles, refills the
 * lists in place and clears that mark only when each list was read.
 */
#include "records/tnuserdraws.h"

#include "app/tnutils.h"
#include "chart/draw/drawlist.h"
#include "tnbaseutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcUserDraws, "tarnex.userdraws")

TnUserDraws::TnUserDraws(QObject *parent)
    : QObject(parent)
    , fiboListDef{23.6, 38.2, 50.0, 61.8, 76.4, -100.0}
    , fiboColorDef(QStringLiteral("#C0C0C0"))
{
    profileDef.createUserProfileProp();
}

TnUserDraws::~TnUserDraws()
{
    // The lists are created without a parent and held as raw pointers, so the store has to delete
    // them itself. Pointers handed out by getDrawList end here.
    qDeleteAll(lists);
}

DrawList *TnUserDraws::createList(int idSymbol)
{
    auto *list = new DrawList(idSymbol);
    // The list gets the clock held at this moment; setting another one on the store later does not
    // reach it through this code.
    list->clock = clock;
    connect(list, &DrawList::onChanged, this, &TnUserDraws::slot_Changed);
    lists.append(list);
    return list;
}

DrawList *TnUserDraws::getDrawList(int idSymbol, bool create)
{
    for (DrawList *list : std::as_const(lists)) {
        if (list->idSymbol == idSymbol)
            return list;
    }
    // With create off, an instrument without a list gives null, which callers must check.
    return create ? createList(idSymbol) : nullptr;
}

QByteArray TnUserDraws::toJson() const
{
    QJsonArray stored;
    for (const DrawList *list : lists) {
        // Leaving out an empty list loses nothing, as fromJson clears each list that the text does
        // not name.
        if (list->list.isEmpty())
            continue;
        // The list's JSON is nested as a string, so DrawList parses its own format and quotes
        // inside it are escaped.
        stored.append(QJsonObject{{QStringLiteral("idSymbol"), list->idSymbol},
                                  {QStringLiteral("list"), QString::fromUtf8(list->toJson())}});
    }
    QJsonArray levels;
    for (double level : fiboListDef)
        levels.append(TnBaseUtils::doubleToString(12, level));
    QJsonObject o;
    o.insert(QStringLiteral("list"), stored);
    o.insert(QStringLiteral("fiboListDef"), levels);
    o.insert(QStringLiteral("fiboColorDef"), TnUtils::ColorToStr(fiboColorDef));
    o.insert(QStringLiteral("fiboFontSizeDef"), fiboFontSizeDef);
    o.insert(QStringLiteral("fiboPenWidthDef"), fiboPenWidthDef);
    o.insert(QStringLiteral("fiboMidLine"), fiboMidLine);
    o.insert(QStringLiteral("fiboRay"), fiboRay);
    o.insert(QStringLiteral("profileDef"), QString::fromUtf8(profileDef.toJson()));
    return TnUtils::ObjectToJson(o);
}

bool TnUserDraws::fromJson(const QByteArray &json)
{
    QJsonObject o;
    if (!TnUtils::JsonToObject(json, &o)) {
        qCWarning(lcUserDraws) << "Drawings do not parse; the drawings held are kept";
        return false;
    }
    // Each style is replaced only when its key is present, so a partial text keeps the styles held
    // now.
    if (o.contains(QStringLiteral("fiboColorDef")))
        fiboColorDef = TnUtils::StrToColor(o.value(QStringLiteral("fiboColorDef")).toString());
    if (o.contains(QStringLiteral("fiboFontSizeDef")))
        fiboFontSizeDef = o.value(QStringLiteral("fiboFontSizeDef")).toInt();
    if (o.contains(QStringLiteral("fiboPenWidthDef")))
        fiboPenWidthDef = o.value(QStringLiteral("fiboPenWidthDef")).toInt();
    if (o.contains(QStringLiteral("fiboMidLine")))
        fiboMidLine = o.value(QStringLiteral("fiboMidLine")).toBool();
    if (o.contains(QStringLiteral("fiboRay")))
        fiboRay = o.value(QStringLiteral("fiboRay")).toInt();
    if (o.contains(QStringLiteral("fiboListDef"))) {
        // Cleared first so that stored levels replace the current ones; a stored empty array
        // leaves no levels.
        fiboListDef.clear();
        const QJsonArray levels = o.value(QStringLiteral("fiboListDef")).toArray();
        for (const QJsonValue &v : levels)
            fiboListDef.append(v.toString().toDouble());
    }
    if (o.contains(QStringLiteral("profileDef"))) {
        profileDef.fromJson(o.value(QStringLiteral("profileDef")).toString().toUtf8());
        // A new profile never starts extended to the right.
        profileDef.setBool(QStringLiteral("ExtendRight"), false);
    }

    // Instruments already met in this text. The set decides whether an entry replaces or adds, and
    // which lists are emptied at the end.
    QSet<int> filled;
    bool allRead = true;
    const QJsonArray stored = o.value(QStringLiteral("list")).toArray();
    for (const QJsonValue &v : stored) {
        const QJsonObject entry = v.toObject();
        const int id = entry.value(QStringLiteral("idSymbol")).toInt();
        const QByteArray text = entry.value(QStringLiteral("list")).toString().toUtf8();
        // An existing list is refilled, not replaced by a new object, so pointers to it stay
        // valid.
        DrawList *list = getDrawList(id, true);
        // With two entries for instrument 7, the first refills the list and the second lands here
        // and is appended.
        if (filled.contains(id)) {
            // A second entry for the same instrument adds its drawings.
            DrawList extra(id);
            extra.clock = clock;
            if (extra.fromJson(text))
                list->list.append(extra.list);
            else
                allRead = false;
            continue;
        }
        // Marked before reading, so a list whose text fails is not emptied by the last loop.
        filled.insert(id);
        // The call stands left of && so that it runs even after an earlier failure; the other way
        // round, one bad entry would stop all later lists from loading.
        allRead = list->fromJson(text) && allRead;
        // The list's own "idSymbol" must not move it to another instrument.
        list->idSymbol = id;
    }
    // Lists missing from the text are emptied but not deleted, since others may hold pointers to
    // them.
    for (DrawList *list : std::as_const(lists)) {
        if (!filled.contains(list->idSymbol))
            list->list.clear();
    }
    // A list that did not read keeps what it held, and the store stays as changed as it was.
    if (allRead)
        changed = false;
    // True means that the outer object parsed. A list that failed shows only in the changed flag
    // being left alone.
    return true;
}

void TnUserDraws::slot_Changed(const DrawItem &, UpdateKind)
{
    changed = true;
}

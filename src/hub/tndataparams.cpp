// Named user parameters with sequence numbers: saves and loads through the local cache and
// the backend, the backend's sequence lists and its answers to loads.
#include "hub/tndata.h"

#include "records/tnbasejson.h"
#include "cache/tncache.h"
#include "tnmessage.h"
#include "app/tnutils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcParams, "tarnex.params")

namespace {

// The start-up parameters in the order a reply's request id is compared with theirs.
const char *const kStartupReplyOrder[] = {
    "globalProp", "globalHotkey", "Chart_hotkey", "TradingDoM_hotkey",
    "globalLimit", "userLines", "userDraws", "propSaver",
    "DoMProp", "alertProp", "globalLimitTemplate", "customColorProp",
};

QString groupParamKey(const QString &group, const QString &name, int instrId)
{
    return group + QChar(0x1F) + name + QChar(0x1F) + QString::number(instrId);
}

// The unsent mark a queued message carries: 's' + name for an own parameter, 'g' + the
// group key for a group parameter; empty for any other message.
QString unsentMarkOf(const QByteArray &data)
{
    const QStringList parts = TnMessage::splitFrameText(QString::fromUtf8(data));
    TnMessage message;
    QString error;
    if (parts.isEmpty() || !message.parse(parts.first(), error))
        return QString();
    QString name;
    message.getString(TnMessage::ocfName, name);
    if (message.type() == TnMessage::ocaSaveUserSelfParam)
        return QLatin1Char('s') + name;
    if (message.type() != TnMessage::ocaSaveUserGroupParam)
        return QString();
    QString group;
    int instrId = 0;
    message.getString(TnMessage::ocfGroupName, group);
    message.getInt(TnMessage::ocfId, instrId);
    return QLatin1Char('g') + groupParamKey(group, name, instrId);
}

} // namespace

// The cache keeps only sequence numbers the backend has: a save that was not written keeps
// the row's number, so a newer save from another machine is still fetched.
void TnData::saveUserSelfParam(const QString &name, const TnBaseJSON *value, bool send)
{
    const int seq = selfParamSeq.value(name, 0) + 1;
    selfParamSeq.insert(name, seq);
    const QByteArray content = value ? TnBaseJSON::pack(*value) : QByteArray();

    bool written = false;
    if (send && !exitRequested) {
        TnMessage message;
        message.setType(TnMessage::ocaSaveUserSelfParam);
        message.addString(TnMessage::ocfName, name);
        message.addInt(TnMessage::ocfSeq, seq);
        if (value)
            message.addString(TnMessage::ocfText, QString::fromLatin1(content));
        written = SocketSendData(backendSocket, message, true, false);
    }
    if (written)
        unsentSelfParams.remove(name);
    else
        unsentSelfParams.insert(name);
    if (!cache)
        return;
    int cacheSeq = seq;
    if (!written && !cache->LoadUserSelfParam(name, nullptr, cacheSeq))
        cacheSeq = 0;
    cache->SaveUserSelfParam(name, content, cacheSeq);
}

void TnData::queuedSaveWritten(const QByteArray &data)
{
    const QString mark = unsentMarkOf(data);
    if (mark.isEmpty())
        return;
    for (const QByteArray &waiting : std::as_const(unsentMessages)) {
        if (unsentMarkOf(waiting) == mark)
            return;
    }
    if (mark.startsWith(QLatin1Char('s')))
        unsentSelfParams.remove(mark.mid(1));
    else
        unsentGroupParams.remove(mark.mid(1));
}

bool TnData::loadUserSelfParam(const QString &name, int *reqId, TnBaseJSON *value)
{
    if (reqId)
        *reqId = 0;
    const int known = selfParamSeq.value(name, 0);
    int cachedSeq = 0;
    const bool found = cache && cache->LoadUserSelfParam(name, value, cachedSeq);
    // A local save not yet written is newer than what the backend could give.
    if (known == 0 || (found && (cachedSeq >= known || unsentSelfParams.contains(name))))
        return true;

    const int id = ++nextReqId;
    if (reqId)
        *reqId = id;
    TnMessage message;
    message.setType(TnMessage::ocaGetUserSelfParam);
    message.addString(TnMessage::ocfName, name);
    message.addInt(TnMessage::ocfReqId, id);
    SocketSendData(backendSocket, message, true, true);
    return false;
}

int TnData::findUserGroupParam(const QString &group, const QString &name, int instrId) const
{
    for (int i = 0; i < groupParams.size(); ++i) {
        const GroupParamEntry &e = groupParams.at(i);
        if (e.instrId == instrId && e.group == group && e.name == name)
            return i;
    }
    return -1;
}

void TnData::saveUserGroupParam(const QString &group, const QString &name, int instrId,
                                const TnBaseJSON *value)
{
    const QByteArray content = value ? TnBaseJSON::pack(*value) : QByteArray();
    const int index = findUserGroupParam(group, name, instrId);
    int seq = 0;
    if (index < 0 && value) {
        seq = 1;
        groupParams.append({group, name, seq, instrId});
    } else if (index >= 0 && value) {
        seq = groupParams.at(index).seq + 1;
        groupParams[index].seq = seq;
    } else if (index >= 0) {
        groupParams.removeAt(index);
    }

    TnMessage message;
    message.setType(TnMessage::ocaSaveUserGroupParam);
    message.addString(TnMessage::ocfGroupName, group);
    message.addString(TnMessage::ocfName, name);
    message.addInt(TnMessage::ocfId, instrId);
    message.addInt(TnMessage::ocfSeq, seq);
    if (value)
        message.addString(TnMessage::ocfText, QString::fromLatin1(content));
    const bool written = SocketSendData(backendSocket, message, true, false);
    const QString key = groupParamKey(group, name, instrId);
    if (written || !value)
        unsentGroupParams.remove(key);
    else
        unsentGroupParams.insert(key);

    if (cache) {
        int cacheSeq = seq;
        if (!written && value && !cache->LoadUserGroupParam(group, name, instrId, nullptr, cacheSeq))
            cacheSeq = 0;
        cache->SaveUserGroupParam(group, name, instrId, content, cacheSeq);
    }
    emit sig_UpdateGroupPraramList(group);
}

bool TnData::loadUserGroupParam(const QString &group, const QString &name, int instrId,
                                int *reqId, TnBaseJSON *value)
{
    if (reqId)
        *reqId = 0;
    const int index = findUserGroupParam(group, name, instrId);
    const int known = index >= 0 ? groupParams.at(index).seq : 0;
    int cachedSeq = 0;
    const bool found = cache && cache->LoadUserGroupParam(group, name, instrId, value, cachedSeq);
    if (known == 0
        || (found
            && (cachedSeq >= known
                || unsentGroupParams.contains(groupParamKey(group, name, instrId)))))
        return true;

    const int id = ++nextReqId;
    if (reqId)
        *reqId = id;
    TnMessage message;
    message.setType(TnMessage::ocaGetUserGroupParam);
    message.addString(TnMessage::ocfGroupName, group);
    message.addString(TnMessage::ocfName, name);
    message.addInt(TnMessage::ocfId, instrId);
    message.addInt(TnMessage::ocfReqId, id);
    SocketSendData(backendSocket, message, true, true);
    return false;
}

void TnData::MsgSelfParamSeqListProc(const TnMessage &message)
{
    selfParamSeq.clear();
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray list;
    if (!TnUtils::JsonToArray(text.toUtf8(), &list)) {
        qCWarning(lcParams) << "Parameter sequence list (315) does not parse:" << text.left(200);
        return;
    }
    for (const QJsonValue &v : std::as_const(list)) {
        const QJsonObject o = v.toObject();
        selfParamSeq.insert(o.value(QLatin1String("n")).toString(),
                            o.value(QLatin1String("s")).toInt());
    }
    logonProcState.selfParamSeqReady = true;
    if (!logonProcState.wasCompleted)
        loadUserData();
    startAfterLogon();
}

void TnData::MsgGroupParamListProc(const TnMessage &message)
{
    groupParams.clear();
    QString text;
    message.getString(TnMessage::ocfText, text);
    QJsonArray list;
    if (!TnUtils::JsonToArray(text.toUtf8(), &list)) {
        qCWarning(lcParams) << "Group parameter list (349) does not parse:" << text.left(200);
        return;
    }
    for (const QJsonValue &v : std::as_const(list)) {
        const QJsonObject o = v.toObject();
        groupParams.append({o.value(QLatin1String("g")).toString(),
                            o.value(QLatin1String("n")).toString(),
                            o.value(QLatin1String("s")).toInt(),
                            o.value(QLatin1String("i")).toInt()});
    }
    logonProcState.groupParamsReady = true;
    startAfterLogon();
}

void TnData::MsgUserSelfParamProc(const TnMessage &message)
{
    int reqId = 0;
    int seq = 0;
    QString name;
    QString value;
    message.getInt(TnMessage::ocfReqId, reqId);
    message.getInt(TnMessage::ocfSeq, seq);
    message.getString(TnMessage::ocfName, name);
    message.getString(TnMessage::ocfText, value);

    selfParamSeq.insert(name, seq);
    unsentSelfParams.remove(name);
    if (cache)
        cache->SaveUserSelfParam(name, value.toLatin1(), seq);

    // Id 0 belongs to every parameter that came from the cache: it answers none of them.
    if (reqId > 0) {
        for (const char *startupName : kStartupReplyOrder) {
            const QString key = QLatin1String(startupName);
            if (logonProcState.groupReqIds.value(key, 0) != reqId)
                continue;
            for (const UserDataStore &store : std::as_const(userDataStores)) {
                if (store.name != key)
                    continue;
                if (store.loaded)
                    logonProcState.*store.loaded = true;
                // An empty parameter is what Restore Default saves: the defaults stay.
                // A text that does not read leaves what the store held (the cached copy
                // or the defaults); the lists log their own refusal, a settings set is
                // silent, so only that one is logged here.
                if (store.object && !TnBaseJSON::unpack(*store.object, value.toLatin1())
                    && !value.isEmpty()) {
                    if (dynamic_cast<TnBaseProp *>(store.object))
                        qCWarning(lcParams) << "Start-up parameter" << key
                                            << "does not read; the values it held stay";
                } else if (store.object == &hotkeyChart)
                    emit sig_hotkey_chart();
                else if (store.object == &hotkeyDom)
                    emit sig_hotkey_dom();
                break;
            }
            startAfterLogon();
            return;
        }
    }
    emit sig_UserSelfParamReady(name, reqId, value);
}

void TnData::MsgUserGroupParamProc(const TnMessage &message)
{
    int reqId = 0;
    int seq = 0;
    int instrId = 0;
    QString group;
    QString name;
    QString value;
    message.getInt(TnMessage::ocfReqId, reqId);
    message.getInt(TnMessage::ocfSeq, seq);
    message.getString(TnMessage::ocfGroupName, group);
    message.getString(TnMessage::ocfName, name);
    message.getInt(TnMessage::ocfId, instrId);
    message.getString(TnMessage::ocfText, value);

    const int index = findUserGroupParam(group, name, instrId);
    if (index >= 0) {
        if (!value.isEmpty()) {
            groupParams[index].seq = seq;
        } else {
            groupParams.removeAt(index);
            emit sig_UpdateGroupPraramList(group);
        }
    } else if (!value.isEmpty()) {
        groupParams.append({group, name, seq, instrId});
        emit sig_UpdateGroupPraramList(group);
    }
    unsentGroupParams.remove(groupParamKey(group, name, instrId));
    if (cache)
        cache->SaveUserGroupParam(group, name, instrId, value.toLatin1(), seq);
    emit sig_UserGroupParamReady(group, name, instrId, reqId, value);
}

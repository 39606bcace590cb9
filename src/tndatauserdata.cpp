// The application-wide user data: the twelve objects loaded after logon and the changed
// stores written back by the settings-save tick and at exit.
#include "tndata.h"

#include "tncache.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserData, "tarnex.userdata")

void TnData::initUserData()
{
    // Load order. The limit, line, drawing and property stores join their rows with
    // their classes; until then their values are kept in the cache only.
    userDataStores = {
        {QStringLiteral("globalProp"), &globalProp, &LogonProcState::globalPropLoaded, nullptr},
        {QStringLiteral("globalHotkey"), &globalHotkey, &LogonProcState::globalHotkeyLoaded,
         nullptr},
        {QStringLiteral("customColorProp"), &customColorProp,
         &LogonProcState::customColorPropLoaded, nullptr},
        {QStringLiteral("alertProp"), &alertProp, &LogonProcState::alertPropLoaded, nullptr},
        {QStringLiteral("DoMProp"), &domProp, &LogonProcState::domPropLoaded, nullptr},
        {QStringLiteral("globalLimit"), nullptr, &LogonProcState::globalLimitLoaded, nullptr},
        {QStringLiteral("globalLimitTemplate"), nullptr,
         &LogonProcState::globalLimitTemplateLoaded, nullptr},
        {QStringLiteral("propSaver"), nullptr, &LogonProcState::propSaverLoaded, nullptr},
        {QStringLiteral("userLines"), nullptr, &LogonProcState::userLinesLoaded, nullptr},
        {QStringLiteral("userDraws"), nullptr, &LogonProcState::userDrawsLoaded, nullptr},
        {QStringLiteral("Chart_hotkey"), &hotkeyChart, &LogonProcState::chartHotkeyLoaded,
         nullptr},
        {QStringLiteral("TradingDoM_hotkey"), &hotkeyDom,
         &LogonProcState::tradingDomHotkeyLoaded, nullptr},
    };
}

void TnData::loadUserData()
{
    for (const UserDataStore &store : std::as_const(userDataStores)) {
        int reqId = 0;
        const bool loaded = loadUserSelfParam(store.name, &reqId, store.object);
        if (store.loaded)
            logonProcState.*store.loaded = loaded;
        logonProcState.groupReqIds.insert(store.name, reqId);
    }
    qCDebug(lcUserData) << "User data load: requests" << logonProcState.groupReqIds;
}

void TnData::saveUserData(bool force)
{
    if ((symbolHistModel.changed || force) && cache) {
        symbolHistModel.changed = false;
        cache->setValueJSON(QStringLiteral("SymbolHistCache"), &symbolHistModel);
    }
    // Only these stores are written here; the settings sets are saved where they change.
    static const QString kSavedHere[] = {QStringLiteral("globalLimit"),
                                         QStringLiteral("userLines"),
                                         QStringLiteral("userDraws"),
                                         QStringLiteral("propSaver")};
    for (const QString &name : kSavedHere) {
        for (const UserDataStore &store : std::as_const(userDataStores)) {
            if (store.name != name || !store.object || !store.changed || !*store.changed)
                continue;
            *store.changed = false;
            saveUserSelfParam(name, store.object, true);
        }
    }
}

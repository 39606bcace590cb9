// The application-wide user data: the twelve objects loaded after logon and the changed
// stores written back by the settings-save tick and at exit.
#include "hub/tndata.h"

#include "trading/brackettemplate.h"
#include "chart/overlays/tnlines.h"
#include "cache/tncache.h"
#include "limits/tnlimitfactory.h"
#include "limits/tnlimittemplate.h"
#include "settings/tnpropsaver.h"
#include "settings/tnsetupmodel.h"
#include "models/templatestrsave.h"
#include "trading/tntrading.h"
#include "records/tnuserdraws.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUserData, "tarnex.userdata")

void TnData::initUserData()
{
    // The objects have to exist before the store table is filled, because the table keeps raw
    // pointers to them and to their changed flags.
    limitFactory = new TnLimitFactory;
    limitTemplates = new TnLimitTemplate;
    propSaver = new TnPropSaver;
    lines = new TnLines;
    userDraws = new TnUserDraws;
    // Drawings age by the server's date.
    userDraws->clock = [this] { return utcDateTime(); };
    // These three take the hub as constructor argument and are not deleted in finishUserData(),
    // unlike the five objects created above.
    expTemplateModel = new TnSetupModel(this);
    tarnexTemplate = new TemplateStrSave(this);
    fiboTemplate = new TemplateStrSave(this);

    // Load order. The template store is written where it changes, so it has no mark here.
    userDataStores = {
        {QStringLiteral("globalProp"), &globalProp, &LogonProcState::globalPropLoaded, nullptr},
        {QStringLiteral("globalHotkey"), &globalHotkey, &LogonProcState::globalHotkeyLoaded,
         nullptr},
        {QStringLiteral("customColorProp"), &customColorProp,
         &LogonProcState::customColorPropLoaded, nullptr},
        {QStringLiteral("alertProp"), &alertProp, &LogonProcState::alertPropLoaded, nullptr},
        {QStringLiteral("DoMProp"), &domProp, &LogonProcState::domPropLoaded, nullptr},
        {QStringLiteral("globalLimit"), limitFactory, &LogonProcState::globalLimitLoaded,
         &limitFactory->changed},
        {QStringLiteral("globalLimitTemplate"), limitTemplates,
         &LogonProcState::globalLimitTemplateLoaded, nullptr},
        {QStringLiteral("propSaver"), propSaver, &LogonProcState::propSaverLoaded,
         &propSaver->changed},
        {QStringLiteral("userLines"), lines, &LogonProcState::userLinesLoaded, &lines->changed},
        {QStringLiteral("userDraws"), userDraws, &LogonProcState::userDrawsLoaded,
         &userDraws->changed},
        {QStringLiteral("Chart_hotkey"), &hotkeyChart, &LogonProcState::chartHotkeyLoaded,
         nullptr},
        {QStringLiteral("TradingDoM_hotkey"), &hotkeyDom,
         &LogonProcState::tradingDomHotkeyLoaded, nullptr},
    };
}

// Apply stores the current hotkeys, while restoring defaults passes a null object in their place.
// Any other dialog result leaves both the stored data and the listeners alone. The signal goes out
// after the save call.
void TnData::hotkeyChartDialogRes(TnBaseProp::DialogRes res)
{
    if (res != TnBaseProp::ApplyRes && res != TnBaseProp::RestoreDefaultRes)
        return;
    saveUserSelfParam(QStringLiteral("Chart_hotkey"),
                      res == TnBaseProp::ApplyRes ? &hotkeyChart : nullptr, true);
    emit sig_hotkey_chart();
}

// Works like hotkeyChartDialogRes(), with the DoM hotkeys and their own signal. The name passed
// here must match the one in the store table, since loadUserData() asks for the data under that
// name.
void TnData::hotkeyDomDialogRes(TnBaseProp::DialogRes res)
{
    if (res != TnBaseProp::ApplyRes && res != TnBaseProp::RestoreDefaultRes)
        return;
    saveUserSelfParam(QStringLiteral("TradingDoM_hotkey"),
                      res == TnBaseProp::ApplyRes ? &hotkeyDom : nullptr, true);
    emit sig_hotkey_dom();
}

void TnData::finishUserData()
{
    // The table goes first, since its entries point at the objects deleted below and into their
    // changed flags. Each pointer is then set to null, so code that tests it, such as the order
    // size hook in initTrading(), stops using the object.
    userDataStores.clear();
    delete limitFactory;
    limitFactory = nullptr;
    delete limitTemplates;
    limitTemplates = nullptr;
    delete propSaver;
    propSaver = nullptr;
    delete lines;
    lines = nullptr;
    delete userDraws;
    userDraws = nullptr;
}

void TnData::loadUserData()
{
    // Walks the table in its order and makes one load call per store. The result goes into the
    // logon flag the entry names through a member pointer, and the request id is filed under the
    // store's name, even when it is still 0.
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
    // Force applies to the symbol history alone; the stores below are written only when marked as
    // changed. Without a cache the history keeps its mark, so a later call can still write it.
    if ((symbolHistModel.changed || force) && cache) {
        symbolHistModel.changed = false;
        cache->setValueJSON(QStringLiteral("SymbolHistCache"), &symbolHistModel);
    }
    // Writes one named store if it has a mark and the mark is set. Stores with a null mark in the
    // table, such as the hotkeys, are passed over here and need a save of their own where they
    // change.
    const auto saveChanged = [this](const QString &name) {
        for (const UserDataStore &store : std::as_const(userDataStores)) {
            if (store.name != name || !store.object || !store.changed || !*store.changed)
                continue;
            *store.changed = false;
            saveUserSelfParam(name, store.object, true);
        }
    };
    // These three are saved directly under their own names and do not pass through the property
    // saver.
    saveChanged(QStringLiteral("globalLimit"));
    saveChanged(QStringLiteral("userLines"));
    saveChanged(QStringLiteral("userDraws"));

    // The trading engine's stores travel inside the property saver.
    const auto intoSaver = [this](bool *changed, const TnBaseJSON *object, const QString &type) {
        // The flag is cleared before the object is handed over, so each change is passed on once;
        // an unchanged object costs nothing.
        if (!*changed)
            return;
        *changed = false;
        propSaver->save(object, type, QString(), 0, 0, QString());
    };
    if (trading) {
        intoSaver(&trading->sizeHist.changed, &trading->sizeHist,
                  QStringLiteral("OrderSizeHist"));
        intoSaver(&trading->bracketTemplates.changed, &trading->bracketTemplates,
                  QStringLiteral("BracketTemplate"));
    }
    intoSaver(&tarnexTemplate->changed, tarnexTemplate, QStringLiteral("tarnexTemplate"));
    intoSaver(&fiboTemplate->changed, fiboTemplate, QStringLiteral("fiboTemplate"));
    // The saver must come last. A changed bracket template, for example, is first put into the
    // saver by intoSaver() and can then leave with it in this same call; saved earlier, it would
    // have to wait for the next one.
    saveChanged(QStringLiteral("propSaver"));
}

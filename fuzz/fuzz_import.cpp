// Files and downloads the hub takes in: a template file the user imports (read, then
// imported under a fresh name), the updater's core archive, and a today's chart reply
// parsed on the pool. One hub lives for the whole run.
// Input: byte 0 picks the reader:
//   0 the template file's bytes as they are on disk;
//   1 the template record's JSON, packed as the program writes a template file;
//   2 the core archive's bytes as they come from the download;
//   3 the text of a today's chart reply for an instrument the hub has registered;
//   4 the same text as the day the cache holds for it.
#include "app/tnupdater.h"
#include "cache/tncache.h"
#include "fuzzcommon.h"
#include "hub/tndata.h"
#include "limits/tnlimittemplate.h"
#include "market/symbolinfoitem.h"
#include "models/templatestrsave.h"
#include "records/tnbasejson.h"
#include "stream/todaychart.h"
#include "tnmessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

namespace {

TnData *g_hub = nullptr;
TnUpdater *g_updater = nullptr;
QTemporaryDir *g_dir = nullptr;
SymbolInfoItem *g_symbol = nullptr;

void setUp()
{
    fuzz::initApp();
    TnData::serverProbeOff = true;
    g_hub = new TnData(QCoreApplication::instance(), nullptr, false);
    g_hub->exitHook = [](bool) {};
    g_dir = new QTemporaryDir;
    // The updater replaces a program of its own folder; nothing is started or renamed.
    const QString program = g_dir->filePath(QStringLiteral("app/tarnex"));
    QDir().mkpath(g_dir->filePath(QStringLiteral("app")));
    QFile exe(program);
    if (exe.open(QIODevice::WriteOnly))
        exe.write("old");
    g_updater = new TnUpdater(g_hub);
    g_updater->executablePath = program;
    g_updater->startDetached = [](const QString &, const QStringList &) { return false; };
    g_updater->openFile = [](const QString &) { return false; };
    g_updater->renameFile = [](const QString &, const QString &) { return true; };
    g_updater->exitNow = [] { abort(); };
    g_updater->quitApp = [] {};
    g_symbol = new SymbolInfoItem;
    g_symbol->id = 7;
    g_symbol->symbol = QStringLiteral("ES");
    g_symbol->idExch = 3;
    g_symbol->md = 0.25;
    g_symbol->ls = 50;
    g_symbol->isAllow = true;
}

void importTemplate(const QByteArray &fileBytes)
{
    const QString path = g_dir->filePath(QStringLiteral("import.tpl"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(fileBytes);
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (g_hub->prepareImpTemplate(url).isNull())
        return;
    const QString name = QStringLiteral("fz");
    g_hub->impTemplateProc(url, name);
    // What came in goes again, so every input meets the same lists.
    TnLimitTemplate *limits = g_hub->limitTemplates;
    for (qsizetype i = limits->items.size() - 1; i >= 0; --i) {
        if (limits->items.at(i)->name == name)
            delete limits->items.takeAt(i);
    }
    g_hub->tarnexTemplate->remove(name);
    // An imported snapshot is a group parameter of the hub and a cache row.
    const QList<TnData::GroupParamEntry> params = g_hub->groupParams;
    for (const TnData::GroupParamEntry &e : params) {
        if (e.name == name)
            g_hub->saveUserGroupParam(e.group, e.name, e.instrId, nullptr);
    }
}

// A reply to the day's request; with fromCache the text is the day the cache holds, read
// before the request goes (which then gets an empty reply).
void todayChart(const QByteArray &text, bool fromCache)
{
    TodayChart *today = g_hub->todayChart;
    TnCache *cache = g_hub->cache;
    if (fromCache) {
        const QDateTime exchNow = g_hub->utcDateTime().addSecs(qint64(g_symbol->utcOffset) * 60);
        const QDate day = TnData::sessionDay(exchNow, g_symbol).date();
        cache->SaveTodayChart(g_symbol->id, day, QDateTime(day, QTime(1, 0), Qt::UTC),
                              QString::fromUtf8(text));
    }
    today->RegChart(g_symbol->id, QStringLiteral("fz"), g_symbol);
    // A cached day is parsed first; the request follows.
    fuzz::waitPool();
    QCoreApplication::processEvents();
    TodayChartItem *item = today->items.value(g_symbol->id, nullptr);
    if (item && item->reqId != 0) {
        TnMessage reply;
        reply.setType(TnMessage::ocaTick1secRep);
        reply.addInt(TnMessage::ocfReqId, item->reqId);
        reply.addInt(TnMessage::ocfResultCode, 1);
        reply.addString(TnMessage::ocfText, fromCache ? QStringLiteral("[]") : QString::fromUtf8(text));
        today->ChartDataRep(reply);
        // The parse runs on the pool and reports back by a queued call.
        fuzz::waitPool();
        QCoreApplication::processEvents();
    }
    today->UnRegChart(g_symbol->id, QStringLiteral("fz"), true);
    fuzz::waitPool();
    QCoreApplication::processEvents();
    // The day kept goes as well: every input starts from an empty cache row.
    cache->DeleteTodayChart(g_symbol->id);
}

// Saves and requests made while offline wait in the hub's send queue for the next logon,
// which never comes here: they go after each input, as does the copy of the program a
// core archive left in the updater's work folder.
void dropLeftovers()
{
    g_hub->unsentMessages.clear();
    g_hub->pendingRequests.clear();
    g_hub->heldRequests.clear();
    TnUpdater::removeWorkFolder(g_updater->executablePath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int kind = fuzz::pick(data, size, 5);
    const QByteArray payload = fuzz::bytes(data, size);
    switch (kind) {
    case 0: importTemplate(payload); break;
    case 1: importTemplate(TnBaseJSON::packJson(payload)); break;
    case 2: g_updater->installCore(payload); break;
    case 3: todayChart(payload, false); break;
    default: todayChart(payload, true); break;
    }
    dropLeftovers();
    return 0;
}

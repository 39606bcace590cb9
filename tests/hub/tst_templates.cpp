// Template files: the named text store, the file record, the hub's list, export and import
// of limit templates, chart snapshots and Tarnex level templates over the loopback backend,
// and the export and import dialog on a real window.
#include "backendchart.h"
#include "backendpeer.h"
#include "hubpeertest.h"
#include "probepeer.h"
#include "testca.h"
#include "cache/tncache.h"
#include "hub/tndata.h"
#include "layout/tnlayoutdata.h"
#include "limits/tnlimittemplate.h"
#include "market/tnsymbolitem.h"
#include "models/templatestrsave.h"
#include "records/tntemplatesave.h"
#include "settings/tnpropsaver.h"
#include "settings/tnsettings.h"
#include "settings/tnsetupmodel.h"
#include "app/tnqmltype.h"
#include "app/tnutils.h"
#include "tnmessage.h"
#include "qmlerrorguard.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Deletes the cache database together with its SQLite side files. A "-wal" left from an earlier
// run holds pages of the old database, so it must not remain beside a new one. The folder depends
// on the application names and the test mode, so initTestCase has to run first. QFile::remove on a
// missing file just returns false, which is ignored.
void removeCacheFiles()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                         + QStringLiteral("/cache.db");
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

// The environment variable names the source tree. When it is unset the path starts at
// "/tests/data/templates/", which initTestCase catches by checking for one known fixture.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("TARNEX_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/templates/")
           + name;
}

QUrl fixtureUrl(const QString &name)
{
    return QUrl::fromLocalFile(fixture(name));
}

// A file that cannot be opened gives the marker "<missing>" instead of empty bytes, so a failed
// comparison tells a missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates, so earlier content is gone even when fewer bytes are written.
// The file is closed when f leaves scope, before the caller goes on.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The record a packed template file holds.
TnTemplateSave unpackFile(const QString &path)
{
    // The result of unpack is dropped. Callers notice a missing or damaged file when they compare
    // the fields of the record.
    TnTemplateSave rec;
    TnBaseJSON::unpack(rec, readAll(path));
    return rec;
}

// Keeps the model's row order, so comparing the result with a list checks the sorting as well as
// the content.
QStringList names(const TnSetupModel *model)
{
    QStringList list;
    for (const SetupItem &item : model->items)
        list << item.name;
    return list;
}

// Texts logged since the last init(), whatever their severity. The import tests search it for the
// reason of a refusal.
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

// Records the text and passes it on, so the handler that was in place before still sees the
// message.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_log.append(text);
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

// Runs the hub against a loopback backend. probe and dir live for the whole run, while peer,
// engine, hub and window are built anew for the tests. The owning pointers are declared in
// dependency order, so their implicit destruction (window, hub, engine, peer) matches the order in
// cleanup().
class tst_Templates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileRecord();
    void namedTexts();
    void namedTextsThroughThePropertySaver();
    void rereadReachesOpenViews();
    void prepareImport_data();
    void prepareImport();
    void oversizedFilesRefused_data();
    void oversizedFilesRefused();
    void importTable_data();
    void importTable();
    void importedLimitReachesTheBackend();
    void listSortedByName();
    void exportWritesThePackedRecord_data();
    void exportWritesThePackedRecord();
    void snapshotExportWaitsForItsAnswer();
    void failedExportKeepsTheOldFile();
    void importedTarnexSavedAndReadBack();
    void deleteSnapshotRefillsTheList();
    void dialogOpensOnVolumeLimits();
    void dialogTypeSwitchAndButtons();
    void dialogImportProposesTheName();
    void dialogExportThroughTheSaveDialog_data();
    void dialogExportThroughTheSaveDialog();
    void dialogImportThroughTheOpenDialog_data();
    void dialogImportThroughTheOpenDialog();

private:
    // Returns false when the global data has not arrived within the time limit.
    bool logon();
    // The dialog returned belongs to the object tree of window and dies with it. Null means that
    // the base window or the dialog could not be made.
    QObject *openDialog();
    QQuickItem *item(QObject *dlg, const QString &name) const;
    QStringList dialogs(QObject *dlg) const;

    ProbePeer probe;
    // Shared by the tests and their data rows. Files left here are visible to later rows, which is
    // why the dialog tests remove theirs.
    QTemporaryDir dir;
    std::unique_ptr<BackendPeer> peer;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<TnData> hub;
    std::unique_ptr<QObject> window;
};

void tst_Templates::initTestCase()
{
    QmlErrorGuard::install();
    // The test mode and the application names decide where QStandardPaths points. They are set
    // before the first init(), which derives the cache path from them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TarnexTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_templates"));
    TnQmlType::registerQmlTypes();
    QVERIFY(probe.listen());
    QVERIFY(dir.isValid());
    // Stops the run at once if the fixture folder is not found. Otherwise the rows that expect a
    // refused file could pass merely because the file is missing.
    QVERIFY(QFileInfo::exists(fixture(QStringLiteral("tarnex.tnt"))));
    // The earlier handler is kept so that recordMessage can forward to it.
    g_previousHandler = qInstallMessageHandler(recordMessage);
}

// Gives the test a fresh start: empty log, settings written from scratch, no cache, a new backend
// with demo data and a hub that is logged on. A failed check here makes Qt Test skip the test
// function itself.
void tst_Templates::init()
{
    g_log.clear();
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.setValue(QStringLiteral("BackendHosts"), QStringList{probe.hostEntry()});
    store.setValue(QStringLiteral("CaFile"), TestCa::caFile());
    store.setValue(QStringLiteral("auto_run"), false);
    // Written out before the hub is created further down, so that the hub cannot meet settings of
    // an earlier test.
    store.sync();
    removeCacheFiles();

    peer = std::make_unique<BackendPeer>();
    installChart(*peer);
    // The demo limits and templates are in place before the peer listens, so the first logon
    // already finds them. The tests rely on their content: "Big volume", "Three days" and the two
    // snapshots.
    backendChart(*peer)->serveDemoLimits();
    backendChart(*peer)->serveDemoTemplates();
    QVERIFY(peer->listen());
    engine = std::make_unique<QQmlApplicationEngine>();
    // The hub receives a plain pointer to the engine, so the engine has to outlive it.
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // The timer is stopped so that its periodic work does not run in the middle of a test.
    hub->checkTimer.stop();
    engine->rootContext()->setContextProperty(QStringLiteral("tndata"), hub.get());
    // The host probe is allowed to finish before the link port and the credentials are filled in.
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    // The catalogue knows ES (100) only: NQ's snapshot shows its bare name.
    auto *es = new TnSymbolItem;
    es->id = 100;
    es->symbol = QStringLiteral("ES");
    // This entry is what turns the row "Morning range" into "ES Morning range". It has to be there
    // before a test builds the snapshot list.
    hub->symbolList.items.append(es);
    QVERIFY(logon());
}

// The window goes first, because its QML uses the engine and the hub's context property. The hub
// goes before the engine it points to, and the peer goes last so that the hub's link still has its
// other end while it closes.
void tst_Templates::cleanup()
{
    window.reset();
    hub.reset();
    engine.reset();
    peer.reset();
}

bool tst_Templates::logon()
{
    // Starts the connection. The wait that follows runs the event loop for up to 10 seconds until
    // the hub reports its global data as loaded.
    connectToLoopbackPeer(*hub);
    return QTest::qWaitFor([this] { return hub->logonProcState.loadAllGlobal; }, 10000);
}

// Loads the application's base window and has it run the dialog, then finds the dialog by object
// name, so the dialog gets the host it has in the program.
QObject *tst_Templates::openDialog()
{
    QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qml/win/TnBaseWin.qml")));
    window.reset(component.create());
    if (!window) {
        qWarning() << component.errorString();
        return nullptr;
    }
    // The argument is passed as QVariant because an untyped parameter of a QML function has that
    // type. With QString the method would not be found.
    QMetaObject::invokeMethod(window.get(), "runDialog",
                              Q_ARG(QVariant, QStringLiteral("qrc:/qml/dialog/ExpImpTemplateDialog.qml")));
    QObject *dlg = window->findChild<QObject *>(QStringLiteral("ExpImpTemplateDialog"));
    // The result is ignored on purpose: a dialog that is not exposed is still returned, and the
    // caller's own checks decide.
    if (dlg)
        (void)QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(dlg));
    return dlg;
}

// Loaded content and delegates are reached through the item tree.
static QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Depth first, the item itself before its children. When a name occurs more than once, the
    // first one in child order is returned.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A left click in the middle of the item, as the user gives it.
static void click(QQuickItem *item)
{
    // QVERIFY leaves only this helper. The failure is recorded, but the calling test goes on after
    // a null item.
    QVERIFY(item);
    // The middle is taken in the item's own coordinates and mapped to the scene, which mouseClick
    // needs. An item of 100 by 40 is hit at its local point (50, 20), wherever its parents place
    // it.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// Null both when dlg is no window and when no item has the name, so callers check the result
// before use.
QQuickItem *tst_Templates::item(QObject *dlg, const QString &name) const
{
    auto *win = qobject_cast<QQuickWindow *>(dlg);
    return win ? findItem(win->contentItem(), name) : nullptr;
}

QStringList tst_Templates::dialogs(QObject *dlg) const
{
    QStringList shown;
    // Info dialogs only (they have a close button text; questions and inputs do not).
    for (QObject *child : dlg->children()) {
        // Reading a property that an object does not have gives an invalid QVariant, and that is
        // how the info dialogs are told apart. An entry reads "INFO: Tarnexing Imported". Just the
        // direct children are looked at, so an earlier message counts for as long as its object
        // exists.
        if (child->property("closeBtnText").isValid())
            shown << child->property("captionText").toString() + QLatin1String(": ")
                             + child->property("msgText").toString();
    }
    return shown;
}

// The record must survive its own JSON, quotation marks included, and a refused text must leave
// the held record alone.
void tst_Templates::fileRecord()
{
    TnTemplateSave rec;
    // The quotation marks in the name and the JSON inside data have to be escaped on writing and
    // restored on reading.
    rec.name = QStringLiteral("Wide \"volume\"");
    rec.ttype = QStringLiteral("l");
    rec.ltype = 4;
    rec.data = QStringLiteral("{\"list\":[]}");
    TnTemplateSave back;
    QVERIFY(back.fromJson(rec.toJson()));
    QCOMPARE(back.name, rec.name);
    QCOMPARE(back.ttype, rec.ttype);
    QCOMPARE(back.ltype, 4);
    QCOMPARE(back.data, rec.data);

    TnTemplateSave noType;
    QVERIFY(noType.fromJson(R"({"name":"a","ttype":"tn","data":"x"})"));
    // A record without "ltype" is valid and reads as 0, the value the level templates use.
    QCOMPARE(noType.ltype, 0);

    // Valid JSON of the wrong shape is refused just like text that is no JSON. The two comparisons
    // after it show that neither attempt touched the values read earlier.
    QVERIFY(!back.fromJson("[1,2]"));
    QVERIFY(!back.fromJson("not json"));
    QCOMPARE(back.name, rec.name);
    QCOMPARE(back.ltype, 4);
}

// Goes through the store's rules in one sequence. The later steps build on the rows and the flag
// left by the earlier ones.
void tst_Templates::namedTexts()
{
    TemplateStrSave store;
    QSignalSpy inserted(&store, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&store, &QAbstractItemModel::dataChanged);
    store.setValue(QStringLiteral("Alpha"), QStringLiteral("1"));
    store.setValue(QStringLiteral("Beta"), QStringLiteral("2"));
    QCOMPARE(inserted.size(), 2);
    QVERIFY(store.changed);
    // Cleared by hand, so that the next setValue has to raise the flag itself.
    store.changed = false;
    store.setValue(QStringLiteral("Alpha"), QStringLiteral("one"));
    QCOMPARE(inserted.size(), 2);
    // Replacing the text of a known name marks the store as changed, but adds no row and sends no
    // dataChanged.
    QCOMPARE(changed.size(), 0);
    QVERIFY(store.changed);
    QCOMPARE(store.rowCount(), 2);
    QCOMPARE(store.getValue(QStringLiteral("Alpha")), QStringLiteral("one"));
    // Names are matched with their case: "alpha" does not find "Alpha" and gives an empty text.
    // The removal of "beta" below leaves "Beta" in place for the same reason.
    QCOMPARE(store.getValue(QStringLiteral("alpha")), QString());
    QCOMPARE(store.indexOf(QStringLiteral("Gamma")), -1);
    // The name is served under Qt::UserRole + 2. Models number their roles by hand, so a shifted
    // role shows up here.
    QCOMPARE(store.data(store.index(1), Qt::UserRole + 2).toString(), QStringLiteral("Beta"));

    store.remove(QStringLiteral("beta"));
    QCOMPARE(store.rowCount(), 2);
    store.remove(QStringLiteral("Beta"));
    QCOMPARE(store.rowCount(), 1);

    // A damaged text keeps what is held.
    QVERIFY(!store.fromJson("{\"name\":\"x\"}"));
    QVERIFY(!store.fromJson("[broken"));
    QCOMPARE(store.rowCount(), 1);
    QCOMPARE(store.getValue(QStringLiteral("Alpha")), QStringLiteral("one"));

    // A missing "val" is accepted and read as an empty text. toJson below writes it out as
    // "val":"", so the second form is complete.
    QVERIFY(store.fromJson(R"([{"name":"A","val":"x"},{"name":"B"}])"));
    QCOMPARE(store.rowCount(), 2);
    QCOMPARE(store.getValue(QStringLiteral("B")), QString());
    // The flag was raised by the changes above. A successful load clears it, because the store
    // then equals what was read.
    QVERIFY(!store.changed);
    QCOMPARE(store.toJson(), QByteArray(R"([{"name":"A","val":"x"},{"name":"B","val":""}])"));
}

// Packs the store into a property saver and reads it back as the settings path does. The texts are
// JSON held inside JSON, so quotes, a line break and a non-ASCII letter test the nested escaping.
void tst_Templates::namedTextsThroughThePropertySaver()
{
    TemplateStrSave store;
    store.setValue(QStringLiteral("Three days"), QStringLiteral("{\"dayCount\":3}"));
    store.setValue(QStringLiteral("Über \"quoted\""), QStringLiteral("x\ny"));
    TnPropSaver saver;
    saver.save(&store, QStringLiteral("tarnexTemplate"), QString(), 0, 0, QString());
    TnPropSaver readSaver;
    QVERIFY(TnBaseJSON::unpack(readSaver, TnBaseJSON::pack(saver)));
    TemplateStrSave back;
    // load has to be given the same key as save: the name, two zero numbers and the empty texts
    // around them.
    QVERIFY(readSaver.load(&back, QStringLiteral("tarnexTemplate"), QString(), 0, 0, QString()));
    QCOMPARE(back.toJson(), store.toJson());
}

// A list shown while the store is read again shows the names read.
void tst_Templates::rereadReachesOpenViews()
{
    TemplateStrSave store;
    // The tester watches the model's signals and reports a broken sequence as a test failure. It
    // is declared after the store, so it is destroyed before it.
    QAbstractItemModelTester tester(&store, QAbstractItemModelTester::FailureReportingMode::QtTest);
    store.setValue(QStringLiteral("Old"), QStringLiteral("{}"));
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("store"), &store);
    QQmlComponent component(&engine);
    // The Repeater creates one Text for a row, and "rname" is a required property filled from the
    // role of that name. names() reads the delegates themselves, so it returns what is shown and
    // not what the model holds.
    component.setData(R"(import QtQuick
Column {
    property alias shown: rows.count
    function names() {
        let out = []
        for (let i = 0; i < rows.count; ++i)
            out.push(rows.itemAt(i).text)
        return out.join("|")
    }
    Repeater { id: rows; model: store; Text { required property string rname; text: rname } }
})",
                      QUrl());
    // Declared after the local engine and the store, so the view is destroyed before either of
    // them.
    std::unique_ptr<QObject> view(component.create());
    QVERIFY2(view, qPrintable(component.errorString()));
    const auto names = [&view] {
        QVariant out;
        QMetaObject::invokeMethod(view.get(), "names", Q_RETURN_ARG(QVariant, out));
        return out.toString();
    };
    QCOMPARE(view->property("shown").toInt(), 1);
    QCOMPARE(names(), QStringLiteral("Old"));

    QSignalSpy reset(&store, &QAbstractItemModel::modelReset);
    QVERIFY(store.fromJson(R"([{"name":"Fast","val":"{}"},{"name":"Slow","val":"{}"},{"name":"Wide","val":"{}"}])"));
    // One reset covers the change from one row to three. Without that signal the Repeater would go
    // on showing "Old".
    QCOMPARE(reset.size(), 1);
    QCOMPARE(view->property("shown").toInt(), 3);
    QCOMPARE(names(), QStringLiteral("Fast|Slow|Wide"));
    // A refused text leaves the view as it is.
    QVERIFY(!store.fromJson("[broken"));
    // The count is still 1: the damaged text is refused before a reset is announced.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(names(), QStringLiteral("Fast|Slow|Wide"));
}

// "name" is the name the file proposes. "logged" is a part of the expected log text, and an empty
// one marks a file that is accepted.
void tst_Templates::prepareImport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("logged");
    QTest::newRow("limit") << "limit_vol.tnt" << "Wide volume" << "";
    QTest::newRow("snapshot") << "snapshot_es.tnt" << "Morning range" << "";
    QTest::newRow("tarnex") << "tarnex.tnt" << "Five days" << "";
    QTest::newRow("bad base64") << "bad_base64.tnt" << "" << "is not a packed template";
    QTest::newRow("truncated zlib") << "truncated.tnt" << "" << "is not a packed template";
    QTest::newRow("size prefix of 2 GiB") << "size_2gib.tnt" << "" << "is not a packed template";
    // This file and the next unpack as records but are refused for their content, so they log
    // other reasons than the damaged ones above.
    QTest::newRow("unknown kind") << "unknown_type.tnt" << "" << "has an unknown kind";
    QTest::newRow("limit data type 99") << "limit_type99.tnt" << "" << "unknown limit type";
    QTest::newRow("missing file") << "no_such.tnt" << "" << "no file";
}

void tst_Templates::prepareImport()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, logged);
    // A refused file gives an empty name, and that is how the caller tells it from an accepted
    // one.
    QCOMPARE(hub->prepareImpTemplate(fixtureUrl(file)), name);
    if (!logged.isEmpty()) {
        // filter matches parts of a text, so the reason is found inside the longer log line. On
        // failure the whole log is printed.
        QVERIFY2(!g_log.filter(logged).isEmpty(), qPrintable(g_log.join('\n')));
        // Importing checks the file again by itself. A file that cannot be used gives an empty
        // result, unlike a name conflict, which gives a text starting with "Error".
        QCOMPARE(hub->impTemplateProc(fixtureUrl(file), QStringLiteral("Any")), QString());
    }
}

// Three refusals with different causes: the size of the file, the size of the text it unpacks to,
// and an address that is not a local file.
void tst_Templates::oversizedFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file over 16 MiB") << "file";
    QTest::newRow("text over 64 MiB") << "text";
    QTest::newRow("remote address") << "url";
}

void tst_Templates::oversizedFilesRefused()
{
    QFETCH(QString, kind);
    const QString path = dir.filePath(kind + QStringLiteral(".tnt"));
    QUrl url = QUrl::fromLocalFile(path);
    if (kind == QLatin1String("file")) {
        // 17 MiB is 17,825,792 bytes, above the limit of 16,777,216. The letter is a valid base64
        // character, so the content gives no objection at the first byte.
        QVERIFY(writeAll(path, QByteArray(17 * 1024 * 1024, 'A')));
    } else if (kind == QLatin1String("text")) {
        // A valid record padded to 65 MiB: it packs to a few hundred kilobytes.
        TnTemplateSave rec;
        rec.name = QStringLiteral("Huge");
        rec.ttype = QStringLiteral("tn");
        // 65 MiB of spaces is 68,157,440 characters, one byte each in UTF-8 and above the
        // 67,108,864 bytes of 64 MiB.
        rec.data = QString(65 * 1024 * 1024, QLatin1Char(' '));
        const QByteArray packed = TnBaseJSON::pack(rec);
        // Makes sure the packed file stays below the file limit. Otherwise the row would be
        // refused for its file size and the limit on the text would go untested.
        QVERIFY(packed.size() < 16 * 1024 * 1024);
        QVERIFY(writeAll(path, packed));
    } else {
        url = QUrl(QStringLiteral("https://127.0.0.1:1/template.tnt"));
    }
    // Both entry points have to refuse by themselves, since the second can be called without the
    // first.
    QCOMPARE(hub->prepareImpTemplate(url), QString());
    QCOMPARE(hub->impTemplateProc(url, QStringLiteral("Huge")), QString());
    QVERIFY(!g_log.filter(QStringLiteral("Template import:")).isEmpty());
    QCOMPARE(hub->tarnexTemplate->indexOf(QStringLiteral("Huge")), -1);
}

// The outcome depends on the kind. A limit conflicts only with a template of the same data type, a
// snapshot replaces the one of that name, and a level template refuses a name in use.
void tst_Templates::importTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::newRow("limit, new name") << "limit_vol.tnt" << "Limit two" << "Limit Imported";
    QTest::newRow("limit, name of a volume template")
            << "limit_vol.tnt" << "Big volume" << "Error. Limit with such name already exists.";
    QTest::newRow("limit, name of a delta template") << "limit_vol.tnt" << "Delta rules"
                                                     << "Limit Imported";
    QTest::newRow("snapshot, new name") << "snapshot_es.tnt" << "Opening" << "Snapshot Imported";
    QTest::newRow("snapshot, name used: replaced")
            << "snapshot_es.tnt" << "Morning range" << "Snapshot Imported";
    QTest::newRow("tarnex, new name") << "tarnex.tnt" << "Weekly" << "Tarnexing Imported";
    QTest::newRow("tarnex, name used")
            << "tarnex.tnt" << "Three days" << "Error. Tarnexing with such name already exists.";
}

void tst_Templates::importTable()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, result);
    // A delta template of its own name: an import of another data type may take it.
    auto *delta = new LimitTemplateItem(QStringLiteral("Chart"), QStringLiteral("Delta rules"),
                                        LimitTypes::delta);
    hub->limitTemplates->items.append(delta);
    const qsizetype limits = hub->limitTemplates->items.size();
    const qsizetype snapshots = hub->groupParams.size();
    const int tarnex = hub->tarnexTemplate->rowCount();
    // The demo backend serves one level template, "Three days". The row for a used name depends on
    // it.
    QCOMPARE(tarnex, 1);

    QCOMPARE(hub->impTemplateProc(fixtureUrl(file), name), result);
    // The import reports its outcome as text, and a refusal starts with "Error". The counts below
    // grow by one only without it.
    const bool added = !result.startsWith(QLatin1String("Error"));
    if (file.startsWith(QLatin1String("limit"))) {
        QCOMPARE(hub->limitTemplates->items.size(), limits + (added ? 1 : 0));
        // Looked up by group, name and data type. The entry is found for the refused row too,
        // since there it is the demo's own "Big volume".
        const int i = hub->limitTemplates->indexOf(QStringLiteral("Chart"), name, LimitTypes::vol);
        QVERIFY(i >= 0);
        if (added)
            QCOMPARE(hub->limitTemplates->items.at(i)->list.items().size(), 1);
    } else if (file.startsWith(QLatin1String("snapshot"))) {
        // The demo already has "Morning range" for instrument 100, so importing under that name
        // leaves the count as it was. "Opening" adds one.
        const bool replaced = name == QLatin1String("Morning range");
        QCOMPARE(hub->groupParams.size(), snapshots + (replaced ? 0 : 1));
        const int i = hub->findUserGroupParam(QStringLiteral("Chart"), name, 100);
        QVERIFY(i >= 0);
        TnLayoutData layout;
        int seq = 0;
        // The imported layout must also be in the local cache, stored under the same group, name
        // and instrument id.
        QVERIFY(hub->cache->LoadUserGroupParam(QStringLiteral("Chart"), name, 100, &layout, seq));
        QCOMPARE(layout.width, 1000);
        QCOMPARE(layout.snapshot_instr_id, 100);
        // The backend has it too.
        QTRY_VERIFY(backendChart(*peer)->findGroup(QStringLiteral("Chart"), name, 100) >= 0);
        const auto &stored = backendChart(*peer)->groupParams.at(
                backendChart(*peer)->findGroup(QStringLiteral("Chart"), name, 100));
        // For the replaced snapshot the entry existed before, so finding it proves little. The
        // matching sequence number shows that hub and backend hold the same state.
        QTRY_COMPARE(stored.seq, hub->groupParams.at(i).seq);
    } else {
        QCOMPARE(hub->tarnexTemplate->rowCount(), tarnex + (added ? 1 : 0));
        // The flag tells that there is something to save. A refused import must leave it down.
        QCOMPARE(hub->tarnexTemplate->changed, added);
        if (added)
            QCOMPARE(hub->tarnexTemplate->getValue(name),
                     QStringLiteral("{\"dayCount\":5,\"color\":\"#03a9f4\"}"));
    }
}

void tst_Templates::importedLimitReachesTheBackend()
{
    QCOMPARE(hub->impTemplateProc(fixtureUrl(QStringLiteral("limit_vol.tnt")),
                                  QStringLiteral("Limit two")),
             QStringLiteral("Limit Imported"));
    TnLimitTemplate sent;
    // The backend keeps the list as packed text, which is unpacked again on each retry. Because &&
    // stops at the first failure, the search runs only on a list that could be read.
    QTRY_VERIFY(TnBaseJSON::unpack(
                        sent, backendChart(*peer)->selfParams.value(QStringLiteral("globalLimitTemplate"))
                                      .content.toLatin1())
                && sent.indexOf(QStringLiteral("Chart"), QStringLiteral("Limit two"), LimitTypes::vol) >= 0);
    // The complete list is sent, so the template that was there before has to arrive together with
    // the new one.
    QVERIFY(sent.indexOf(QStringLiteral("Chart"), QStringLiteral("Big volume"), LimitTypes::vol) >= 0);
}

// The list is built from the kind, and for limits from the data type as well. An earlier content
// is replaced on each call.
void tst_Templates::listSortedByName()
{
    hub->tarnexTemplate->setValue(QStringLiteral("beta"), QStringLiteral("{}"));
    hub->tarnexTemplate->setValue(QStringLiteral("Alpha"), QStringLiteral("{}"));
    hub->setupExpTemplate(QStringLiteral("tn"), 0);
    // The order ignores case. By character code "Three days" would come before "beta", since "T"
    // is 84 and "b" is 98.
    QCOMPARE(names(hub->expTemplateModel),
             (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Three days")}));

    hub->setupExpTemplate(QStringLiteral("s"), 0);
    QCOMPARE(names(hub->expTemplateModel),
             (QStringList{QStringLiteral("Close auction"), QStringLiteral("ES Morning range")}));
    // The shown text carries the symbol, while action keeps the bare name and paramInt the
    // instrument id. Those two identify the snapshot, as the text cannot be split reliably.
    QCOMPARE(hub->expTemplateModel->items.at(1).action, QStringLiteral("Morning range"));
    QCOMPARE(hub->expTemplateModel->items.at(1).paramInt, 100);

    hub->setupExpTemplate(QStringLiteral("l"), LimitTypes::vol);
    QCOMPARE(names(hub->expTemplateModel), QStringList{QStringLiteral("Big volume")});
    // The demo has no delta template, so the list that held "Big volume" has to become empty.
    hub->setupExpTemplate(QStringLiteral("l"), LimitTypes::delta);
    QVERIFY(hub->expTemplateModel->items.isEmpty());
    // An unknown kind gives an empty list and does not leave the previous one standing.
    hub->setupExpTemplate(QStringLiteral("x"), 0);
    QVERIFY(hub->expTemplateModel->items.isEmpty());
}

void tst_Templates::exportWritesThePackedRecord_data()
{
    QTest::addColumn<QString>("ttype");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ltype");
    QTest::newRow("limit") << "l" << "Big volume" << int(LimitTypes::vol);
    QTest::newRow("tarnex") << "tn" << "Three days" << 0;
}

void tst_Templates::exportWritesThePackedRecord()
{
    QFETCH(QString, ttype);
    QFETCH(QString, name);
    QFETCH(int, ltype);
    // Export takes a row number, and that row refers to the list built here. The list must
    // therefore be set up first with the same kind and type.
    hub->setupExpTemplate(ttype, ltype);
    const QString path = dir.filePath(ttype + QStringLiteral("-export.tnt"));
    // An existing file has to be replaced completely. Leftover bytes would damage the packed text.
    QVERIFY(writeAll(path, "old"));
    QVERIFY(hub->expTemplateProc(ttype, ltype, 0, QUrl::fromLocalFile(path)));
    const TnTemplateSave rec = unpackFile(path);
    QCOMPARE(rec.name, name);
    QCOMPARE(rec.ttype, ttype);
    QCOMPARE(rec.ltype, ltype);
    QVERIFY(!rec.data.isEmpty());
    // What was written imports again under a new name.
    QCOMPARE(hub->prepareImpTemplate(QUrl::fromLocalFile(path)), name);
    // The list has a single row, so row 5 does not exist and the export must fail without reading
    // past the end.
    QVERIFY(!hub->expTemplateProc(ttype, ltype, 5, QUrl::fromLocalFile(path)));
}

// The list knows a snapshot by name only, and its content comes from the backend on request.
// Export therefore works in two steps: prepareTemplate asks for it, and the export succeeds once
// the cache holds it.
void tst_Templates::snapshotExportWaitsForItsAnswer()
{
    hub->setupExpTemplate(QStringLiteral("s"), 0);
    const int row = 1; // ES Morning range
    const QString path = dir.filePath(QStringLiteral("snapshot.tnt"));
    QFile::remove(path);
    // Counted before the request, so that a higher number afterwards proves a message went out.
    const int loads = peer->lastLink()->messageCount();
    hub->prepareTemplate(row);
    // Not in the cache yet: the first export fails and writes nothing.
    QVERIFY(!hub->expTemplateProc(QStringLiteral("s"), 0, row, QUrl::fromLocalFile(path)));
    QVERIFY(!QFileInfo::exists(path));
    QTRY_VERIFY(peer->lastLink()->messageCount() > loads);
    int seq = 0;
    // A null layout asks just whether the entry is held. The loop of the retry is what lets the
    // answer arrive.
    QTRY_VERIFY(hub->cache->LoadUserGroupParam(QStringLiteral("Chart"),
                                               QStringLiteral("Morning range"), 100, nullptr, seq));
    QVERIFY(hub->expTemplateProc(QStringLiteral("s"), 0, row, QUrl::fromLocalFile(path)));
    const TnTemplateSave rec = unpackFile(path);
    QCOMPARE(rec.name, QStringLiteral("Morning range"));
    // For a snapshot "ltype" carries the instrument id and not a limit type.
    QCOMPARE(rec.ltype, 100);
    TnLayoutData layout;
    QVERIFY(layout.fromJson(rec.data.toUtf8()));
    QCOMPARE(layout.x, 80);
    QCOMPARE(layout.snapshot_instr_id, 100);
}

// An export that cannot be completed must report false and leave the earlier file byte for byte as
// it was.
void tst_Templates::failedExportKeepsTheOldFile()
{
    hub->setupExpTemplate(QStringLiteral("tn"), 0);
    // A folder of its own, because it is locked below while the shared one must stay writable.
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("kept.tnt"));
    QVERIFY(writeAll(path, "earlier export"));
    // The folder refuses new files, so the new text cannot be put in place.
    QFile::setPermissions(target.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root ignores the permission bits, so the folder is also made immutable. Where chattr is
    // missing or not permitted the call fails without effect, and the probe below decides.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), target.path()});
    QFile probeFile(target.filePath(QStringLiteral("probe")));
    // If a file can still be created, neither lock works here and the test would prove nothing, so
    // it is skipped.
    if (probeFile.open(QIODevice::WriteOnly)) {
        probeFile.remove();
        QSKIP("the folder cannot be made read-only here");
    }
    // The result is kept and checked after the folder is unlocked. A failing check returns at once
    // and would leave a folder that QTemporaryDir cannot delete.
    const bool written = hub->expTemplateProc(QStringLiteral("tn"), 0, 0, QUrl::fromLocalFile(path));
    // The immutable flag goes first, since the permissions of an immutable folder cannot be
    // changed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), target.path()});
    QFile::setPermissions(target.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(readAll(path), QByteArray("earlier export"));
}

void tst_Templates::importedTarnexSavedAndReadBack()
{
    QCOMPARE(hub->tarnexTemplate->getValue(QStringLiteral("Three days")),
             QStringLiteral("{\"color\":\"#ff9800\",\"dayCount\":3}"));
    QCOMPARE(hub->impTemplateProc(fixtureUrl(QStringLiteral("tarnex.tnt")), QStringLiteral("Weekly")),
             QStringLiteral("Tarnexing Imported"));
    hub->saveUserData(false);
    // Saving lowers the flag that the import raised.
    QVERIFY(!hub->tarnexTemplate->changed);
    // Inside "propSaver" on the backend.
    TnPropSaver sent;
    // The chain runs from left to right: readable, entry present, text contains the name. at() is
    // therefore not called with -1 while the data is still on its way.
    QTRY_VERIFY(TnBaseJSON::unpack(
            sent, backendChart(*peer)->selfParams.value(QStringLiteral("propSaver")).content.toLatin1())
                && sent.find(QStringLiteral("tarnexTemplate"), QString(), 0, 0, QString()) >= 0
                && sent.items.at(sent.find(QStringLiteral("tarnexTemplate"), QString(), 0, 0, QString()))
                           .data.contains(QStringLiteral("Weekly")));

    // The next logon, from an empty cache, reads it back.
    hub.reset();
    removeCacheFiles();
    hub = std::make_unique<TnData>(nullptr, engine.get(), false);
    // The same steps as in init(), since the new hub starts without them. The context property is
    // not set again, as this test loads no QML.
    hub->checkTimer.stop();
    QTRY_VERIFY(!hub->isProbeRunning());
    hub->settings->linkPort = peer->port();
    hub->settings->login = QStringLiteral("alice");
    hub->settings->password = QStringLiteral("pw");
    hub->cache->setUserName(QStringLiteral("alice"));
    QVERIFY(logon());
    // The demo's template and the imported one.
    QTRY_COMPARE(hub->tarnexTemplate->rowCount(), 2);
    QCOMPARE(hub->tarnexTemplate->getValue(QStringLiteral("Weekly")),
             QStringLiteral("{\"dayCount\":5,\"color\":\"#03a9f4\"}"));
    // Reading from the backend is no change by the user, so there is nothing to send back.
    QVERIFY(!hub->tarnexTemplate->changed);
}

void tst_Templates::deleteSnapshotRefillsTheList()
{
    hub->setupExpTemplate(QStringLiteral("s"), 0);
    QCOMPARE(hub->expTemplateModel->items.size(), 2);
    // The number is a row of the list set up above, here "ES Morning range". The list is refilled
    // within the call, so it can be compared right away.
    hub->deleteSnapshot(1);
    QCOMPARE(names(hub->expTemplateModel), QStringList{QStringLiteral("Close auction")});
    // The backend learns of the deletion through the link, so its answer is awaited: -1 means not
    // found.
    QTRY_COMPARE(backendChart(*peer)->findGroup(QStringLiteral("Chart"),
                                                QStringLiteral("Morning range"), 100),
                 -1);
    // A row outside the list is ignored, and the remaining entry stays.
    hub->deleteSnapshot(7);
    QCOMPARE(hub->expTemplateModel->items.size(), 1);
}

void tst_Templates::dialogOpensOnVolumeLimits()
{
    QObject *dlg = openDialog();
    QVERIFY(dlg);
    QCOMPARE(dlg->property("title").toString(), QStringLiteral("Exp/Imp Template"));
    QQuickItem *cbType = item(dlg, QStringLiteral("cbType"));
    QQuickItem *cbLimit = item(dlg, QStringLiteral("cbLimitType"));
    QVERIFY(cbType && cbLimit);
    QCOMPARE(cbType->property("currentText").toString(), QStringLiteral("Limit"));
    QCOMPARE(cbLimit->property("currentText").toString(), QStringLiteral("Volume"));
    QVERIFY(cbLimit->isVisible());
    QCOMPARE(names(hub->expTemplateModel), QStringList{QStringLiteral("Big volume")});
    QQuickItem *row = item(dlg, QStringLiteral("templateRow0"));
    // Delegates may be created after the window is shown, so the row is looked up again on each
    // retry. The null check is part of the same expression.
    QTRY_VERIFY((row = item(dlg, QStringLiteral("templateRow0"))));
    QCOMPARE(findItem(row, QStringLiteral("rowText"))->property("text").toString(),
             QStringLiteral("Big volume"));
    // Nothing is selected yet, so there is nothing to export or delete. Import needs no selection
    // and is offered from the start.
    QVERIFY(!item(dlg, QStringLiteral("btnExport"))->isVisible());
    QVERIFY(!item(dlg, QStringLiteral("btnDelete"))->isVisible());
    QVERIFY(item(dlg, QStringLiteral("btnImport"))->isVisible());
}

void tst_Templates::dialogTypeSwitchAndButtons()
{
    QObject *dlg = openDialog();
    QVERIFY(dlg);
    QQuickItem *list = item(dlg, QStringLiteral("templateList"));
    QQuickItem *cbType = item(dlg, QStringLiteral("cbType"));
    QQuickItem *cbLimit = item(dlg, QStringLiteral("cbLimitType"));
    QQuickItem *btnExport = item(dlg, QStringLiteral("btnExport"));
    QQuickItem *btnDelete = item(dlg, QStringLiteral("btnDelete"));
    // A selected limit can be exported but not deleted here, since deletion is offered for
    // snapshots only.
    list->setProperty("currentIndex", 0);
    QVERIFY(btnExport->isVisible());
    QVERIFY(!btnDelete->isVisible());

    // "Snapshot": the limit box goes, the selection is cleared.
    QMetaObject::invokeMethod(cbType, "setIndex", Q_ARG(QVariant, 1));
    QCOMPARE(cbType->property("currentIdStr").toString(), QStringLiteral("s"));
    QVERIFY(!cbLimit->isVisible());
    QCOMPARE(list->property("currentIndex").toInt(), -1);
    QVERIFY(!btnExport->isVisible());
    QCOMPARE(names(hub->expTemplateModel),
             (QStringList{QStringLiteral("Close auction"), QStringLiteral("ES Morning range")}));
    list->setProperty("currentIndex", 1);
    QVERIFY(btnExport->isVisible());
    QVERIFY(btnDelete->isVisible());

    // The delete question names the snapshot as written.
    QMetaObject::invokeMethod(dlg, "deleteClick");
    QObject *question = nullptr;
    for (QObject *child : dlg->children()) {
        if (child->property("msgText").toString().contains(QLatin1String("Snapshot")))
            question = child;
    }
    QVERIFY(question);
    QCOMPARE(question->property("msgText").toString(),
             QStringLiteral("Are you sure you want to delete Snapshot ES Morning range?"));
    // A template name is free text and may contain markup, so it is shown as written and not
    // interpreted.
    QVERIFY(question->property("plainTextOnly").toBool());
    // The answer is handed to the dialog directly. The code "DelSnap" tells the handler which
    // question was answered.
    QMetaObject::invokeMethod(dlg, "questionDialogResult", Q_ARG(QString, QStringLiteral("DelSnap")),
                              Q_ARG(bool, true));
    QCOMPARE(names(hub->expTemplateModel), QStringList{QStringLiteral("Close auction")});

    // "Tarnexing": rows of the hub's templates; no delete.
    QMetaObject::invokeMethod(cbType, "setIndex", Q_ARG(QVariant, 2));
    QCOMPARE(names(hub->expTemplateModel), QStringList{QStringLiteral("Three days")});
    list->setProperty("currentIndex", 0);
    QVERIFY(btnExport->isVisible());
    QVERIFY(!btnDelete->isVisible());

    // A save dialog answer writes the file; a cancelled one never reaches the dialog.
    const QString path = dir.filePath(QStringLiteral("dialog.tnt"));
    QFile::remove(path);
    // The file dialog reports a URL as text, so the path is encoded here in the same way.
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("exp_template")),
                              Q_ARG(QString, QUrl::fromLocalFile(path).toString()));
    QCOMPARE(unpackFile(path).name, QStringLiteral("Three days"));
    QVERIFY(dialogs(dlg).filter(QStringLiteral("FATAL")).isEmpty());
    // A target that cannot be written: the failure is shown.
    QMetaObject::invokeMethod(dlg, "fileDialogResult", Q_ARG(QString, QStringLiteral("exp_template")),
                              Q_ARG(QString, QStringLiteral("https://127.0.0.1:1/x.tnt")));
    // Export failed because the address is not a local file, and the user is told so.
    QVERIFY(dialogs(dlg).contains(QStringLiteral("FATAL: Unknown error. Please try again.")));
}

void tst_Templates::dialogImportProposesTheName()
{
    QObject *dlg = openDialog();
    QVERIFY(dlg);
    // Starts after the choice of a file, so no file window is needed here.
    QMetaObject::invokeMethod(dlg, "importFile", Q_ARG(QVariant, fixtureUrl(QStringLiteral("tarnex.tnt"))));
    QObject *input = nullptr;
    for (QObject *child : dlg->children()) {
        // The input dialog is recognised by its code, the same one that inputDialogResult receives
        // with the answer.
        if (child->property("dialog_code").toString() == QLatin1String("imp_name"))
            input = child;
    }
    QVERIFY(input);
    // The proposal is the name inside the record with "imp " in front, not the name of the file.
    QCOMPARE(input->property("msgText").toString(), QStringLiteral("imp Five days"));
    QCOMPARE(input->property("captionText").toString(), QStringLiteral("Enter New Template Name"));

    // An empty name does nothing; a name imports and the outcome is shown.
    QMetaObject::invokeMethod(dlg, "inputDialogResult", Q_ARG(QString, QStringLiteral("imp_name")),
                              Q_ARG(bool, true), Q_ARG(QString, QString()));
    QVERIFY(dialogs(dlg).isEmpty());
    QMetaObject::invokeMethod(dlg, "inputDialogResult", Q_ARG(QString, QStringLiteral("imp_name")),
                              Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("imp Five days")));
    // The first import takes the name, so the identical second one below is refused. Its text is a
    // normal outcome and is shown as INFO, while an empty result from the hub is shown as FATAL.
    QCOMPARE(dialogs(dlg), QStringList{QStringLiteral("INFO: Tarnexing Imported")});
    QMetaObject::invokeMethod(dlg, "inputDialogResult", Q_ARG(QString, QStringLiteral("imp_name")),
                              Q_ARG(bool, true), Q_ARG(QString, QStringLiteral("imp Five days")));
    QVERIFY(dialogs(dlg).contains(
            QStringLiteral("INFO: Error. Tarnexing with such name already exists.")));

    // A file that is no template: the failure right away, no name asked.
    QMetaObject::invokeMethod(dlg, "importFile", Q_ARG(QVariant, fixtureUrl(QStringLiteral("bad_base64.tnt"))));
    QVERIFY(dialogs(dlg).contains(QStringLiteral("FATAL: Unknown error. Please try again.")));
}

// "written" and "decoy" are paths relative to the test's folder. The rows check that the typed
// name is used as a file name and not read as a URL, and that ".tnt" is added when there is no
// suffix.
void tst_Templates::dialogExportThroughTheSaveDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // A file already there under the name a URL reading of the typed text gives: it stays.
    QTest::addColumn<QString>("decoy");
    // The folder the dialog shows, inside the test's folder.
    QTest::addColumn<QString>("folder");
    // The file of that name is clicked in the dialog's list, after a name was typed.
    QTest::addColumn<bool>("picked");
    QTest::newRow("plain name") << QStringLiteral("big") << QStringLiteral("big.tnt") << QString() << QString() << false;
    QTest::newRow("space and per cent")
            << QStringLiteral("big 1 50%") << QStringLiteral("big 1 50%.tnt") << QString() << QString() << false;
    // Read as a URL, %41 is the letter A and the file would become planA.tnt.
    QTest::newRow("per cent and hex digits")
            << QStringLiteral("plan%41") << QStringLiteral("plan%41.tnt") << QStringLiteral("planA.tnt") << QString() << false;
    // The byte E9 alone is not valid UTF-8, so decoding the name would lose it.
    QTest::newRow("per cent and a high byte")
            << QStringLiteral("up%E9") << QStringLiteral("up%E9.tnt") << QString() << QString() << false;
    // Decoded, %2F is a slash, and the file would land as b.tnt in a subfolder "a".
    QTest::newRow("encoded slash")
            << QStringLiteral("a%2Fb") << QStringLiteral("a%2Fb.tnt") << QStringLiteral("a/b.tnt") << QString() << false;
    // %25 is the per cent sign itself, so one decoding too many turns x%2541 into x%41.
    QTest::newRow("encoded per cent")
            << QStringLiteral("x%2541") << QStringLiteral("x%2541.tnt") << QStringLiteral("x%41.tnt") << QString() << false;
    // In a URL the hash starts the fragment and the question mark in the next row the query.
    // Either would cut the name off at that point.
    QTest::newRow("hash") << QStringLiteral("a#b") << QStringLiteral("a#b.tnt") << QStringLiteral("a.tnt") << QString() << false;
    QTest::newRow("question mark")
            << QStringLiteral("why?not") << QStringLiteral("why?not.tnt") << QStringLiteral("why.tnt") << QString() << false;
    QTest::newRow("leading and inner spaces")
            << QStringLiteral(" a  b") << QStringLiteral(" a  b.tnt") << QString() << QString() << false;
    QTest::newRow("non-ASCII") << QStringLiteral("Übersicht é €") << QStringLiteral("Übersicht é €.tnt")
                               << QString() << QString() << false;
    QTest::newRow("folder of per cent and hash")
            << QStringLiteral("day") << QStringLiteral("f%41 #1/day.tnt") << QString()
            << QStringLiteral("f%41 #1") << false;
    // The "2" after the dot counts as a suffix, so ".tnt" is not added.
    QTest::newRow("own suffix") << QStringLiteral("v1.2") << QStringLiteral("v1.2") << QString() << QString() << false;
    QTest::newRow("picked file of per cent and hash")
            << QStringLiteral("p%41 #x.tnt") << QStringLiteral("pick/p%41 #x.tnt")
            << QStringLiteral("pick/pA.tnt") << QStringLiteral("pick") << true;
    // A name typed and erased again: "Save" writes nothing and shows nothing.
    QTest::newRow("name erased") << QStringLiteral("x\b") << QString() << QString() << QString() << false;
}

// The whole path a user takes: a row, "Export", a name typed into the save dialog, "Save".
void tst_Templates::dialogExportThroughTheSaveDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, decoy);
    QFETCH(QString, folder);
    QFETCH(bool, picked);
    // An empty folder name gives the test's own folder.
    const QString shown = dir.filePath(folder);
    QVERIFY(QDir().mkpath(shown));
    // The file must exist to appear in the dialog's list. Its content "old" has to be replaced by
    // the export.
    if (picked)
        QVERIFY(writeAll(dir.filePath(written), "old"));
    const QString decoyPath = dir.filePath(decoy);
    if (!decoy.isEmpty()) {
        // The decoy "a/b.tnt" lies in a subfolder that has to be created first.
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(decoyPath).path()));
        QVERIFY(writeAll(decoyPath, "keep"));
    }
    QObject *dlg = openDialog();
    QVERIFY(dlg);
    QQuickItem *list = item(dlg, QStringLiteral("templateList"));
    QVERIFY(list);
    list->setProperty("currentIndex", 0);
    QMetaObject::invokeMethod(dlg, "exportClick");
    QQuickItem *loader = item(dlg, QStringLiteral("loaderDialog"));
    QVERIFY(loader);
    // The save dialog sits in a window of its own, created by a Loader, so it is reached through
    // the Loader's item and not as a child of dlg.
    auto *host = qobject_cast<QQuickWindow *>(loader->property("item").value<QObject *>());
    QVERIFY(host);
    QVERIFY(QTest::qWaitForWindowExposed(host));
    QCOMPARE(host->title(), QStringLiteral("Save Template"));
    QObject *fileDialog = host->findChild<QObject *>(QStringLiteral("saveFileDialog"));
    QVERIFY(fileDialog);
    fileDialog->setProperty("currentFolder", QUrl::fromLocalFile(shown));

    QQuickItem *field = nullptr;
    QTRY_VERIFY((field = findItem(host->contentItem(), QStringLiteral("fileNameTextField"))));
    QTRY_VERIFY(field->isVisible());
    // Not squeezed: the dialog gets the room it asks for.
    QQuickItem *panel = field;
    // Climbs to the item directly below the overlay, which is the whole popup. Its size is then
    // compared with the implicit size, the room its content asks for.
    while (panel->parentItem()
           && !panel->parentItem()->inherits("QQuickOverlay"))
        panel = panel->parentItem();
    QTRY_VERIFY(panel->width() >= panel->implicitWidth() && panel->width() > 0);
    QVERIFY(panel->height() >= panel->implicitHeight());

    if (picked) {
        // A name typed first gives way to the file clicked.
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(host, Qt::Key_Z);
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("z"));
        QQuickItem *row = nullptr;
        // A lambda cannot call itself by name, so it is held in a std::function, captured by
        // reference.
        const std::function<void(QQuickItem *)> findRow = [&](QQuickItem *i) {
            if (i->objectName().startsWith(QLatin1String("fileDialogDelegate"))
                && i->property("fileName").toString() == typed)
                row = i;
            for (QQuickItem *child : i->childItems())
                findRow(child);
        };
        // The comma expression runs the search first and then tests its result, so a retry finds
        // rows that the folder listing delivers later.
        QTRY_VERIFY((findRow(host->contentItem()), row && row->isVisible()));
        click(row);
    } else {
        // Typed, then "Save" at once: no Return needed.
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
    }
    // With a picked file nothing is typed, since the click has filled the field.
    for (const QChar c : picked ? QString() : typed) {
        if (c == QLatin1Char('\b')) {
            QTest::keyClick(host, Qt::Key_Backspace);
        } else {
            // As a keyboard gives it: the key and the character it types.
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Press, host, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, host, key, QString(c), Qt::NoModifier);
        }
    }
    // Holds for the picked file as well: the click must have replaced the "z" with the file's
    // name.
    QCOMPARE(field->property("text").toString(), written.isEmpty() ? QString() : typed);
    // Tab ends the field's editing: the name stays as typed.
    QTest::keyClick(host, Qt::Key_Tab);
    QTRY_VERIFY(!field->hasActiveFocus());
    QCOMPARE(field->property("text").toString(), written.isEmpty() ? QString() : typed);
    // The target is taken out because a picked file is there beforehand. The lists before and
    // after can then be compared directly.
    QStringList before = QDir(shown).entryList(QDir::Files);
    before.removeOne(QFileInfo(written).fileName());
    QQuickItem *save = nullptr;
    const std::function<void(QQuickItem *)> findSave = [&](QQuickItem *i) {
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == QLatin1String("Save"))
            save = i;
        for (QQuickItem *child : i->childItems())
            findSave(child);
    };
    findSave(host->contentItem());
    QVERIFY2(save, "the accept button reads \"Save\"");
    // The dialog enables the button by its own rules, so a click too early would have no effect.
    QTRY_VERIFY(save->isEnabled());
    const QPointF at = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, at.toPoint());

    if (written.isEmpty()) {
        // An inactive loader means the dialog has closed. The files are compared after that, when
        // nothing more can follow from the click.
        QTRY_VERIFY(!loader->property("active").toBool());
        QCOMPARE(QDir(shown).entryList(QDir::Files), before);
        QVERIFY(dialogs(dlg).isEmpty());
        return;
    }
    const QString path = dir.filePath(written);
    QTRY_VERIFY(QFile::exists(path));
    // Row 0 of the list the dialog opens with, the demo's volume template.
    QCOMPARE(unpackFile(path).name, QStringLiteral("Big volume"));
    QCOMPARE(unpackFile(path).ttype, QStringLiteral("l"));
    QVERIFY(dialogs(dlg).isEmpty());
    QTRY_VERIFY(!loader->property("active").toBool());
    // The one file written is the one typed.
    QStringList after = QDir(shown).entryList(QDir::Files);
    after.removeOne(QFileInfo(path).fileName());
    QCOMPARE(after, before);
    // The decoy shows that the name was not decoded on the way. If it had been, this file would
    // hold the export.
    if (!decoy.isEmpty())
        QCOMPARE(readAll(decoyPath), QByteArray("keep"));
    // The rows share one folder, so the files are removed to keep them out of the next row's
    // listing.
    QFile::remove(path);
    if (!decoy.isEmpty())
        QFile::remove(decoyPath);
}

// The decoys hold a limit template, so reading the wrong file would propose a different name than
// "Five days".
void tst_Templates::dialogImportThroughTheOpenDialog_data()
{
    QTest::addColumn<QString>("file");
    // Another template beside it, under the name a URL reading of the file's name gives.
    QTest::addColumn<QString>("decoy");
    QTest::newRow("plain name") << QStringLiteral("tarnex.tnt") << QString();
    QTest::newRow("per cent and hex digits")
            << QStringLiteral("plan%41.tnt") << QStringLiteral("planA.tnt");
    QTest::newRow("hash") << QStringLiteral("a#b.tnt") << QStringLiteral("a");
    QTest::newRow("question mark") << QStringLiteral("why?not.tnt") << QStringLiteral("why");
    QTest::newRow("non-ASCII and spaces")
            << QStringLiteral("Übersicht  é.tnt") << QStringLiteral("Übersicht  é");
}

// "Import", a click on a template file and "Open": the file clicked is read, its name asked for.
void tst_Templates::dialogImportThroughTheOpenDialog()
{
    QFETCH(QString, file);
    QFETCH(QString, decoy);
    QDir folder(dir.filePath(QStringLiteral("open")));
    // Emptied for each row, because QFile::copy does not overwrite and an old file could be
    // clicked by mistake.
    QVERIFY(folder.removeRecursively() && folder.mkpath(folder.path()));
    const QString path = folder.filePath(file);
    QVERIFY(QFile::copy(fixture(QStringLiteral("tarnex.tnt")), path));
    if (!decoy.isEmpty())
        QVERIFY(QFile::copy(fixture(QStringLiteral("limit_vol.tnt")), folder.filePath(decoy)));
    QObject *dlg = openDialog();
    QVERIFY(dlg);
    click(item(dlg, QStringLiteral("btnImport")));
    auto *host = dlg->findChild<QQuickWindow *>(QStringLiteral("openFileWindow"));
    QVERIFY(host);
    QVERIFY(QTest::qWaitForWindowExposed(host));
    QCOMPARE(host->title(), QStringLiteral("Choose a template file"));
    QObject *fileDialog = host->findChild<QObject *>(QStringLiteral("fDialog"));
    QVERIFY(fileDialog);
    fileDialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));

    QQuickItem *row = nullptr;
    const std::function<void(QQuickItem *)> findRow = [&](QQuickItem *i) {
        if (i->objectName().startsWith(QLatin1String("fileDialogDelegate"))
            && i->property("fileName").toString() == file)
            row = i;
        for (QQuickItem *child : i->childItems())
            findRow(child);
    };
    // Searched anew on each retry until the listing has produced the row. The file name is
    // compared undecoded.
    QTRY_VERIFY((findRow(host->contentItem()), row && row->isVisible()));
    // Not squeezed: the dialog gets the room it asks for.
    QQuickItem *panel = row;
    while (panel->parentItem() && !panel->parentItem()->inherits("QQuickOverlay"))
        panel = panel->parentItem();
    QTRY_VERIFY(panel->width() >= panel->implicitWidth() && panel->width() > 0);
    QVERIFY(panel->height() >= panel->implicitHeight());
    // One click selects the file, and the "Open" button below confirms it.
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier,
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    QQuickItem *open = nullptr;
    const std::function<void(QQuickItem *)> findOpen = [&](QQuickItem *i) {
        if (i->inherits("QQuickAbstractButton") && i->property("text").toString() == QLatin1String("Open"))
            open = i;
        for (QQuickItem *child : i->childItems())
            findOpen(child);
    };
    findOpen(host->contentItem());
    QVERIFY(open);
    QTRY_VERIFY(open->isEnabled());
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier,
                      open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint());

    QObject *input = nullptr;
    // The lambda lets the search run inside the retry, since the name is asked for only after the
    // answer of the file window has been handled.
    QTRY_VERIFY([&] {
        for (QObject *child : dlg->children())
            if (child->property("dialog_code").toString() == QLatin1String("imp_name"))
                input = child;
        return input != nullptr;
    }());
    QCOMPARE(input->property("msgText").toString(), QStringLiteral("imp Five days"));
    // Turning the remembered address back into a path must give exactly the file clicked, so per
    // cent signs and hashes were encoded correctly on the way.
    QCOMPARE(dlg->property("loadFileName").toUrl().toLocalFile(), path);
    QVERIFY(dialogs(dlg).isEmpty());
    QTRY_VERIFY(!host->isVisible());
}

// Provides main() with an application object. The moc file follows because the class with Q_OBJECT
// is defined in this source file and not in a header.
QTEST_MAIN(tst_Templates)
#include "tst_templates.moc"

// Qt Quick Test runner of the Tarnex levels dialog. The set-up puts a hub stand-in with the
// real named-template store into the engine as `tndata`, and a recording chart controller
// as `fakeCtrl` that holds a real TarnexList and keeps its templates in that store.
#include "chart/overlays/tarnexlist.h"
#include "hub/tndata.h"
#include "models/templatestrsave.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QtQuickTest/quicktest.h>

namespace {

// What the dialog and its controls ask of the hub; the templates are the real store.
class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_TarnexTemplate READ tarnexTemplate CONSTANT)

public:
    // QML gets the store as a plain QObject and works with it through its meta-object; store()
    // gives C++ the same object with its full type. Templates saved by FakeCtrl are therefore the
    // ones the dialog lists.
    QObject *tarnexTemplate() { return &m_templates; }
    TemplateStrSave *store() { return &m_templates; }

    Q_INVOKABLE QString timeFrameToStr(int val) const { return TnData::timeFrameToStr(val); }
    Q_INVOKABLE QString penStyleToStr(int val) const { return TnData::penStyleToStr(val); }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    Q_INVOKABLE QString getUrlLocalFile(const QUrl &url) const { return TnData::getUrlLocalFile(url); }
    Q_INVOKABLE QString getUrlLocalPath(const QUrl &url) const { return TnData::getUrlLocalPath(url); }
    Q_INVOKABLE QString safeString(const QString &text) const { return TnData::safeString(text); }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}

    // The store's JSON has an array at its root, unlike the TarnexList text, which is an object
    // with a "list" key.
    Q_INVOKABLE void clearTemplates() { m_templates.fromJson("[]"); }
    Q_INVOKABLE void addTemplate(const QString &name, const QString &text)
    {
        m_templates.setValue(name, text);
    }
    Q_INVOKABLE void fillTemplates(int count)
    {
        // Fills up to count rather than adding count: with two templates present, a count of 5
        // adds "t2", "t3" and "t4". With count or more already there, nothing happens.
        for (int i = m_templates.rowCount(); i < count; ++i)
            m_templates.setValue(QStringLiteral("t%1").arg(i), QStringLiteral("{\"list\":[]}"));
    }
    // The names come in the store's own order, so a test can check the order too.
    Q_INVOKABLE QStringList templateNames() const
    {
        QStringList names;
        for (const TemplateItem &t : m_templates.items)
            names << t.name;
        return names;
    }
    Q_INVOKABLE QString templateText(const QString &name) const
    {
        return m_templates.getValue(name);
    }

private:
    TemplateStrSave m_templates;
};

// The chart's side: its Tarnex list and the three calls of the dialog, as the chart makes
// them (templates stored and read through the store), each recorded.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TarnexList *p_tarnex READ tarnex CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY callsChanged)

public:
    // The hub is only borrowed and must outlive this object.
    explicit FakeCtrl(FakeHub *hub) : m_hub(hub)
    {
        connect(&m_list, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &r) {
                    // Roles are kept flat, in order and with repeats. A change notice with an
                    // empty role list, Qt's way of saying "all roles", adds nothing. No
                    // callsChanged is sent here, so a binding on roles refreshes with the next
                    // recorded call, while a direct read is current.
                    for (int role : r)
                        m_roles << role;
                });
    }
    TarnexList *tarnex() { return &m_list; }
    QStringList calls() const { return m_calls; }
    QVariantList roles() const { return m_roles; }

    // The list is emptied before the logs are cleared, so roles reported during loading do not
    // remain. The templates belong to the hub and need clearTemplates().
    Q_INVOKABLE void reset()
    {
        m_list.fromJson("{\"list\":[]}");
        m_calls.clear();
        m_roles.clear();
        emit callsChanged();
    }
    Q_INVOKABLE void clearRoles() { m_roles.clear(); }
    // Change notices sent while loading are logged as well; clearRoles() afterwards leaves just
    // the dialog's own writes.
    Q_INVOKABLE bool setRows(const QString &json) { return m_list.fromJson(json.toUtf8()); }
    Q_INVOKABLE QString rowsJson() const { return QString::fromUtf8(m_list.toJson()); }

    Q_INVOKABLE void tarnexChanged()
    {
        m_calls << QStringLiteral("tarnexChanged");
        emit callsChanged();
    }
    Q_INVOKABLE void saveTarnexTemplate(const QString &name)
    {
        // The call is logged first but the notice goes out last, so a handler that reads the
        // template finds it already stored.
        m_calls << QStringLiteral("saveTarnexTemplate(%1)").arg(name);
        m_hub->store()->saveObject(name, m_list);
        emit callsChanged();
    }
    Q_INVOKABLE void loadTarnexTemplate(const QString &name)
    {
        m_calls << QStringLiteral("loadTarnexTemplate(%1)").arg(name);
        // Loads into the existing list, so the pointer behind p_tarnex, and every view bound to
        // it, stays valid.
        m_hub->store()->loadObject(name, m_list);
        emit callsChanged();
    }

signals:
    void callsChanged();

private:
    FakeHub *m_hub;
    TarnexList m_list;
    QStringList m_calls;
    QVariantList m_roles;
};

} // namespace

// The framework calls the slots by name, so their names and signatures must stay as they are.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Must be in place before the application object is created, as Qt reads it during that
        // construction.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Keeps files written through the standard paths out of the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // The types must be known before the engine loads QML that uses them.
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
    }

private:
    // The order of these two members matters: m_ctrl takes the address of m_hub. Members are built
    // in the order declared and destroyed in reverse, so the hub exists for the controller's whole
    // life.
    FakeHub m_hub;
    FakeCtrl m_ctrl{&m_hub};
};

QUICK_TEST_MAIN_WITH_SETUP(tst_tarnexdialog, Setup)

#include "tst_tarnexdialog.moc"

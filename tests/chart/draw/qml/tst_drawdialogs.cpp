// Qt Quick Test runner of the chart's drawing dialogs (text, Fibonacci, pen). The set-up puts
// a hub stand-in holding the real Fibonacci template store into the engine as `tndata`, a
// recording chart controller as `fakeCtrl` holding a real DrawItemSetup and LineItemSetup,
// and `urlSink`, the system's handler of web and other links during the test.
#include "app/tnqmltype.h"
#include "chart/draw/drawitem.h"
#include "chart/draw/drawitemsetup.h"
#include "chart/overlays/lineitemsetup.h"
#include "hub/tndata.h"
#include "models/templatestrsave.h"
#include "qmlerrorguard.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

namespace {

class FakeHub : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *p_FiboTemplate READ fiboTemplate CONSTANT)

public:
    // Read through a property, so the QML engine does not take the store over; it stays a plain
    // member of the hub.
    QObject *fiboTemplate() { return &m_templates; }
    TemplateStrSave *store() { return &m_templates; }

    Q_INVOKABLE QString penStyleToStr(int val) const { return TnData::penStyleToStr(val); }
    Q_INVOKABLE QString safeString(const QString &text) const { return TnData::safeString(text); }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}

    Q_INVOKABLE void clearTemplates() { m_templates.fromJson("[]"); }
    Q_INVOKABLE void addTemplate(const QString &name, const QString &text)
    {
        m_templates.setValue(name, text);
    }
    // Tops the store up to count rows and numbers the new names by row: with 2 rows held and a
    // count of 5 it adds t2, t3 and t4. A count at or below the present rows adds nothing.
    Q_INVOKABLE void fillTemplates(int count)
    {
        for (int i = m_templates.rowCount(); i < count; ++i)
            m_templates.setValue(QStringLiteral("t%1").arg(i), QStringLiteral("{}"));
    }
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

// Flattens a drawing into a map that QML can compare key by key. Colours come out as #aarrggbb, so
// a lost alpha shows up as well. Most keys are the ones FakeCtrl::load reads, which lets a test
// hold what it loaded against what came back.
QVariantMap drawMap(const DrawItem &d)
{
    QVariantList levels;
    for (double v : d.fiboList)
        levels << v;
    return {{QStringLiteral("uuid"), d.uuid.toString()},
            {QStringLiteral("type"), d.drawType},
            {QStringLiteral("vis"), d.visType},
            {QStringLiteral("color"), d.color.name(QColor::HexArgb)},
            {QStringLiteral("fiboColor"), d.fiboColor.name(QColor::HexArgb)},
            {QStringLiteral("fontSize"), d.fontSize},
            {QStringLiteral("penStyle"), d.penStyle},
            {QStringLiteral("penWidth"), d.penWidth},
            {QStringLiteral("text"), d.text},
            {QStringLiteral("url"), d.url},
            {QStringLiteral("ray"), d.ray},
            {QStringLiteral("mid"), d.mid_line},
            {QStringLiteral("levels"), levels},
            {QStringLiteral("price1"), d.price1}};
}

// The chart's side of the drawing dialogs: the drawing setup and the calls the dialogs make,
// each recorded; templates go through the hub's store as the drawing tool keeps them.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DrawItemSetup *p_drawSetup READ drawSetup CONSTANT)
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetup CONSTANT)
    Q_PROPERTY(int p_DrawPenStyle MEMBER m_penStyle CONSTANT)
    Q_PROPERTY(int p_DrawPenWidth MEMBER m_penWidth CONSTANT)
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)

public:
    explicit FakeCtrl(FakeHub *hub) : m_hub(hub) {}
    DrawItemSetup *drawSetup() { return &m_setup; }
    LineItemSetup *lineSetup() { return &m_lines; }
    QStringList calls() const { return m_calls; }

    // Clears the record of calls, both drawings and the pen. The hub's templates are left alone
    // and need clearTemplates.
    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_setup.setDrawQuiet(DrawItem());
        m_applied = DrawItem();
        m_penStyle = 1;
        m_penWidth = 1;
        emit changed();
    }
    // The two pen properties have no change signal, so a binding that has already been evaluated
    // does not follow this call. Set the pen before the dialog reads it.
    Q_INVOKABLE void setPen(int width, int style)
    {
        m_penWidth = width;
        m_penStyle = style;
    }
    // The drawing the tool copies into the setup before a dialog opens: "type", "levels",
    // "ray", "mid", "color", "fiboColor", "penWidth", "penStyle", "fontSize", "vis", "url",
    // "text"; anchors and identity are made here.
    Q_INVOKABLE void load(const QVariantMap &m)
    {
        // A key left out takes the default on its line, so an empty map gives a Fibonacci drawing
        // with pen width 1, font size 18 and no levels. The identity is new on each load, so two
        // loads of the same map differ in uuid.
        DrawItem d;
        d.uuid = QUuid::createUuid();
        d.drawType = m.value(QStringLiteral("type"), int(TnQmlType::DtFibo)).toInt();
        d.visType = m.value(QStringLiteral("vis"), 0).toInt();
        d.color = QColor(m.value(QStringLiteral("color"), QStringLiteral("#ff8040")).toString());
        d.fiboColor = QColor(m.value(QStringLiteral("fiboColor"), QStringLiteral("#00ff00")).toString());
        d.penWidth = m.value(QStringLiteral("penWidth"), 1).toInt();
        d.penStyle = m.value(QStringLiteral("penStyle"), 1).toInt();
        d.fontSize = m.value(QStringLiteral("fontSize"), 18).toInt();
        d.ray = m.value(QStringLiteral("ray"), 0).toInt();
        d.mid_line = m.value(QStringLiteral("mid")).toBool();
        d.url = m.value(QStringLiteral("url")).toString();
        d.text = m.value(QStringLiteral("text")).toString();
        const QVariantList levels = m.value(QStringLiteral("levels")).toList();
        for (const QVariant &v : levels)
            d.fiboList << v.toDouble();
        d.price1 = 4500.25;
        d.price2 = 4520.5;
        m_setup.setDrawQuiet(d);
    }
    // "setup": the setup's drawing now; "applied": the one the last dtSetupDraw applied.
    Q_INVOKABLE QVariantMap draw(const QString &which) const
    {
        return drawMap(which == QLatin1String("applied") ? m_applied : m_setup.draw());
    }

    Q_INVOKABLE void dtSetupDraw(bool isDef)
    {
        // The drawing is kept before the call is recorded, because record emits changed and a QML
        // handler may read draw("applied") at that moment.
        m_applied = m_setup.draw();
        record(isDef ? QStringLiteral("dtSetupDraw(true)") : QStringLiteral("dtSetupDraw(false)"));
    }
    Q_INVOKABLE void dtSetupDraw()
    {
        // Recorded apart from the overload with an argument, so a test can tell which of the two
        // forms the dialog called.
        m_applied = m_setup.draw();
        record(QStringLiteral("dtSetupDraw()"));
    }
    Q_INVOKABLE void dtSetPen(int pWidth, int pStyle)
    {
        record(QStringLiteral("dtSetPen(%1,%2)").arg(pWidth).arg(pStyle));
    }
    Q_INVOKABLE void dtFiboTemplateProc(const QString &pName, bool isSave)
    {
        // Recorded before the outcome is known: a load that finds nothing usable still shows up in
        // calls.
        record(QStringLiteral("dtFiboTemplateProc(%1,%2)")
                       .arg(pName, isSave ? QStringLiteral("true") : QStringLiteral("false")));
        if (isSave) {
            m_applied = m_setup.draw();
            const QJsonObject o = DrawItem::toJson(m_setup.draw(), false);
            m_hub->store()->setValue(
                    pName, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            return;
        }
        // Text that is no JSON object, or whose drawType is missing, is not a number or names
        // another kind, ends here with the setup untouched. toInt(-1) turns the missing and the
        // non-numeric case into -1, which is not DtFibo.
        const QJsonDocument doc = QJsonDocument::fromJson(m_hub->store()->getValue(pName).toUtf8());
        if (!doc.isObject()
            || doc.object().value(QStringLiteral("drawType")).toInt(-1) != TnQmlType::DtFibo)
            return;
        // The template is read into a copy of the drawing now in the setup, and the copy is then
        // put back without the setup announcing it.
        DrawItem p = m_setup.draw();
        DrawItem::fromJson(p, doc.object(), false);
        m_setup.setDrawQuiet(p);
    }

signals:
    void changed();

private:
    void record(const QString &call)
    {
        m_calls << call;
        emit changed();
    }

    FakeHub *m_hub;
    DrawItemSetup m_setup;
    LineItemSetup m_lines;
    DrawItem m_applied;
    int m_penStyle = 1;
    int m_penWidth = 1;
    QStringList m_calls;
};

// Takes the place of the desktop's link handler: records what would have been opened.
class UrlSink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList opened READ opened NOTIFY changed)
public:
    QStringList opened() const { return m_opened; }
    Q_INVOKABLE void clear()
    {
        m_opened.clear();
        emit changed();
    }
public slots:
    // Has to stay a slot or invokable taking a QUrl: QDesktopServices finds it by the name "open"
    // given in applicationAvailable.
    void open(const QUrl &url)
    {
        m_opened << url.toString();
        emit changed();
    }
signals:
    void changed();

private:
    QStringList m_opened;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    // Runs before the application object exists, since the main macro constructs Setup first. The
    // scaling variable is read when the application starts, so setting it later would have no
    // effect.
    Setup()
    {
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    // Called once the application exists, which the font database needs, and before a test's QML
    // is loaded, which needs the registered types. Roboto is added before it is named as the
    // application's font.
    void applicationAvailable()
    {
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
        for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_sink, "open");
    }

    // Called for each QML test file with a new engine, while the hub, controller and sink stay the
    // same objects. State left by one file is therefore seen by the next unless a test resets it.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
        engine->rootContext()->setContextProperty(QStringLiteral("urlSink"), &m_sink);
    }

    // Goes through the same six schemes as applicationAvailable; a scheme added there has to be
    // added here too, or its handler would go on pointing at m_sink.
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

private:
    // Declared before m_ctrl, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the hub outlives the controller.
    FakeHub m_hub;
    FakeCtrl m_ctrl{&m_hub};
    UrlSink m_sink;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_drawdialogs, Setup)

#include "tst_drawdialogs.moc"

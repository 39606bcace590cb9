// Qt Quick Test runner of the chart's line, drawing, delta type and trade-out dialogs. The
// set-up puts a hub stand-in into the engine as `tndata`, a recording window controller as
// `fakeCtrl` that holds a real LineItemSetup and DrawItemSetup and steps through a list of
// lines, and `urlLog`, which gets every URL the program hands to the system.
#include "chart/draw/drawitemsetup.h"
#include "chart/overlays/lineitemsetup.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"
#include "qmlerrorguard.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtQuickTest/quicktest.h>

#include <cmath>
#include <ctime>

namespace {

// A key missing from the map arrives as an invalid QVariant, reads as empty text and so gives a
// null QDateTime, which is how a line without a begin or end is made. A text with an offset is
// converted: "2026-12-16T10:00:00+02:00" becomes 08:00 UTC. A text without one is taken as local
// time first, so its result depends on the zone set by setZone.
QDateTime utcTime(const QVariant &v)
{
    const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Seconds are dropped and a null moment becomes the empty string, so a test compares begin and end
// as plain text to the minute.
QString utcText(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

// The text functions forward to TnData, so the dialogs show the program's real wording, while the
// window functions do nothing and find no controller.
class FakeHub : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString penStyleToStr(int val) const { return TnData::penStyleToStr(val); }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    // The fixed day is also the one addLine uses for "time" lines and reset() for the symbol date;
    // change them together, or "today" in the dialog no longer matches the lines.
    Q_INVOKABLE QDate utcDate() const { return QDate(2026, 12, 16); }
    Q_INVOKABLE QDate localDate() const { return QDate(2026, 12, 16); }
    Q_INVOKABLE QObject *winCtrlByObjName(const QString &) const { return nullptr; }
    Q_INVOKABLE void setActiveWin(const QString &) {}
    Q_INVOKABLE void destroyPage(const QString &) {}
    Q_INVOKABLE void closeRequest(QObject *) {}
    // The machine's zone for the rows that need one ("" for UTC); the view is told by the
    // test (Date.timeZoneUpdated).
    Q_INVOKABLE void setZone(const QString &tz)
    {
        // TZ has to be written before tzset(), which reads it again for the C library. The setting
        // holds for the whole process and FakeCtrl::reset() does not undo it, so a test that
        // changes the zone has to set it back.
        qputenv("TZ", tz.isEmpty() ? QByteArray("UTC") : tz.toLatin1());
        tzset();
    }
};

// The URLs opened with the system's handlers, in order.
class UrlLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList urls MEMBER m_urls NOTIFY changed)
public:
    Q_INVOKABLE void clear()
    {
        m_urls.clear();
        emit changed();
    }
public slots:
    // QDesktopServices calls this slot by its name, given as the text "open" in
    // applicationAvailable(). Renaming it or changing its single QUrl parameter still compiles,
    // but the URLs would no longer be logged.
    void open(const QUrl &url)
    {
        m_urls << url.toString();
        emit changed();
    }
signals:
    void changed();

private:
    QStringList m_urls;
};

// A window controller of the dialogs, as the chart, market-watch chart and DoM offer it.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetup CONSTANT)
    Q_PROPERTY(DrawItemSetup *p_drawSetup READ drawSetup CONSTANT)
    Q_PROPERTY(double p_min_data MEMBER m_minData NOTIFY changed)
    Q_PROPERTY(int p_DeltaType READ deltaType WRITE setDeltaType NOTIFY changed)
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)

public:
    // The same two setup objects serve the whole run and stay owned by the controller, which is
    // why the properties can be CONSTANT; tests change their content, never the pointers.
    LineItemSetup *lineSetup() { return &m_setup; }
    DrawItemSetup *drawSetup() { return &m_drawSetup; }
    QStringList calls() const { return m_calls; }
    int deltaType() const { return m_delta; }
    // A write from QML is logged even when the value stays the same. Tests prepare the starting
    // value with setDelta(), which neither logs nor notifies.
    void setDeltaType(int v)
    {
        m_delta = v;
        record(QStringLiteral("p_DeltaType=%1").arg(v));
    }

    Q_INVOKABLE void reset()
    {
        m_calls.clear();
        m_lines.clear();
        m_current = -1;
        m_chartType = TnQmlType::TimeFrame;
        m_minData = 0.25;
        m_delta = TnQmlType::DtAggressor;
        m_setup.setLine(LineItem());
        m_setup.setHaveNext(false);
        m_applied = m_clipboard = LineItem();
        m_symbolDate = QDate(2026, 12, 16);
        m_drawSetup.setDrawQuiet(DrawItem());
        emit changed();
    }

    // The drawing a dialog opens on, from a map: "type", "vis", "color", "width", "style",
    // "transp", "ray", "mid", "url"; the rest of the record is fixed and checked by drawOut.
    Q_INVOKABLE void setDraw(const QVariantMap &m)
    {
        // Keys left out of the map take the defaults given here. The fixed fields must stay equal
        // to the literals in drawOut(), otherwise "same" is false before the dialog has edited
        // anything.
        DrawItem d;
        d.uuid = QUuid(QStringLiteral("{6a1e0c52-5d3b-4c61-9a47-3f0d2b8e7c11}"));
        d.cdate = QDate(2026, 12, 15);
        d.tf = 300;
        d.drawType = m.value(QStringLiteral("type")).toInt();
        d.visType = m.value(QStringLiteral("vis"), 0).toInt();
        d.color = QColor(m.value(QStringLiteral("color"), QStringLiteral("#ff8040")).toString());
        d.penWidth = m.value(QStringLiteral("width"), 1).toInt();
        d.penStyle = m.value(QStringLiteral("style"), 1).toInt();
        d.transparency = m.value(QStringLiteral("transp"), 0).toInt();
        d.ray = m.value(QStringLiteral("ray"), 0).toInt();
        d.mid_line = m.value(QStringLiteral("mid"), false).toBool();
        d.url = m.value(QStringLiteral("url")).toString();
        d.text = QStringLiteral("kept");
        d.fontSize = 22;
        d.price1 = 5010.25;
        d.price2 = 5020.5;
        d.moment1 = QDateTime(QDate(2026, 12, 15), QTime(14, 30), QTimeZone::utc());
        d.moment2 = QDateTime(QDate(2026, 12, 15), QTime(15, 0), QTimeZone::utc());
        m_drawSetup.setDrawQuiet(d);
    }
    // The drawing the setup holds now, with "same" false when a field the dialog does not
    // edit has changed.
    Q_INVOKABLE QVariantMap drawOut() const
    {
        // The prices are compared with == on purpose: 5010.25 and 5020.5 are exact in binary, so
        // any difference means that the value was changed.
        const DrawItem d = m_drawSetup.draw();
        const QDate day(2026, 12, 15);
        const bool same = d.uuid == QUuid(QStringLiteral("{6a1e0c52-5d3b-4c61-9a47-3f0d2b8e7c11}"))
                          && d.cdate == day && d.tf == 300 && d.text == QLatin1String("kept")
                          && d.fontSize == 22 && d.price1 == 5010.25 && d.price2 == 5020.5
                          && d.moment1 == QDateTime(day, QTime(14, 30), QTimeZone::utc())
                          && d.moment2 == QDateTime(day, QTime(15, 0), QTimeZone::utc());
        // The colour comes back with its alpha first, so a drawing set with "#ff8040" and left
        // alone reads "#ffff8040" here.
        return {{QStringLiteral("type"), d.drawType},
                {QStringLiteral("vis"), d.visType},
                {QStringLiteral("color"), d.color.name(QColor::HexArgb)},
                {QStringLiteral("width"), d.penWidth},
                {QStringLiteral("style"), d.penStyle},
                {QStringLiteral("transp"), d.transparency},
                {QStringLiteral("ray"), d.ray},
                {QStringLiteral("mid"), d.mid_line},
                {QStringLiteral("url"), d.url},
                {QStringLiteral("same"), same}};
    }
    Q_INVOKABLE void dtSetupDraw() { record(QStringLiteral("dtSetupDraw")); }
    Q_INVOKABLE void setChartType(int v) { m_chartType = v; }
    Q_INVOKABLE int getChartType() const { return m_chartType; }
    Q_INVOKABLE void setDelta(int v) { m_delta = v; }
    // A text that is not an ISO date gives a null date. No notice is sent, since the date is read
    // through a function call and not through a property.
    Q_INVOKABLE void setSymbolDate(const QString &iso)
    {
        m_symbolDate = QDate::fromString(iso, Qt::ISODate);
    }
    Q_INVOKABLE QDate getSymbolDate() const { return m_symbolDate; }

    // A line from a map: "alert", "time" (the moment "hh:mm" today), "price", "vis", "pen",
    // "textPos", "areaSide", "server", "send", "text", "begin", "end" (ISO texts).
    Q_INVOKABLE int addLine(const QVariantMap &m)
    {
        // The line only joins the list; the dialog sees it after load() or a step. The returned
        // index is the one that load() and uuidOf() take, and it stays valid until reset().
        LineItem l;
        l.uuid = QUuid::createUuid();
        l.lineType = m.value(QStringLiteral("alert")).toBool() ? TnQmlType::LtAlert
                                                               : TnQmlType::LtLine;
        // The presence of the key decides, not its value: with "time" given, any "price" in the
        // map is ignored. A text that does not parse as "hh:mm" ends up at midnight, because
        // QDateTime uses 00:00 for an invalid time on a valid date.
        if (m.contains(QStringLiteral("time"))) {
            l.linePos = LineTypes::LpTime;
            l.moment = QDateTime(QDate(2026, 12, 16),
                                 QTime::fromString(m.value(QStringLiteral("time")).toString(),
                                                   QStringLiteral("hh:mm")),
                                 QTimeZone::utc());
        } else {
            l.price = m.value(QStringLiteral("price"), 5012.25).toDouble();
        }
        l.visType = m.value(QStringLiteral("vis"), 0).toInt();
        l.penType = m.value(QStringLiteral("pen"), 1).toInt();
        l.textPos = m.value(QStringLiteral("textPos"), 1).toInt();
        l.areaSide = m.value(QStringLiteral("areaSide"), 0).toInt();
        l.isServerAlert = m.value(QStringLiteral("server")).toBool();
        l.alertSend = m.value(QStringLiteral("send")).toBool();
        l.text = m.value(QStringLiteral("text")).toString();
        l.beginDate = utcTime(m.value(QStringLiteral("begin")));
        l.endDate = utcTime(m.value(QStringLiteral("end")));
        l.idAlert = m.value(QStringLiteral("idAlert"), 0).toLongLong();
        m_lines.append(l);
        return int(m_lines.size() - 1);
    }
    // The dialog opens on line i, as the window's right click loads it.
    Q_INVOKABLE void load(int i, bool haveNext)
    {
        // The index must come from addLine(), as it is not checked. Later steps count from it. The
        // flag is set before the line, in the same order as in step().
        m_current = i;
        m_setup.setHaveNext(haveNext);
        m_setup.setLine(labelled(m_lines.at(i)));
    }
    // A line given back: the applied one ("applied"), the clipboard's ("clipboard").
    Q_INVOKABLE QVariantMap line(const QString &which) const
    {
        // Every name other than "applied" selects the clipboard. Until onSetupLine() or copyLine()
        // has run, the result is the default line left by reset().
        const LineItem &l = which == QLatin1String("applied") ? m_applied : m_clipboard;
        return {{QStringLiteral("uuid"), l.uuid.toString()},
                {QStringLiteral("price"), l.price},
                {QStringLiteral("pen"), l.penType},
                {QStringLiteral("vis"), l.visType},
                {QStringLiteral("textPos"), l.textPos},
                {QStringLiteral("areaSide"), l.areaSide},
                {QStringLiteral("text"), l.text},
                {QStringLiteral("server"), l.isServerAlert},
                {QStringLiteral("send"), l.alertSend},
                {QStringLiteral("begin"), utcText(l.beginDate)},
                {QStringLiteral("end"), utcText(l.endDate)},
                {QStringLiteral("idAlert"), l.idAlert}};
    }
    Q_INVOKABLE QString uuidOf(int i) const { return m_lines.at(i).uuid.toString(); }

    Q_INVOKABLE QString getPriceString(double v) const
    {
        // Rounds to the nearest quarter, halves away from zero: 5012.30 / 0.25 = 20049.2, which
        // rounds to 20049 and prints "5012.25", while 5012.40 prints "5012.50". The step is fixed
        // here and does not follow p_min_data.
        return QString::number(std::round(v / 0.25) * 0.25, 'f', 2);
    }
    Q_INVOKABLE void onSetupLine()
    {
        // The line is stored before the call is recorded, since recording sends the notice and a
        // handler may read line("applied") at once. The entry in m_lines is not updated, so
        // stepping away and back shows the line as it was added.
        m_applied = m_setup.line();
        record(QStringLiteral("onSetupLine"));
    }
    Q_INVOKABLE void copyLine()
    {
        // Takes the line as edited in the setup at this moment, applied or not, and leaves the
        // applied one alone.
        m_clipboard = m_setup.line();
        record(QStringLiteral("copyLine"));
    }
    // Steps through the list in order; the near step also sets whether a line follows.
    Q_INVOKABLE bool goNextUserLine(int side) { return step(QStringLiteral("goNextUserLine"), side, false); }
    Q_INVOKABLE bool goNearPriceLine(int side) { return step(QStringLiteral("goNearPriceLine"), side, true); }
    // Only logged: the current index and the line in the setup stay as they are.
    Q_INVOKABLE void deepUserLine(int side) { record(QStringLiteral("deepUserLine(%1)").arg(side)); }
    Q_INVOKABLE void tradeoutByTime(const QDateTime &date, const QString &time)
    {
        // The day is taken after the conversion to UTC, so midnight of 2026-12-16 in a zone two
        // hours east is logged as 2026-12-15. The time text is logged unchanged.
        record(QStringLiteral("tradeoutByTime(%1,%2)")
                       .arg(date.toUTC().date().toString(Qt::ISODate), time));
    }

signals:
    void changed();

private:
    LineItem labelled(LineItem l) const
    {
        // Works on a copy, so the list keeps its lines without this label. A moment from addLine()
        // is in UTC and its label therefore does not move with setZone().
        l.labelText = l.linePos == LineTypes::LpTime ? l.moment.toString(QStringLiteral("hh:mm"))
                                                     : getPriceString(l.price);
        return l;
    }
    // The call is recorded first, so an attempt past either end is logged too. It then returns
    // false and leaves index, flag and setup untouched.
    bool step(const QString &name, int side, bool near)
    {
        record(QStringLiteral("%1(%2)").arg(name).arg(side));
        const int to = m_current + side;
        if (to < 0 || to >= m_lines.size())
            return false;
        m_current = to;
        // With three lines, a near step from index 1 to 2 tests 3 < 3 and clears the flag. The
        // other kind of step keeps the flag that load() or an earlier near step set.
        if (near)
            m_setup.setHaveNext(to + 1 < m_lines.size());
        m_setup.setLine(labelled(m_lines.at(to)));
        return true;
    }
    // The shared signal makes bindings on p_min_data and p_DeltaType evaluate again as well, not
    // just those on the call list.
    void record(const QString &call)
    {
        m_calls << call;
        emit changed();
    }

    LineItemSetup m_setup;
    DrawItemSetup m_drawSetup;
    QList<LineItem> m_lines;
    int m_current = -1;
    int m_chartType = TnQmlType::TimeFrame;
    double m_minData = 0.25;
    int m_delta = TnQmlType::DtAggressor;
    LineItem m_applied;
    LineItem m_clipboard;
    QDate m_symbolDate;
    QStringList m_calls;
};

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Qt reads this variable while the application object is built, so it is set in the
        // constructor, which runs earlier. Without scaling, sizes and mouse positions do not
        // depend on the screen.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Sends the standard paths to Qt's test locations, away from the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
    }
    // The handlers point to m_urls, and this body runs before the members are destroyed. The
    // schemes must match those registered in applicationAvailable(), or a handler would be left
    // with a dangling receiver.
    ~Setup() override
    {
        for (const char *scheme : {"http", "https", "file", "javascript", "foo"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

public slots:
    void applicationAvailable()
    {
        // Fonts can be added only once the GUI application exists, hence here and not in the
        // constructor.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        // Registration has to come before any QML that imports these types is loaded.
        TnQmlType::registerQmlTypes();
        // Every scheme the drawing dialog's URL tests use: nothing reaches the desktop.
        for (const char *scheme : {"http", "https", "file", "javascript", "foo"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_urls, "open");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlErrorGuard::watch(engine);
        // The context takes no ownership of these objects; they live in Setup, which outlasts the
        // engine.
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
        engine->rootContext()->setContextProperty(QStringLiteral("urlLog"), &m_urls);
        // A QVariant holding an invalid QDateTime reaches QML as an invalid Date, whereas an empty
        // QVariant would arrive as undefined.
        engine->rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                  QVariant(QDateTime()));
    }

private:
    FakeHub m_hub;
    FakeCtrl m_ctrl;
    UrlLog m_urls;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_linedialogs, Setup)

#include "tst_linedialogs.moc"

// Qt Quick Test runner of the chart's line, delta type and trade-out dialogs. The set-up
// puts a hub stand-in into the engine as `tndata`, and a recording window controller as
// `fakeCtrl` that holds a real LineItemSetup and steps through a list of lines.
#include "chart/lineitemsetup.h"
#include "hub/tndata.h"
#include "app/tnqmltype.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimeZone>
#include <QtQuickTest>

#include <cmath>
#include <ctime>

namespace {

// Text without an offset is read as local time and then moved to UTC: in a zone two hours ahead
// "2026-12-16T10:00:00" becomes 08:00 UTC, while a trailing Z keeps the hour. Empty or malformed
// text gives an invalid QDateTime, which is how a line without a begin or end is made.
QDateTime utcTime(const QVariant &v)
{
    const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
    return t.isValid() ? t.toUTC() : QDateTime();
}

// Reverse of utcTime() for the rows' checks: an invalid date comes back as an empty text, and
// seconds are dropped.
QString utcText(const QDateTime &t)
{
    return t.isValid() ? t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString();
}

// The two conversions go to TnData's own functions, so the dialogs show the program's real texts
// and ids. The dates are fixed and the window calls do nothing.
class FakeHub : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString penStyleToStr(int val) const { return TnData::penStyleToStr(val); }
    Q_INVOKABLE int timeStrToMinId(const QString &val) const { return TnData::timeStrToMinId(val); }
    // Both dates are the day that reset() and addLine() use too, so results do not depend on the
    // day of the run, and setZone() does not move them.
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
        // TZ belongs to the whole process and reset() leaves it alone, so a zone set by one row
        // stays until setZone() is called again. tzset() makes the C library read the new value.
        qputenv("TZ", tz.isEmpty() ? QByteArray("UTC") : tz.toLatin1());
        tzset();
    }
};

// A window controller of the dialogs, as the chart, market-watch chart and DoM offer it.
class FakeCtrl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LineItemSetup *p_lineSetup READ lineSetup CONSTANT)
    Q_PROPERTY(double p_min_data MEMBER m_minData NOTIFY changed)
    Q_PROPERTY(int p_DeltaType READ deltaType WRITE setDeltaType NOTIFY changed)
    Q_PROPERTY(QStringList calls READ calls NOTIFY changed)

public:
    LineItemSetup *lineSetup() { return &m_setup; }
    QStringList calls() const { return m_calls; }
    int deltaType() const { return m_delta; }
    void setDeltaType(int v)
    {
        // A write through the property is recorded even when the value is unchanged. setDelta()
        // prepares a value without a record or a signal, so `calls` shows what the dialog wrote.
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
        // The properties with a notifier share this signal, so one emit after the direct writes
        // above refreshes them together.
        emit changed();
    }
    Q_INVOKABLE void setChartType(int v) { m_chartType = v; }
    Q_INVOKABLE int getChartType() const { return m_chartType; }
    Q_INVOKABLE void setDelta(int v) { m_delta = v; }
    Q_INVOKABLE void setSymbolDate(const QString &iso)
    {
        m_symbolDate = QDate::fromString(iso, Qt::ISODate);
    }
    Q_INVOKABLE QDate getSymbolDate() const { return m_symbolDate; }

    // A line from a map: "alert", "time" (the moment "hh:mm" today), "price", "vis", "pen",
    // "textPos", "areaSide", "server", "send", "text", "begin", "end" (ISO texts).
    Q_INVOKABLE int addLine(const QVariantMap &m)
    {
        LineItem l;
        // A fresh id lets a row match the line given back by line() with uuidOf() of the one it
        // added.
        l.uuid = QUuid::createUuid();
        l.lineType = m.value(QStringLiteral("alert")).toBool() ? TnQmlType::LtAlert
                                                               : TnQmlType::LtLine;
        if (m.contains(QStringLiteral("time"))) {
            l.linePos = LineTypes::LpTime;
            l.moment = QDateTime(QDate(2026, 12, 16),
                                 QTime::fromString(m.value(QStringLiteral("time")).toString(),
                                                   QStringLiteral("hh:mm")),
                                 QTimeZone::utc());
        } else {
            // The default price lies on the quarter step of getPriceString(), so its label is
            // "5012.25" without rounding.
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
        // The index is what load() and uuidOf() take; both need one that is in the list.
        return int(m_lines.size() - 1);
    }
    // The dialog opens on line i, as the window's right click loads it.
    Q_INVOKABLE void load(int i, bool haveNext)
    {
        m_current = i;
        // The caller chooses the flag; it is not worked out from the list, so a row can also show
        // a last line as having a follower. As in step(), it is in place before the line is set.
        m_setup.setHaveNext(haveNext);
        m_setup.setLine(labelled(m_lines.at(i)));
    }
    // A line given back: the applied one ("applied"), the clipboard's ("clipboard").
    Q_INVOKABLE QVariantMap line(const QString &which) const
    {
        // Any name but "applied" reads the clipboard. After reset() both hold a blank LineItem, so
        // a row can see that nothing was given back.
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
        // Rounds to the nearest quarter, whatever p_min_data holds: 5012.3 / 0.25 is 20049.2,
        // rounded to 20049, which gives "5012.25".
        return QString::number(std::round(v / 0.25) * 0.25, 'f', 2);
    }
    Q_INVOKABLE void onSetupLine()
    {
        // The line is stored before record() emits changed(), so a handler of that signal already
        // reads the new one.
        m_applied = m_setup.line();
        record(QStringLiteral("onSetupLine"));
    }
    Q_INVOKABLE void copyLine()
    {
        m_clipboard = m_setup.line();
        record(QStringLiteral("copyLine"));
    }
    // Steps through the list in order; the near step also sets whether a line follows.
    Q_INVOKABLE bool goNextUserLine(int side) { return step(QStringLiteral("goNextUserLine"), side, false); }
    Q_INVOKABLE bool goNearPriceLine(int side) { return step(QStringLiteral("goNearPriceLine"), side, true); }
    Q_INVOKABLE void deepUserLine(int side) { record(QStringLiteral("deepUserLine(%1)").arg(side)); }
    Q_INVOKABLE void tradeoutByTime(const QDateTime &date, const QString &time)
    {
        // The day is taken in UTC: midnight of 16 December in a zone two hours ahead is recorded
        // as 2026-12-15.
        record(QStringLiteral("tradeoutByTime(%1,%2)")
                       .arg(date.toUTC().date().toString(Qt::ISODate), time));
    }

signals:
    void changed();

private:
    // Works on a copy, so the list keeps its lines without the label text.
    LineItem labelled(LineItem l) const
    {
        l.labelText = l.linePos == LineTypes::LpTime ? l.moment.toString(QStringLiteral("hh:mm"))
                                                     : getPriceString(l.price);
        return l;
    }
    bool step(const QString &name, int side, bool near)
    {
        // Recorded ahead of the range check, so a refused step shows in `calls` as well.
        record(QStringLiteral("%1(%2)").arg(name).arg(side));
        const int to = m_current + side;
        // Past either end the line, the index and the flag stay as they were. With three lines, +1
        // from index 2 gives 3 and is refused.
        if (to < 0 || to >= m_lines.size())
            return false;
        m_current = to;
        if (near)
            m_setup.setHaveNext(to + 1 < m_lines.size());
        m_setup.setLine(labelled(m_lines.at(to)));
        return true;
    }
    void record(const QString &call)
    {
        m_calls << call;
        emit changed();
    }

    LineItemSetup m_setup;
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

// Built before the application object; Qt Quick Test then calls the slots by name, first when the
// application exists and later when an engine does.
class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // Qt reads this variable while the application object is being built, so a slot would set
        // it too late.
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
        // Moves the standard paths to test locations, away from the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
    }

public slots:
    void applicationAvailable()
    {
        // Fonts can be added only once the application exists, and before the default font asks
        // for the family by name.
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/Roboto-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/font/OCRAEXTK.TTF"));
        QGuiApplication::setFont(QFont(QStringLiteral("Roboto"), 12));
        TnQmlType::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        // The engine gets bare pointers to members of this object, which outlives it. Every engine
        // sees the same controller, so its lines and calls carry over until reset().
        engine->rootContext()->setContextProperty(QStringLiteral("tndata"), &m_hub);
        engine->rootContext()->setContextProperty(QStringLiteral("fakeCtrl"), &m_ctrl);
        engine->rootContext()->setContextProperty(QStringLiteral("invalidDate"),
                                                  QVariant(QDateTime()));
    }

private:
    FakeHub m_hub;
    FakeCtrl m_ctrl;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_linedialogs, Setup)

#include "tst_linedialogs.moc"

/*
 * Keeps the hub's splash and logon marks, brings the running window forward when a second instance
 * starts, and turns numbers into display texts and bounded integers.
 */
#include "tndata.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

TnData::TnData(QObject *app, QQmlApplicationEngine *engine, bool updateMode)
    : QObject(app), engine(engine), updateMode(updateMode)
{
}

TnData::~TnData()
{
    qDebug() << "Finish.";
}

void TnData::loadSplashCompl()
{
    splashLoaded = true;
}

void TnData::loadLogonCompl()
{
    logonLoaded = true;
}

void TnData::on_SecondaryInstanceStarted()
{
    // Raise the first visible top-level window of the running instance.
    if (!engine)
        return;
    for (QObject *obj : engine->rootObjects()) {
        if (auto *win = qobject_cast<QQuickWindow *>(obj); win && win->isVisible()) {
            win->show();
            win->raise();
            win->requestActivate();
            return;
        }
    }
}

bool TnData::eventFilter(QObject *watched, QEvent *event)
{
    return QObject::eventFilter(watched, event);
}

// ---- Number and hotkey texts ----

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

QString TnData::doubleToStr(double x)
{
    // The default locale is the system locale unless a test sets another one.
    const QLocale loc;
    // With a dot as the separator, 1.5 starts as 1.5000000000 and ends as 1.5, while 2 is cut to
    // "2." and then loses the dot too.
    QString s = loc.toString(x, 'f', 10);
    const int dp = s.indexOf(loc.decimalPoint());
    if (dp < 0)
        return s;
    int end = s.size();
    while (end > dp + 1 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dp + 1)
        end = dp;
    s.truncate(end);
    return s;
}

QString TnData::getHotkeyString(const QString &val)
{
    return val;
}

int fuzzyRound(double x)
{
    // NaN compares false with both bounds below and would reach the int conversion, which is
    // undefined for it.
    if (std::isnan(x))
        return 0;
    const double q = x < 0 ? x - 0.5 : x + 0.5;
    double r = std::trunc(q);
    if (x > 0) {
        const double p = r + 1;
        // For 2.4999999999999, q is 2.9999999999999 and r is 2; p is 3, only 1e-13 away from q, so
        // the result is 3.
        if (std::fabs(p - q) * 1e12 <= std::min(std::fabs(p), std::fabs(q)))
            r = p;
    }
    // Infinities end at these bounds as well.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

// ---- end of number and hotkey texts ----

#ifndef LINEITEMSETUP_H
#define LINEITEMSETUP_H

#include "chart/overlays/lineitem.h"

#include <QDateTime>
#include <QObject>
#include <QString>

// The user line being edited by the line dialog.
class LineItemSetup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LineItem p_line READ line WRITE setLine NOTIFY lineChanged)
    // Another shown line lies at the same price; read by the dialog when it loads.
    Q_PROPERTY(bool p_haveNext READ haveNext WRITE setHaveNext)
public:
    using QObject::QObject;

    LineItem line() const { return mLine; }
    LineItem &lineRef() { return mLine; }
    // Replaces the whole line and always announces it: the dialog reloads from it.
    void setLine(const LineItem &line);
    bool haveNext() const { return mHaveNext; }
    void setHaveNext(bool val)
    {
        if (mHaveNext != val)
            mHaveNext = val;
    }

    // The day of date (a calendar day, kept as 00:00 UTC) at the "hh:mm" time, in UTC.
    Q_INVOKABLE void setBeginDate(const QDateTime &date, const QString &time);
    Q_INVOKABLE void setEndDate(const QDateTime &date, const QString &time);
    Q_INVOKABLE void clearBeginDate() { mLine.beginDate = QDateTime(); }
    Q_INVOKABLE void clearEndDate() { mLine.endDate = QDateTime(); }
    // The stored time as "hh:mm"; the stored day at 00:00 UTC, for the date field.
    Q_INVOKABLE QString getBeginTime() const { return timeText(mLine.beginDate); }
    Q_INVOKABLE QString getEndTime() const { return timeText(mLine.endDate); }
    Q_INVOKABLE QDateTime getBeginDate() const { return dayOf(mLine.beginDate); }
    Q_INVOKABLE QDateTime getEndDate() const { return dayOf(mLine.endDate); }

    // Display name of a visibility type (TnQmlType::VisType 0..3); empty for others.
    Q_INVOKABLE static QString visTypeToStr(int visType);

    // The date-time a date field and a time text stand for (invalid without a date).
    static QDateTime combine(const QDateTime &date, const QString &time);

signals:
    void lineChanged();

private:
    static QString timeText(const QDateTime &t);
    static QDateTime dayOf(const QDateTime &t);

    LineItem mLine;
    bool mHaveNext = false;
};

#endif // LINEITEMSETUP_H

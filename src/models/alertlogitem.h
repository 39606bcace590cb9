#ifndef ALERTLOGITEM_H
#define ALERTLOGITEM_H

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>

// One local alert as the alert log and the phone queue keep it.
struct AlertLogItem
{
    QUuid ruleId;        // the limit row (or line) that alerted; null for others
    int symbolId = 0;
    QString symbolName;
    QDateTime time;      // exchange time of the instrument; null without one
    QString valueText;
    QString className;   // window class
    QString winName;     // window short name and title; the short name alone for the phone
    QString message;
    QString typeName;    // display name of the limit data type
    QUuid winUuid;
    int dataType = 0;
};

Q_DECLARE_METATYPE(AlertLogItem)

#endif // ALERTLOGITEM_H

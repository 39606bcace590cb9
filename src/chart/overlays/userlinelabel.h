#ifndef USERLINELABEL_H
#define USERLINELABEL_H

#include <QRect>
#include <QString>
#include <QtGlobal>

// Axis label of one user line, kept by the chart data by line uuid. The axes fill text,
// rectangle and bar index; the plottable hit-tests the rectangle and keeps the bar
// indexes of dated price lines.
struct UserLineLabel
{
    enum Kind : qint32 { PriceLabel = 0, TimeLabel = 1 };

    // The rectangle of a label that is not shown.
    static QRect noRect() { return QRect(QPoint(-1, -1), QPoint(-2, -2)); }

    qint32 reserved = 0;
    // Empty until formatted.
    QString text;
    qint32 kind = PriceLabel;
    QRect rect = noRect();
    // Time line: its bar; dated price line: its begin bar. -1 until computed.
    qint32 barIndex = -1;
    qint32 endBarIndex = -1;
};

#endif // USERLINELABEL_H

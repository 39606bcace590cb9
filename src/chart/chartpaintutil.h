#ifndef CHARTPAINTUTIL_H
#define CHARTPAINTUTIL_H

// Small helpers shared by the chart painter's sources.
#include "chart/chartdataitem.h"
#include "limits/limitapplyg.h"
#include "limits/limithighlighttable.h"
#include "qcustomplot/qcprange.h"

#include <QColor>
#include <QRect>

namespace ChartPaint {

// Rows already covered in one pixel column.
struct ColumnMemory
{
    int column = -1;
    int top = -1;
    int bottom = -1;
    bool covers(int x, int y0, int y1) const { return x == column && y0 >= top && y1 <= bottom; }
    void add(int x, int y0, int y1)
    {
        if (x == column) {
            top = qMin(top, y0);
            bottom = qMax(bottom, y1);
        } else {
            column = x;
            top = y0;
            bottom = y1;
        }
    }
};

// A colour that draws something.
inline bool isSet(const QColor &c)
{
    return c.isValid() && c.alpha() != 0;
}

// Inclusive edges.
inline QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Within the range, a price equal to a bound counting as inside.
inline bool inRange(double price, const QCPRange &r)
{
    return (price >= r.lower || priceEqual(price, r.lower))
            && (price <= r.upper || priceEqual(price, r.upper));
}

// The highlight in force for a key, or null.
inline const LimitCellState *highlightOf(const QHash<qint64, LimitCellState> &limits, qint64 key)
{
    if (key == 0)
        return nullptr;
    const auto it = limits.constFind(key);
    return it != limits.cend() && it->isApply ? &it.value() : nullptr;
}

inline const LimitCellState *highlightOf(const LimitHighlightTable &limits, qint64 key)
{
    const LimitCellState *hl = key != 0 ? limits.constFind(key) : nullptr;
    return hl && hl->isApply ? hl : nullptr;
}

// A stored side byte (1 up, 255 down) as 1 / -1, 0 otherwise.
inline int sideOf(quint8 b)
{
    return b == 1 ? 1 : b == 255 ? -1 : 0;
}

} // namespace ChartPaint

#endif // CHARTPAINTUTIL_H

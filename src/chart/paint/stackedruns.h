#ifndef STACKEDRUNS_H
#define STACKEDRUNS_H

#include "chart/paint/chartpaintutil.h"

#include <QPainter>

#include <vector>

// ColumnRuns for columns that stand on one base row, as the histogram rows under the
// chart stack them. Written straight into the image, a column's runs go from the last to
// the first, each only where no later one reached: a pixel is written once however many
// runs overlap it, and it keeps the colour of the last run over it, as when drawn in
// order. Runs that leave a gap between them are written in order; anything not written
// into the image goes through ColumnRuns.
class StackedRuns
{
public:
    explicit StackedRuns(QPainter *painter) : mRuns(painter), mPixels(painter)
    {
        if (mPixels)
            mColumn.reserve(64);
    }
    ~StackedRuns() { flush(); }
    StackedRuns(const StackedRuns &) = delete;
    StackedRuns &operator=(const StackedRuns &) = delete;

    bool takes(const QColor &c) const { return mRuns.takes(c); }
    // Rows top..bottom (inclusive) of column x.
    void add(int x, int top, int bottom, QRgb rgb)
    {
        if (!mPixels) {
            mRuns.add(x, top, bottom, rgb);
            return;
        }
        if (!mColumn.empty() && x != mX)
            flush();
        mX = x;
        mColumn.push_back({top, bottom, rgb});
    }
    void flush()
    {
        mRuns.flush();
        if (mColumn.empty())
            return;
        if (!stacked()) {
            for (const Run &r : mColumn)
                mPixels.column(mX, r.top, r.bottom, r.rgb);
            mColumn.clear();
            return;
        }
        // The rows top..bottom are those of the runs after the current one.
        int top = 0;
        int bottom = -1;
        bool any = false;
        for (auto r = mColumn.crbegin(); r != mColumn.crend(); ++r) {
            if (r->top > r->bottom)
                continue;
            if (!any) {
                mPixels.column(mX, r->top, r->bottom, r->rgb);
                top = r->top;
                bottom = r->bottom;
                any = true;
                continue;
            }
            if (r->top < top)
                mPixels.column(mX, r->top, top - 1, r->rgb);
            if (r->bottom > bottom)
                mPixels.column(mX, bottom + 1, r->bottom, r->rgb);
            top = qMin(top, r->top);
            bottom = qMax(bottom, r->bottom);
        }
        mColumn.clear();
    }

private:
    struct Run
    {
        int top;
        int bottom;
        QRgb rgb;
    };
    // Whether each run, from the last back, meets the rows of the runs after it.
    bool stacked() const
    {
        int top = 0;
        int bottom = -1;
        bool any = false;
        for (auto r = mColumn.crbegin(); r != mColumn.crend(); ++r) {
            if (r->top > r->bottom)
                continue;
            if (any && (r->bottom < top - 1 || r->top > bottom + 1))
                return false;
            top = any ? qMin(top, r->top) : r->top;
            bottom = any ? qMax(bottom, r->bottom) : r->bottom;
            any = true;
        }
        return true;
    }

    ChartPaint::ColumnRuns mRuns;
    ChartPaint::ImagePixels mPixels;
    int mX = 0;
    std::vector<Run> mColumn;
};

#endif // STACKEDRUNS_H

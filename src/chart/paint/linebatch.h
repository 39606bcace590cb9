#ifndef LINEBATCH_H
#define LINEBATCH_H

#include "chart/paint/chartplot.h"

#include <QLine>
#include <QPainter>

// Segments of one pen gathered and drawn in runs: a study line of thousands of bars costs
// a few drawLines calls and one pen change instead of one of each per segment. The owner
// flushes before the painting is read and whenever the drawing order matters.
class LineBatch
{
public:
    LineBatch() = default;
    LineBatch(QPainter *painter, ChartPens &pens) : mPainter(painter), mPens(&pens) {}
    void begin(QPainter *painter, ChartPens &pens)
    {
        flush();
        mPainter = painter;
        mPens = &pens;
    }
    ~LineBatch() { flush(); }
    LineBatch(const LineBatch &) = delete;
    LineBatch &operator=(const LineBatch &) = delete;

    void setPen(const QColor &color, int width, Qt::PenStyle style = Qt::SolidLine)
    {
        if (mCount > 0 && (color != mColor || width != mWidth || style != mStyle))
            flush();
        mColor = color;
        mWidth = width;
        mStyle = style;
    }
    void add(int x1, int y1, int x2, int y2)
    {
        mLines[mCount++] = QLine(x1, y1, x2, y2);
        if (mCount == kSize)
            flush();
    }
    void flush()
    {
        if (mCount == 0)
            return;
        mPens->set(mColor, mWidth, mStyle);
        mPainter->drawLines(mLines, mCount);
        mCount = 0;
    }

private:
    static constexpr int kSize = 256;
    QPainter *mPainter = nullptr;
    ChartPens *mPens = nullptr;
    QColor mColor;
    int mWidth = 0;
    Qt::PenStyle mStyle = Qt::SolidLine;
    QLine mLines[kSize];
    int mCount = 0;
};

// A chain of segments drawn one pixel column at a time: the segments that stay within a
// column become one vertical run from its lowest to its highest row, so a line of bars
// narrower than a pixel costs about two segments a column and looks the same.
class ColumnChain
{
public:
    explicit ColumnChain(LineBatch &batch) : mBatch(&batch) {}
    ColumnChain() = default;
    ~ColumnChain() { finish(); }
    ColumnChain(const ColumnChain &) = delete;
    ColumnChain &operator=(const ColumnChain &) = delete;
    void setBatch(LineBatch &batch) { mBatch = &batch; }

    // A point where the chain starts anew, nothing joined to it.
    void point(int x, int y)
    {
        finish();
        start(x, y);
    }
    void segment(int x1, int y1, int x2, int y2)
    {
        if (!mOpen || x1 != mX || y1 != mLast)
            point(x1, y1);
        if (x2 == mX) {
            mLow = qMin(mLow, y2);
            mHigh = qMax(mHigh, y2);
            mLast = y2;
            return;
        }
        closeColumn();
        mBatch->add(mX, mLast, x2, y2);
        start(x2, y2);
    }
    // Draws the open column; the chain then starts anew.
    void finish()
    {
        closeColumn();
        mOpen = false;
    }

private:
    void start(int x, int y)
    {
        mOpen = true;
        mX = x;
        mLow = mHigh = mFirst = mLast = y;
    }
    // The run is left out when the segments into and out of the column already reach
    // every row of it.
    void closeColumn()
    {
        if (mOpen && mHigh > mLow
            && (mLow < qMin(mFirst, mLast) || mHigh > qMax(mFirst, mLast)
                || qAbs(mFirst - mLast) > 1))
            mBatch->add(mX, mLow, mX, mHigh);
        mLow = mHigh = mFirst = mLast;
    }

    LineBatch *mBatch = nullptr;
    bool mOpen = false;
    int mX = 0;
    int mLow = 0;
    int mHigh = 0;
    int mFirst = 0;
    int mLast = 0;
};

#endif // LINEBATCH_H

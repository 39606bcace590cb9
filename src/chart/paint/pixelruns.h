#ifndef PIXELRUNS_H
#define PIXELRUNS_H

// A premultiplied stamp kept as its rows' runs of drawn pixels, so that stamping it skips
// the transparent pixels and fills a run of one opaque colour at once instead of testing
// every pixel of its box.
#include <QImage>
#include <QList>
#include <QRgb>

namespace ChartPaint {

class PixelRuns
{
public:
    struct Run
    {
        int x;
        int y;
        int length;
        // One opaque colour over the whole run, else the run's pixels from first on, padded
        // with transparent ones to a multiple of four.
        bool opaque;
        QRgb rgb;
        int first;
    };

    PixelRuns() = default;
    // Empty for an image of another format.
    explicit PixelRuns(const QImage &image)
    {
        if (image.format() != QImage::Format_ARGB32_Premultiplied)
            return;
        mWidth = image.width();
        mHeight = image.height();
        mReach = mWidth;
        for (int y = 0; y < mHeight; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            int x = 0;
            while (x < mWidth) {
                if (line[x] == 0) {
                    ++x;
                    continue;
                }
                // A stretch of drawn pixels with gaps of a few transparent ones (which
                // blend to what is there): its long runs of one opaque colour are filled,
                // the pixels between them blended (an opaque one blends to itself).
                int end = x + 1;
                for (int k = end, gap = 0; k < mWidth && gap <= kGap; ++k) {
                    gap = line[k] == 0 ? gap + 1 : 0;
                    if (gap == 0)
                        end = k + 1;
                }
                int from = x;
                while (x < end) {
                    int same = x + 1;
                    if (line[x] >= 0xff000000u)
                        while (same < end && line[same] == line[x])
                            ++same;
                    if (same - x < kFillFrom) {
                        x = same;
                        continue;
                    }
                    addBlended(line, from, x, y);
                    mRuns.append(Run{x, y, same - x, true, line[x], 0});
                    x = from = same;
                }
                addBlended(line, from, end, y);
            }
        }
        mValid = true;
    }
    bool isValid() const { return mValid; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const QList<Run> &runs() const { return mRuns; }
    const QRgb *pixels() const { return mPixels.constData(); }
    // One past the last column the padded blended runs reach (at least width()).
    int reach() const { return mReach; }
    // Whether blendWide() may be used: eight pixels at a time where the processor can.
    // Tests switch it off to compare both.
    static bool &wide();
    // The runs blended in source-over onto 32-bit premultiplied pixels, the stamp's corner
    // at origin, rows stride bytes apart; every padded run must lie in writable pixels.
    void blendWide(uchar *origin, qsizetype stride) const;

private:
    static constexpr int kFillFrom = 4;
    static constexpr int kGap = 4;
    void addBlended(const QRgb *line, int from, int to, int y)
    {
        if (from >= to)
            return;
        mRuns.append(Run{from, y, to - from, false, 0, int(mPixels.size())});
        for (int k = from; k < to; ++k)
            mPixels.append(line[k]);
        // A transparent pixel blends to what is there: four at a time to the run's end.
        const int padded = (to - from + 3) & ~3;
        for (int k = to - from; k < padded; ++k)
            mPixels.append(0);
        mReach = qMax(mReach, from + padded);
    }
    QList<Run> mRuns;
    QList<QRgb> mPixels;
    int mWidth = 0;
    int mHeight = 0;
    int mReach = 0;
    bool mValid = false;
};

} // namespace ChartPaint

#endif // PIXELRUNS_H

#include "qcustomplot/qcaxis.h"

#include "qcustomplot/qcaxispainter.h"
#include "qcustomplot/qcaxisrect.h"
#include "qcustomplot/qcaxisticker.h"
#include "qcustomplot/qcpabstractplottable.h"
#include "qcustomplot/qcustomplot.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

QCPAxis::QCPAxis(QCPAxisRect *parent, AxisType type)
    : QCPLayerable(parent->parentPlot(), QString(), parent),
      mAxisType(type),
      mAxisRect(parent),
      mOrientation((type == atBottom || type == atTop) ? Qt::Horizontal : Qt::Vertical),
      mBasePen(QColor(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
      mLabelFont(QGuiApplication::font()),
      mTickLabelFont(QGuiApplication::font()),
      mTickPen(QColor(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin),
      mAxisPainter(new QCPAxisPainterPrivate(parent->parentPlot())),
      mTicker(new QCPAxisTicker)
{
    setParent(parent);
    if (mParentPlot)
        moveToLayer(mParentPlot->currentLayer(), false);
    switch (type) {
    case atLeft:
        setTickLabelPadding(5);
        setLabelPadding(10);
        break;
    case atRight:
        setTickLabelPadding(7);
        setLabelPadding(12);
        break;
    case atTop:
        setTickLabelPadding(3);
        setLabelPadding(6);
        break;
    case atBottom:
        setTickLabelPadding(3);
        setLabelPadding(3);
        break;
    }
}

QCPAxis::~QCPAxis()
{
    delete mAxisPainter;
    mTicker.clear();
}

int QCPAxis::tickLabelPadding() const { return mAxisPainter->tickLabelPadding; }
double QCPAxis::tickLabelRotation() const { return mAxisPainter->tickLabelRotation; }
QCPAxis::LabelSide QCPAxis::tickLabelSide() const { return mAxisPainter->tickLabelSide; }
int QCPAxis::tickLengthIn() const { return mAxisPainter->tickLengthIn; }
int QCPAxis::tickLengthOut() const { return mAxisPainter->tickLengthOut; }
int QCPAxis::labelPadding() const { return mAxisPainter->labelPadding; }
int QCPAxis::offset() const { return mAxisPainter->offset; }

QString QCPAxis::numberFormat() const
{
    QString result(mNumberFormatChar);
    if (mNumberBeautifulPowers) {
        result.append(QLatin1Char('b'));
        if (mAxisPainter->numberMultiplyCross)
            result.append(QLatin1Char('c'));
    }
    return result;
}

void QCPAxis::applyRange(const QCPRange &newRange, QCPRange oldRange)
{
    mRange = newRange.sanitizedForLinScale();
    if (mScaleType == stLogarithmic)
        mRange = mRange.sanitizedForLogScale();
    emit rangeChanged(mRange);
    emit rangeChanged2(mRange, oldRange);
}

void QCPAxis::setScaleType(QCPAxis::ScaleType type)
{
    if (mScaleType == type)
        return;
    mScaleType = type;
    if (mScaleType == stLogarithmic)
        setRange(mRange.sanitizedForLogScale());
    mCachedMarginValid = false;
    emit scaleTypeChanged(mScaleType);
}

void QCPAxis::setRange(const QCPRange &range)
{
    if (range.lower == mRange.lower && range.upper == mRange.upper)
        return;
    if (!QCPRange::validRange(range))
        return;
    applyRange(range, mRange);
}

void QCPAxis::setRangeBounds(double lower, double upper)
{
    if (qcpFuzzyEqual(lower, mRange.lower) && qcpFuzzyEqual(upper, mRange.upper))
        return;
    if (!QCPRange::validRange(lower, upper))
        return;
    QCPRange r;
    r.lower = lower;
    r.upper = upper;
    applyRange(r, mRange);
}

void QCPAxis::setRangeAligned(double position, double size, Qt::AlignmentFlag alignment)
{
    if (alignment == Qt::AlignLeft)
        setRangeBounds(position, position + size);
    else if (alignment == Qt::AlignRight)
        setRangeBounds(position - size, position);
    else
        setRangeBounds(position - size / 2.0, position + size / 2.0);
}

void QCPAxis::setRangeLower(double lower)
{
    if (qcpFuzzyEqual(lower, mRange.lower))
        return;
    QCPRange r = mRange;
    r.lower = lower;
    applyRange(r, mRange);
}

void QCPAxis::setRangeUpper(double upper)
{
    if (qcpFuzzyEqual(upper, mRange.upper))
        return;
    QCPRange r = mRange;
    r.upper = upper;
    applyRange(r, mRange);
}

void QCPAxis::setTicker(QSharedPointer<QCPAxisTicker> ticker)
{
    if (ticker)
        mTicker = ticker;
    else
        qDebug() << "void QCPAxis::setTicker(QSharedPointer<QCPAxisTicker>)"
                 << "can not set nullptr as axis ticker";
}

void QCPAxis::setTicks(bool show)
{
    if (mTicks != show) {
        mTicks = show;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setTickLabels(bool show)
{
    if (mTickLabels != show) {
        mTickLabels = show;
        mCachedMarginValid = false;
        if (!mTickLabels)
            mTickVectorLabels.clear();
    }
}

void QCPAxis::setTickLabelPadding(int padding)
{
    if (mAxisPainter->tickLabelPadding != padding) {
        mAxisPainter->tickLabelPadding = padding;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setTickLabelFont(const QFont &font)
{
    if (font != mTickLabelFont) {
        mTickLabelFont = font;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setTickLabelRotation(double degrees)
{
    const double d = qBound(-90.0, degrees, 90.0);
    if (std::abs(d - mAxisPainter->tickLabelRotation) > 1e-12) {
        mAxisPainter->tickLabelRotation = d;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setTickLabelSide(LabelSide side)
{
    mAxisPainter->tickLabelSide = side;
    mCachedMarginValid = false;
}

void QCPAxis::setNumberFormat(const QString &formatCode)
{
    static const char sig[] = "void QCPAxis::setNumberFormat(const QString &)";
    if (formatCode.isEmpty()) {
        qDebug() << sig << "Passed formatCode is empty";
        return;
    }
    mCachedMarginValid = false;
    const QString allowedFormatChars(QStringLiteral("eEfgG"));
    if (!allowedFormatChars.contains(formatCode.at(0))) {
        qDebug() << sig << "Invalid number format code (first char not in 'eEfgG'):" << formatCode;
        return;
    }
    mNumberFormatChar = QLatin1Char(formatCode.at(0).toLatin1());
    if (formatCode.length() < 2) {
        mNumberBeautifulPowers = false;
        mAxisPainter->numberMultiplyCross = false;
        return;
    }
    if (formatCode.at(1) == QLatin1Char('b')
        && (mNumberFormatChar == QLatin1Char('e') || mNumberFormatChar == QLatin1Char('g'))) {
        mNumberBeautifulPowers = true;
    } else {
        qDebug() << sig
                 << "Invalid number format code (second char not 'b' or first char neither 'e' nor 'g'):"
                 << formatCode;
        return;
    }
    if (formatCode.length() < 3) {
        mAxisPainter->numberMultiplyCross = false;
        return;
    }
    if (formatCode.at(2) == QLatin1Char('c'))
        mAxisPainter->numberMultiplyCross = true;
    else if (formatCode.at(2) == QLatin1Char('d'))
        mAxisPainter->numberMultiplyCross = false;
    else
        qDebug() << sig << "Invalid number format code (third char neither 'c' nor 'd'):" << formatCode;
}

void QCPAxis::setNumberPrecision(int precision)
{
    if (mNumberPrecision != precision) {
        mNumberPrecision = precision;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setTickLength(int inside, int outside)
{
    setTickLengthIn(inside);
    setTickLengthOut(outside);
}

void QCPAxis::setTickLengthIn(int inside)
{
    mAxisPainter->tickLengthIn = inside;
}

void QCPAxis::setTickLengthOut(int outside)
{
    if (mAxisPainter->tickLengthOut != outside) {
        mAxisPainter->tickLengthOut = outside;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setLabelFont(const QFont &font)
{
    if (mLabelFont != font) {
        mLabelFont = font;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setLabel(const QString &str)
{
    if (mLabel != str) {
        mLabel = str;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setLabelPadding(int padding)
{
    if (mAxisPainter->labelPadding != padding) {
        mAxisPainter->labelPadding = padding;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setPadding(int padding)
{
    if (mPadding != padding) {
        mPadding = padding;
        mCachedMarginValid = false;
    }
}

void QCPAxis::setOffset(int offset)
{
    mAxisPainter->offset = offset;
}

void QCPAxis::moveRange(double diff)
{
    const QCPRange oldRange = mRange;
    if (mScaleType == stLinear) {
        mRange.lower += diff;
        mRange.upper += diff;
    } else {
        mRange.lower *= diff;
        mRange.upper *= diff;
    }
    emit rangeChanged(mRange);
    emit rangeChanged2(mRange, oldRange);
}

void QCPAxis::scaleRange(double factor)
{
    scaleRange(factor, mRange.center());
}

void QCPAxis::scaleRange(double factor, double center)
{
    const QCPRange oldRange = mRange;
    if (mScaleType == stLinear) {
        QCPRange newRange;
        newRange.lower = (mRange.lower - center) * factor + center;
        newRange.upper = (mRange.upper - center) * factor + center;
        if (QCPRange::validRange(newRange))
            mRange = newRange.sanitizedForLinScale();
    } else if ((mRange.upper < 0 && center < 0) || (mRange.upper > 0 && center > 0)) {
        QCPRange newRange;
        newRange.lower = std::pow(mRange.lower / center, factor) * center;
        newRange.upper = std::pow(mRange.upper / center, factor) * center;
        if (QCPRange::validRange(newRange))
            mRange = newRange.sanitizedForLogScale();
    } else {
        qDebug() << "void QCPAxis::scaleRange(double, double)"
                 << "Center of scaling operation doesn't lie in same logarithmic sign domain as range:"
                 << center;
    }
    emit rangeChanged(mRange);
    emit rangeChanged2(mRange, oldRange);
}

void QCPAxis::setScaleRatio(const QCPAxis *otherAxis, double ratio)
{
    const int ownPixelSize = mOrientation == Qt::Horizontal ? mAxisRect->rect().width()
                                                            : mAxisRect->rect().height();
    const int otherPixelSize = otherAxis->orientation() == Qt::Horizontal
        ? otherAxis->axisRect()->rect().width()
        : otherAxis->axisRect()->rect().height();
    const double newRangeSize = ratio * otherAxis->range().size() * ownPixelSize / double(otherPixelSize);
    setRangeBounds(mRange.center() - newRangeSize / 2.0, mRange.center() + newRangeSize / 2.0);
}

void QCPAxis::rescale(bool onlyVisiblePlottables)
{
    QCP::SignDomain signDomain = QCP::sdBoth;
    if (mScaleType == stLogarithmic)
        signDomain = mRange.upper < 0 ? QCP::sdNegative : QCP::sdPositive;
    QCPRange newRange;
    bool haveRange = false;
    const QList<QCPAbstractPlottable *> list = plottables();
    for (QCPAbstractPlottable *p : list) {
        if (onlyVisiblePlottables && !p->realVisibility())
            continue;
        bool found = false;
        const QCPRange r = p->keyAxis() == this ? p->getKeyRange(found, signDomain)
                                                : p->getValueRange(found, signDomain, QCPRange());
        if (!found)
            continue;
        if (!haveRange) {
            newRange = r;
            haveRange = true;
        } else {
            newRange.expand(r);
        }
    }
    if (!haveRange)
        return;
    if (!QCPRange::validRange(newRange)) {
        const double c = newRange.center();
        if (mScaleType == stLinear) {
            const double size = mRange.size();
            newRange.lower = c - size / 2.0;
            newRange.upper = c + size / 2.0;
        } else {
            const double q = std::sqrt(mRange.upper / mRange.lower);
            newRange.lower = c / q;
            newRange.upper = c * q;
        }
    }
    setRange(newRange);
}

double QCPAxis::pixelToCoord(double value) const
{
    const QRect r = mAxisRect->rect();
    const double lo = mRange.lower, up = mRange.upper;
    if (mOrientation == Qt::Horizontal) {
        const double W = r.width();
        const double L = r.left();
        if (mScaleType == stLinear)
            return !mRangeReversed ? (value - L) / W * (up - lo) + lo
                                   : up - (value - L) / W * (up - lo);
        return !mRangeReversed ? lo * std::pow(up / lo, (value - L) / W)
                               : up * std::pow(up / lo, (L - value) / W);
    }
    const double H = r.height();
    const double B = r.bottom();
    if (mScaleType == stLinear)
        return !mRangeReversed ? (B - value) / H * (up - lo) + lo : up - (B - value) / H * (up - lo);
    return !mRangeReversed ? lo * std::pow(up / lo, (B - value) / H)
                           : up * std::pow(up / lo, (value - B) / H);
}

double QCPAxis::coordToPixel(double value) const
{
    const QRect r = mAxisRect->rect();
    const double lo = mRange.lower, up = mRange.upper;
    if (mOrientation == Qt::Horizontal) {
        const double W = r.width();
        const double L = r.left();
        if (mScaleType == stLinear)
            return !mRangeReversed ? (value - lo) / (up - lo) * W + L : (up - value) / (up - lo) * W + L;
        if (value >= 0.0 && up < 0)
            return !mRangeReversed ? r.right() + 200 : L - 200;
        if (value <= 0.0 && up >= 0)
            return !mRangeReversed ? L - 200 : r.right() + 200;
        return !mRangeReversed ? std::log(value / lo) / std::log(up / lo) * W + L
                               : std::log(up / value) / std::log(up / lo) * W + L;
    }
    const double H = r.height();
    const double B = r.bottom();
    if (mScaleType == stLinear)
        return !mRangeReversed ? B - (value - lo) / (up - lo) * H : B - (up - value) / (up - lo) * H;
    if (value >= 0.0 && up < 0)
        return !mRangeReversed ? r.top() - 200 : B + 200;
    if (value <= 0.0 && up >= 0)
        return !mRangeReversed ? B + 200 : r.top() - 200;
    return !mRangeReversed ? B - std::log(value / lo) / std::log(up / lo) * H
                           : B - std::log(up / value) / std::log(up / lo) * H;
}

QList<QCPAbstractPlottable *> QCPAxis::plottables() const
{
    QList<QCPAbstractPlottable *> result;
    if (!mParentPlot)
        return result;
    const int n = mParentPlot->plottableCount();
    for (int i = 0; i < n; ++i) {
        QCPAbstractPlottable *p = mParentPlot->plottable(i);
        if (p->keyAxis() == this || p->valueAxis() == this)
            result.append(p);
    }
    return result;
}

QCPAxis::AxisType QCPAxis::marginSideToAxisType(QCP::MarginSide side)
{
    switch (side) {
    case QCP::msLeft: return atLeft;
    case QCP::msRight: return atRight;
    case QCP::msTop: return atTop;
    case QCP::msBottom: return atBottom;
    default: break;
    }
    qDebug() << "static QCPAxis::AxisType QCPAxis::marginSideToAxisType(QCP::MarginSide)"
             << "Invalid margin side passed:" << int(side);
    return atLeft;
}

QCPAxis::AxisType QCPAxis::opposite(AxisType type)
{
    switch (type) {
    case atLeft: return atRight;
    case atRight: return atLeft;
    case atBottom: return atTop;
    case atTop: return atBottom;
    }
    qDebug() << "static QCPAxis::AxisType QCPAxis::opposite(QCPAxis::AxisType)" << "invalid axis type";
    return atLeft;
}

void QCPAxis::setupTickVectors()
{
    if (!mParentPlot)
        return;
    if ((!mTicks && !mTickLabels) || mRange.size() <= 0)
        return;
    const QList<QString> oldLabels = mTickVectorLabels;
    mTicker->generate(mRange, QLocale::system(), mNumberFormatChar, mNumberPrecision, mTickVector,
                      mTickLabels ? &mTickVectorLabels : nullptr);
    mCachedMarginValid &= mTickVectorLabels == oldLabels;
}

void QCPAxis::prepareTickPixels(QVector<double> &positions, QList<QString> &labels) const
{
    positions.clear();
    labels.clear();
    if (!mTicks)
        return;
    positions.reserve(mTickVector.size());
    for (int i = 0; i < mTickVector.size(); ++i) {
        positions.append(qcpRoundPixel(coordToPixel(mTickVector.at(i))));
        // Labels switched on after the last set-up may be fewer than the ticks.
        if (mTickLabels && i < mTickVectorLabels.size())
            labels.append(mTickVectorLabels.at(i));
    }
}

int QCPAxis::calculateMargin()
{
    if (!mVisible)
        return 0;
    if (mCachedMarginValid)
        return mCachedMargin;
    QVector<double> positions;
    QList<QString> labels;
    prepareTickPixels(positions, labels);
    mAxisPainter->type = mAxisType;
    mAxisPainter->labelFont = mLabelFont;
    mAxisPainter->label = mLabel;
    mAxisPainter->tickLabelFont = mTickLabelFont;
    mAxisPainter->axisRect = mAxisRect->rect();
    mAxisPainter->viewportRect = mParentPlot ? mParentPlot->viewport() : QRect();
    mAxisPainter->tickPositions = positions;
    mAxisPainter->tickLabels = labels;
    const int margin = mAxisPainter->size() + mPadding;
    mCachedMargin = margin;
    mCachedMarginValid = true;
    return margin;
}

void QCPAxis::applyDefaultAntialiasingHint(QPainter *painter) const
{
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void QCPAxis::draw(QPainter *painter)
{
    QVector<double> positions;
    QList<QString> labels;
    prepareTickPixels(positions, labels);
    mAxisPainter->type = mAxisType;
    mAxisPainter->basePen = mBasePen;
    mAxisPainter->labelFont = mLabelFont;
    mAxisPainter->labelColor = mLabelColor;
    mAxisPainter->label = mLabel;
    mAxisPainter->substituteExponent = mNumberBeautifulPowers;
    mAxisPainter->tickPen = mTickPen;
    mAxisPainter->tickLabelFont = mTickLabelFont;
    mAxisPainter->tickLabelColor = mTickLabelColor;
    mAxisPainter->axisRect = mAxisRect->rect();
    mAxisPainter->viewportRect = mParentPlot ? mParentPlot->viewport() : QRect();
    mAxisPainter->abbreviateDecimalPowers = mScaleType == stLogarithmic;
    mAxisPainter->reversedEndings = mRangeReversed;
    mAxisPainter->tickPositions = positions;
    mAxisPainter->tickLabels = labels;
    mAxisPainter->draw(painter);
}

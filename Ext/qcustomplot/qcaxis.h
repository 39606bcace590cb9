/*
 * Declares one plot axis that holds a coordinate range, a linear or logarithmic scale and the
 * settings for its line, ticks and labels, and that maps between pixels and coordinates. The
 * owning axis rect drives the layout: it calls setupTickVectors() on its axes in the preparation
 * phase, and uses offset() and calculateMargin() to stack the axes of one side. Signals report
 * changes of range and scale, which lets one axis follow another. Some visual settings are plain
 * members here, while tick lengths, label paddings and label rotation have their fields in
 * QCPAxisPainterPrivate.
 */
#ifndef QCAXIS_H
#define QCAXIS_H

#include "qcustomplot/qcp.h"
#include "qcustomplot/qcplayer.h"
#include "qcustomplot/qcprange.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QSharedPointer>
#include <QVector>

class QCPAxisRect;
class QCPAxisTicker;
class QCPAxisPainterPrivate;
class QCPAbstractPlottable;

// One axis of an axis rect: range, scale, mapping, ticks and their drawing.
class QCPAxis : public QCPLayerable
{
    Q_OBJECT
public:
    // Each side is a separate bit, so sides can be combined into AxisTypes: atLeft | atTop gives
    // 0x05, and testFlag() picks them apart again.
    enum AxisType { atLeft = 0x01, atRight = 0x02, atTop = 0x04, atBottom = 0x08 };
    Q_ENUM(AxisType)
    Q_DECLARE_FLAGS(AxisTypes, AxisType)
    Q_FLAG(AxisTypes)
    enum LabelSide { lsInside = 0, lsOutside = 1 };
    Q_ENUM(LabelSide)
    enum ScaleType { stLinear = 0, stLogarithmic = 1 };
    Q_ENUM(ScaleType)

    QCPAxis(QCPAxisRect *parent, AxisType type);
    ~QCPAxis() override;

    AxisType axisType() const { return mAxisType; }
    QCPAxisRect *axisRect() const { return mAxisRect; }
    Qt::Orientation orientation() const { return mOrientation; }
    ScaleType scaleType() const { return mScaleType; }
    const QCPRange range() const { return mRange; }
    bool rangeReversed() const { return mRangeReversed; }
    QSharedPointer<QCPAxisTicker> ticker() const { return mTicker; }
    bool ticks() const { return mTicks; }
    bool tickLabels() const { return mTickLabels; }
    // This class has no member for the value; QCPAxisPainterPrivate has a field of the same name.
    // The same goes for the other getters declared without a body, apart from numberFormat().
    int tickLabelPadding() const;
    QFont tickLabelFont() const { return mTickLabelFont; }
    QColor tickLabelColor() const { return mTickLabelColor; }
    double tickLabelRotation() const;
    LabelSide tickLabelSide() const;
    QString numberFormat() const;
    int numberPrecision() const { return mNumberPrecision; }
    QVector<double> tickVector() const { return mTickVector; }
    QList<QString> tickVectorLabels() const { return mTickVectorLabels; }
    int tickLengthIn() const;
    int tickLengthOut() const;
    QPen basePen() const { return mBasePen; }
    QPen tickPen() const { return mTickPen; }
    QFont labelFont() const { return mLabelFont; }
    QColor labelColor() const { return mLabelColor; }
    QString label() const { return mLabel; }
    int labelPadding() const;
    int padding() const { return mPadding; }
    int offset() const;

    void setRangeBounds(double lower, double upper);
    void setRangeAligned(double position, double size, Qt::AlignmentFlag alignment);
    void setRangeLower(double lower);
    void setRangeUpper(double upper);
    void setRangeReversed(bool reversed) { mRangeReversed = reversed; }
    void setTicker(QSharedPointer<QCPAxisTicker> ticker);
    void setTicks(bool show);
    void setTickLabels(bool show);
    void setTickLabelPadding(int padding);
    void setTickLabelFont(const QFont &font);
    void setTickLabelColor(const QColor &color) { mTickLabelColor = color; }
    void setTickLabelRotation(double degrees);
    void setTickLabelSide(LabelSide side);
    void setNumberFormat(const QString &formatCode);
    void setNumberPrecision(int precision);
    void setTickLength(int inside, int outside = 0);
    void setTickLengthIn(int inside);
    void setTickLengthOut(int outside);
    void setBasePen(const QPen &pen) { mBasePen = pen; }
    void setTickPen(const QPen &pen) { mTickPen = pen; }
    void setLabelFont(const QFont &font);
    void setLabelColor(const QColor &color) { mLabelColor = color; }
    void setLabel(const QString &str);
    void setLabelPadding(int padding);
    void setPadding(int padding);
    // QCPAxisRect::updateAxisOffsets() overwrites this for every axis of a side except the first,
    // so only the first axis keeps a value set by hand.
    void setOffset(int offset);

    void moveRange(double diff);
    void scaleRange(double factor);
    void scaleRange(double factor, double center);
    void setScaleRatio(const QCPAxis *otherAxis, double ratio = 1.0);
    void rescale(bool onlyVisiblePlottables = false);

    double pixelToCoord(double value) const;
    double coordToPixel(double value) const;

    QList<QCPAbstractPlottable *> plottables() const;

    static AxisType marginSideToAxisType(QCP::MarginSide side);
    static AxisType opposite(AxisType type);

    void setupTickVectors();
    // QCPAxisRect adds the result to offset() to find where the next axis outward starts, so the
    // offset must not be part of it.
    virtual int calculateMargin();

    void applyDefaultAntialiasingHint(QPainter *painter) const override;
    void draw(QPainter *painter) override;
    void mousePressEvent(QMouseEvent *) override {}
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void wheelEvent(QWheelEvent *) override {}

public slots:
    void setScaleType(QCPAxis::ScaleType type);
    // QCPAxisRect::setupMirroredAxes() connects this slot and rangeChanged() by their text
    // signatures, so a rename still compiles and then fails at run time.
    void setRange(const QCPRange &range);

signals:
    void rangeChanged(const QCPRange &newRange);
    void rangeChanged2(const QCPRange &newRange, const QCPRange &oldRange);
    void scaleTypeChanged(QCPAxis::ScaleType scaleType);

protected:
    void applyRange(const QCPRange &newRange, QCPRange oldRange);
    void prepareTickPixels(QVector<double> &positions, QList<QString> &labels) const;

    AxisType mAxisType;
    QCPAxisRect *mAxisRect;
    int mPadding = 5;
    Qt::Orientation mOrientation;
    QPen mBasePen;
    QString mLabel;
    QFont mLabelFont;
    QColor mLabelColor = Qt::black;
    bool mTickLabels = true;
    QFont mTickLabelFont;
    QColor mTickLabelColor = Qt::black;
    int mNumberPrecision = 6;
    // In Qt number formatting 'g' picks plain or exponent notation, whichever is shorter, and the
    // precision counts significant digits: 1234567 at 6 becomes 1.23457e+06.
    QLatin1Char mNumberFormatChar{'g'};
    bool mNumberBeautifulPowers = true;
    bool mTicks = true;
    QPen mTickPen;
    QCPRange mRange{0, 5};
    bool mRangeReversed = false;
    ScaleType mScaleType = stLinear;
    QCPAxisPainterPrivate *mAxisPainter;
    // Shared, so a setting changed through ticker() reaches each axis that holds the same ticker.
    QSharedPointer<QCPAxisTicker> mTicker;
    QVector<double> mTickVector;
    QList<QString> mTickVectorLabels;
    bool mCachedMarginValid = false;
    int mCachedMargin = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QCPAxis::AxisTypes)

#endif // QCAXIS_H

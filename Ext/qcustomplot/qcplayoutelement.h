#ifndef QCPLAYOUTELEMENT_H
#define QCPLAYOUTELEMENT_H

#include "qcustomplot/qcp.h"
#include "qcustomplot/qcplayer.h"

#include <QMap>
#include <QMargins>
#include <QRect>
#include <QSize>

class QCPLayout;
class QCPMarginGroup;

// Something a layout can hold: an outer rect from the layout, an inner rect after margins.
class QCPLayoutElement : public QCPLayerable
{
    Q_OBJECT
public:
    enum UpdatePhase { upPreparation = 0, upMargins = 1, upLayout = 2 };
    Q_ENUM(UpdatePhase)
    enum SizeConstraintRect { scrInnerRect = 0, scrOuterRect = 1 };
    Q_ENUM(SizeConstraintRect)

    static constexpr int sizeUnset = 16777215;

    explicit QCPLayoutElement(QCustomPlot *parentPlot = nullptr);
    ~QCPLayoutElement() override;

    QCPLayout *layout() const { return mParentLayout; }
    QRect rect() const { return mRect; }
    QRect outerRect() const { return mOuterRect; }
    QMargins margins() const { return mMargins; }
    QMargins minimumMargins() const { return mMinimumMargins; }
    QCP::MarginSides autoMargins() const { return mAutoMargins; }
    QSize minimumSize() const { return mMinimumSize; }
    QSize maximumSize() const { return mMaximumSize; }
    SizeConstraintRect sizeConstraintRect() const { return mSizeConstraintRect; }
    QCPMarginGroup *marginGroup(QCP::MarginSide side) const { return mMarginGroups.value(side, nullptr); }
    QMap<QCP::MarginSide, QCPMarginGroup *> marginGroups() const { return mMarginGroups; }

    void setOuterRect(const QRect &rect);
    void setMargins(const QMargins &margins);
    void setMinimumMargins(const QMargins &margins);
    void setAutoMargins(QCP::MarginSides sides) { mAutoMargins = sides; }
    void setMinimumSize(const QSize &size);
    void setMinimumSize(int width, int height) { setMinimumSize(QSize(width, height)); }
    void setMaximumSize(const QSize &size);
    void setMaximumSize(int width, int height) { setMaximumSize(QSize(width, height)); }
    void setSizeConstraintRect(SizeConstraintRect constraintRect);
    void setMarginGroup(QCP::MarginSides sides, QCPMarginGroup *group);

    void parentPlotInitialized(QCustomPlot *parentPlot) override;
    void applyDefaultAntialiasingHint(QPainter *) const override {}
    void draw(QPainter *) override {}

    virtual void update(UpdatePhase phase);
    virtual QSize minimumOuterSizeHint() const;
    virtual QSize maximumOuterSizeHint() const;
    virtual QList<QCPLayoutElement *> elements(bool recursive) const;
    virtual int calculateAutoMargin(QCP::MarginSide side);
    virtual void layoutChanged();

protected:
    friend class QCPLayout;
    friend class QCPMarginGroup;
    void updateInnerRect();

    QCPLayout *mParentLayout = nullptr;
    QSize mMinimumSize{-1, -1};
    QSize mMaximumSize{sizeUnset, sizeUnset};
    SizeConstraintRect mSizeConstraintRect = scrInnerRect;
    QRect mRect{0, 0, 0, 0};
    QRect mOuterRect{0, 0, 0, 0};
    QMargins mMargins;
    QMargins mMinimumMargins;
    QCP::MarginSides mAutoMargins = QCP::msAll;
    QMap<QCP::MarginSide, QCPMarginGroup *> mMarginGroups;
};

#endif // QCPLAYOUTELEMENT_H

/*
 * Declares the plot item that owns the layers, layout and plottables and renders them into an
 * image on request. Operations that fail say so by a false or null result. Setters such as
 * setBackground do not schedule a repaint; replot updates the layout and does.
 */
#ifndef QCUSTOMPLOT_H
#define QCUSTOMPLOT_H

#include <QBrush>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QRect>

class QCPAbstractPlottable;
class QCPAxis;
class QCPAxisRect;
class QCPLayer;
class QCPLayoutGrid;
class QPainter;

// Root of the plot engine: layers, layout with its axis rect, plottables, off-screen rendering.
class QCustomPlot : public QQuickItem
{
    Q_OBJECT
public:
    // Position relative to a reference layer; above means later in the list and so drawn later.
    enum LayerInsertMode { limBelow = 0, limAbove = 1 };
    Q_ENUM(LayerInsertMode)

    explicit QCustomPlot(QQuickItem *parent = nullptr);
    ~QCustomPlot() override;

    QRect viewport() const { return mViewport; }
    QBrush background() const { return mBackgroundBrush; }
    // Null before the constructor creates the layout and again once the destructor has deleted it.
    QCPLayoutGrid *plotLayout() const { return mPlotLayout; }
    void setViewport(const QRect &rect);
    void setBackground(const QBrush &brush) { mBackgroundBrush = brush; }

    QCPLayer *layer(const QString &name) const;
    QCPLayer *layer(int index) const;
    QCPLayer *currentLayer() const { return mCurrentLayer; }
    bool setCurrentLayer(const QString &name);
    bool setCurrentLayer(QCPLayer *layer);
    int layerCount() const { return mLayers.size(); }
    // Names must be unique. Without otherLayer the topmost layer is the reference.
    bool addLayer(const QString &name, QCPLayer *otherLayer = nullptr,
                  LayerInsertMode insertMode = limAbove);
    // Children move to a neighbouring layer; the last remaining layer cannot be removed.
    bool removeLayer(QCPLayer *layer);
    bool moveLayer(QCPLayer *layer, QCPLayer *otherLayer, LayerInsertMode insertMode = limAbove);

    // After success the plot owns the plottable and deletes it on removal or at its own end. Fails
    // for one already registered or built for another plot.
    bool registerPlottable(QCPAbstractPlottable *plottable);
    QCPAbstractPlottable *plottable(int index);
    QCPAbstractPlottable *plottable();
    bool removePlottable(QCPAbstractPlottable *plottable);
    bool removePlottable(int index);
    int clearPlottables();
    int plottableCount() const { return mPlottables.size(); }
    bool hasPlottable(QCPAbstractPlottable *plottable) const { return mPlottables.contains(plottable); }

    // Walks the layout tree at each call instead of reading a stored count.
    int axisRectCount() const;
    QCPAxisRect *axisRect(int index = 0) const;
    QList<QCPAxisRect *> axisRects() const;
    void axisRemoved(QCPAxis *axis);

    void updateLayout();
    void draw(QPainter *painter);
    QImage toImage();

    // First axes of the first axis rect; null when that side has none.
    QCPAxis *bottomAxis = nullptr;
    QCPAxis *leftAxis = nullptr;
    QCPAxis *topAxis = nullptr;
    QCPAxis *rightAxis = nullptr;

public slots:
    void rescaleAxes(bool onlyVisiblePlottables = false);
    void replot();

signals:
    void afterLayout();

protected:
    friend class QCPLayer;
    // A layer deleted from outside leaves the list.
    void layerDestroyed(QCPLayer *layer);
    // Must follow an insert, move or removal in mLayers, since index() of a layer is used to
    // compute positions.
    void updateLayerIndices() const;

    QRect mViewport;
    QCPLayoutGrid *mPlotLayout = nullptr;
    QList<QCPAbstractPlottable *> mPlottables;
    // Owned, in drawing order from bottom to top.
    QList<QCPLayer *> mLayers;
    QBrush mBackgroundBrush{Qt::white, Qt::SolidPattern};
    QCPLayer *mCurrentLayer = nullptr;
};

#endif // QCUSTOMPLOT_H

#ifndef QCPLAYER_H
#define QCPLAYER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QCustomPlot;
class QCPLayerable;
class QPainter;
class QMouseEvent;
class QWheelEvent;

// A named drawing level of a plot; draws its children in list order.
class QCPLayer : public QObject
{
    Q_OBJECT
public:
    QCPLayer(QCustomPlot *parentPlot, const QString &layerName);
    ~QCPLayer() override;

    QCustomPlot *parentPlot() const { return mParentPlot; }
    QString name() const { return mName; }
    int index() const { return mIndex; }
    QList<QCPLayerable *> children() const { return mChildren; }
    bool visible() const { return mVisible; }
    void setVisible(bool visible) { mVisible = visible; }

    void draw(QPainter *painter);
    void replot();

private:
    friend class QCustomPlot;
    friend class QCPLayerable;
    void addChild(QCPLayerable *layerable, bool prepend);
    void removeChild(QCPLayerable *layerable);

    QCustomPlot *mParentPlot;
    QString mName;
    int mIndex = -1;
    QList<QCPLayerable *> mChildren;
    bool mVisible = true;
};

// Anything that paints on a layer of a plot.
class QCPLayerable : public QObject
{
    Q_OBJECT
public:
    explicit QCPLayerable(QCustomPlot *plot, QString targetLayer = QString(),
                          QCPLayerable *parentLayerable = nullptr);
    ~QCPLayerable() override;

    bool visible() const { return mVisible; }
    QCustomPlot *parentPlot() const { return mParentPlot; }
    QCPLayerable *parentLayerable() const { return mParentLayerable.data(); }
    QCPLayer *layer() const { return mLayer; }

    void setVisible(bool on) { mVisible = on; }
    bool setLayer(const QString &layerName);
    bool realVisibility() const;
    void initializeParentPlot(QCustomPlot *parentPlot);
    void setParentLayerable(QCPLayerable *parentLayerable) { mParentLayerable = parentLayerable; }
    bool moveToLayer(QCPLayer *layer, bool prepend);
    void disableAntialiasing(QPainter *painter) const;

public slots:
    bool setLayer(QCPLayer *layer);

signals:
    void layerChanged(QCPLayer *newLayer);

protected:
    friend class QCPLayer;
    virtual void parentPlotInitialized(QCustomPlot *parentPlot);
public:
    virtual QRect clipRect() const;
    virtual void applyDefaultAntialiasingHint(QPainter *painter) const = 0;
    virtual void draw(QPainter *painter) = 0;
    virtual void mousePressEvent(QMouseEvent *event);
    virtual void mouseMoveEvent(QMouseEvent *event);
    virtual void mouseReleaseEvent(QMouseEvent *event);
    virtual void mouseDoubleClickEvent(QMouseEvent *event);
    virtual void wheelEvent(QWheelEvent *event);

protected:
    bool mVisible = true;
    QCustomPlot *mParentPlot;
    QPointer<QCPLayerable> mParentLayerable;
    QCPLayer *mLayer = nullptr;
};

#endif // QCPLAYER_H

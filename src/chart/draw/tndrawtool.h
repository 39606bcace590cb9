#ifndef TNDRAWTOOL_H
#define TNDRAWTOOL_H

#include "chart/draw/drawcoords.h"
#include "chart/draw/drawitem.h"
#include "chart/draw/pixelpen.h"
#include "chart/overlays/lineitem.h"
#include "chart/draw/userprofiledata.h"
#include "chart/paint/textimages.h"
#include "qcustomplot/qllineplotitem.h"
#include "records/tnbasejson.h"
#include "settings/tnbaseprop.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QUuid>

class ChartPlot;
class ClusterChart;
class DrawItemSetup;
class DrawList;
class QHoverEvent;
class QMouseEvent;
class QPainter;
class Tick1secItem;
namespace ChartPaint {
class ImagePixels;
}

// The drawing-tool controller of one chart painter: turns the plot's mouse into drawings
// while drawing mode is on, carries out the panel's and dialogs' commands and paints the
// user's drawings over the chart.
class TnDrawTool : public QObject, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    explicit TnDrawTool(ChartPlot *plot);
    ~TnDrawTool() override;

    ChartPlot *plot() const { return mPlot; }
    // The boxes of the notes painted since the owner cleared the list: the line labels
    // drawn after them keep clear.
    QList<QRect> noteBoxes;

    // Grip half-size K = round(4 x zoom) and the smallest drawing, round(1.5 x K).
    void updateHandleSize();

    // Commands of the panel and the drawing dialogs.
    void setDrawColor(const QColor &color);
    void setPen(int width, int style);
    // Applies the window's dialog record to the selected drawing of the same type; isDef
    // (Fibonacci) also makes its style the default of new ones.
    void setupDraw(bool isDef);
    void fiboTemplateProc(const QString &name, bool isSave);
    void showPropertyDialog();
    void duplicateSelected();
    void deleteSelected();
    // Every drawing made on a chart of this kind and time frame.
    void deleteAll();
    // A drawing of the list changed (on any chart of the instrument).
    void onDrawChanged(const DrawItem &draw, UpdateKind kind);
    // The bars were rebuilt: every cached position and the selection go.
    void clearCache();

    // {"fontSize", "penWidth", "penStyle", "drawColor"}; reading sets changed.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    // Painting; a null cache is the tool's own.
    void paintDrawings(QPainter *painter, DrawList *list, DrawCoordsCache *cache,
                       bool skipProfiles);
    // The boxes of the text drawings in view, placed as paintDrawings places them.
    QList<QRect> textBoxes(QPainter *painter, DrawList *list, DrawCoordsCache *cache);
    void paintItem(QPainter *painter, const DrawItem &draw, const DrawCoords &coords);
    void paintLine(QPainter *painter, const DrawItem &draw, const DrawCoords &coords);
    void paintRect(QPainter *painter, const DrawItem &draw, const DrawCoords &coords);
    void paintFibo(QPainter *painter, const DrawItem &draw, const DrawCoords &coords);
    // Shown on this chart; own tells whether it was made on a chart of this kind and frame.
    bool isDrawVisible(const DrawItem &draw, bool &own) const;
    // A font size chosen at the drawing's scale factor, at the window's current one.
    int scaledFontSize(int size, double drawScale) const;

    // Hit test over the cached positions; null for none.
    QUuid drawingAt(const QPoint &point) const;
    // Rounded distance from p to the segment a-b.
    static int segmentDistance(const QPoint &p, const QPoint &a, const QPoint &b);
    bool nearRectBorder(const QPoint &p, const QRect &r) const;
    // Rounded distance from p to the outline of the ellipse inscribed in r.
    int ellipseDistance(const QPoint &p, const QRect &r) const;

    // User-drawn profiles, computed at their first paint on this chart and kept in
    // profileCache until the drawing, its settings or the bars change.
    void paintProfile(QPainter *painter, const DrawItem &draw, const DrawCoords &coords);
    // Makes (and caches) the data of a drawing that has none.
    UserProfileData &computeProfile(const DrawItem &draw, const DrawCoords &coords);
    void addToProfile(UserProfileData &data, const DrawItem &draw, const ProfileInput &record,
                      qint64 barIndex, bool perBar) const;
    void computeValueArea(UserProfileData &data, int percent) const;
    void findPocTouch(UserProfileData &data, const DrawCoords &coords) const;
    void dropProfile(const QUuid &uuid) { profileCache.remove(uuid); }
    // A live trade of the chart's symbol; lastBar is the index of the last bar.
    void onNewTrade(const Tick1secItem &record, qint64 lastBar);
    // The chart window's periodic refresh.
    void updateProfiles();
    // The profile dialog ("dt_profile") closed with res.
    void applyProfileProps(TnBaseProp::DialogRes res);
    // The drawing's own settings, else the default profile settings.
    const TnBaseProp &profileSettings(const DrawItem &draw) const;

    // On a plain image painter, the outlines of an opaque solid one-pixel pen are written as
    // their pixels (PixelPen) and the see-through fills inside them blended there, other
    // axis-parallel solid lines go as a span fill and one-line texts as a prepared text
    // (blended as its image where TextImages takes it), the same pixels as the painter's
    // calls paint; off, every primitive goes through those calls.
    bool rasterShortcuts = true;

    // Settings of new drawings; changed once any was set.
    bool changed = false;
    int drawType = 0;
    int penWidth = 1;
    int penStyle = 1;
    int fontSize = 18;
    QColor drawColor{QStringLiteral("#FF8040")};

    int handleSize = 4;
    int minDrawSize = 6;
    DrawCoordsCache coordsCache;
    QHash<QUuid, UserProfileData> profileCache;
    QUuid selected;
    // Grip 1 at anchor 1, 2 at anchor 2, 3 at (x1, y2), 4 at (x2, y1); 3 and 4 only for
    // shapes with four corners.
    QRect grips[4];
    DrawItem newDraw;
    DrawCoords newCoords;
    // 0 idle, 1 creating, 2 moving the selected drawing, 3 to 6 dragging grip 1 to 4.
    int mouseState = 0;
    QPoint grabPoint;
    bool textPending = false;
    // The window's dialog record (found through the window's p_drawSetup).
    DrawItemSetup *drawSetup = nullptr;

signals:
    // A drawing dialog ("DtText", "DtFiboProp", "DtLineRectProp", "dt_profile") is to open.
    void dialogRequested(const QString &name);

public slots:
    void slot_mousePressEvent(QMouseEvent *event, QPoint pos, ChartElementType element);
    void slot_mouseReleaseEvent(QMouseEvent *event, QPoint pos, ChartElementType element);
    void slot_mouseMoveEvent(QMouseEvent *event, QPoint pos, ChartElementType element);
    void slot_hoverMoveEvent(QHoverEvent *event, QPoint pos, ChartElementType element);
    void slot_ViewDrawToolChanged();

private:
    ClusterChart *chart() const;
    DrawList *drawList() const;
    bool mouseAllowed(Qt::KeyboardModifiers modifiers) const;
    double priceAt(int y) const;
    void anchorAt(int x, QDateTime &moment, double &correctX) const;
    void deleteAt(int index);
    void dropCoords(const QUuid &uuid) { coordsCache.remove(uuid); }
    void repaint();
    void openDialog(const QString &name);
    double windowScale() const;
    // x of anchor at bar index + offset, y of a price.
    int pixelX(qint64 index, double correctX) const;
    int pixelY(double price) const;
    void setLabelFont(QPainter *painter, const DrawItem &draw) const;
    // A text drawing's box at its anchor, sized once for its text; whether it is in view.
    bool placeText(QPainter *painter, const DrawItem &d, DrawCoords &e, const QRect &clip) const;
    // Whether the painter takes the raster shortcuts: an unscaled, untransformed, aliased
    // image painter at full opacity.
    bool shortcutsOn(const QPainter *painter) const;
    // drawLine, or the span fill of the same pixels for a solid one-pixel pen along an axis.
    void line(QPainter *painter, const QPoint &a, const QPoint &b);
    void line(QPainter *painter, int x1, int y1, int x2, int y2)
    {
        line(painter, QPoint(x1, y1), QPoint(x2, y2));
    }
    // drawRects of the normalized box, or drawEllipse within it, with the pixel pen's
    // outline where it takes the painter's pen.
    void outline(QPainter *painter, const QRect &box, bool ellipse);
    // PixelPen::brushColour of a solid brush, kept by colour; false for a colour that is
    // not plain 16-bit RGB.
    bool brushColour(const QBrush &brush, QRgb &fill);
    void setCursor(Qt::CursorShape shape);

    ChartPlot *mPlot;
    // shortcutsOn for the paint under way, and the writes straight into its image.
    bool mShortcuts = false;
    PixelPen mPixels;
    // The image's pixels for text images, null when texts are drawn.
    const ChartPaint::ImagePixels *mTextPixels = nullptr;
    TextImages mTextImages;
    QHash<quint64, QRgb> mBrushColours;
};

#endif // TNDRAWTOOL_H

#ifndef DRAWITEM_H
#define DRAWITEM_H

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QUuid>

#include <limits>

class QJsonObject;
class TnBaseProp;

// Setter of a gadget property: stores only a differing value.
#define TN_DRAW_PROP(type, name, field)                                                         \
    type get_##field() const { return field; }                                                 \
    void set_##field(const type &v)                                                            \
    {                                                                                          \
        if (!(field == v))                                                                     \
            field = v;                                                                         \
    }

// One drawing of the user on the charts of an instrument: its kind, style and two anchors
// (a price and a bar moment with an offset in bars). Copies are compared by uuid.
class DrawItem
{
    Q_GADGET
    Q_PROPERTY(int p_drawType READ get_drawType WRITE set_drawType)
    Q_PROPERTY(int p_visType READ get_visType WRITE set_visType)
    Q_PROPERTY(QColor p_color READ get_color WRITE set_color)
    Q_PROPERTY(int p_fontSize READ get_fontSize WRITE set_fontSize)
    Q_PROPERTY(int p_penStyle READ get_penStyle WRITE set_penStyle)
    Q_PROPERTY(int p_penWidth READ get_penWidth WRITE set_penWidth)
    Q_PROPERTY(QString p_text READ get_text WRITE set_text)
    Q_PROPERTY(int p_transp READ get_transparency WRITE set_transparency)
    Q_PROPERTY(QString p_url READ get_url WRITE set_url)
    Q_PROPERTY(QColor p_fiboColor READ get_fiboColor WRITE set_fiboColor)
    Q_PROPERTY(QList<double> p_fiboList READ get_fiboList WRITE set_fiboList)
    Q_PROPERTY(int p_ray READ get_ray WRITE set_ray)
    Q_PROPERTY(bool p_mid_line READ get_mid_line WRITE set_mid_line)
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    TN_DRAW_PROP(int, drawType, drawType)
    TN_DRAW_PROP(int, visType, visType)
    TN_DRAW_PROP(QColor, color, color)
    TN_DRAW_PROP(int, fontSize, fontSize)
    TN_DRAW_PROP(int, penStyle, penStyle)
    TN_DRAW_PROP(int, penWidth, penWidth)
    TN_DRAW_PROP(QString, text, text)
    TN_DRAW_PROP(int, transparency, transparency)
    // Only stored here: the dialogs that open it take http and https links alone.
    TN_DRAW_PROP(QString, url, url)
    TN_DRAW_PROP(QColor, fiboColor, fiboColor)
    TN_DRAW_PROP(QList<double>, fiboList, fiboList)
    TN_DRAW_PROP(int, ray, ray)
    TN_DRAW_PROP(bool, mid_line, mid_line)

    bool operator==(const DrawItem &other) const { return uuid == other.uuid; }
    bool operator!=(const DrawItem &other) const { return uuid != other.uuid; }

    // The drawing's JSON object: with full for storage, else its style alone (templates).
    static QJsonObject toJson(const DrawItem &draw, bool full);
    // Fills the fields the object holds; without full, identity, owner chart and anchors
    // stay as they are.
    static void fromJson(DrawItem &draw, const QJsonObject &o, bool full);

    // Shown on a chart of time-frame kind chartKind (TnQmlType::ClusterType) and time frame
    // tf in seconds: always on the owner's kind of chart, else by visType and hideGlobal.
    bool isVisibleOn(int chartKind, int tf, bool hideGlobal) const;

    QUuid uuid;
    QDate cdate;
    qint32 tf = 0;
    // Time-frame kind of the owner chart (TnQmlType::ClusterType; 0 time bars).
    qint32 chartTypeStr = 0;
    qint32 drawType = 0;
    qint32 visType = 0;
    QColor color;
    qint32 fontSize = 14;
    qint32 penStyle = 1;
    qint32 penWidth = 1;
    QString text;
    qint32 transparency = 0;
    QString url;
    double scale_factor = NaN;
    QColor fiboColor;
    QList<double> fiboList;
    double price1 = NaN;
    QDateTime moment1;
    double correctX1 = 0;
    double price2 = NaN;
    QDateTime moment2;
    double correctX2 = 0;
    qint32 ray = 0;
    bool mid_line = false;
    // Settings of a profile drawing, shared by every copy: a copy held by a dialog or
    // another chart stays valid when the list drops or reloads the drawing.
    QSharedPointer<TnBaseProp> profProp;
};

#undef TN_DRAW_PROP

Q_DECLARE_METATYPE(DrawItem)

#endif // DRAWITEM_H

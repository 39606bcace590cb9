/*
 * Holds one user line as a copyable value whose properties QML can read and write by name. linePos
 * chooses which coordinate counts, price or moment; the other may stay unset. Since a value type
 * has no change signals, the code that owns a line must announce edits itself, as LineItemSetup
 * does when a whole line is replaced. Fields without a property are reachable from C++ only, yet
 * travel along whenever the line is copied.
 */
#ifndef LINEITEM_H
#define LINEITEM_H

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUuid>

#include <limits>

// Kind carried by every change signal of lines, drawings, orders and positions.
enum UpdateKind : int { UkAdded = 0, UkDeleted = 1, UkChanged = 2 };

// Enumerations of a user line's position and note placement.
class LineTypes : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    enum LinePos { LpPrice = 0, LpTime = 1 };
    Q_ENUM(LinePos)
    enum TextPos { TpLeftBottom = 0, TpRightTop = 1, TpCenter = 2, TpLeftTop = 3, TpRightBottom = 4 };
    Q_ENUM(TextPos)
};

// Setter of a gadget property: stores only a differing value.
#define TN_LINE_PROP(type, name, field)                                                         \
    type get_##field() const { return field; }                                                 \
    void set_##field(const type &v)                                                            \
    {                                                                                          \
        if (!(field == v))                                                                     \
            field = v;                                                                         \
    }

// A user's price or time line, with its note, shaded area and price alert.
class LineItem
{
    // A gadget has meta-object properties but no QObject identity, so lines can be copied and kept
    // in lists; it cannot declare signals.
    Q_GADGET
    Q_PROPERTY(int p_lineType READ get_lineType WRITE set_lineType)
    Q_PROPERTY(int p_linePos READ get_linePos WRITE set_linePos)
    Q_PROPERTY(int p_textPos READ get_textPos WRITE set_textPos)
    Q_PROPERTY(int p_penType READ get_penType WRITE set_penType)
    Q_PROPERTY(int p_visType READ get_visType WRITE set_visType)
    Q_PROPERTY(double p_price READ get_price WRITE set_price)
    Q_PROPERTY(QDateTime p_moment READ get_moment WRITE set_moment)
    Q_PROPERTY(QString p_text READ get_text WRITE set_text)
    Q_PROPERTY(int p_noteMargin READ get_noteMargin WRITE set_noteMargin)
    Q_PROPERTY(QColor p_labelColor READ get_labelColor WRITE set_labelColor)
    Q_PROPERTY(QColor p_textColor READ get_textColor WRITE set_textColor)
    Q_PROPERTY(int p_areaSide READ get_areaSide WRITE set_areaSide)
    Q_PROPERTY(int p_areaSize READ get_areaSize WRITE set_areaSize)
    Q_PROPERTY(int p_areaTransp READ get_areaTransp WRITE set_areaTransp)
    Q_PROPERTY(QDateTime p_beginDate READ get_beginDate WRITE set_beginDate)
    Q_PROPERTY(QDateTime p_endDate READ get_endDate WRITE set_endDate)
    Q_PROPERTY(bool p_hide READ get_hide WRITE set_hide)
    Q_PROPERTY(bool p_lock READ get_lock WRITE set_lock)
    Q_PROPERTY(bool p_alertMsg READ get_alertMsg WRITE set_alertMsg)
    Q_PROPERTY(bool p_alertSend READ get_alertSend WRITE set_alertSend)
    Q_PROPERTY(bool p_alertRepeat READ get_alertRepeat WRITE set_alertRepeat)
    Q_PROPERTY(bool p_alertFocus READ get_alertFocus WRITE set_alertFocus)
    Q_PROPERTY(bool p_isServerAlert READ get_isServerAlert WRITE set_isServerAlert)
    Q_PROPERTY(QString p_labelText READ get_labelText WRITE set_labelText)
public:
    // Each use expands to the get_ and set_ pair named in the property list above, so a new
    // property needs an entry in both places.
    TN_LINE_PROP(int, lineType, lineType)
    TN_LINE_PROP(int, linePos, linePos)
    TN_LINE_PROP(int, textPos, textPos)
    TN_LINE_PROP(int, penType, penType)
    TN_LINE_PROP(int, visType, visType)
    double get_price() const { return price; }
    // A NaN price never compares equal, so it is always stored.
    void set_price(double v) { price = v; }
    // QDateTime equality compares instants: 12:00 UTC equals 14:00 at UTC+2, so setting the second
    // over the first keeps the UTC form.
    TN_LINE_PROP(QDateTime, moment, moment)
    TN_LINE_PROP(QString, text, text)
    TN_LINE_PROP(int, noteMargin, noteMargin)
    TN_LINE_PROP(QColor, labelColor, labelColor)
    TN_LINE_PROP(QColor, textColor, textColor)
    TN_LINE_PROP(int, areaSide, areaSide)
    TN_LINE_PROP(int, areaSize, areaSize)
    TN_LINE_PROP(int, areaTransp, areaTransp)
    TN_LINE_PROP(QDateTime, beginDate, beginDate)
    TN_LINE_PROP(QDateTime, endDate, endDate)
    TN_LINE_PROP(bool, hide, hide)
    TN_LINE_PROP(bool, lock, lock)
    TN_LINE_PROP(bool, alertMsg, alertMsg)
    TN_LINE_PROP(bool, alertSend, alertSend)
    TN_LINE_PROP(bool, alertRepeat, alertRepeat)
    TN_LINE_PROP(bool, alertFocus, alertFocus)
    TN_LINE_PROP(bool, isServerAlert, isServerAlert)
    TN_LINE_PROP(QString, labelText, labelText)

    QUuid uuid;
    QDate cdate;
    qint32 lineType = 0;
    // 0 is LpPrice, so a new line is a price line; with price still NaN, hasPosition() is false
    // until a price is set.
    qint32 linePos = 0;
    // 1 is TpRightTop.
    qint32 textPos = 1;
    qint32 penType = 1;
    // 0 is the type that LineItemSetup::visTypeToStr shows as "Current Only".
    qint32 visType = 0;
    // NaN stands for "no price", which leaves zero and negative prices usable as real positions.
    double price = std::numeric_limits<double>::quiet_NaN();
    // Invalid until set; hasPosition() looks at it only for time lines.
    QDateTime moment;
    QString text;
    qint32 noteMargin = 0;
    // A default QColor is invalid, which differs from black: no colour has been chosen yet.
    QColor labelColor;
    QColor textColor;
    qint32 areaSide = 0;
    qint32 areaSize = 1;
    qint32 areaTransp = 60;
    // An invalid date means this end is not set. LineItemSetup writes both ends in UTC and clears
    // them back to invalid.
    QDateTime beginDate;
    QDateTime endDate;
    bool hide = false;
    bool lock = false;
    qint32 alertSide = 0;
    qint32 tf = 0;
    qint32 chartType = 0;
    bool alertMsg = true;
    bool alertSend = false;
    bool alertRepeat = true;
    bool alertFocus = true;
    qint64 idAlert = 0;
    qint32 sid = 0;
    bool alertFired = false;
    bool blinkOn = false;
    bool isServerAlert = false;
    QString labelText;

    // Any linePos other than 0 makes a time line, so an unexpected value such as 7 is judged by
    // its moment.
    bool isPriceLine() const { return linePos == LineTypes::LpPrice; }
    // A price line needs a price, a time line a valid moment; only then it is saved.
    bool hasPosition() const;
};

#undef TN_LINE_PROP

// Lets a QVariant carry a line, which is how the p_line property of LineItemSetup passes it to and
// from QML.
Q_DECLARE_METATYPE(LineItem)

#endif // LINEITEM_H

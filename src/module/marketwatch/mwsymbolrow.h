#ifndef MWSYMBOLROW_H
#define MWSYMBOLROW_H

#include <QColor>
#include <QDateTime>
#include <QString>

#include <limits>

class SymbolInfoItem;

// One row of the Market Watch list: an instrument with its quotes, or a separator (id 0)
// that carries only a caption. Every value keeps its display text, made when it is set;
// a text that comes out different marks its column for the list's next signal.
struct MWSymbolRow
{
    static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

    // The values the colours of a row's cells follow.
    struct Flags
    {
        int priceSide = 0;
        int chgSide = 0;
        bool newHigh = false;
        bool newLow = false;
        bool closed = false;
    };

    bool isSeparator() const { return id == 0; }
    Flags flags() const { return {priceSide, chgSide, newHigh, newLow, closed}; }
    // Marks the roles (MWSymbolList::Roles) whose flag differs from before.
    void markFlagsSince(const Flags &before);
    bool hasMarks() const { return changedCols != 0 || changedRoles != 0; }
    void clearMarks()
    {
        changedCols = 0;
        changedRoles = 0;
    }

    void setPrice(double value);
    void setLow(double value);
    void setHigh(double value);
    // Both texts stay empty until a reference price is known; the sign shows by colour.
    void setNetChange(double value);
    void setPercentChange(double value);
    void setVolume(qint64 value);
    void setCash(qint64 value);
    // Empty while the price is unknown.
    void setTime(const QDateTime &value);
    // Empties every quote value and text; identity, sides and flags stay.
    void clearQuotes();

    int id = 0;
    int contr_id = 0;
    QColor color;
    // The hub's item, kept by the hub for the whole run; not owned.
    SymbolInfoItem *info = nullptr;
    int sid = 0;
    QString name;
    double price = kNaN;
    QString priceText;
    QDateTime time;
    QString timeText;
    qint64 volume = 0;
    QString volumeText;
    qint64 cash = 0;
    QString cashText;
    double low = kNaN;
    QString lowText;
    double high = kNaN;
    QString highText;
    double netChange = 0;
    QString netChangeText;
    double percentChange = 0;
    QString percentChangeText;
    double prevPrice = kNaN;
    double refPrice = kNaN;
    int priceSide = 0;
    int chgSide = 0;
    bool newHigh = false;
    bool newLow = false;
    bool closed = false;
    bool noLiveStream = false;
    bool reloadPending = false;
    // Not yet signalled: bit c for the text of column c, bit r for role r.
    quint16 changedCols = 0;
    quint16 changedRoles = 0;
};

#endif // MWSYMBOLROW_H

/*
 * Carries the data of one instrument in public fields that C++ code fills directly, while QML
 * reads a subset of them through getters. The properties are CONSTANT and have no notify signal,
 * so a binding does not follow a field changed after it was read. Whether the instrument is an
 * index or a future is not stored but worked out from idSecType on each call.
 */
#ifndef TNSYMBOLITEM_H
#define TNSYMBOLITEM_H

#include <QObject>
#include <QString>

// One instrument offered by the backend, read by QML through constant properties.
class TnSymbolItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int p_id READ getId CONSTANT)
    Q_PROPERTY(QString p_symbol READ getSymbol CONSTANT)
    Q_PROPERTY(bool p_isAllow READ getIsAllow CONSTANT)
    Q_PROPERTY(bool p_endOfDay READ getEndOfDay CONSTANT)
    Q_PROPERTY(bool p_isIndex READ getIsIndex CONSTANT)
    Q_PROPERTY(bool p_isFut READ getIsFut CONSTANT)
    Q_PROPERTY(int p_idExch READ getIdExch CONSTANT)
    Q_PROPERTY(int p_idSecType READ getIdSecType CONSTANT)
    Q_PROPERTY(QString p_nameSecType READ getNameSecType CONSTANT)
    Q_PROPERTY(QString p_fullName READ getFullName CONSTANT)
    Q_PROPERTY(QString p_symbolUpper READ getSymbolUpper CONSTANT)
    Q_PROPERTY(QString p_fullExchName READ getFullExchName CONSTANT)
public:
    explicit TnSymbolItem(QObject *parent = nullptr);
    explicit TnSymbolItem(const TnSymbolItem *src, QObject *parent = nullptr);

    void copyFrom(const TnSymbolItem &src);
    QString getNameSecType() const;

    int getId() const { return id; }
    QString getSymbol() const { return symbol; }
    bool getIsAllow() const { return isAllow; }
    bool getEndOfDay() const { return endOfDay; }
    // Derived from the same field as getIsFut, so the two flags can never both be true.
    bool getIsIndex() const { return idSecType == 4; }
    bool getIsFut() const { return idSecType == 3; }
    int getIdExch() const { return idExch; }
    int getIdSecType() const { return idSecType; }
    QString getFullName() const { return fullName; }
    QString getSymbolUpper() const { return symbolUpper; }
    QString getFullExchName() const { return fullExchName; }

    int id = 0;
    QString symbol;
    QString fullName;
    int idSecType = 0;
    int idExch = 0;
    // TnSymbolList::toJson writes this only when it is above 0, so 0 stands for an absent value.
    int sm = 0;
    double md = 0;
    double ls = 1;
    int trt = 0;
    int cid = 0;
    bool isAllow = false;
    bool endOfDay = false;
    bool delayed = false;
    bool connFeed = false;
    bool connDom = false;
    int utcOffset = 0;
    // A stored copy, not computed from symbol: code that changes symbol has to refresh this too,
    // as fromJsonPlain does.
    QString symbolUpper;
    QString exchName;
    QString exchNote;
    QString fullExchName;
};

#endif // TNSYMBOLITEM_H

#ifndef SYMBOLINFOITEM_H
#define SYMBOLINFOITEM_H

#include <QDate>
#include <QList>
#include <QString>

class QObject;
class TnIdNameModel;
class TnSymbolItem;

// One contract of a future.
struct ContractItem
{
    int id = 0;
    int year = 0;
    int month = 0;
    int active = 0;
    QDate expiration;
    QString name; // "MAR24"
    QString code; // "H24"
};

// One split or roll adjustment; coeff is the running product up to this entry.
struct SplitItem
{
    QDate date;
    double coeff = 1;
    int kind = 1;
};

// An instrument with its trading details; copied by value into worker jobs.
class SymbolInfoItem
{
public:
    SymbolInfoItem() = default;
    explicit SymbolInfoItem(const TnSymbolItem &sym);
    // Takes the instrument fields of a new list item; the details stay.
    void copyFrom(const TnSymbolItem &sym);

    QString getName(int contrId, bool withoutContr) const;
    QString getFullName(int contrId, bool withoutContr) const;
    QString getNameWithContrCode(int contrId) const;
    int indexOfContr(int contrId) const;
    bool isContrActive(int contrId) const;
    // Refills the contract list model and tells the QML item by calling method
    // (isFuture, choice, currInstr).
    void fillContrModel(TnIdNameModel *model, QObject *qmlItem, bool onlyActive, bool dashRow,
                        int selected, const QString &method) const;

    // Instrument fields, as in TnSymbolItem.
    int id = 0;
    QString symbol;
    QString fullName;
    int idSecType = 0;
    int idExch = 0;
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
    QString symbolUpper;
    QString exchName;
    QString exchNote;
    QString fullExchName;

    // Details.
    int tickSizeCoeff = 1;
    double im = 0;
    bool withDom = false;
    bool withTDelta = false;
    int openIntType = 0;
    int sessStart = 0;
    int sessEnd = 0;
    int startHour = 0;
    int currInstr = 0;
    int ps = 0;
    QString detailSymbol;
    QList<ContractItem> contracts;
    QList<SplitItem> splits;
    int detailReqId = 0;
};

#endif // SYMBOLINFOITEM_H

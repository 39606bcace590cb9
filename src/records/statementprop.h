#ifndef STATEMENTPROP_H
#define STATEMENTPROP_H

#include "tradingmodels/accountitem.h"
#include "records/tnbasejson.h"

#include <QDate>
#include <QString>

// Saved state of the statement window.
class StatementProp : public TnBaseJSON
{
public:
    StatementProp();

    void setDefault();
    // Always both keys.
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    int idAcc = 0;
    // "order", "trade", "pos", "equity" or "cash_flow".
    QString page;

    // Working values of the last statement request, never saved.
    QDate dateFrom;
    QDate dateTo;
    // 1 all orders, 0 working ones.
    int orderFilter = 1;
    // -1 all instruments, 0 none chosen yet.
    int idSymbol = 0;
    int idExch = 0;
    AccountItem account;
};

#endif // STATEMENTPROP_H

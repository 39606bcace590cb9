#ifndef ACCOUNTITEM_H
#define ACCOUNTITEM_H

#include <QSet>
#include <QString>

// One trading account of the user, as the backend's account list gives it.
struct AccountItem
{
    int id = 0;
    int isDemo = 0;
    int depRights = 0;
    int isProp = 0;
    int isPublic = 0;
    int pubTrades = 0;
    int idType = 0;     // 38: market data only
    int realAcc = 0;
    QString accType;
    double startBal = 0;
    QString name;
    QString nick;
    int currFrm = 0;    // currency text 0 before, 1 after the number
    QString currName;
    int idClientConn = 0;
    int idExchConn = 0;
    QString connType;
    QSet<int> exchList;
    // Money state, kept by the trading engine.
    double balance = 0;
    double cash = 0;
    double openPL = 0;
    double openPL2 = 0;
    double convCoeff = 1;
    // Risk control.
    QString rcPwd;
    int riskCtrl = 0;
    int rcDayLm = 0;
    int rcDayTrSt = 0;
    int rcDayTr = 0;
    int rcCashInstrSt = 0;
    int rcCashInstr = 0;
    int rcUnlockTime = 0;
    int rcAutoClose = 0;
    int rcFee = 0;
    int rcUpLimit = 0;
    int rcAllTradeSt = 0;
    int rcAllTrade = 0;
    QString displayName;
    bool seen = false;
    bool accFlag = false;
};

#endif // ACCOUNTITEM_H

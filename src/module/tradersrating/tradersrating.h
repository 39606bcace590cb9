/*
 * Ties together what the rating window shares with QML and with the backend: four models handed
 * out by address, a property object that holds the request settings, and request ids that mark
 * answers still awaited. QML calls the invokable methods, while timer and reply events come in
 * through the slots. As long as an id is not 0, waitsForData reports true, so whoever stores an id
 * must also set it back to 0 once the answer is in.
 */
#ifndef TRADERSRATING_H
#define TRADERSRATING_H

#include "module/tntablewin.h"
#include "module/tradersrating/tradersratingheader.h"
#include "module/tradersrating/tradersratingmodel.h"
#include "models/tnidnamemodel.h"
#include "records/tradersratingprop.h"

#include <QDate>

// Only exportCSV names this type, and only as a pointer, so a declaration is enough here.
class QQuickWindow;

// The Traders Rating window: the backend's ranking of trading accounts by their owners'
// nicknames over a period, for a group of accounts and an exchange or one instrument. A
// current period of fewer than 16 days is asked again every five minutes. A row opens the
// trader's deals in a Trading Viewer; the user registers his own nickname here.
class TradersRating : public TnTableWin
{
    Q_OBJECT
    Q_PROPERTY(TradersRatingHeader *p_HeaderModel READ headerModel CONSTANT)
    Q_PROPERTY(TradersRatingModel *p_DataModel READ dataModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_Group READ groupModel CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_Exch READ exchModel CONSTANT)
public:
    static constexpr int kMaxDays = 94;
    static constexpr int kAutoRefreshDays = 16;
    static constexpr int kRefreshSec = 300;

    TradersRating(TnData *hub, const QString &objName, bool isLayout);

    // These getters return addresses of members held by value, which is why the properties can be
    // CONSTANT: the pointer stays the same for the window's whole life and only the model's
    // contents change. QML must not keep one beyond the window.
    TradersRatingHeader *headerModel() { return &header; }
    TradersRatingModel *dataModel() { return &model; }
    TnIdNameModel *groupModel() { return &groups; }
    TnIdNameModel *exchModel() { return &exchanges; }

    // The 396 request object, keys sorted, compact.
    static QByteArray requestText(const TradersRatingProp &state);

    // Forwards to busyCheckStop to give QML a name it can call.
    Q_INVOKABLE void BusyCheckStop() { busyCheckStop(); }
    Q_INVOKABLE void onSelectGroup(int id, const QString &name);
    Q_INVOKABLE void onSelectExch(int id, const QString &name);
    Q_INVOKABLE void setSort(int col);
    // A row number is a position in the model's list as it stands now. Sorting reorders that list
    // itself, and a new reply replaces it, so a number kept from earlier may point at another
    // trader.
    Q_INVOKABLE void chart(int row);
    Q_INVOKABLE void copyLogin(int row);
    Q_INVOKABLE void setupNick(const QString &val);
    Q_INVOKABLE void exportCSV(QQuickWindow *pQml, const QUrl &fileName);

    // TnTableWin
    QString columnKey(int col) const override;
    // Writes into the caller's object and leaves the window alone, so it can be const;
    // setDefaultWidths below changes the window's own colSize.
    void createColumnSchema(TnBaseProp &set) const override { set.createTradersRatingColumns(); }
    void setDefaultWidths() override { colSize.setDefaultTradersRating(); }
    // A fixed key, not a translated title, so it is the same in every language.
    QString defaultFillColumn() const override { return QStringLiteral("Nick"); }
    bool waitsForData() const override
    {
        return ratingReqId != 0 || groupReqId != 0 || nickReqId != 0;
    }

    // TnBaseWin
    void saveLayout(TnLayoutData *rec) override;
    void clearData() override;
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override;
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *sym, int param) override;
    void fillSetupMenu() override;
    void onSetupMenu(const QString &action, const QString &baseAction,
                     const int paramInt) override;
    void scaleFactorChanged() override { TnTableWin::scaleFactorChanged(); }
    int timeShift() override { return timeShiftMin; }
    void onQmlDestroyed() override;
    void selectContract(int) override {}
    void applyProperties() override;

    TradersRatingProp state;
    TradersRatingHeader header;
    TradersRatingModel model;
    TnIdNameModel groups;
    TnIdNameModel exchanges;
    QString viewerName;
    // 0 means that no request of this kind is outstanding. Each kind has its own id, so a group
    // list and a rating can be awaited at the same time.
    int ratingReqId = 0;
    int groupReqId = 0;
    int nickReqId = 0;
    int timeShiftMin = 0;
    bool autoRefresh = false;
    int pendingGroup = 0;
    qint64 lastReplyTime = 0;
    QString pendingNick;

signals:
    void sig_CloseTradingViewer();
    void sig_SetData(QString pObj, QDate from, QDate to, QString pSym, int accId,
                     QString accName, bool isHist, bool isSelf);

public slots:
    void slot_5secTimer();
    void slot_ClearTradingViewer(QString name);
    void slot_SystemResume() override {}
    // Ignored, so a new trade does not alter a row by itself.
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void loadingCancel() override {}
    void setSymbolId(int) override {}

    // The 396 request of the window state (only while the view exists).
    void sendRating();

private:
    void ratingReply(const QString &data);
    void groupReply(const QString &data);
    void nickReply(int resCode);
    void updateSymbolText();
    qint64 nowSecs() const;
};

#endif // TRADERSRATING_H

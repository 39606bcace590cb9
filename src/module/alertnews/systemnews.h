#ifndef SYSTEMNEWS_H
#define SYSTEMNEWS_H

#include "models/tnidnamemodel.h"
#include "windows/tnbasewin.h"

class QJsonObject;

// The System News window: the backend's news for the program's users, asked when the
// window opens, when it is opened again and after a wake-up; each answer replaces the list.
class SystemNews : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnIdNameModel *p_News READ newsModel CONSTANT)
public:
    SystemNews(TnData *hub, const QString &objName, bool isLayout);

    TnIdNameModel *newsModel() { return &news; }

    // Asks for the whole list; the answer to the latest ask is the one taken.
    Q_INVOKABLE void reqNews();
    // A link of a news text: http and https links go to the system's browser, others are
    // logged and dropped.
    Q_INVOKABLE void openLink(const QString &link);

    // The styled text of one news item: its date as plain text in white over its text; the
    // text keeps its markup but no images.
    static QString newsText(const QJsonObject &item);

    // TnBaseWin
    void saveLayout(TnLayoutData *) override {}
    void clearData() override {}
    QString setTickSize(int) override { return QString(); }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override;
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override {}
    void onSetupMenu(const QString &, const QString &, const int) override {}
    void scaleFactorChanged() override {}
    int timeShift() override { return 0; }
    void onQmlDestroyed() override;
    void selectContract(int) override {}
    void applyProperties() override {}

    int newsReqId = 0;
    TnIdNameModel news;

public slots:
    void slot_SystemResume() override;
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int reqId, QString data, int msgType, int resCode) override;
    void slot_ExchConnChanged() override {}
    void slot_UpdateData() override {}
    void slot_UserSelfParamReady(QString, int, QString) override {}
    void slot_UpdateGroupParamList(QString) override {}
    void slot_UserGroupParamReady(QString, QString, int, int, QString) override {}
    void slot_SymbolContrChanged(int, int) override {}
    void adjustColSize(QString) override {}
    void propDialogRes(QString, TnBaseProp::DialogRes) override {}
    void loadingCancel() override {}
    void setSymbolId(int) override {}
};

#endif // SYSTEMNEWS_H

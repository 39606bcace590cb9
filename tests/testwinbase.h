/*
 * Turns every hook listed here into an empty override, so a test window can be derived from the
 * controller base and built without real window logic; the hooks that return a value give back a
 * default one.
 */
#ifndef TESTWINBASE_H
#define TESTWINBASE_H

// A module window controller for the tests: every window hook does nothing, so a test
// window overrides only what it looks at.
#include "windows/tnbasewin.h"

class TestWinBase : public TnBaseWin
{
public:
    using TnBaseWin::TnBaseWin;

    // Each stub is marked override, so a hook whose signature changes in the base stops the build
    // here instead of leaving an unrelated method behind.
    void saveLayout(TnLayoutData *) override {}
    void clearData() override {}
    // The empty braces give a default-constructed QString, so a caller reads an empty text.
    QString setTickSize(int) override { return {}; }
    void contextMenuProc(QString, QString) override {}
    void onApplyClick() override {}
    void questionDialogResult(QString, bool) override {}
    void inputDialogResult(QString, bool, QString) override {}
    void qmlInit() override {}
    void selectSymbol(SymbolInfoItem *, int) override {}
    void fillSetupMenu() override {}
    void onSetupMenu(const QString &, const QString &, const int) override {}
    void scaleFactorChanged() override {}
    // Zero means a test window adds no shift unless it overrides this.
    int timeShift() override { return 0; }
    void onQmlDestroyed() override {}
    void selectContract(int) override {}
    void applyProperties() override {}
    void slot_SystemResume() override {}
    void slot_NewTrade(TradeInfo) override {}
    void slot_UserDataRep(int, QString, int, int) override {}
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

#endif // TESTWINBASE_H

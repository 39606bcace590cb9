#ifndef TNTABLEWIN_H
#define TNTABLEWIN_H

#include "settings/tnbaseprop.h"
#include "windows/tnbasewin.h"
#include "windows/tncolsize.h"
#include "models/tnidnamemodel.h"

class ExportCSV;
class QAbstractItemModel;

// What the market table windows share: the settings and column sets with their user
// parameters and dialogs, the layout texts, column widths, visibility, fit and scale, the
// sort toggle, the CSV table, the contract choice and the busy rules. Each window adds its
// own model, columns and behaviour.
class TnTableWin : public TnBaseWin
{
    Q_OBJECT
    Q_PROPERTY(TnBaseProp *p_PropertyList READ propertyList CONSTANT)
    Q_PROPERTY(TnIdNameModel *p_Contracts READ contractsModel CONSTANT)
public:
    TnTableWin(TnData *hub, const QString &objName, const QString &viewName,
               const QString &shortName, bool isLayout, const QString &typeName);

    TnBaseProp *propertyList() { return &prop; }
    TnIdNameModel *contractsModel() { return &contracts; }

    // The window's column key of a column number; empty for an unknown number.
    virtual QString columnKey(int col) const = 0;
    // A window rule that hides the column whatever the user chose (instrument or mode).
    virtual bool columnRuleHidden(int col) const
    {
        Q_UNUSED(col)
        return false;
    }
    // The width of a column the user switched off (a window may keep a sliver).
    virtual int switchedOffWidth(int col) const
    {
        Q_UNUSED(col)
        return 0;
    }
    // The column switches with their defaults, built into a scratch set for the fit.
    virtual void createColumnSchema(TnBaseProp &set) const = 0;
    // The window's TnColSize default function at the widths' scale.
    virtual void setDefaultWidths() = 0;
    // Takes the width the others leave when no column is visible.
    virtual QString defaultFillColumn() const = 0;
    // Whether a column counts as visible for the fit: its switch is on.
    virtual bool fitCountsVisible(int col) const;
    // Whether the window waits for its own data (not its settings).
    virtual bool waitsForData() const { return dataReqId != 0; }

    // Width by column number: 0 while hidden, else the stored width (100 if never stored).
    Q_INVOKABLE int getColSize(int col, const QString &table = QString()) const;
    Q_INVOKABLE void setColSize(int col, int size, const QString &table = QString());
    Q_INVOKABLE virtual void setCurrentRow(int row) { currentRow = row; }

    // Asks the hub for the two user parameters (a window made from a saved record takes
    // its settings from the record instead). Run by the window once its sets are built.
    void loadSettings();
    // The busy overlay while a settings request is outstanding.
    void startSettingsBusy();
    // Stops the busy overlay unless data or a settings answer is still awaited.
    void busyCheckStop();

    // Layout texts: obj1 settings, obj2 columns, obj3 widths, each only when changed.
    void saveTableTexts(TnLayoutData *rec) const;
    // Forgets the outstanding requests (their answers are ignored) and reads obj1 to obj3.
    void applyTableTexts(const TnLayoutData &rec);
    // The date boxes of a restored period: a range up to today keeps its length in days.
    void restorePeriod(const QDate &today, const QDate &from, const QDate &to, bool isTodayFrom,
                       bool isTodayTo, int layoutDays);

    // The setup-menu entries of the two dialogs, after the base's common ones.
    void addTableMenuItems(const QString &settingsCaption);
    // Opens the dialog of that action; false for another action.
    bool showTableDialog(const QString &action);
    // The "Limit" submenu of these limit entries, first in the setup menu.
    void addLimitSubmenu(TnSetupModel *limits);
    // The setup menu's answer: a limit entry (baseAction "limit") opens the rules of the
    // first limit set, anything else the table dialogs.
    void tableSetupMenu(const TnSetupModel &limits, const QString &action,
                        const QString &baseAction);
    // "Copy Line" in the context menu, on the global hotkey.
    void addCopyLineItem();

    // Header click: false before the first apply. A new column sorts descending (-1), the
    // same column flips; the view's header mark follows.
    bool toggleSort(int col);

    // A table of the model's rows: one column per given column, titled by the header.
    // Cells come from csvValue (the display text unless the window gives a typed value).
    void fillCsvTable(ExportCSV &table, const QAbstractItemModel *model,
                      const QAbstractItemModel *header, const QList<int> &columns,
                      const QList<int> &types) const;
    virtual QVariant csvValue(const QAbstractItemModel *model, int row, int col) const;

    // The contract to show for a choice of the contract box: 0 follows the instrument's
    // current contract. Gives up the trade stream of another earlier contract and updates
    // the footer. Returns the contract (0 without an instrument).
    int chooseContract(int contrId);
    // Registers the shown contract for live trades / gives the registration up.
    void registerStream(int id);
    void releaseStream();
    // The footer's instrument text for a contract.
    void showSymbolText(int contrId);

    void adjustColSize(QString pName = QString()) override;
    void scaleFactorChanged() override;
    void slot_UserSelfParamReady(QString name, int reqId, QString data) override;
    void propDialogRes(QString pDialog, TnBaseProp::DialogRes pRes) override;
    void setSymbolId(int val) override;

    QString typeName;
    TnBaseProp prop;
    TnBaseProp colVisible;
    bool hasColumnSet = true;
    TnColSize colSize;
    TnIdNameModel contracts;
    QString settingsDialog = QStringLiteral("module_settings");
    QString columnsDialog = QStringLiteral("col_visible");
    // Time & Sales lays the table out without fitting after its column set arrives.
    bool fitAfterColumns = true;
    int dataReqId = 0;
    int sortCol = 0;
    int sortDir = 0;
    int currentRow = -1;
    int contractId = 0;
    bool followCurrent = false;
    int streamId = 0;
};

#endif // TNTABLEWIN_H

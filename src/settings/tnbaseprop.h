#ifndef TNBASEPROP_H
#define TNBASEPROP_H

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "records/tnbasejson.h"

// A typed settings set: the schema's items as list rows for the property dialog,
// values kept by key, edits pending until applied, saved as JSON.
class TnBaseProp : public QAbstractListModel, public TnBaseJSON
{
    Q_OBJECT
    Q_INTERFACES(TnBaseJSON)
public:
    enum DataTypes {
        IntType = 0,
        BoolType = 1,
        StringType = 2,
        HotkeyType = 3,
        SoundType = 4,
        ColorType = 5,
        EnumType = 6,
        SeparatorType = 7,
        DoubleType = 8, // kept in tenths in ints
    };
    Q_ENUM(DataTypes)

    enum DialogRes {
        ApplyRes = 0,
        RestoreDefaultRes = 1,
        CloseRes = 2,
        SetAsDefault = 3,
    };
    Q_ENUM(DialogRes)

    enum Roles {
        caption_role = Qt::UserRole + 1, // 257
        type_role,
        value_role,
        readonly_role,
        int_min_role,
        int_max_role,
        enum_name_role,
        enum_cpt_role,
        hide_row_role,
        int_spin_role,
        str_email_role,
        color_sys_dialog_role,
        url_role, // 269
    };

    struct PropEntry
    {
        QString key;
        QString caption;
        int type = SeparatorType;
        QString url;
    };
    // Editor bounds; for a DoubleType item in displayed units, not tenths.
    struct IntLimits
    {
        int min = 0;
        int max = 0;
    };
    struct EnumList
    {
        QStringList names;
        QStringList captions;
    };

    explicit TnBaseProp(QObject *parent = nullptr);

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    // TnBaseJSON
    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;

    // Stored values only; a missing key logs a warning and gives the fallback.
    Q_INVOKABLE bool getBool(const QString &key) const;
    Q_INVOKABLE int getInt(const QString &key) const;
    Q_INVOKABLE QString getString(const QString &key) const;
    Q_INVOKABLE QString getColorStr(const QString &key) const;
    Q_INVOKABLE QString getHotkeyString(const QString &key) const;
    Q_INVOKABLE void restoreDefault();
    Q_INVOKABLE void clearChange();
    Q_INVOKABLE void applyChange();
    Q_INVOKABLE QString getKeyStr(int key) const;

    QColor getColor(const QString &key) const;
    QString getCaption(const QString &key) const;
    bool contains(const QString &key, DataTypes type) const;
    void setBool(const QString &key, bool value);
    void setInt(const QString &key, int value);
    void setString(const QString &key, const QString &value);
    void setColor(const QString &key, const QColor &value);
    void setVisibleKeys(const QSet<QString> &keys);
    void clear();
    void updateRow(int row);
    int indexOfKey(const QString &key) const;

    // Schemas: a create operation per set and its defaults operation.
    void createGlobalProp();
    void defaultGlobalProp();
    void createGlobalHotkey();
    void defaultGlobalHotkey();
    void createAlertProp();
    void defaultAlertProp();
    void createCustomColorProp();
    void createHotkeyDom();
    void defaultHotkeyDom();
    // The right-edge DoM and flow histograms of every chart.
    void createDoMProp();
    void defaultDoMProp();

    // ---- Window schemas: DoM, Market Watch, Time & Sales ----
    void createTradingDoMProp();
    void defaultTradingDoMProp();
    void createTradingDoMColumns();
    void defaultTradingDoMColumns();
    void createDoMTradingSettings();
    void defaultDoMTradingSettings();
    void createMarketWatchProp();
    void defaultMarketWatchProp();
    void createMarketWatchColumns();
    void defaultMarketWatchColumns();
    void createTimeSalesProp();
    void defaultTimeSalesProp();
    void createTimeSalesColumns();
    void defaultTimeSalesColumns();
    // Hides the column rows that the mode does not show; the switches keep their values.
    void hideTimeSalesColumns(bool aggregated);
    void createAllPricesProp();
    void defaultAllPricesProp();
    void createAllPricesColumns();
    void defaultAllPricesColumns();
    void createClusterSearchProp();
    void defaultClusterSearchProp();
    void createClusterSearchColumns();
    void defaultClusterSearchColumns();
    void createVolJournalProp();
    void defaultVolJournalProp();
    void createVolJournalColumns();
    void defaultVolJournalColumns();
    void createPositionControlProp();
    void defaultPositionControlProp();
    void createZemReportProp();
    void defaultZemReportProp();
    void createZemReportColumns();
    void defaultZemReportColumns();
    void createTradersRatingProp();
    void defaultTradersRatingProp();
    void createTradersRatingColumns();
    void defaultTradersRatingColumns();
    // The market replay window's settings.
    void createSimulatorProp();
    void defaultSimulatorProp();
    void createAlertLogProp();
    void defaultAlertLogProp();
    // The market-watch chart's plot style.
    void createMWChartProp();
    void defaultMWChartProp();
    void createServerPriceAlertProp();
    void defaultServerPriceAlertProp();

    // Column keys in table order (never the dialog order).
    static const QStringList &tradingDoMColumnKeys();
    static const QStringList &marketWatchColumnKeys();
    static const QStringList &timeSalesColumnKeys();
    static const QStringList &allPricesColumnKeys();
    // Cluster Search column keys in table order.
    static const QStringList &clusterSearchColumnKeys();
    static const QStringList &volJournalColumnKeys();
    static const QStringList &zemReportColumnKeys();
    static const QStringList &tradersRatingColumnKeys();
    // The column that takes the width the others leave: the last of the first `candidates`
    // columns of `tableOrder` whose switch is on (every column when candidates < 0),
    // else `fallback`.
    QString stretchColumn(const QStringList &tableOrder, const QString &fallback,
                          int candidates = -1) const;
    // A default font size: base times scaleFactor, nearest int, halves away from zero.
    int scaledFontSize(int base = 16) const;
    // An order confirmation switch; a key the set lacks means "confirm".
    Q_INVOKABLE bool getConfirmFlag(const QString &key) const;

    // Style colours, read by the defaults operations when they run; Classic until the
    // hub applies the application settings.
    static QString styleTextColor;
    static QString styleBackColor;
    static QString styleBack2Color;
    // "c" (Classic) or any other value (Dark).
    static void setStyleColors(const QString &style);
    // ---- end of window schemas ----

    // ---- Chart schemas: the chart window's settings, its element and study sets ----
    void createChartProp();
    void defaultChartProp();
    void createStCot();
    void defaultStCot();
    void createStBarSize();
    void defaultStBarSize();
    void createStBarComplete();
    void defaultStBarComplete();
    void createStTpoVol();
    void defaultStTpoVol();
    void createStTWap();
    void defaultStTWap();
    void createStHeatmap();
    void defaultStHeatmap();
    void createStUnfinishedAuction();
    void defaultStUnfinishedAuction();
    void createStClassicProfile();
    void defaultStClassicProfile();
    void createStTDSequential();
    void defaultStTDSequential();
    void createStWilliamsFractals();
    void defaultStWilliamsFractals();
    void createStATR();
    void defaultStATR();
    void createStSupertrend();
    void defaultStSupertrend();
    void createStMovingAverage();
    void defaultStMovingAverage();
    void createStRCI();
    void defaultStRCI();
    void createStPivotPoints();
    void defaultStPivotPoints();
    // The second time frame's period profiles and period histogram.
    void createTf2Settings();
    void defaultTf2Settings();
    // The chart window's trading set: order confirmations and the trading marks.
    void createChartTradingSettings();
    void defaultChartTradingSettings();
    // The hotkeys of every chart window.
    void createHotkeyChart();
    void defaultHotkeyChart();
    // One profile drawing's settings, and the user's default for new profiles.
    void createUserProfileProp();
    void defaultUserProfileProp();

    // One row of a schema written as a table. The caption is translated in this class's
    // context; choices "name=Caption|..." keep their captions untranslated. The default
    // is a text: "true"/"false", a number, "font:N" (N times scaleFactor), an enum name
    // or a colour.
    struct SchemaRow
    {
        const char *key;
        const char *caption;
        DataTypes type;
        const char *value = nullptr;
        int min = 0;
        int max = 0;
        bool spin = false;
        const char *choices = nullptr;
        const char *url = nullptr;
    };
    // ---- end of chart schemas ----

    QList<PropEntry> items;
    QSet<QString> hiddenKeys;
    QHash<QString, bool> bools;
    QHash<QString, int> ints;
    QHash<QString, QString> strings;
    QHash<QString, QString> colors;
    QSet<QString> readOnlyKeys;
    QHash<QString, IntLimits> intLimits;
    QSet<QString> spinKeys;
    QSet<QString> emailKeys;
    QSet<QString> sysColorDialogKeys;
    QHash<QString, EnumList> enumLists;
    QHash<QString, bool> pendingBools;
    QHash<QString, int> pendingInts;
    QHash<QString, QString> pendingStrings;
    QHash<QString, QString> pendingColors;
    double scaleFactor = 1.0;
    bool isDefault = true;
    void (TnBaseProp::*defaultsFunc)() = nullptr;

private:
    // Table schemas: the rows with their limits, spin flags and enum lists; the defaults.
    void addRows(const SchemaRow *rows, qsizetype n);
    void writeRowDefaults(const SchemaRow *rows, qsizetype n);

    // Schema building: append a row (caption already translated) or a separator.
    void addItem(const QString &key, const QString &caption, DataTypes type,
                 const QString &url = QString());
    void addSeparator();
    void setLimits(const QString &key, int min, int max);
    void setEnum(const QString &key, const QStringList &names, const QStringList &captions);
    // Loaded ints keep within the item's limits (tenths for a DoubleType item).
    int clampLoadedInt(const QString &key, int value) const;
};

// Keys of the chart settings' "Price Label", "Cluster/Box" and "Bar/Tick" views.
QSet<QString> chartLastPriceKeys();
QSet<QString> chartClusterKeys();
QSet<QString> chartBarTickKeys();

#endif // TNBASEPROP_H

#ifndef TNCOLSIZE_H
#define TNCOLSIZE_H

#include <QHash>
#include <QString>

#include "records/tnbasejson.h"

// Column widths of one table by column name, in pixels already scaled by the window.
class TnColSize : public TnBaseJSON
{
public:
    // Default tables: rebuild sizes at the current scale and mark them as defaults.
    void setDefaultMarketWatch();
    void setDefaultTimeSales();
    void setDefaultAlertLog();
    void setDefaultVolJournal();
    void setDefaultAllPrices();
    void setDefaultClusterSearch();
    void setDefaultServerPriceAlert();
    void setDefaultTradingDoM();
    void setDefaultZemReport();
    void setDefaultTradersRating();
    void setDefaultPosCtrlAcc();
    void setDefaultPosCtrlPos();
    void setDefaultPosCtrlOrder();
    void setDefaultReplaySymbols();
    void setDefaultStatementOrders();
    // The replay flag hides the order columns (width 0) that a replay has no data for.
    void setDefaultStatementPos(bool replay);
    void setDefaultStatementTrade(bool replay);
    void setDefaultStatementEquity();
    void setDefaultStatementStat();
    void setDefaultStatementCFlow();

    // A window's scale change: untouched defaults are rebuilt at the new scale by the
    // builder that made them (with its replay flag); other widths stay as they are.
    void setScale(double newScale);

    // 100 for a column the record does not hold.
    int getSize(const QString &name) const;
    // A user's width, kept within round(10 × scale) to round(1000 × scale).
    void setSize(const QString &name, int width);

    // TnBaseJSON: an array of [name, width] pairs, sorted by name so equal widths give
    // equal texts.
    QByteArray toJson() const override;
    // Reads widths only for the columns already held, kept within 0 to round(1000 × scale);
    // false when not a JSON array.
    bool fromJson(const QByteArray &json) override;

    QHash<QString, int> sizes;
    double scale = 1.0;
    bool allDefaults = true;

private:
    struct Default
    {
        const char *name;
        int width;
        // Width 0 with the replay flag.
        bool replayHidden = false;
    };
    void setDefaults(const Default *table, int count, bool replay);
    template<int N>
    void setDefaults(const Default (&table)[N], bool replay = false)
    {
        setDefaults(table, N, replay);
    }

    // The last default table, for a rebuild at another scale.
    const Default *defTable = nullptr;
    int defCount = 0;
    bool defReplay = false;
};

#endif // TNCOLSIZE_H

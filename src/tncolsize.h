#ifndef TNCOLSIZE_H
#define TNCOLSIZE_H

#include <QHash>
#include <QString>

#include "tnbasejson.h"

// Column widths of one table by column name, in pixels already scaled by the window.
class TnColSize : public TnBaseJSON
{
public:
    // Default tables: rebuild sizes at the current scale and mark them as defaults.
    void setDefaultMarketWatch();
    void setDefaultTimeSales();
    void setDefaultTradingDoM();

    // 100 for a column the record does not hold.
    int getSize(const QString &name) const;
    // A user's width, kept within round(10 × scale) to round(1000 × scale).
    void setSize(const QString &name, int width);

    // TnBaseJSON: an array of [name, width] pairs.
    QByteArray toJson() const override;
    // Reads widths only for the columns already held; false when not a JSON array.
    bool fromJson(const QByteArray &json) override;

    QHash<QString, int> sizes;
    double scale = 1.0;
    bool allDefaults = true;

private:
    struct Default
    {
        const char *name;
        int width;
    };
    template<size_t N>
    void setDefaults(const Default (&table)[N]);
};

#endif // TNCOLSIZE_H

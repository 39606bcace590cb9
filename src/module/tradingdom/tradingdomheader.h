#ifndef TRADINGDOMHEADER_H
#define TRADINGDOMHEADER_H

#include "windows/headermodel.h"

// Column titles of the DoM ladder; the Bid and Ask titles can be replaced.
class TradingDoMHeader : public HeaderModel
{
    Q_OBJECT
public:
    using HeaderModel::HeaderModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The same title for every orientation and role; empty outside the columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Empty titles bring back "Bid" and "Ask".
    void setBidAskTitles(const QString &bid, const QString &ask);

    QString bidTitle;
    QString askTitle;
};

#endif // TRADINGDOMHEADER_H

#ifndef TNSYMBOLLIST_H
#define TNSYMBOLLIST_H

#include "records/tnbasejson.h"

#include <QList>

class TnSymbolItem;

// Every instrument of the backend's ticker list, ascending by id; owns its items.
class TnSymbolList : public TnBaseJSON
{
public:
    TnSymbolList() = default;
    TnSymbolList(const TnSymbolList &) = delete;
    TnSymbolList &operator=(const TnSymbolList &) = delete;
    ~TnSymbolList();

    int indexOfId(int id) const;
    void clear();

    QByteArray toJson() const override;
    bool fromJson(const QByteArray &json) override;
    // The QJsonDocument reader alone; fromJson falls back on it for what the fast reader
    // refuses.
    bool fromJsonPlain(const QByteArray &json);

    int tickerSeq = 0;
    QList<TnSymbolItem *> items;
};

#endif // TNSYMBOLLIST_H

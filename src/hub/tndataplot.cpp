/*
 * Looks up a server alert by sid and aid and removes its row, if listed.
 */
#include "hub/tndata.h"

void TnData::removeServerAlertRow(int sid, qint64 aid)
{
    const int row = priceAlertModel.indexOf(sid, aid);
    if (row >= 0)
        priceAlertModel.removeRows(row, 1);
}

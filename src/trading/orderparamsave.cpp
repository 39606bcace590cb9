/*
 * Converts a named bracket to and from one flat JSON object. A single field table drives both
 * directions, so writing and reading use the same keys.
 */
#include "trading/orderparamsave.h"

#include "app/tnutils.h"

#include <QJsonObject>

namespace {

// Pairs a JSON key with a pointer to the OrderParam member it stores.
struct Field
{
    const char *key;
    int OrderParam::*member;
};

// A field missing from this table is neither saved nor loaded. The keys are the stored format:
// after a rename, older text reads as 0 for that field.
const Field kFields[] = {
    {"state", &OrderParam::state},
    {"unit", &OrderParam::unit},
    {"cancel_out", &OrderParam::cancel_out},
    {"take_profit", &OrderParam::take_profit},
    {"take_profit2", &OrderParam::take_profit2},
    {"take_profit3", &OrderParam::take_profit3},
    {"take_profit_size2", &OrderParam::take_profit_size2},
    {"take_profit_size3", &OrderParam::take_profit_size3},
    {"stop_loss", &OrderParam::stop_loss},
    {"stop_loss2", &OrderParam::stop_loss2},
    {"stop_loss_size2", &OrderParam::stop_loss_size2},
    {"tralling_stop", &OrderParam::tralling_stop},
    {"tralling_stop_start", &OrderParam::tralling_stop_start},
    {"tr_stop_target", &OrderParam::tr_stop_target},
    {"tr_stop_target_state", &OrderParam::tr_stop_target_state},
};

} // namespace

OrderParamSave::OrderParamSave(QObject *parent)
    : QObject(parent)
{
}

void OrderParamSave::setParam(const OrderParam &p)
{
    param = p;
    emit paramChanged();
}

QByteArray OrderParamSave::toJson() const
{
    QJsonObject obj;
    obj.insert(QLatin1String("name"), name);
    for (const Field &f : kFields)
        obj.insert(QLatin1String(f.key), param.*f.member);
    return TnUtils::ObjectToJson(obj);
}

bool OrderParamSave::fromJson(const QByteArray &json)
{
    QJsonObject obj;
    // Parsing into a local object leaves name and param as they were when the text is refused.
    if (!TnUtils::JsonToObject(json, &obj))
        return false;
    name = obj.value(QLatin1String("name")).toString();
    // toInt also gives 0 for a value that is not a whole number, such as 2.5 or the string "5".
    for (const Field &f : kFields)
        param.*f.member = obj.value(QLatin1String(f.key)).toInt(0);
    // An empty name still counts as success. BracketTemplate rejects unnamed templates itself.
    return true;
}

/*
 * Resets and compares bracket records field by field.
 */
#include "trading/orderparam.h"

void OrderParam::clearValues(OrderParam &p)
{
    // Both values are saved first because the assignment below resets the whole record, which
    // would put unit back to 1.
    const int unit = p.unit;
    const int cancelOut = p.cancel_out;
    p = OrderParam();
    p.unit = unit;
    p.cancel_out = cancelOut;
}

bool OrderParam::operator==(const OrderParam &o) const
{
    // A new field must be added here too, or brackets that differ only in it compare as equal.
    return state == o.state && unit == o.unit && cancel_out == o.cancel_out
        && take_profit == o.take_profit && take_profit2 == o.take_profit2
        && take_profit3 == o.take_profit3 && take_profit_size2 == o.take_profit_size2
        && take_profit_size3 == o.take_profit_size3 && stop_loss == o.stop_loss
        && stop_loss2 == o.stop_loss2 && stop_loss_size2 == o.stop_loss_size2
        && tralling_stop == o.tralling_stop && tralling_stop_start == o.tralling_stop_start
        && tr_stop_target == o.tr_stop_target
        && tr_stop_target_state == o.tr_stop_target_state;
}

#ifndef ORDERPARAM_H
#define ORDERPARAM_H

#include <QMetaType>
#include <QObject>

// One bracket: take-profit targets, stop losses, trailing stop and the cancel rule.
// The trading engine interprets the values; this record only stores them.
class OrderParam
{
    Q_GADGET
    Q_PROPERTY(int p_state MEMBER state)
    Q_PROPERTY(int p_unit MEMBER unit)
    Q_PROPERTY(int p_cancel_out MEMBER cancel_out)
    Q_PROPERTY(int p_take_profit MEMBER take_profit)
    Q_PROPERTY(int p_take_profit2 MEMBER take_profit2)
    Q_PROPERTY(int p_take_profit3 MEMBER take_profit3)
    Q_PROPERTY(int p_take_profit_size2 MEMBER take_profit_size2)
    Q_PROPERTY(int p_take_profit_size3 MEMBER take_profit_size3)
    Q_PROPERTY(int p_stop_loss MEMBER stop_loss)
    Q_PROPERTY(int p_stop_loss2 MEMBER stop_loss2)
    Q_PROPERTY(int p_stop_loss_size2 MEMBER stop_loss_size2)
    Q_PROPERTY(int p_tralling_stop MEMBER tralling_stop)
    Q_PROPERTY(int p_tralling_stop_start MEMBER tralling_stop_start)
    Q_PROPERTY(int p_tr_stop_target MEMBER tr_stop_target)
    Q_PROPERTY(int p_tr_stop_target_state MEMBER tr_stop_target_state)
public:
    int state = 0;
    int unit = 1;           // 1 ticks, 2 hundredths of a per cent, 3 cash
    int cancel_out = 0;     // 0 nothing, 1 stop loss filled, 2 take profit filled, 3 either
    int take_profit = 0;
    int take_profit2 = 0;
    int take_profit3 = 0;
    int take_profit_size2 = 0;
    int take_profit_size3 = 0;
    int stop_loss = 0;
    int stop_loss2 = 0;
    int stop_loss_size2 = 0;
    int tralling_stop = 0;
    int tralling_stop_start = 0;
    int tr_stop_target = 0;
    int tr_stop_target_state = 0;

    // Zeroes the state and every distance, size and trailing field; keeps unit and cancel-out.
    static void clearValues(OrderParam &p);

    bool operator==(const OrderParam &o) const;
    bool operator!=(const OrderParam &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(OrderParam)

#endif // ORDERPARAM_H

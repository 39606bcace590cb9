import QtQml

// Summary texts of an order bracket, "-" where a level is not set. Percent values are kept
// in hundredths; every number is shown rounded, halves up, without decimals.
QtObject {
    property string takeProfit: "-"
    property string stopLoss: "-"
    property string trailingStop: "-"
    property string trailingTarget: "-"
    property string cancelOut: "-"

    function update(p) {
        takeProfit = "-"
        stopLoss = "-"
        trailingStop = "-"
        trailingTarget = "-"
        cancelOut = "-"
        if (!p)
            return
        const num = function (v) {
            return String(Math.floor((p.p_unit === 2 ? v / 100 : v) + 0.5))
        }
        if (p.p_take_profit > 0) {
            let t = num(p.p_take_profit)
            if (p.p_take_profit2 > 0)
                t += "/" + num(p.p_take_profit2)
            if (p.p_take_profit3 > 0)
                t += "/" + num(p.p_take_profit3)
            takeProfit = t
        }
        if (p.p_stop_loss > 0)
            stopLoss = num(p.p_stop_loss) + (p.p_stop_loss2 > 0 ? "/" + num(p.p_stop_loss2) : "")
        if (p.p_tralling_stop > 0) {
            trailingStop = num(p.p_tralling_stop)
            if (p.p_tr_stop_target_state)
                trailingTarget = num(p.p_tr_stop_target)
        }
        if (p.p_cancel_out > 0)
            cancelOut = p.p_cancel_out === 1 ? "S/L" : (p.p_cancel_out === 2 ? "T/P" : "S/L+T/P")
    }
}

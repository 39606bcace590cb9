#!/bin/sh
# Takes PNG pictures on a virtual X server: the splash and the logon window (QML tests),
# then the real program against the local peer, logged on with the demo login, with its
# main Market Watch and its Change Password dialog, the windows of a saved layout (the
# Position Control pages), the partner report window, the global hotkeys and the alert of a
# fired server price alert; then windows opened by their class with live data (Time & Sales
# and its limit rules dialog,
# the Trading DoM with a position and a working order of the paper account, a chart, its
# histogram rows, a continuous chart with its contract rolls, a chart with its Tarnex levels
# dialog, a trading chart with the paper account's position and working order, double
# footprint and box charts, and a playing market replay with positions and trades of the
# replay account).
# Usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_FOLDER]
# A step that fails is named with its reason ("screenshots: step ... failed: ..."), the run
# goes on with the others and exits 1 at the end, listing the failed steps.
# With TN_SHOT_CHART_ONLY=1: only the charts of the running program (chart-window.png,
# chart_histograms.png, chart_contract_lines.png, chart-tarnex-dialog.png, user-line-dialog.png,
# delta-type-dialog.png, chart-trading.png, tradeout-dialog.png,
# chart_tf2_profiles.png, chart_limits.png, chart-limit-dialog.png, chart_multi.png); with
# TN_SHOT_LIMITS_ONLY=1 only the footprint coloured by the demo limit set (chart_limits.png)
# and its limit rules dialog opened from the chart's menu (chart-limit-dialog.png); with
# TN_SHOT_MULTI_ONLY=1
# as well, only the bar chart with other days overlaid (chart_multi.png), its row list
# (chart-combo-list.png) and the list's dialog (combo-list-dialog.png).
# With TN_SHOT_CHART_MENUS_ONLY=1: only the chart (chart-window.png) with its Tarnex levels
# dialog, its setup menu (chart-setup-menu.png), its price-label settings
# (chart-settings-dialog.png) and the chart saved as a snapshot with its Load Snapshot
# submenu (chart-snapshot.png).
# With TN_SHOT_DOM_ONLY=1: only the DoM pictures: the DoM with a label line and a
# limit-coloured cell (trading_dom.png), its setup menu (trading_dom_menu.png) and its
# history columns (trading_dom_history.png).
# With TN_SHOT_STUDY_ONLY=1: only the ES chart with its study dialogs (hhist-dialog.png,
# vwap-dialog.png, grid-dialog.png, vhist-dialog.png).
# With TN_SHOT_ALLPRICES_ONLY=1: only the All Prices window (all_prices.png).
# With TN_SHOT_VOLJOURNAL_ONLY=1: only the Volume Journal window (volume_journal.png).
# With TN_SHOT_CLUSTERSEARCH_ONLY=1: only the Cluster Search window (cluster_search.png).
# With TN_SHOT_TAPE_ONLY=1: only Time & Sales in tick mode (time_sales_tick.png), its limit
# rules dialog (time-sales-limit-dialog.png) and aggregate mode (time_sales_aggregate.png).
# With TN_SHOT_RATING_ONLY=1: only the Traders Rating window with the peer's ranking
# (traders_rating.png) and its nickname dialog (traders_rating_nickname.png).
# With TN_SHOT_STATEMENT_ONLY=1: only the statement window on its Trades page
# (statement_trades.png) and on the partner-firm account's Equity page (statement_equity.png).
# With TN_SHOT_VIEWER_ONLY=1: only the trading viewer of another trader's ES contract over
# five days, live, with the trader's deals (trading_viewer.png).
# With TN_SHOT_DRAW_ONLY=1: only the ES chart with the demo drawings (chart-drawings.png),
# its drawing tool panel (chart-drawing.png) and a rectangle's drawing dialog
# (draw-property.png), and the one-minute chart with a drawn profile (chart-profile.png)
# and its settings (chart-profile-dialog.png); the text, Fibonacci and pen dialogs
# (text-dialog.png, fibo-dialog.png, pen-dialog.png).
# With TN_SHOT_LAYERS_ONLY=1: only the heat map of CL's book under its one-minute candles
# (chart_heatmap_candles.png) and MNQ bars with CL as their 2nd Chart (chart_2nd_chart.png),
# each also in the Dark style (chart_heatmap_candles-dark.png, chart_2nd_chart-dark.png).
# With TN_SHOT_SLAVE_ONLY=1: only the master's ES chart with its slave list
# (chart-slave-list.png), the list after a click on its "On" (chart-slave-off.png) and its
# Slave Accounts dialog (slave_accounts_dialog.png).
# With TN_SHOT_FEES_ONLY=1: only the main Market Watch's Trading Fee and Invoices dialogs
# (symbol_fee_dialog.png, invoice_dialog.png).
# With TN_SHOT_TEMPLATE_ONLY=1: only the Exp/Imp Template dialog (exp_imp_template.png) and
# the save dialog of a limit template's export (exp_template_save.png).
# With TN_SHOT_BRACKET_ONLY=1: only the DoM on the paper account (trading_dom.png), its
# bracket dialog (bracket_dialog.png) and a market order of the DoM with its bracket on,
# take profit and stop working at once (trading_dom_bracket_on.png).
# With TN_SHOT_ALERT_ONLY=1: only the alert pop-up over the main Market Watch
# (alert_dialog.png, alert_dialog_shown.png) and the Alert Log with rows (alert_log.png).
# With TN_SHOT_UPDATE_ONLY=1: only the splash of the running program during a core update
# that the peer offers (splash_core_update.png); the full run ends with it too.
# With TN_SHOT_NOHOST_ONLY=1: only the logon window of the running program whose one probed
# backend host does not answer, with its "check the Internet" dialog (logon_no_host.png);
# the full run ends with it too.
# With TN_SHOT_HOTKEYS_ONLY=1: only the global hotkeys pressed in the running program
# (hotkey_main_window.png, market_watch_alerts_*.png, desktop_switch.png,
# global_hotkey_capture.png).
# With TN_SHOT_CONNECTIONS_ONLY=1: only the Connections dialog of the main Market Watch
# (connections.png) and its new-connection form (new_connection.png).
# With TN_SHOT_SMALLPLOTS_ONLY=1: only the small-chart painters, from their test: the
# market-watch chart (mw_chart_plot.png), the trading viewer's chart
# (trading_viewer_plot.png) and the statement's equity curve (equity_plot.png).
# With TN_SHOT_ACCOUNTS_ONLY=1: only Position Control's account dialogs on the demo account
# (account_size_dialog.png, account_edit_dialog.png, rms_setup_dialog.png).
# With TN_SHOT_ACCOUNT_TEXTS_ONLY=1: only the account texts after an alias set in Position
# Control's Edit Account dialog: the DoM's and a trading chart's account boxes
# (account_alias_dom.png, account_alias_chart.png) and the Account Size dialog
# (account_alias_size_dialog.png); then the chart switched to Market Replay with trading on
# after a replay with fills was stopped (chart_replay_stopped.png).
# With TN_SHOT_ZEM_ONLY=1: only the partner report with the funded account's days
# (zem_report.png), its new-account dialog (zem_order_dialog.png) and its delayed orders
# (delay_order_dialog.png).
# With TN_SHOT_MWCHART_ONLY=1: only the main Market Watch's chart of ES (mw_chart.png).
# With TN_SHOT_TRADING_EDGE_ONLY=1: only the trading chart of ES M5 at tick size 1 with the
# book and flow columns, the left profile and a position with its bracket
# (chart_trading_edge.png), at 900 x 700 (chart_trading_edge_900.png), over the heat map
# (chart_trading_edge_heatmap.png), in the Dark style (chart_trading_edge_dark.png) and of CL
# (chart_trading_edge_cl.png).
# With TN_SHOT_SERVERALERT_ONLY=1: only the Server Price Alert window with the peer's alerts
# (server_alert.png) and its delete question (server_alert_delete.png), System News
# (system_news.png) and an ES chart's contract details dialog opened by Alt+I
# (chart_contr_spec.png).
# With TN_SHOT_LAYOUTNAME_ONLY=1: only the main Market Watch's layout name dialog over the
# layout "day6" with "eod6" typed over the selected name (layout_name_typed.png) and the
# Exp/Imp Template dialog's type list after the pointer left it (combo_pointer_left.png).
# With TN_SHOT_SMALL_ONLY=1: only windows at a trader's small sizes and in the Dark style: a
# DoM made 420 px wide (trading_dom_narrow.png), a trading chart at 800 x 600
# (chart_trading_800.png), then the chart, the DoM and the Market Watch in the Dark style
# (chart_dark.png, trading_dom_dark.png, market_watch_dark.png); first the Market Watch's
# chart of BTC-USD at full screen with an alert line (mw_chart_btc_full.png).
# TN_SHOT_PEER_ARGS: more options of the local peer, e.g. "--damaged-tick-sizes".
set -eu

# Non-empty when only some windows of the running program are asked for.
windows_only() {
    printf %s "${TN_SHOT_TRADING_EDGE_ONLY:-}"
    printf %s "${TN_SHOT_LAYOUTNAME_ONLY:-}"
    printf %s "${TN_SHOT_SMALL_ONLY:-}"
    # TN_SHOT_LAYERS_ONLY: the chart layers over and under the bars.
    printf %s "${TN_SHOT_LAYERS_ONLY:-}"
    echo "${TN_SHOT_CHART_ONLY:-}${TN_SHOT_LIMITS_ONLY:-}${TN_SHOT_DOM_ONLY:-}${TN_SHOT_ALLPRICES_ONLY:-}${TN_SHOT_CHART_MENUS_ONLY:-}${TN_SHOT_STUDY_ONLY:-}${TN_SHOT_DRAW_ONLY:-}${TN_SHOT_BRACKET_ONLY:-}${TN_SHOT_STATEMENT_ONLY:-}${TN_SHOT_VOLJOURNAL_ONLY:-}${TN_SHOT_SLAVE_ONLY:-}${TN_SHOT_SMALLPLOTS_ONLY:-}${TN_SHOT_ACCOUNTS_ONLY:-}${TN_SHOT_ACCOUNT_TEXTS_ONLY:-}${TN_SHOT_ZEM_ONLY:-}${TN_SHOT_VIEWER_ONLY:-}${TN_SHOT_FEES_ONLY:-}${TN_SHOT_TEMPLATE_ONLY:-}${TN_SHOT_MWCHART_ONLY:-}${TN_SHOT_SERVERALERT_ONLY:-}${TN_SHOT_CLUSTERSEARCH_ONLY:-}${TN_SHOT_RATING_ONLY:-}${TN_SHOT_TAPE_ONLY:-}"
}

# With TN_SHOT_BOXTF2_ONLY=1: only MNQ's box chart of one-minute bars with the second time
# frame at M15, "BoxFillBody" on and off (chart_box_tf2.png, chart_box_tf2_nofill.png), and
# its TF2 Settings dialog (tf2-settings-dialog.png), then the same in the Dark style
# (chart_box_tf2_dark.png, chart_box_tf2_nofill_dark.png, tf2-settings-dialog-dark.png).
if [ -n "${TN_SHOT_BOXTF2_ONLY:-}" ]; then
    windows_only() {
        echo 1
    }
fi

# Says that the step NAME failed, and why (REASON).
fail_step() {
    echo "screenshots: step \"$1\" failed: $2" >&2
}

# Inside the program's D-Bus session: a secret store, the saved demo login, the peer.
in_session() {
    echo screenshots | gnome-keyring-daemon --daemonize --login >/dev/null
    gnome-keyring-daemon --start --components=secrets >/dev/null
    # As a user who saved the password and ticked auto run.
    if ! echo tarnex-demo | "$TN_BUILD/tarnexseed" demo; then
        fail_step "saved demo login (tarnexseed)" "the login was not stored"
        return 1
    fi
    write_layout
    update_args=
    if [ -n "${TN_SHOT_UPDATE_ONLY:-}" ]; then
        update_args="--core-update-port $TN_UPDATE_PORT"
    fi
    # shellcheck disable=SC2086
    "$TN_BUILD/tarnexpeer" --port "$TN_LINK_PORT" --probe-port "$TN_PROBE_PORT" --studies \
        ${TN_SHOT_PEER_ARGS:-} $update_args >"$TN_TMP/peer.log" 2>&1 &
    peer=$!
    # Up to 20 s for the peer to listen: a loaded machine starts it slowly.
    i=0
    while [ $i -lt 40 ] && ! ss -ltn 2>/dev/null | grep -q ":$TN_LINK_PORT "; do
        sleep 0.5
        i=$((i + 1))
    done
    if ! ss -ltn 2>/dev/null | grep -q ":$TN_LINK_PORT "; then
        fail_step "local peer (tarnexpeer)" "not listening on port $TN_LINK_PORT within 20 s; it said:"
        tail -n 30 "$TN_TMP/peer.log" >&2
        kill "$peer" 2>/dev/null || true
        return 1
    fi
    rc=0
    xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" "$0" --display || rc=$?
    kill "$peer" 2>/dev/null || true
    return $rc
}

# The id of the first window whose title holds TITLE in quotes, as xwininfo prints it,
# waiting up to SECONDS (120 when not given) for it: a loaded machine opens windows late.
wait_window() {
    n=0
    while [ $n -lt $((${2:-120} * 2)) ]; do
        w=$(xwininfo -root -tree | awk -v t="\"$1\"" 'index($0, t) { print $1; exit }')
        if [ -n "$w" ]; then
            echo "$w"
            return 0
        fi
        sleep 0.5
        n=$((n + 1))
    done
    return 1
}

# Gives the window of that id the keyboard and waits up to SECONDS (10 when not given) until
# it has it; false when it has not by then. In place of "windowfocus --sync", whose wait
# for a window that never takes the focus has no bound of ours.
focus_window() {
    want=$(printf %d "$1")
    n=0
    while :; do
        xdotool windowfocus "$1" 2>/dev/null || return 1
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$want" ] && return 0
        [ $n -lt $((${2:-10} * 2)) ] || return 1
        sleep 0.5
        n=$((n + 1))
    done
}

# Ends the program of that process id and waits up to 30 s for it to go, then kills it.
stop_app() {
    kill "$1" 2>/dev/null || return 0
    n=0
    while [ $n -lt 60 ] && kill -0 "$1" 2>/dev/null; do
        sleep 0.5
        n=$((n + 1))
    done
    if kill -0 "$1" 2>/dev/null; then
        echo "the program did not end on TERM; killed" >&2
        kill -9 "$1" 2>/dev/null || true
    fi
    wait "$1" 2>/dev/null || true
}

# Closes the dialog titled TITLE by its close button (the dialogs take no Escape) and waits
# up to 30 s for it to be unmapped.
close_dialog() {
    cw=$(xwininfo -root -tree | awk -v t="\"$1\"" 'index($0, t) { print $1; exit }')
    [ -n "$cw" ] || return 0
    close_window "$cw" "$1"
}

# The ids of the shown top-level windows that have a title.
shown_windows() {
    for sw in $(xwininfo -root -children | awk '/^ +0x/ && /"/ { print $1 }'); do
        xwininfo -id "$sw" 2>/dev/null | grep -q 'IsViewable' && echo "$sw"
    done
}

# Closes the window of that id (named NAME in a message) by the close button at its top
# right, as dialogs and module windows have it, and waits up to 30 s for it to go.
close_window() {
    cw=$1
    xwininfo -id "$cw" 2>/dev/null | grep -q 'IsViewable' || return 0
    eval "$(xdotool getwindowgeometry --shell "$cw")"
    xdotool windowraise "$cw"
    xdotool mousemove --window "$cw" $((WIDTH - 15)) 16 click 1
    n=0
    while [ $n -lt 60 ]; do
        xwininfo -id "$cw" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.5
        n=$((n + 1))
    done
    echo "the window $2 stayed open" >&2
    return 1
}

# The id of a shown window titled TITLE, waiting up to SECONDS for one (a closed dialog can
# stay in the tree unmapped).
wait_shown() {
    n=0
    while :; do
        for sw in $(xwininfo -root -children | awk -v t="\"$1\"" 'index($0, t) { print $1 }'); do
            if xwininfo -id "$sw" 2>/dev/null | grep -q 'IsViewable'; then
                echo "$sw"
                return 0
            fi
        done
        [ $n -lt $(($2 * 2)) ] || return 1
        sleep 0.5
        n=$((n + 1))
    done
}

# Waits up to SECONDS until no window titled TITLE is shown. The shell's variables are
# global: the count here must not be wait_shown's n, which restarts it at every look.
wait_gone() {
    gone_n=0
    while [ $gone_n -lt $(($2 * 2)) ]; do
        wait_shown "$1" 0 >/dev/null || return 0
        sleep 0.5
        gone_n=$((gone_n + 1))
    done
    return 1
}

# Sleeps SECONDS times the pace of the menu walk under way.
nap() {
    sleep "$(awk -v s="$1" -v p="${pace:-1}" 'BEGIN { print s * p }')"
}

# Walks a menu (the shell function WALK, given WINDOW) until the window TITLE is open. On a
# loaded machine a click can come before its menu is drawn and is lost: a walk that opened
# nothing within 20 s is closed with Escape and walked again at half the pace, four walks
# at most.
open_by_menu() {
    pace=1
    for _ in 1 2 3 4; do
        before=$(shown_windows)
        "$2" "$3"
        if wait_window "$1" $((20 * pace)) >/dev/null; then
            pace=1
            return 0
        fi
        # Menus and submenus closed by keys to the focused window (they take no sent events),
        # and a window a lost click opened instead closed again: it would lie over the menu.
        focus_window "$3" || true
        xdotool key Escape Escape Escape
        for nw in $(shown_windows); do
            echo "$before" | grep -qx "$nw" || close_window "$nw" "opened instead of $1" || true
        done
        sleep 1
        pace=$((pace * 2))
    done
    pace=1
    return 1
}

# On the virtual display: the program, then its main Market Watch (the window titled MW).
on_display() {
    if [ -n "${TN_SHOT_UPDATE_ONLY:-}" ]; then
        shot_update
        return $?
    fi
    if [ -n "${TN_SHOT_NOHOST_ONLY:-}" ]; then
        shot_no_host
        return $?
    fi
    if [ -n "$(windows_only)" ]; then
        shot_windows
        return $?
    fi
    TARNEX_OPEN_LAYOUT="$TN_TMP/layout.json" TARNEX_OPEN_WINDOWS=ZemReport QT_QPA_PLATFORM=xcb \
        "$TN_BUILD/Tarnex" >"$TN_TMP/tarnex.log" 2>&1 &
    app=$!
    id=$(wait_window MW 180) || id=
    if [ -z "$id" ]; then
        fail_step "program start" "no Market Watch window within 180 s; the program said:"
        tail -n 30 "$TN_TMP/tarnex.log" >&2
        kill "$app"
        return 1
    fi
    # Quotes, then a few seconds of live trades.
    sleep 8
    if [ -n "${TN_SHOT_HOTKEYS_ONLY:-}" ]; then
        rc=0
        shot_hotkeys "$id" || rc=$?
        stop_app "$app"
        return $rc
    fi
    if [ -n "${TN_SHOT_CONNECTIONS_ONLY:-}" ]; then
        rc=0
        shot_connections "$id" || rc=$?
        stop_app "$app"
        return $rc
    fi
    # The demo alert line of BTC-USD fires a second after the logon: its pop-up, on top,
    # over the main Market Watch; "Show" closes it and raises the Market Watch.
    shot_alert_dialog "$id" || echo "no alert pop-up" >&2
    if [ -n "${TN_SHOT_ALERT_ONLY:-}" ]; then
        stop_app "$app"
        shot_windows
        return $?
    fi
    # Raised over the other windows of the layout first: a covered window grabs black.
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowraise "$id"
    sleep 1
    import -window "$id" "$TN_OUT/market_watch.png"
    # Its component and layout menus, opened by their buttons in the top panel.
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # A click on the clock first: activating the window closes its menus.
    xdotool mousemove --window "$id" 60 15 click 1
    sleep 0.5
    xdotool mousemove --window "$id" 60 45 click 1
    sleep 1
    import -window "$id" "$TN_OUT/market_watch_component.png"
    xdotool key --window "$id" Escape
    sleep 0.5
    xdotool mousemove --window "$id" $((WIDTH - 235)) 45 click 1
    sleep 1
    import -window "$id" "$TN_OUT/market_watch_layout.png"
    xdotool key --window "$id" Escape
    shot_change_password "$id" || echo "no Change Password dialog" >&2
    shot_connections "$id" || echo "no Connections dialog" >&2
    shot "Position Control - Positions" position_control_positions
    shot "Position Control - Orders" position_control_orders
    shot "Position Control - Accounts" position_control_accounts
    # The partner report window (titled Zem) with the peer's partner accounts.
    if ! shot_window Zem zem_report.png; then
        fail_step "partner report (zem_report.png)" "the window did not open"
        kill "$app"
        return 1
    fi
    shot_hotkeys "$id" || echo "the hotkeys pictures stopped part way" >&2
    # A server price alert the peer fires when its feed crosses it: the main Market Watch's
    # alert window ("Price Above ..."), once the alert dialog's document is there.
    # It may have fired with the demo alert line, into the same pop-up, which the pop-up's
    # picture then saved.
    if [ ! -f "$TN_OUT/server_price_alert.png" ]; then
        for i in $(seq 1 480); do
            grep -q "Server alert fired" "$TN_TMP/peer.log" && break
            sleep 0.5
        done
        shot_window Alert server_price_alert.png || echo "no server price alert picture" >&2
    fi
    stop_app "$app"
    shot_windows
}

# The main Market Watch's alert pop-up (alert_dialog.png), then the screen after its
# "Show" (alert_dialog_shown.png): the pop-up gone.
shot_alert_dialog() {
    # The peer's feed walks to the line within seconds of the logon and stays beyond it.
    dlg=$(wait_window Alert 180) || dlg=
    if [ -z "$dlg" ]; then
        # The program writes its log into its data folder.
        grep -ih "alert\|cannot load" "$TN_TMP/tarnex.log" "$TN_TMP"/data/*/*/*.log 2>/dev/null \
            | tail -n 5 >&2
        return 1
    fi
    # The Market Watch raised over the layout's windows and the pop-up over it (without a
    # window manager nothing keeps a stays-on-top window up).
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowraise "$1"
    xdotool windowraise "$dlg"
    sleep 1
    # The screen around the Market Watch, which the pop-up is centred on.
    eval "$(xdotool getwindowgeometry --shell "$1")"
    area=$((WIDTH + 80))x$((HEIGHT + 80))+$((X > 40 ? X - 40 : 0))+$((Y > 40 ? Y - 40 : 0))
    import -window root -crop "$area" "$TN_OUT/alert_dialog.png"
    # The server alert of the same price fired as well: the pop-up shows it (one pop-up a
    # window).
    if grep -q "Server alert fired" "$TN_TMP/peer.log"; then
        import -window "$dlg" "$TN_OUT/server_price_alert.png"
    fi
    eval "$(xdotool getwindowgeometry --shell "$dlg")"
    xdotool mousemove --window "$dlg" $((WIDTH / 2)) $((HEIGHT - 12)) click 1
    sleep 1
    if xwininfo -root -tree | grep -q '"Alert":'; then
        echo "the alert pop-up stayed after Show" >&2
    fi
    import -window root -crop "$area" "$TN_OUT/alert_dialog_shown.png"
}

# Component menu, Statistics, Time Sales.
walk_time_sales() {
    xdotool mousemove --window "$1" 60 15 click 1
    nap 0.5
    xdotool mousemove --window "$1" 60 45 click 1
    nap 1
    xdotool mousemove --window "$1" 60 141
    nap 1
    xdotool mousemove --window "$1" 200 141
    nap 0.5
    xdotool mousemove --window "$1" 190 231 click 1
}

# Alt+D: the Desktop dialog.
walk_desktop() {
    focus_window "$1" || echo "the Market Watch took no keyboard" >&2
    xdotool key alt+d
}

# Setup menu, Global Hotkey.
walk_global_hotkey() {
    focus_window "$1" || echo "the Market Watch took no keyboard" >&2
    xdotool mousemove --window "$1" 637 52 click 1
    nap 1
    xdotool mousemove --window "$1" 516 75 click 1
}

# The global hotkeys, pressed as a user does: Ctrl+W in a Time & Sales window raises the
# main Market Watch (hotkey_main_window.png); Ctrl+Alt+D ticks and clears "Disable All
# Alerts" (market_watch_alerts_disabled.png, market_watch_alerts_enabled.png); two desktops
# saved in the Desktop dialog, Ctrl+Alt+Right and Ctrl+Alt+Left move the windows between
# them (desktop_switch.png); in the GLOBAL HOTKEY dialog the same keys become new settings
# (global_hotkey_capture.png). Without a window manager a window gets the keyboard by
# windowfocus.
shot_hotkeys() {
    mw=$1
    xdotool windowmove "$mw" 560 240
    sleep 0.5
    xdotool windowraise "$mw"
    focus_window "$mw" || echo "hotkeys: the main Market Watch took no keyboard" >&2
    open_by_menu "T&S" walk_time_sales "$mw" || true
    ts=$(wait_window "T&S" 1) || ts=
    if [ -z "$ts" ]; then
        echo "hotkeys: no Time & Sales window" >&2
        return 0
    fi
    sleep 2
    xdotool windowmove "$ts" 200 150
    sleep 0.5
    xdotool windowraise "$ts"
    focus_window "$ts" || echo "hotkeys: Time & Sales took no keyboard" >&2
    sleep 0.5
    xdotool key ctrl+w
    sleep 1
    [ "$(xdotool getwindowfocus)" = "$(printf %d "$mw")" ] ||
        echo "hotkeys: Ctrl+W did not raise the main Market Watch" >&2
    import -window root "$TN_OUT/hotkey_main_window.png"

    # The setup menu after each press of Ctrl+Alt+D.
    for name in disabled enabled; do
        focus_window "$mw" || echo "hotkeys: the main Market Watch took no keyboard" >&2
        xdotool key ctrl+alt+d
        sleep 1
        xdotool mousemove --window "$mw" 637 52 click 1
        sleep 1
        import -window "$mw" "$TN_OUT/market_watch_alerts_$name.png"
        xdotool key Escape
        sleep 0.5
    done

    # Alt+D opens the Desktop dialog; "New" stores the windows' places under a name.
    open_by_menu Desktop walk_desktop "$mw" || true
    dd=$(wait_window Desktop 1) || dd=
    sleep 1
    if [ -z "$dd" ]; then
        echo "hotkeys: no Desktop dialog" >&2
        return 0
    fi
    for name in Day Night; do
        if [ "$name" = Night ]; then
            xdotool windowmove "$ts" 1000 420
            sleep 1
        fi
        # New asks for the name in its own dialog: typed there once it is up, and the next
        # one only after it has gone.
        xdotool mousemove --window "$dd" 215 50 click 1
        nd=$(wait_shown "Input Dialog" 60) || nd=
        if [ -z "$nd" ]; then
            echo "hotkeys: New of the Desktop dialog asked for no name" >&2
            return 1
        fi
        if ! focus_window "$nd" 20; then
            echo "hotkeys: the desktop name dialog took no keyboard within 20 s" >&2
            return 1
        fi
        sleep 0.5
        xdotool type --delay 50 "$name"
        xdotool key Return
        # A loaded program can lose the key: then the dialog's Enter button across its
        # bottom.
        if ! wait_gone "Input Dialog" 20; then
            eval "$(xdotool getwindowgeometry --shell "$nd")"
            xdotool mousemove --window "$nd" $((WIDTH / 2)) $((HEIGHT - 16)) click 1
            if ! wait_gone "Input Dialog" 40; then
                echo "hotkeys: the desktop name dialog stayed after Return and Enter" >&2
                return 1
            fi
        fi
        sleep 0.5
    done
    # The desktop loads when the program gets to the key: up to 20 s on a loaded machine.
    at_place() {
        n=0
        while [ $n -lt 40 ]; do
            xdotool getwindowgeometry "$ts" | grep -q "Position: $1 " && return 0
            sleep 0.5
            n=$((n + 1))
        done
        return 1
    }
    focus_window "$mw" || echo "hotkeys: the main Market Watch took no keyboard" >&2
    xdotool key ctrl+alt+Right
    at_place 200,150 || echo "hotkeys: Ctrl+Alt+Right did not load the desktop Day" >&2
    sleep 1
    import -window root "$TN_OUT/desktop_switch.png"
    focus_window "$mw" || echo "hotkeys: the main Market Watch took no keyboard" >&2
    xdotool key ctrl+alt+Left
    at_place 1000,420 || echo "hotkeys: Ctrl+Alt+Left did not load the desktop Night" >&2

    # Setup menu, Global Hotkey; each key pressed in an editor row is its new text.
    open_by_menu "global hotkey" walk_global_hotkey "$mw" || true
    hk=$(wait_window "global hotkey" 1) || hk=
    sleep 1
    if [ -z "$hk" ]; then
        echo "hotkeys: no GLOBAL HOTKEY dialog" >&2
        return 0
    fi
    focus_window "$hk" || echo "hotkeys: the GLOBAL HOTKEY dialog took no keyboard" >&2
    for row in 246:ctrl+w 333:ctrl+a 464:ctrl+j 493:ctrl+alt+d 188:ctrl+alt+Left \
               217:ctrl+alt+Right; do
        xdotool mousemove --window "$hk" 305 "${row%%:*}" click 1
        sleep 0.4
        xdotool key "${row#*:}"
        sleep 0.6
    done
    xdotool mousemove --window "$hk" 225 20
    sleep 1
    [ "$(xdotool getwindowfocus)" = "$(printf %d "$hk")" ] ||
        echo "hotkeys: a key in the GLOBAL HOTKEY dialog left it" >&2
    import -window "$hk" "$TN_OUT/global_hotkey_capture.png"
}

# The setup menu's "Change Password" over the Market Watch: the dialog as it opens
# (change_password.png), then with the demo password as the old one and two new entries
# that differ (change_password_mismatch.png).
walk_change_password() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" 60 15 click 1
    nap 0.5
    # The setup button, left of the window-list button at the right end of the top panel.
    xdotool mousemove --window "$1" $((WIDTH - 161)) 45 click 1
    nap 1
    xdotool mousemove --window "$1" $((WIDTH - 270)) 225 click 1
}
shot_change_password() {
    open_by_menu "Change Password" walk_change_password "$1" || return 1
    shot_window "Change Password" change_password.png || return 1
    dlg=$(xwininfo -root -tree | awk '/"Change Password"/ { print $1; exit }')
    xdotool windowactivate --sync "$dlg" 2>/dev/null || xdotool windowraise "$dlg"
    sleep 1
    xdotool type --delay 40 tarnex-demo
    xdotool key Tab
    xdotool type --delay 40 new-pass-1
    xdotool key Tab
    xdotool type --delay 40 new-pass-2
    # The "Change Password" button across the bottom of the dialog.
    xdotool mousemove --window "$dlg" 210 240 click 1
    sleep 1
    import -window "$dlg" "$TN_OUT/change_password_mismatch.png"
    close_dialog "Change Password" || true
}

# The Connections dialog from the setup menu with the demo connection (connections_demo.png):
# New, CQG opens the form (new_connection_cqg.png, filled: new_connection.png); applied, the
# peer lists the new connection under the demo one, which is selected (connections.png).
walk_connections() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowraise "$1"
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove --window "$1" 60 15 click 1
    nap 0.5
    xdotool mousemove --window "$1" $((WIDTH - 161)) 45 click 1
    nap 1
    # "Connections", the first entry, eight entries above "Change Password".
    xdotool mousemove --window "$1" $((WIDTH - 270)) 15 click 1
}
shot_connections() {
    open_by_menu Connections walk_connections "$1" || { echo "no Connections window" >&2; return 1; }
    shot_window Connections connections_demo.png || return 1
    dlg=$(xwininfo -root -tree | awk '/"Connections"/ { print $1; exit }')
    xdotool windowactivate --sync "$dlg" 2>/dev/null || xdotool windowraise "$dlg"
    sleep 0.5
    # New, then its first entry, CQG.
    xdotool mousemove --window "$dlg" 40 58 click 1
    sleep 1
    xdotool mousemove --window "$dlg" 40 86 click 1
    shot_window "New Connection" new_connection_cqg.png || return 1
    form=$(xwininfo -root -tree | awk '/"New Connection"/ { print $1; exit }')
    xdotool windowactivate --sync "$form" 2>/dev/null || xdotool windowraise "$form"
    focus_window "$form" || true
    xdotool mousemove --window "$form" 285 100 click 1
    xdotool type --delay 40 trader-two
    xdotool mousemove --window "$form" 285 130 click 1
    xdotool type --delay 40 gate-pass-2
    sleep 0.5
    import -window "$form" "$TN_OUT/new_connection.png"
    xdotool key --window "$form" ctrl+Return
    # Applied: the form closes, then the peer's list comes.
    n=0
    while [ $n -lt 120 ] && xwininfo -root -tree | grep -qF '"New Connection"'; do
        sleep 0.5
        n=$((n + 1))
    done
    sleep 3
    # The demo connection selected: its row buttons.
    xdotool mousemove --window "$dlg" 250 114 click 1
    sleep 0.5
    import -window "$dlg" "$TN_OUT/connections.png"
    # Closed: the menu walks that follow click where it lies.
    close_dialog Connections || true
}

# Windows opened in the running program by their class, with live data: Time & Sales, the
# Trading DoM (trading_dom.png), its setup menu (trading_dom_menu.png) and its history
# columns (trading_dom_history.png), charts
# (chart-window.png, chart_studies.png), charts with grid rows (chart_grids.png) and the heat
# map (chart_heatmap.png, chart_heatmap_gray.png), a bar chart with other days overlaid
# (chart_multi.png, chart-combo-list.png, combo-list-dialog.png), the market replay (market_replay.png, market_replay_trades.png), the
# limit-coloured footprint (chart_limits.png), All Prices and the statement's trades and
# equity (statement_trades.png, statement_equity.png).
shot_windows() {
    QT_QPA_PLATFORM=xcb "$TN_BUILD/tarnexwinshot" "$TN_OUT" >"$TN_TMP/winshot.log" 2>&1 && return 0
    # The tool names its failed steps; their reasons are its own lines, not the log lines
    # ("tarnex.hub: text", "QStandardPaths: text"), QML warnings or the saved pictures' paths.
    steps=$(sed -n 's/^failed steps: //p' "$TN_TMP/winshot.log")
    fail_step "window pictures (tarnexwinshot${steps:+: $steps})" "its messages were:"
    grep -Ev '^[A-Za-z]+(\.[A-Za-z.]+)?: |^/|^(file|qrc):' "$TN_TMP/winshot.log" | tail -n 40 >&2
    return 1
}

# The splash while the program takes the newer core the peer offers: "Updating..." and its
# bar. The peer's download stops part way, so the program is never replaced.
shot_update() {
    QT_QPA_PLATFORM=xcb "$TN_BUILD/Tarnex" >"$TN_TMP/tarnex.log" 2>&1 &
    app=$!
    got=
    for i in $(seq 1 80); do
        if grep -q 'GET "/u/core.zip" with account' "$TN_TMP/peer.log"; then
            got=1
            break
        fi
        sleep 0.5
    done
    if [ -z "$got" ]; then
        fail_step "core update splash" "the program asked for no core download; it said:"
        tail -n 30 "$TN_TMP/tarnex.log" >&2
        kill "$app"
        return 1
    fi
    sleep 2
    # The splash is the 640x480 window of that title.
    wid=$(xwininfo -root -tree | awk '/"Tarnex"/ && / 640x480/ { print $1; exit }')
    rc=0
    if [ -n "$wid" ]; then
        import -window "$wid" "$TN_OUT/splash_core_update.png"
    else
        fail_step "core update splash" "no splash window"
        rc=1
    fi
    stop_app "$app"
    return $rc
}

# A loopback port that nothing listens on.
closed_port() {
    for p in $(shuf -i 20000-60999 -n 50); do
        ss -ltn 2>/dev/null | grep -q ":$p " || { echo "$p"; return 0; }
    done
    return 1
}

# The logon window when the probed backend host does not answer: the program's own settings
# with a link port that nothing listens on; its auto-run logon ends in the no-host dialog,
# which is saved over the logon window.
shot_no_host() {
    port=$(closed_port) || { fail_step "logon without a host" "no free port"; return 1; }
    rm -rf "$TN_TMP/config-nohost"
    cp -r "$XDG_CONFIG_HOME" "$TN_TMP/config-nohost"
    sed -i "s/^LinkPort=.*/LinkPort=$port/" "$TN_TMP/config-nohost/Tarnex/Tarnex.ini"
    XDG_CONFIG_HOME="$TN_TMP/config-nohost" QT_QPA_PLATFORM=xcb "$TN_BUILD/Tarnex" \
        >"$TN_TMP/tarnex.log" 2>&1 &
    app=$!
    rc=0
    if ! wait_shown Info 120 >/dev/null; then
        fail_step "logon without a host" "no dialog on the logon window; the program said:"
        tail -n 30 "$TN_TMP/tarnex.log" >&2
        rc=1
    else
        sleep 2
        # The logon window is the 700x500 one of that title; the dialog lies over it, so the
        # screen is grabbed where the window is.
        lid=$(xwininfo -root -tree | awk '/"Tarnex"/ && / 700x500/ { print $1; exit }')
        if [ -n "$lid" ]; then
            eval "$(xdotool getwindowgeometry --shell "$lid")"
            import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
                "$TN_OUT/logon_no_host.png"
        else
            fail_step "logon without a host" "no logon window"
            rc=1
        fi
    fi
    stop_app "$app"
    return $rc
}

# The window of that title, saved under that name.
shot() {
    wid=$(xwininfo -root -tree | awk -v t="\"$1\"" 'index($0, t) { print $1; exit }')
    if [ -z "$wid" ]; then
        echo "no window \"$1\"" >&2
        return 0
    fi
    # Raised first: a window covered by another grabs black where it is covered.
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowraise "$wid"
    sleep 1
    import -window "$wid" "$TN_OUT/$2.png"
}

# Three Position Control windows, one per page, side by side.
write_layout() {
    rec() {
        printf '{"objName":"PositionControl","winUuid":"{%s}","x":%s,"y":%s,"width":%s,' \
            "$1" "$2" "$3" "$4"
        printf '"height":%s,"userVisibility":2,"userVisibilityAll":2,' "$5"
        printf '"prop":"{\\"idAcc\\":0,\\"page\\":\\"%s\\",\\"showFlatPos\\":true}"}' "$6"
    }
    {
        printf '{"desktop":"","list":['
        rec 6f1c2a3e-0000-4000-8000-000000000001 860 40 1000 330 pos
        printf ','
        rec 6f1c2a3e-0000-4000-8000-000000000002 860 400 1000 330 order
        printf ','
        rec 6f1c2a3e-0000-4000-8000-000000000003 40 720 1500 330 acc
        printf ']}'
    } >"$TN_TMP/layout.json"
}

# A window by its title: waits for it, lets it settle, raises it (a window covered by
# another grabs black where it is covered) and saves it as the named PNG.
shot_window() {
    wid=$(wait_window "$1" 120) || wid=
    if [ -z "$wid" ]; then
        echo "no $1 window; the program said:" >&2
        tail -n 30 "$TN_TMP/tarnex.log" >&2
        return 1
    fi
    sleep 3
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowraise "$wid"
    sleep 1
    import -window "$wid" "$TN_OUT/$2"
}

# A command that fails under set -e ends the pictures of the program without a message of its
# own: the last picture taken tells where they stopped.
stopped_after() {
    rc=$?
    if [ "$rc" -ne 0 ]; then
        last=$(ls -t "$TN_OUT" 2>/dev/null | head -n 1)
        echo "screenshots: the program's pictures stopped (exit $rc) after ${last:-none}" >&2
    fi
    exit "$rc"
}

case "${1:-}" in
--session) in_session; exit $? ;;
--display) trap stopped_after EXIT; on_display; exit $? ;;
esac

# The step under way and the steps that failed so far. A failed step is named with its
# reason and the run goes on with the next one; the run ends non-zero when any failed, and
# a stop on anything else names the step it stopped in.
step="output and build folders"
failed=
tmp=
steplog=
on_exit() {
    rc=$?
    [ -z "$steplog" ] || rm -f "$steplog"
    [ -z "$tmp" ] || rm -rf "$tmp"
    if [ "$rc" -ne 0 ] && [ -n "$step" ]; then
        echo "screenshots: stopped in step \"$step\" (exit $rc)" >&2
    fi
    exit "$rc"
}
trap on_exit EXIT
steplog=$(mktemp)

out=${1:?usage: $0 OUTPUT_FOLDER [BUILD_FOLDER]}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=$(cd "$build" && pwd)
step=

# Runs the step NAME, the command after it, and names it when it fails; with a Qt Test
# binary, its failed functions are the reason.
run_step() {
    step=$1
    shift
    rc=0
    "$@" >"$steplog" 2>&1 || rc=$?
    cat "$steplog"
    if [ $rc -ne 0 ]; then
        reason=$(grep -A1 -E '^(FAIL!|QFATAL)' "$steplog" | tr '\n' ' ' | tr -s ' ')
        fail_step "$step" "exit $rc${reason:+; $reason}"
        failed="$failed${failed:+, }$step"
    fi
    step=
}

# Lists the pictures taken and ends the run, non-zero when a step failed.
finish_run() {
    ls -1 "$out"/*.png 2>/dev/null || echo "screenshots: no pictures in $out" >&2
    if [ -n "$failed" ]; then
        echo "screenshots: failed steps: $failed" >&2
        exit 1
    fi
    exit 0
}

# A painter test's pictures at 1920 x 1080 on a virtual X server of their own.
paint_step() {
    name=$1
    shift
    run_step "$name" env TN_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" "$@"
}

# The small-chart painters at 1200 x 600 from their test, on a whole run too.
if [ -n "${TN_SHOT_SMALLPLOTS_ONLY:-}" ] ||
    [ -z "$(windows_only)${TN_SHOT_UPDATE_ONLY:-}${TN_SHOT_NOHOST_ONLY:-}${TN_SHOT_ALERT_ONLY:-}${TN_SHOT_CONNECTIONS_ONLY:-}${TN_SHOT_HOTKEYS_ONLY:-}" ]; then
    step="build tst_smallplots"
    cmake --build "$build" --target tst_smallplots
    paint_step "small plots (tst_smallplots)" \
        "$build/tst_smallplots" mwFixture viewerFixture equityFixture
    if [ -n "${TN_SHOT_SMALLPLOTS_ONLY:-}" ]; then
        finish_run
    fi
fi

targets="Tarnex tarnexpeer tarnexseed tarnexwinshot"
# The painter pictures only on a whole run.
if [ -n "${TN_SHOT_UPDATE_ONLY:-}${TN_SHOT_NOHOST_ONLY:-}" ]; then
    targets="Tarnex tarnexpeer tarnexseed"
elif [ -z "$(windows_only)${TN_SHOT_ALERT_ONLY:-}${TN_SHOT_CONNECTIONS_ONLY:-}${TN_SHOT_HOTKEYS_ONLY:-}" ]; then
    targets="tst_qmlshell tst_chartpaint tst_chartpaintbars tst_chartpaintedge tst_chartpainthists tst_chartpaintprofiles tst_chartpaintcluster tst_charttrading $targets"
fi
# Brought up to date even when they exist: a program or peer older than its sources takes
# pictures of the old code (a peer built before a change answers its old reports).
for target in $targets; do
    step="build $target"
    cmake --build "$build" --target "$target"
done
step=

if [ -z "$(windows_only)${TN_SHOT_UPDATE_ONLY:-}${TN_SHOT_NOHOST_ONLY:-}${TN_SHOT_ALERT_ONLY:-}${TN_SHOT_CONNECTIONS_ONLY:-}${TN_SHOT_HOTKEYS_ONLY:-}" ]; then
run_step "splash and logon (tst_qmlshell)" env TN_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb \
    QT_QUICK_BACKEND=software QT_QUICK_CONTROLS_STYLE=Basic LC_ALL=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" \
    "$build/tst_qmlshell" -input "$here/tests/app/qml/tst_screenshots.qml"

# The chart painter on generated footprint charts: with texts, zoomed out, Classic Profile.
paint_step "footprints (tst_chartpaint)" "$build/tst_chartpaint" fullFixture classicFixture
# Candles with combo rows and the second symbol, a tick chart; the DoM and flow columns.
paint_step "bars (tst_chartpaintbars)" "$build/tst_chartpaintbars" fixtures
paint_step "edges (tst_chartpaintedge)" "$build/tst_chartpaintedge" fixture
# The histogram rows, zones and contract rolls on a generated footprint.
paint_step "histograms (tst_chartpainthists)" "$build/tst_chartpainthists" fixture
# Second time-frame profiles and the period histogram over a generated footprint.
paint_step "profiles (tst_chartpaintprofiles)" "$build/tst_chartpaintprofiles" fixture
# Double footprints and a box chart on generated bars.
paint_step "clusters (tst_chartpaintcluster)" "$build/tst_chartpaintcluster" doubleFixture \
    boxFixture
# The trading marks: orders, brackets, the position, own trades and the P/L texts.
paint_step "trading marks (tst_charttrading)" "$build/tst_charttrading" tradingFixture
fi

# The program in a home of its own: settings, cache, D-Bus session, secret store and a
# temp folder of its own (the single-instance block lives there), so runs can go side by side
# when TN_SHOT_LINK_PORT / TN_SHOT_PROBE_PORT pick other ports.
link_port=${TN_SHOT_LINK_PORT:-17553}
probe_port=${TN_SHOT_PROBE_PORT:-18183}
update_port=${TN_SHOT_UPDATE_PORT:-$((link_port + 1))}
step="program home"
tmp=$(mktemp -d)
mkdir -p "$tmp/home" "$tmp/run" "$tmp/config/Tarnex" "$tmp/data" "$tmp/tmp"
chmod 700 "$tmp/run"
cat > "$tmp/config/Tarnex/Tarnex.ini" <<CONF
[General]
BackendHosts=127.0.0.1
ProbePort=$probe_port
LinkPort=$link_port
UpdatePort=$update_port
CaFile=$here/tests/peer/certs/ca.pem
CONF

# The session's own messages name what failed in it; its output is not held back, it runs
# for minutes.
run_session() {
    step=$1
    rc=0
    HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config" \
    XDG_DATA_HOME="$tmp/data" TN_BUILD="$build" TN_OUT="$out" TN_TMP="$tmp" LC_ALL=C.UTF-8 \
    TMPDIR="$tmp/tmp" TN_LINK_PORT="$link_port" TN_PROBE_PORT="$probe_port" \
    TN_UPDATE_PORT="$update_port" \
        dbus-run-session -- "$here/scripts/screenshots.sh" --session || rc=$?
    if [ $rc -ne 0 ]; then
        fail_step "$step" "exit $rc (the messages above say what failed in it)"
        failed="$failed${failed:+, }$step"
    fi
    step=
}
run_session "program against the local peer"
if [ -z "$(windows_only)${TN_SHOT_UPDATE_ONLY:-}${TN_SHOT_NOHOST_ONLY:-}${TN_SHOT_ALERT_ONLY:-}${TN_SHOT_CONNECTIONS_ONLY:-}${TN_SHOT_HOTKEYS_ONLY:-}" ]; then
    TN_SHOT_UPDATE_ONLY=1
    export TN_SHOT_UPDATE_ONLY
    run_session "core update splash"
    unset TN_SHOT_UPDATE_ONLY
    TN_SHOT_NOHOST_ONLY=1
    export TN_SHOT_NOHOST_ONLY
    run_session "logon without a host"
fi

finish_run

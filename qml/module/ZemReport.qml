import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import ZemReportModelTypes 1.0
import "../win"
import "../ctrl"

// The partner report window: the user's evaluation and funded accounts at the partner
// firm, the chosen account's state, figures, rules and daily results.
TnBaseModuleWin {
    id: win

    property bool isPartner: false
    property string promocode: ""
    property bool isAlienAcc: false
    property bool allowReset: false
    property bool allowExtend: false
    property bool allowReQualifying: false
    property int lFontSize: 0
    property color lTextColor
    property color lBackground1
    property color lBackground2
    property color lSelectionColor
    property color lHeaderTextColor
    property color lHeaderBack1Color
    property color lHeaderBack2Color
    readonly property real sx: win.scale_factor_ctrl_panel
    readonly property real rowSpacing: 2 * sx
    readonly property real rowHeight: cbAccount.contentHeight + rowSpacing
    readonly property var accStatCurrent: figCurrent.value
    readonly property var accStatHigh: figHigh.value
    readonly property var accStatLow: figLow.value
    readonly property var accStatAvgWin: figAvgWin.value
    readonly property var accStatAvgLoss: figAvgLoss.value
    readonly property var accStatBestDay: figBestDay.value
    readonly property var accStatWorstDay: figWorstDay.value
    readonly property string referralText: isPartner && winCtrl ? winCtrl.referralLink(promocode)
                                                                : promocode

    function viewGTC() {
        cptGtc1.visible = true
        cptGtc2.visible = true
    }

    function clearAll() {
        cbAccount.resetSelect()
        clearAccount()
    }

    function clearAccount() {
        allowReset = false
        allowExtend = false
        allowReQualifying = false
        tv.currentUserRow = -1
        accStep.text = "-"
        accType.text = "-"
        accStatus.text = "-"
        accStatus.color = "white"
        txtFndLevel.visible = false
        accDateLocked.text = ""
        txtLockReason.text = ""
        txtBegin.text = "-"
        txtEnd.text = "-"
        txtDaysComplete.text = "-"
        txtBuyPower.text = "-"
        txtWinningDay.text = "-"
        for (const t of [accStatCurrent, accStatHigh, accStatLow, accStatAvgWin, accStatAvgLoss,
                         accStatBestDay, accStatWorstDay]) {
            t.text = "-"
            t.color = TnStyle.colorSilver
        }
        cptSymbols.text = ""
    }

    function setAccState(pStep, pType, pStatus, pStatusVal, pLocked, pLockReason) {
        accStep.text = pStep
        accType.text = pType
        accStatus.text = pStatus
        accStatus.color = pStatusVal === 1 ? TnStyle.colorLime : pStatusVal === -1 ? "red" : "white"
        accDateLocked.text = pLocked
        txtLockReason.text = pLockReason
    }

    function setFndLevel(pVal) {
        if (pVal === 2) {
            txtFndLevel.text = "Level2"
            txtFndLevel.color = TnStyle.colorLime
            txtFndLevel.visible = true
        } else if (pVal === 1) {
            txtFndLevel.text = "Level1"
            txtFndLevel.color = TnStyle.colorTextOrange
            txtFndLevel.visible = true
        } else {
            txtFndLevel.visible = false
        }
    }

    function getStatColorByVal(pVal) {
        return pVal > 0 ? TnStyle.colorLime : pVal < 0 ? "red" : TnStyle.colorSilver
    }

    function moneyTextColor(pText) {
        if (pText === "-" || pText === "$0")
            return TnStyle.colorSilver
        return pText.indexOf("-") >= 0 ? "red" : TnStyle.colorLime
    }

    function getStatColor(pTextCtrl) {
        pTextCtrl.color = moneyTextColor(pTextCtrl.text)
    }

    function setStatColor() {
        for (const t of [accStatAvgWin, accStatAvgLoss, accStatBestDay, accStatWorstDay])
            getStatColor(t)
    }

    function setHighLowColor(pHigh, pLow) {
        accStatHigh.color = getStatColorByVal(pHigh)
        accStatLow.color = getStatColorByVal(pLow)
    }

    function setCurrColor(pVal) {
        accStatCurrent.color = getStatColorByVal(pVal)
    }

    function ruleColor(pState) {
        return pState === 1 ? TnStyle.colorLime : pState === -1 ? "red"
                                                 : pState === -2 ? "#FF8040" : TnStyle.colorSilver
    }

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lFontSize = p.getInt("FontSize")
        lTextColor = p.getColorStr("TextColor")
        lBackground1 = p.getColorStr("Background1Color")
        lBackground2 = p.getColorStr("Background2Color")
        lSelectionColor = p.getColorStr("SelectionColor")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
    }

    function orderText(pType) {
        return qsTr("Are you sure you want to request ")
                + (pType === "RESET" ? qsTr("Restart") : qsTr("Extend")) + " "
                + cbAccount.currentText + "?"
    }

    function reQualifyingText() {
        return qsTr("Are you sure you want to Re-Qualifying account ") + cbAccount.currentText
                + qsTr("? This action CAN'T BE CANCELED!")
    }

    function reqOrder(pType, pWithPromo) {
        questionDialogShow(pWithPromo ? pType + "promo" : pType, orderText(pType),
                           qsTr("confirmation"), false)
    }

    function placeOrder(pType, pPromo) {
        if (winCtrl && winCtrl.placeOrder)
            winCtrl.placeOrder(pType, pPromo, 0, new Date())
    }

    function showChart() {
        if (winCtrl && winCtrl.chart)
            winCtrl.chart(tv.currentUserRow)
    }

    onQuestionDialogResult: function (dialog_code, res) {
        if (!res)
            return
        switch (dialog_code) {
        case "RESET":
        case "EXT":
            placeOrder(dialog_code, "")
            break
        case "RESETpromo":
        case "EXTpromo":
            inputDialogShow(dialog_code.replace("promo", ""), "", qsTr("Enter Promocode"))
            break
        case "ReQualifying1":
            questionDialogShow("ReQualifying2", reQualifyingText(), qsTr("confirmation"), false)
            break
        case "ReQualifying2":
            if (winCtrl && winCtrl.reQualifying)
                winCtrl.reQualifying()
            break
        }
    }
    // Closing the promo-code dialog places nothing.
    onInputDialogResult: function (dialog_code, res, txt) {
        if (res && (dialog_code === "RESET" || dialog_code === "EXT"))
            placeOrder(dialog_code, txt.trim())
    }

    width: 910
    height: 600

    // A caption of the window's rows.
    component Caption: CptText {
        baseFontSize: 19
        Layout.alignment: Qt.AlignVCenter
    }
    // A value of the window's rows.
    component Value: Text {
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 18
        font.family: TnStyle.ocrFont
        verticalAlignment: Text.AlignVCenter
        Layout.alignment: Qt.AlignVCenter
    }
    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: -win.sizeMargin
        Layout.rightMargin: -win.sizeMargin
        Layout.preferredHeight: 1
        color: TnStyle.colorSeparator
    }
    // One balance figure: its label, then the value in the room the measure leaves.
    component Figure: RowLayout {
        property alias label: figLabel.text
        property alias value: figValue
        property real columnWidth: 0
        spacing: 0
        CptText {
            id: figLabel
            baseFontSize: 18
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: parent.columnWidth - txtMeasure.contentWidth
        }
        Text {
            id: figValue
            textFormat: Text.PlainText
            text: "$150'000"
            color: TnStyle.colorSilver
            font.pixelSize: 18
            font.family: TnStyle.ocrFont
            Layout.fillWidth: true
        }
    }

    Item {
        id: btnPanelItem
        objectName: "btnPanelItem"
        x: 1
        y: win.topPanelTop
        width: win.btnSetupLeft - 1
        height: win.topPanelHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0

            TnBtnRed {
                id: btnNewPractice
                objectName: "btnNewPractice"
                visible: !win.isAlienAcc
                Layout.fillHeight: true
                btnText: qsTr("Start a New Account")
                baseWidth: 200
                rightBorder: true
                onClicked: win.runDialog("../dialog/ZemOrderDialog.qml")
            }
            TnBtnRed {
                id: btnRestart
                objectName: "btnRestart"
                visible: !win.isAlienAcc && win.allowReset
                Layout.fillHeight: true
                btnText: qsTr("Request Restart")
                baseWidth: 180
                rightBorder: true
                onClicked: win.reqOrder("RESET", false)
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: win.reqOrder("RESET", true)
                }
            }
            TnBtnRed {
                id: btnExtend
                objectName: "btnExtend"
                visible: !win.isAlienAcc && win.allowExtend
                Layout.fillHeight: true
                btnText: qsTr("Extend Subscription")
                baseWidth: 190
                rightBorder: true
                onClicked: win.reqOrder("EXT", true)
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: win.reqOrder("EXT", true)
                }
            }
            TnBtnRed {
                id: btnReQualifying
                objectName: "btnReQualifying"
                visible: !win.isAlienAcc && win.allowReQualifying
                Layout.fillHeight: true
                btnText: qsTr("Request Re-Qualifying")
                baseWidth: 200
                rightBorder: true
                onClicked: win.questionDialogShow("ReQualifying1", win.reQualifyingText(),
                                                  qsTr("confirmation"), false)
            }
            Item {
                Layout.fillWidth: true
            }
            TnBtnRed {
                id: btnChart
                objectName: "btnChart"
                visible: tv.currentUserRow >= 0
                Layout.fillHeight: true
                btnText: "chart"
                toolTipText: qsTr("Trading Viewer")
                baseWidth: 70
                leftBorder: true
                onClicked: win.showChart()
            }
            TnBtnRed {
                id: btnBonus
                objectName: "btnBonus"
                visible: !tndata.p_PropAdmin && win.isPartner
                Layout.fillHeight: true
                btnText: qsTr("Bonus")
                toolTipText: qsTr("Show Affiliate Bonus")
                baseWidth: 70
                leftBorder: true
                typeChecked: true
                isChecked: false
            }
        }
    }

    ColumnLayout {
        id: colContent
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - 1 - y
        spacing: 0

        RowLayout {
            id: rowAdmin
            objectName: "rowAdmin"
            visible: tndata.p_PropAdmin
            spacing: win.rowSpacing
            Layout.topMargin: win.rowSpacing
            Layout.preferredHeight: win.rowHeight
            Layout.fillWidth: true

            TnTextField {
                id: txtSearch
                objectName: "txtSearch"
                maximumLength: 2000
                font.pixelSize: 21 * win.sx
                Layout.preferredWidth: 300 * win.sx
                Layout.alignment: Qt.AlignVCenter
                TnToolTip {
                    visible: txtSearch.hovered
                    text: qsTr("Login or Email")
                }
            }
            TnBtnCtrlPanel {
                id: btnSearch
                objectName: "btnSearch"
                text: qsTr("Search")
                baseWidth: 110
                Layout.leftMargin: 5 * win.sx
                Layout.fillHeight: true
                Layout.bottomMargin: win.rowSpacing
                onClicked: if (winCtrl) winCtrl.loadAccList(txtSearch.text)
            }
            Item {
                Layout.fillWidth: true
            }
            CptText {
                id: txtWithdrawal
                objectName: "txtWithdrawal"
                text: qsTr("Withdrawal")
                visible: false
                Layout.rightMargin: 5 * win.sx
                Layout.alignment: Qt.AlignVCenter
            }
        }
        Separator {
            visible: rowAdmin.visible
        }

        RowLayout {
            id: rowBonus
            objectName: "rowBonus"
            visible: btnBonus.isChecked
            spacing: win.rowSpacing
            Layout.topMargin: win.rowSpacing
            Layout.preferredHeight: win.rowHeight
            Layout.fillWidth: true

            Caption { text: qsTr("Bonus") }
            Caption {
                id: txtBonus
                objectName: "txtBonus"
                text: "€0"
                color: "white"
            }
            Caption { text: qsTr("Subscribers") }
            Caption {
                id: txtFriends
                objectName: "txtFriends"
                text: "0"
                color: "white"
            }
            Item {
                Layout.fillWidth: true
            }
            Caption { text: qsTr("Referral Link") }
            Caption {
                id: txtReferral
                objectName: "txtReferral"
                text: win.promocode
                color: "white"
                baseFontSize: win.isPartner ? 19 : 16
                MouseArea {
                    id: referralArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        txtReferralLink.selectAll()
                        txtReferralLink.copy()
                        txtReferralLink.deselect()
                    }
                }
                TnToolTip {
                    visible: referralArea.containsMouse
                    text: qsTr("Click to Copy")
                }
            }
            TextEdit {
                id: txtReferralLink
                objectName: "txtReferralLink"
                visible: false
                readOnly: true
                text: win.referralText
            }
        }
        Separator {
            visible: rowBonus.visible
        }

        RowLayout {
            id: rowCtrl
            objectName: "rowCtrl"
            spacing: win.rowSpacing
            Layout.topMargin: win.rowSpacing
            Layout.preferredHeight: win.rowHeight
            Layout.fillWidth: true

            TnComboBox {
                id: cbAccount
                objectName: "cbAccount"
                placeholderText: qsTr("Account")
                model: win.winCtrl ? win.winCtrl.p_Accounts : null
                toolTipText: qsTr("Account")
                ctrlScaleFactor: win.sx
                Layout.preferredWidth: 180 * win.sx
                Layout.preferredHeight: contentHeight
                Layout.alignment: Qt.AlignVCenter
                onSelected: function (pid, pname) {
                    if (!winCtrl)
                        return
                    win.clearAccount()
                    winCtrl.onSelectAccount(pid)
                }
            }
            Caption {
                id: cptGtc1
                objectName: "cptGtc1"
                text: qsTr("affiliated")
                baseFontSize: 18
                visible: false
                Layout.leftMargin: 5 * win.sx
            }
            Caption {
                id: cptGtc2
                objectName: "cptGtc2"
                text: "Talvia"
                color: "white"
                baseFontSize: 18
                visible: false
                Layout.leftMargin: 5 * win.sx
            }
            Caption {
                text: qsTr("Step")
                baseFontSize: 18
                Layout.leftMargin: 5 * win.sx
            }
            Value {
                id: accStep
                objectName: "accStep"
                text: "-"
            }
            Caption {
                text: qsTr("Name")
                baseFontSize: 18
            }
            Value {
                id: accType
                objectName: "accType"
                text: "-"
            }
            Caption {
                text: qsTr("Status")
                baseFontSize: 18
            }
            Value {
                id: accStatus
                objectName: "accStatus"
                text: "-"
            }
            Caption {
                objectName: "cptBlocked"
                text: qsTr("Blocked")
                baseFontSize: 18
                visible: accDateLocked.visible
            }
            Value {
                id: accDateLocked
                objectName: "accDateLocked"
                font.pixelSize: 17
                visible: text !== ""
            }
            Caption {
                id: txtFndLevel
                objectName: "txtFndLevel"
                text: "-"
                baseFontSize: 18
                visible: false
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Separator {}

        RowLayout {
            id: rowStat
            objectName: "rowStat"
            spacing: 0
            Layout.fillWidth: true
            // Six figure rows, or taller when the rules need more room: none is cut.
            Layout.preferredHeight: Math.max(6 * (txtMeasure.implicitHeight + 2 * win.sx),
                                             cptRules.implicitHeight + 2 * win.sx
                                             + lvRules.contentHeight)
            Layout.maximumHeight: Layout.preferredHeight

            Item {
                Layout.preferredWidth: 450 * win.sx
                Layout.fillHeight: true

                Text {
                    id: txtMeasure
                    textFormat: Text.PlainText
                    visible: false
                    text: "$150'000"
                    font.pixelSize: 18
                    font.family: TnStyle.ocrFont
                }
                ColumnLayout {
                    id: colFigures
                    anchors.fill: parent
                    spacing: 2 * win.sx

                    CptText {
                        id: cptBalance
                        text: qsTr("ACCOUNT BALANCE")
                        font.underline: true
                        Layout.alignment: Qt.AlignLeft
                    }
                    RowLayout {
                        spacing: 10 * win.sx
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.preferredWidth: 190 * win.sx
                            Layout.alignment: Qt.AlignTop
                            spacing: colFigures.spacing
                            Figure {
                                id: figCurrent
                                label: qsTr("Current")
                                columnWidth: 190 * win.sx
                                value.objectName: "accStatCurrent"
                            }
                            Figure {
                                id: figHigh
                                label: qsTr("High")
                                columnWidth: 190 * win.sx
                                value.objectName: "accStatHigh"
                            }
                            Figure {
                                id: figLow
                                label: qsTr("Low")
                                columnWidth: 190 * win.sx
                                value.objectName: "accStatLow"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: colFigures.spacing
                            Figure {
                                id: figAvgWin
                                label: qsTr("Avg. Winning Day")
                                columnWidth: 450 * win.sx - 200 * win.sx
                                value.objectName: "accStatAvgWin"
                            }
                            Figure {
                                id: figAvgLoss
                                label: qsTr("Avg. Losing Day")
                                columnWidth: 450 * win.sx - 200 * win.sx
                                value.objectName: "accStatAvgLoss"
                            }
                            Figure {
                                id: figBestDay
                                label: qsTr("Best Day")
                                columnWidth: 450 * win.sx - 200 * win.sx
                                value.objectName: "accStatBestDay"
                            }
                            Figure {
                                id: figWorstDay
                                label: qsTr("Worst Day")
                                columnWidth: 450 * win.sx - 200 * win.sx
                                value.objectName: "accStatWorstDay"
                            }
                        }
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                    Text {
                        id: txtLockReason
                        objectName: "txtLockReason"
                        textFormat: Text.PlainText
                        text: qsTr("Lock Reason")
                        color: "red"
                        font.pixelSize: 18
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 2 * win.sx

                CptText {
                    id: cptRules
                    text: qsTr("RULES")
                    font.underline: true
                    Layout.alignment: Qt.AlignLeft
                }
                ListView {
                    id: lvRules
                    objectName: "lvRules"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    interactive: false
                    model: winCtrl ? winCtrl.p_Rules : null
                    delegate: Text {
                        required property var rname
                        required property var rid
                        textFormat: Text.PlainText
                        width: lvRules.width
                        text: rname
                        color: win.ruleColor(rid)
                        font.pixelSize: 16 * win.sx
                        // A long rule goes on over more lines rather than being cut.
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
        Separator {}

        RowLayout {
            id: rowAccInfo
            objectName: "rowAccInfo"
            spacing: win.rowSpacing
            Layout.topMargin: win.rowSpacing
            Layout.preferredHeight: cptBuyPower.height + win.rowSpacing
            Layout.fillWidth: true

            Caption { id: cptBuyPower; text: qsTr("Buy Power") }
            Value { id: txtBuyPower; objectName: "txtBuyPower"; text: "-"; font.pixelSize: 19 }
            Caption { text: qsTr("Begin"); Layout.leftMargin: 5 * win.sx }
            Value { id: txtBegin; objectName: "txtBegin"; text: "-"; font.pixelSize: 19 }
            Caption { text: qsTr("End"); Layout.leftMargin: 5 * win.sx }
            Value { id: txtEnd; objectName: "txtEnd"; text: "-"; font.pixelSize: 19 }
            Caption { text: qsTr("Days Complete"); Layout.leftMargin: 5 * win.sx }
            Value { id: txtDaysComplete; objectName: "txtDaysComplete"; text: "-"; font.pixelSize: 19 }
            Caption { text: qsTr("Winning Day,%"); Layout.leftMargin: 5 * win.sx }
            Value { id: txtWinningDay; objectName: "txtWinningDay"; text: "-"; font.pixelSize: 19 }
            Item { Layout.fillWidth: true }
        }
        Separator {}

        Item {
            id: rowSymbols
            objectName: "rowSymbols"
            Layout.fillWidth: true
            Layout.preferredHeight: cptSymbols.height + win.rowSpacing
            Value {
                id: cptSymbols
                objectName: "cptSymbols"
                y: win.rowSpacing
                width: parent.width
                font.pixelSize: 19
                elide: Text.ElideRight
            }
        }

        Rectangle {
            id: rectTable
            objectName: "rectTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: win.lBackground1

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TnHorizontalHeaderView {
                    id: tvHeader
                    objectName: "tvHeader"
                    Layout.fillWidth: true
                    grid: tv
                    back1Color: win.lHeaderBack1Color
                    back2Color: win.lHeaderBack2Color
                    textColor: win.lHeaderTextColor
                    fontSize: win.lFontSize
                }

                TnTableView {
                    id: tv
                    objectName: "tv"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.topMargin: 1
                    contentHeight: tvHeader.height * rows

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display
                        readonly property string cellText: display === undefined ? "" : display
                        readonly property bool signed: column === ZemReportModelTypes.ClosePlRole
                                                       || column === ZemReportModelTypes.BestTradeRole
                                                       || column === ZemReportModelTypes.WorstTradeRole
                                                       || column === ZemReportModelTypes.AvgWinRole
                                                       || column === ZemReportModelTypes.AvgLossRole
                        readonly property bool centred: column === ZemReportModelTypes.DateRole
                                                        || column === ZemReportModelTypes.ContractsRole
                                                        || column === ZemReportModelTypes.TradesRole
                                                        || column === ZemReportModelTypes.WinDuratinonRole
                                                        || column === ZemReportModelTypes.LossDuratinonRole

                        function textColor() {
                            if (signed && cellText !== "" && cellText !== "-" && cellText !== "$0")
                                return cellText.indexOf("-") >= 0 ? "red" : TnStyle.colorLime
                            return row === 0 ? win.lHeaderTextColor : win.lTextColor
                        }

                        implicitHeight: txtData.implicitHeight + 4 * scale_factor
                        color: row === 0 ? win.lHeaderBack1Color
                                         : row === tv.currentUserRow ? win.lSelectionColor
                                                                     : row % 2 === 1 ? "transparent"
                                                                                     : win.lBackground2

                        TnCellText {
                            id: txtData
                            objectName: "txtData"
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            text: cell.cellText
                            color: cell.textColor()
                            font.pixelSize: win.lFontSize
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: cell.centred ? Text.AlignHCenter : Text.AlignLeft
                            leftPadding: cell.centred ? 0 : 5 * scale_factor
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                tv.forceActiveFocus()
                                tv.currentUserRow = cell.row
                            }
                            onDoubleClicked: {
                                tv.forceActiveFocus()
                                tv.currentUserRow = cell.row
                                win.showChart()
                            }
                        }
                    }
                }
            }
        }

        Item {
            id: itemFooter
            objectName: "itemFooter"
            Layout.fillWidth: true
            Layout.preferredHeight: win.sizeGripTop
            Layout.rightMargin: win.sizeGripLeft + 1

            Text {
                id: txtFirm
                objectName: "txtFirm"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "ZEMORA TRADING GROUP"
                color: TnStyle.colorFooterSymbol
                font.family: TnStyle.ocrFont
                font.pixelSize: 18 * win.scale_factor_footer_panel
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: if (winCtrl) winCtrl.openPartnerSite()
                }
            }
        }
    }

    Component.onCompleted: {
        width = 910 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = winCtrl.p_DataModel
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }
}

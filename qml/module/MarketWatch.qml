import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TnStyle 1.0
import MWModelTypes 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The Market Watch window: the user's symbol list with live quotes and caption rows.
// The main one also carries the component and layout buttons and the logo.
TnBaseModuleWin {
    id: win

    property bool isMain: false
    property int lFontSize: 16
    property color lTextColor: "white"
    property color lBackground1: "black"
    property color lBackground2: "#202020"
    property color lSelectionColor: "blue"
    property color lHeaderTextColor: "white"
    property color lHeaderBack1Color: "#505050"
    property color lHeaderBack2Color: "#202020"
    property color lVolumeColor: "white"
    property color lCashColor: "white"
    property color lHighLow: "#C0C0C0"
    property color lTimeColor: "white"
    property color lPriceUpColor: "#00FF00"
    property color lPriceDownColor: "red"
    property color lPriceFlatColor: "#909090"
    property color lSeparatorRowColor: "#C0C0C0"
    readonly property real lSizeAllBtn: ((btnComponent.visible ? 120 : 0)
                                         + (btnLinkMode.visible ? 70 : 0)
                                         + (btnLinkWin.visible ? 50 : 0)
                                         + (btnChart.visible ? 70 : 0)
                                         + (btnLayout.visible ? 70 : 0))
                                        * btnComponent.realScaleFactor

    function updateListProperty() {
        if (!winCtrl)
            return
        const p = winCtrl.p_PropertyList
        lFontSize = p.getInt("FontSize")
        lTextColor = p.getColorStr("TextColor")
        lVolumeColor = p.getColorStr("VolumeColor")
        lCashColor = p.getColorStr("CashColor")
        lHighLow = p.getColorStr("HighLowColor")
        lTimeColor = p.getColorStr("TimeColor")
        lBackground1 = p.getColorStr("Background1Color")
        lBackground2 = p.getColorStr("Background2Color")
        lSelectionColor = p.getColorStr("SelectionColor")
        lPriceUpColor = p.getColorStr("PriceUpColor")
        lPriceDownColor = p.getColorStr("PriceDownColor")
        lPriceFlatColor = p.getColorStr("PriceFlatColor")
        lSeparatorRowColor = p.getColorStr("SeparatorRowColor")
        lHeaderTextColor = p.getColorStr("HeaderTextColor")
        lHeaderBack1Color = p.getColorStr("HeaderBack1Color")
        lHeaderBack2Color = p.getColorStr("HeaderBack2Color")
        tableForceLayout()
    }

    function tableForceLayout(pObj) {
        tvHeader.forceLayout()
        tv.forceLayout()
        tv.calcLastVisCol()
    }

    function setCurrentRow(val) {
        tv.currentUserRow = val
    }

    // The row colour pop-up, opened over the window with the row's present colour.
    function selectRowColor(pColor) {
        rowColorAsked(pColor)
        loaderRowColor.active = true
        const dlg = loaderRowColor.item
        if (!dlg)
            return
        dlg.now_color = pColor
        dlg.open()
    }
    signal rowColorAsked(string pColor)

    // The password dialog for an account (-1: the user's own); the core checks the old one.
    function dialogChangePassword(pConnId) {
        return createChildWin("../dialog/ChangePwdDialog.qml", { win_parent: win, connId: pConnId })
    }

    // Opens a pop-up of a loader under its button.
    function openUnder(loader, button) {
        button.isChecked = true
        loader.active = true
        const p = button.mapToItem(win.contentItem, 0, button.height)
        loader.x = p.x
        loader.y = p.y
        if (loader.item)
            loader.item.open()
    }
    function closeMenus() {
        for (const l of [loaderMenuComponent, loaderLayout, loaderLinkedWin]) {
            if (l.item)
                l.item.close()
        }
    }

    width: 800
    height: 600
    pCtrlPanelItem: ctrlPanelItem
    pCtrlSymContract: symContract
    lBtnFull: lSizeAllBtn < win.width - 150 * btnComponent.realScaleFactor - 2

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
                id: btnComponent
                objectName: "btnComponent"
                visible: win.isMain
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignLeft
                btnText: win.lBtnFull ? "component" : "c"
                baseWidth: win.lBtnFull ? 120 : 40
                rightBorder: true
                onClicked: win.openUnder(loaderMenuComponent, btnComponent)
                txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                backCheckedColor: TnStyle.menuBtnBackCheckedColor
                backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
            }
            TnBtnRed {
                id: btnLinkMode
                objectName: "btnLinkMode"
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignLeft
                btnText: win.lBtnFull ? "link" : "l"
                baseWidth: win.lBtnFull ? 70 : 40
                typeChecked: true
                rightBorder: true
                toolTipText: qsTr("Link Windows Mode")
                onClicked: {
                    if (winCtrl)
                        winCtrl.setLinkedWinMode(isChecked)
                    if (isChecked)
                        Qt.callLater(function () { win.openUnder(loaderLinkedWin, btnLinkWin) })
                }
            }
            TnBtnRed {
                id: btnLinkWin
                objectName: "btnLinkWin"
                visible: btnLinkMode.isChecked
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignLeft
                btnText: "win"
                baseWidth: 50
                rightBorder: true
                onClicked: win.openUnder(loaderLinkedWin, btnLinkWin)
                toolTipText: qsTr("Linked Windows")
                txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                backCheckedColor: TnStyle.menuBtnBackCheckedColor
                backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
            }
            Item {
                Layout.fillWidth: true
            }
            TnBtnRed {
                id: btnChart
                objectName: "btnChart"
                Layout.fillHeight: true
                btnText: win.lBtnFull ? "chart" : "c"
                baseWidth: win.lBtnFull ? 70 : 40
                typeChecked: true
                leftBorder: true
                onClicked: {
                    if (winCtrl)
                        winCtrl.viewChart(isChecked, false)
                }
            }
            TnBtnRed {
                id: btnLayout
                objectName: "btnLayout"
                visible: win.isMain
                Layout.fillHeight: true
                btnText: win.lBtnFull ? "layout" : "l"
                baseWidth: win.lBtnFull ? 70 : 40
                leftBorder: true
                onClicked: win.openUnder(loaderLayout, btnLayout)
                txtCheckedColor: TnStyle.menuBtnTxtCheckedColor
                backCheckedColor: TnStyle.menuBtnBackCheckedColor
                backCheckedColorTo: TnStyle.menuBtnBackCheckedColorTo
            }
        }
    }

    TnButtonCursor {
        id: btnMinApp
        objectName: "btnMinApp"
        visible: win.isMain && !win.isLinux
        width: TnStyle.winCtrlBtnSize * scale_factor
        height: width
        y: win.btnCloseTop
        x: win.isOSX ? win.btnMaxWinRight + 10 * scale_factor_soft
                     : win.btnMinWinLeft - 10 * scale_factor_soft - width
        padding: 0
        contentItem: Item {}
        background: Image {
            source: "qrc:/img/BtnMinAll.svg"
            sourceSize.width: btnMinApp.width
            sourceSize.height: btnMinApp.height
        }
        onClicked: tndata.hideApp()
    }

    ColumnLayout {
        id: colLayoutContent
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: win.height - 1 - y
        spacing: 0

        Item {
            id: ctrlPanelItem
            objectName: "ctrlPanelItem"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.preferredHeight: symSelect.contentHeight + 4 * win.scale_factor_ctrl_panel

            TnSymSelect {
                id: symSelect
                objectName: "symSelect"
                anchors.top: parent.top
                anchors.topMargin: 2 * win.scale_factor_ctrl_panel
                anchors.left: parent.left
                width: baseWidth * win.scale_factor_ctrl_panel
                fontTxtSize: baseFontSize * win.scale_factor_ctrl_panel
                accIdFilter: 0
                onSymbolSelected: function (pid) { tndata.onSelectSymbol(pid, 0, win.objectName) }
            }

            TnComboBox {
                id: symContract
                anchors.top: symSelect.top
                anchors.left: symSelect.right
                anchors.leftMargin: 2 * win.scale_factor_ctrl_panel
                width: baseContrWidth * win.scale_factor_ctrl_panel
                ctrlScaleFactor: win.scale_factor_ctrl_panel
                visible: false
                toolTipText: qsTr("Select Contract")
                onSelected: function (pid, pname) {
                    if (winCtrl)
                        winCtrl.onSelectContract(pid)
                }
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
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Whole rows under the header: the rest of the frame below the last one.
                    Layout.bottomMargin: Rows.uniformRest(tvHeader.height, rectTable.height - tvHeader.height - 1)
                    Layout.topMargin: 1
                    contentHeight: tvHeader.height * rows
                    rowHeightProvider: function (row) { return tvHeader.height }

                    // The list signals changed cells one by one only for the rows shown here.
                    function reportRowsInView() {
                        if (!model || typeof model.setRowsInView !== "function")
                            return
                        if (topRow < 0 || bottomRow < topRow)
                            model.setRowsInView(-1, -1)
                        else
                            model.setRowsInView(Math.max(0, topRow - 2), bottomRow + 2)
                    }
                    onTopRowChanged: reportRowsInView()
                    onBottomRowChanged: reportRowsInView()
                    onModelChanged: reportRowsInView()

                    delegate: Rectangle {
                        id: cell

                        required property int row
                        required property int column
                        required property var display
                        required property var role_separator
                        required property var role_closed
                        required property var role_chg_side
                        required property var role_price_side
                        required property var role_new_high
                        required property var role_new_low
                        required property var role_row_color
                        readonly property string cellText: display === undefined ? "" : display
                        readonly property bool isSeparator: role_separator === true
                        readonly property int align: column === MWModelTypes.VolumeRole
                                                     || column === MWModelTypes.CashRole
                                                     ? Text.AlignRight
                                                     : column === MWModelTypes.TimeRole
                                                       ? Text.AlignHCenter : Text.AlignLeft

                        function sideColor(side) {
                            return side > 0 ? win.lPriceUpColor
                                            : side < 0 ? win.lPriceDownColor : win.lPriceFlatColor
                        }

                        function getTextColor() {
                            if (cellText === "")
                                return "white"
                            switch (column) {
                            case MWModelTypes.PriceRole:
                                return sideColor(role_price_side)
                            case MWModelTypes.VolumeRole:
                                return win.lVolumeColor
                            case MWModelTypes.CashRole:
                                return win.lCashColor
                            case MWModelTypes.ChgNetRole:
                            case MWModelTypes.ChgPersRole:
                                return sideColor(role_chg_side)
                            case MWModelTypes.LowRole:
                                return role_new_low === true ? win.lPriceDownColor : win.lHighLow
                            case MWModelTypes.HighRole:
                                return role_new_high === true ? win.lPriceUpColor : win.lHighLow
                            case MWModelTypes.TimeRole:
                                return role_closed === true ? win.lPriceFlatColor : win.lTimeColor
                            }
                            // A new or reused cell gets its row's roles one by one: the colour
                            // may not have come yet.
                            if (typeof role_row_color === "string" && role_row_color !== ""
                                    && role_row_color !== "invalid")
                                return role_row_color
                            return isSeparator ? win.lSeparatorRowColor : win.lTextColor
                        }

                        implicitHeight: txtData.implicitHeight + 4 * scale_factor
                        color: row === tv.currentUserRow ? win.lSelectionColor
                                                         : row % 2 === 1 ? win.lBackground2
                                                                         : "transparent"

                        TnCellText {
                            id: txtData
                            objectName: "txtData"
                            textFormat: Text.PlainText
                            anchors.fill: parent
                            text: cell.cellText
                            visible: !cell.isSeparator || cell.column === MWModelTypes.SymbolRole
                            color: cell.getTextColor()
                            font.pixelSize: win.lFontSize
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: cell.align
                            leftPadding: cell.align === Text.AlignLeft ? 5 * scale_factor : 0
                            rightPadding: cell.align !== Text.AlignRight ? 0
                                          : cell.column === tv.lastVisCol ? 15 * scale_factor
                                                                          : 5 * scale_factor
                        }

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            propagateComposedEvents: true
                            onPressed: function (mouse) {
                                if (cell.row !== tv.currentUserRow) {
                                    tv.forceActiveFocus()
                                    win.setCurrentRow(cell.row)
                                    if (winCtrl)
                                        winCtrl.setCurrentRow(cell.row)
                                }
                                if (mouse.button === Qt.RightButton && tv.currentUserRow >= 0) {
                                    const p = mapToGlobal(mouse.x, mouse.y)
                                    win.openContextMenu(p.x, p.y)
                                }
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
            Layout.alignment: Qt.AlignBottom

            RowLayout {
                anchors.fill: parent
                spacing: 0

                Image {
                    id: imgLogo
                    objectName: "imgLogo"
                    readonly property real logoHeight: Math.max(1, itemFooter.height
                                                                - 4 * win.scale_factor_footer_panel)
                    visible: win.isMain
                    source: "qrc:/img/logon_logo.svg"
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    Layout.leftMargin: 2 * win.scale_factor_footer_panel
                    Layout.preferredHeight: logoHeight
                    // The picture is 710 x 123.
                    Layout.preferredWidth: logoHeight * 710 / 123
                    sourceSize.width: Math.ceil(logoHeight * 710 / 123) * 2
                    sourceSize.height: Math.ceil(logoHeight) * 2
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
    }

    Action { shortcut: "Ctrl+Up"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("move_up", "") }
    Action { shortcut: "Ctrl+Down"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("move_down", "") }
    Action { shortcut: "Alt+R"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("delete_row", "") }
    Action { shortcut: "Alt+S"; onTriggered: if (winCtrl) winCtrl.contextMenuProc("set_color", "") }

    Component.onCompleted: {
        win.activeChanged.connect(closeMenus)
        width = 800 * scale_factor
        height = 600 * scale_factor
        setWinCenter()
        if (winCtrl) {
            isMain = winCtrl.getIsMain()
            symContract.model = winCtrl.p_Contracts
            tv.headerModel = winCtrl.p_HeaderModel
            tv.model = winCtrl.p_SymbolList
            tvHeader.model = winCtrl.p_HeaderModel
        }
        updateListProperty()
    }

    Loader {
        id: loaderMenuComponent
        objectName: "loaderMenuComponent"
        active: false
        source: "qrc:/qml/loader/MarketWatchMenuComponent.qml"
    }
    Loader {
        id: loaderLayout
        objectName: "loaderLayout"
        active: false
        source: "qrc:/qml/loader/MarketWatchMenuLayout.qml"
    }
    Loader {
        id: loaderLinkedWin
        objectName: "loaderLinkedWin"
        active: false
        source: "qrc:/qml/loader/MarketWatchMenuLinkedWin.qml"
    }
    Loader {
        id: loaderRowColor
        objectName: "loaderRowColor"
        active: false
        anchors.fill: parent
        source: "qrc:/qml/loader/MarketWatchRowColorDialog.qml"
    }
}

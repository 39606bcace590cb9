import QtQuick
import TnStyle 1.0
import "../win"
import "../ctrl"

// Small module window of the window tests: a table with its header and a combo box.
TnBaseModuleWin {
    id: win

    function tableForceLayout(table) {
        tvHeader.forceLayout()
        tv.forceLayout()
        tv.calcLastVisCol()
    }

    width: 600
    height: 400
    pCtrlPanelItem: ctrlPanel
    pCtrlSymContract: cbContract
    btnApplyVisible: true

    Item {
        id: ctrlPanel
        objectName: "ctrlPanel"
        x: win.sizeMargin
        y: win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        height: cbContract.height

        TnComboBox {
            id: cbContract
            objectName: "cbContract"
            width: 200
            model: win.winCtrl ? win.winCtrl.p_ComboModel : null
            onSelected: function (pid, pname) { if (win.winCtrl) win.winCtrl.comboSelected(pid, pname) }
        }
    }

    TnHorizontalHeaderView {
        id: tvHeader
        objectName: "tvHeader"
        x: win.sizeMargin
        y: ctrlPanel.visible ? ctrlPanel.y + ctrlPanel.height : win.topPanelBottom
        width: win.width - 2 * win.sizeMargin
        back1Color: TnStyle.listHearderBack1
        back2Color: TnStyle.listHearderBack2
        textColor: "white"
        fontSize: 14
        grid: tv
        model: win.winCtrl ? win.winCtrl.p_HeaderModel : null
        sortable: true
        onSortClick: function (sCol) { if (win.winCtrl) win.winCtrl.setSort(sCol) }
    }

    TnTableView {
        id: tv
        objectName: ""
        x: win.sizeMargin
        y: tvHeader.y + tvHeader.height
        width: tvHeader.width
        height: win.sizeGripTop > 0 ? win.height - y - win.sizeGripTop : 100
        model: win.winCtrl ? win.winCtrl.p_DataModel : null
        headerModel: win.winCtrl ? win.winCtrl.p_HeaderModel : null
        delegate: Rectangle {
            required property string display
            implicitHeight: 20
            color: "transparent"
            Text { text: parent.display; color: "white"; font.pixelSize: 12 }
        }
    }

    Component.onCompleted: {
        width = 600 * scale_factor
        height = 400 * scale_factor
        setWinCenter()
    }
}

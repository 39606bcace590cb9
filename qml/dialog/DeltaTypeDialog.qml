import QtQuick
import QtQuick.Window
import TnStyle 1.0
import TnQmlType 1.0
import "../win"
import "../ctrl"

// Chooses the delta rule of the opening window; Apply writes it, also when unchanged.
TnBaseDialogWin {
    id: win

    property var itemContentObj: null

    function ctrlObj() {
        return win_parent ? win_parent.winCtrl : null
    }

    function applyClick() {
        const cb = itemContentObj ? itemContentObj.combo : null
        if (!cb || cb.currentIndex < 0)
            return
        const c = ctrlObj()
        if (c)
            c.p_DeltaType = cb.currentId
        win.bntCloseClick()
    }

    objectName: "DeltaTypeDialog"
    title: qsTr("Delta Type")
    captionText: qsTr("DELTA TYPE")
    captionSize: 29
    captionSeparatorVisible: false
    closeBntVisible: true
    closeBntOnTop: true
    beginWidth: 300
    beginHeight: 180
    width: beginWidth * scale_factor
    height: beginHeight * scale_factor

    onBntCloseClick: win.hide()

    Shortcut {
        sequence: "Ctrl+Return"
        onActivated: win.applyClick()
    }

    contentRect: Item {
        id: content

        readonly property real sf: win.scale_factor
        property alias combo: cbDeltaType

        Component.onCompleted: {
            win.itemContentObj = content
            const c = win.ctrlObj()
            if (c)
                cbDeltaType.setVal(c.p_DeltaType)
            cbDeltaType.forceActiveFocus()
        }
        Component.onDestruction: win.itemContentObj = null

        ListModel {
            id: deltaModel
            ListElement { rname: qsTr("Tick Direct"); rid: TnQmlType.DtTickDirect }
            ListElement { rname: qsTr("Aggressor"); rid: TnQmlType.DtAggressor }
        }

        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            TnComboBox {
                id: cbDeltaType
                objectName: "cbDeltaType"
                x: 10 * content.sf
                y: 10 * content.sf
                width: parent.width - 20 * content.sf
                height: contentHeight
                isQmlModel: true
                autoScale: true
                fontListSize: 21
                model: deltaModel
            }
            // The free height lies between the list and the button.
            TnBtnBlue {
                id: bApply
                objectName: "bApply"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 1
                text: qsTr("Apply")
                topBorder: true
                borderColor: "gray"
                onClicked: win.applyClick()
            }
        }
    }
}

import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import TnStyle 1.0
import "../win"
import "../ctrl"
import "../ctrl/rows.js" as Rows

// The multi-chart rows of the chart window: their dates and colours. Closing after an
// edit tells the window once what changed.
TnBaseDialogWin {
    id: win

    property bool changedDate: false
    property bool changedColor: false
    readonly property var comboModel: win_parent && win_parent.winCtrl
                                      ? win_parent.winCtrl.p_comboList : null

    objectName: "ComboListDialog"
    title: qsTr("Chart List")
    captionText: qsTr("CHART LIST")
    captionSize: 29
    beginWidth: 275
    beginHeight: 460
    closeBntVisible: true
    closeBntOnTop: true
    captionSeparatorVisible: false

    onBntCloseClick: win.hide()
    onVisibleChanged: {
        if (!visible && (changedDate || changedColor) && win_parent && win_parent.winCtrl)
            win_parent.winCtrl.comboChangeDate(changedDate, changedColor)
    }

    contentRect: Item {
        id: page

        Rectangle {
            id: frame
            objectName: "comboFrame"
            anchors.fill: parent
            anchors.leftMargin: win.contentTop
            anchors.rightMargin: win.contentTop
            anchors.bottomMargin: win.contentTop
            color: "transparent"
            border.width: 1
            border.color: "gray"

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 10 * win.scale_factor
                anchors.leftMargin: 1
                anchors.rightMargin: 1
                anchors.bottomMargin: 1
                spacing: 1

                // The rows' room: the list ends at a row's bottom, so none hides under the
                // buttons.
                Item {
                    id: listRoom
                    Layout.preferredWidth: 100 * win.scale_factor
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // A row's date field, for the rows' height before any row is made.
                    DateEdit {
                        id: rowMeasure
                        visible: false
                        ctrlScaleFactor: win.scale_factor
                    }

                    ListView {
                        id: listCombo
                        objectName: "listCombo"
                        width: listRoom.width
                        height: Rows.fitUniform(rowMeasure.height + 1, listRoom.height)
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        currentIndex: -1
                        model: win.comboModel

                        delegate: Item {
                            id: rowCombo

                            required property int index
                            required property var model

                            width: ListView.view.width
                            height: dateField.height + 1

                            Row {
                                x: 5 * win.scale_factor
                                spacing: 1

                                DateEdit {
                                    id: dateField
                                    objectName: "dateField"
                                    ctrlScaleFactor: win.scale_factor
                                    autoMaxDate: false
                                    autoToday: false
                                    selectedDate: rowCombo.model.date_role
                                    onSelectDate: function (pdate) {
                                        rowCombo.model.date_role = pdate
                                        win.changedDate = true
                                    }

                                    MouseArea {
                                        objectName: "clearArea"
                                        anchors.fill: parent
                                        acceptedButtons: Qt.RightButton
                                        hoverEnabled: true
                                        cursorShape: containsMouse ? Qt.PointingHandCursor
                                                                   : Qt.ArrowCursor
                                        onClicked: {
                                            dateField.selectedDate = invalidDate
                                            rowCombo.model.date_role = invalidDate
                                            win.changedDate = true
                                        }
                                    }
                                }
                                TnColorSelector {
                                    objectName: "colorSwatch"
                                    width: 50 * win.scale_factor
                                    height: dateField.height
                                    parent_win: win
                                    visibleTransparent: false
                                    color: rowCombo.model.color_role
                                    onSelected: function (new_color) {
                                        rowCombo.model.color_role = new_color.toString()
                                        win.changedColor = true
                                    }
                                }
                            }
                        }
                    }
                }

                TnBtnBlue {
                    objectName: "btnAutoRange"
                    Layout.preferredWidth: 135 * win.scale_factor
                    Layout.preferredHeight: contentHeight
                    text: qsTr("Auto Range")
                    topBorder: true
                    rightBorder: true
                    borderColor: "gray"
                    onClicked: {
                        if (win.win_parent && win.win_parent.winCtrl)
                            win.win_parent.winCtrl.comboAutoRange()
                        win.changedColor = false
                        win.changedDate = false
                    }
                }

                TnBtnBlue {
                    objectName: "btnCloseList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: contentHeight
                    text: qsTr("Close")
                    topBorder: true
                    borderColor: "gray"
                    onClicked: win.bntCloseClick()
                }
            }

            Shortcut {
                sequence: "Ctrl+Return"
                onActivated: win.bntCloseClick()
            }
        }
    }
}

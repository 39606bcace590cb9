import QtQuick
import QtQuick.Controls
import "rows.js" as Rows

// Column header above a TnTableView: titles, sort arrow, sort clicks, column resizing.
HorizontalHeaderView {
    id: header

    required property color back1Color
    required property color back2Color
    required property color textColor
    required property int fontSize
    required property TableView grid
    property int sortCol: 0
    property int sortDir: 0
    // The table's whole-column rule over the titles.
    readonly property bool wholeColumns: !!grid && grid.wholeColumns === true
    // Measured after each layout (sweep): a binding over the cells misses cells laid anew.
    property real shownRight: width
    readonly property real wholeRight: wholeColumns ? shownRight : width
    readonly property bool fixedColumns: !!grid && grid.fitTexts === false

    // A header whose clicks sort the table: its titles keep the sort arrow's room.
    property bool sortable: false
    // Room at each title's left that the sort arrow is drawn in, kept whether a column is
    // sorted or not: a title never moves nor changes its width with the sort.
    readonly property real arrowRoom: sortable ? Math.ceil(2 * (titleMetrics.height + 4 * scale_factor) / 5) + 3 : 2

    signal sortClick(int sCol)
    signal doubleClick(int sCol)

    function hasCtrl() {
        return typeof winCtrl !== "undefined" && !!winCtrl
    }

    syncView: grid
    columnSpacing: 1
    rowSpacing: 0
    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds

    onWidthChanged: {
        if (hasCtrl())
            winCtrl.adjustColSize(grid.objectName)
        sweepLater()
    }
    onContentWidthChanged: sweepLater()
    onContentXChanged: sweepLater()
    onWholeColumnsChanged: sweepLater()
    // Widths measured at the old font no longer hold; the texts measure again.
    onFontSizeChanged: if (grid && grid.clearTextNeeds !== undefined) grid.clearTextNeeds()

    // A layout can leave cells of the one before in place, titles and all, with their
    // bindings stopped, under the cells laid out since; they show through the gaps between
    // columns. Only the cell the view holds for its column is shown.
    function sweepLater() {
        Qt.callLater(sweep)
    }
    function sweep() {
        const kids = contentItem.children
        for (let i = 0; i < kids.length; ++i) {
            const k = kids[i]
            if (k.headerCell === true)
                k.visible = itemAtCell(Qt.point(k.column, 0)) === k
        }
        if (!wholeColumns)
            return
        shownRight = Rows.wholeColumnsRight(header)
        // The table under it covers the same columns.
        if (grid && grid.headerRight !== undefined)
            grid.headerRight = shownRight
    }

    FontMetrics {
        id: titleMetrics
        font.pixelSize: header.fontSize
    }

    Rectangle {
        objectName: "cutCover"
        x: header.contentX + header.wholeRight
        y: header.contentY
        // Over the cells, which the view raises to 1.
        z: 2
        width: header.width - header.wholeRight
        height: header.height
        color: header.wholeColumns ? header.grid.coverColor : "transparent"
        visible: header.wholeColumns && width > 0.5
    }

    delegate: Item {
        id: cell

        required property int column
        required property var model
        readonly property bool headerCell: true
        readonly property bool wide: width > 1

        Component.onCompleted: header.sweepLater()
        TableView.onReused: header.sweepLater()
        onXChanged: header.sweepLater()
        onWidthChanged: header.sweepLater()

        implicitHeight: caption.contentHeight + 4 * scale_factor

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: cell.wide ? header.back1Color : "transparent" }
                GradientStop { position: 1.0; color: cell.wide ? header.back2Color : "transparent" }
            }
        }

        Text {
            id: caption
            objectName: "caption"
            textFormat: Text.PlainText
            anchors.fill: parent
            text: cell.model.display === undefined ? "" : cell.model.display
            font.pixelSize: header.fontSize
            // At the table's font: the table widens the column to the title. Over a table of
            // fixed columns a title wider than its column shrinks to fit before it is cut.
            fontSizeMode: header.fixedColumns ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: Math.max(1, Math.round(header.fontSize * 0.6))
            leftPadding: header.arrowRoom
            rightPadding: 2
            color: header.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight

            function noteWidth() {
                // A cell dropped before the call has lost its context.
                if (typeof header === "undefined" || !header || typeof cell === "undefined")
                    return
                if (header.grid && header.grid.noteTextWidth !== undefined && text !== "")
                    header.grid.noteTextWidth(cell.column, implicitWidth)
            }
            // Once a reused cell has both its new column and its new title.
            function noteLater() {
                Qt.callLater(noteWidth)
            }
            Component.onCompleted: noteLater()
            onImplicitWidthChanged: noteLater()
        }
        onColumnChanged: caption.noteLater()

        Canvas {
            id: arrow
            objectName: "sortArrow"
            width: cell.height
            height: cell.height
            visible: header.sortable && cell.column === header.sortCol && header.sortDir !== 0 && cell.wide
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (cell.column !== header.sortCol || header.sortDir === 0)
                    return
                const a = height / 3
                // Inside the room the titles keep, however high the row.
                const b = Math.min(height / 5, (header.arrowRoom - 3) / 2)
                ctx.fillStyle = header.textColor
                ctx.beginPath()
                if (header.sortDir === -1) {
                    ctx.moveTo(1, a); ctx.lineTo(b + 1, 2 * a); ctx.lineTo(2 * b + 1, a)
                } else {
                    ctx.moveTo(1, 2 * a); ctx.lineTo(b + 1, a); ctx.lineTo(2 * b + 1, 2 * a)
                }
                ctx.closePath()
                ctx.fill()
            }
            Connections {
                target: header
                function onSortColChanged() { arrow.requestPaint() }
                function onSortDirChanged() { arrow.requestPaint() }
            }
        }

        MouseArea {
            objectName: "sortArea"
            anchors.left: parent.left
            anchors.right: grip.left
            height: parent.height
            enabled: cell.wide
            onClicked: {
                header.sortClick(cell.column)
                arrow.requestPaint()
            }
            onDoubleClicked: header.doubleClick(cell.column)
        }

        MouseArea {
            id: grip
            objectName: "resizeGrip"

            property real pressX: 0
            property int pressCol: -1

            anchors.right: parent.right
            width: cell.wide ? 4 * scale_factor : 0
            height: parent.height
            enabled: cell.wide
            cursorShape: Qt.SplitHCursor
            onPressed: function (mouse) {
                pressX = mouse.x
                pressCol = cell.column
            }
            onPositionChanged: function (mouse) {
                if (!pressed)
                    return
                const dx = Math.round(mouse.x - pressX)
                if (dx !== 0 && header.hasCtrl() && cell.column === pressCol && cell.wide) {
                    winCtrl.setColSize(pressCol, cell.width + dx, header.grid.objectName)
                    tableForceLayout(header.grid.objectName)
                }
            }
        }
    }
}

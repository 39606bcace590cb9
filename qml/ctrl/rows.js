.pragma library

// Height of a list view's leading rows that fit whole in `room`, so that a view cut to it
// shows no half row at rest. Reads the delegates the view has made, top first (the view
// makes those within its height and cache buffer); a view whose first row is not made yet
// keeps the whole room.
function fitHeight(view, room) {
    if (view.count === 0 || !view.itemAtIndex(0))
        return room
    if (view.contentHeight <= room)
        return view.contentHeight
    let used = 0
    for (let i = 0; i < view.count; ++i) {
        const row = view.itemAtIndex(i)
        if (!row)
            break
        const next = used + row.height + (i > 0 ? view.spacing : 0)
        if (next > room)
            break
        used = next
    }
    return used > 0 ? used : room
}

// The same over a repeater that makes every row's height, for a view that cannot read the
// heights of rows it has not made.
function fitRepeater(rep, room) {
    let used = 0
    for (let i = 0; i < rep.count; ++i) {
        const row = rep.itemAt(i)
        if (!row)
            return room
        if (used + row.height > room)
            return used > 0 ? used : room
        used += row.height
    }
    return used
}

// The same for a table of rows of one height.
function fitUniform(rowHeight, room) {
    if (rowHeight <= 0 || room < rowHeight)
        return room
    return Math.floor(room / rowHeight) * rowHeight
}

// Right edge, in the view, of the last column a table view shows whole: a column cut by
// the right edge is covered up to the edge and shows once scrolled to. The view's width
// while the columns fit, or when the first shown column alone is wider than the view.
// Read from the cells laid out: a header over an empty table has no content width.
function wholeColumnsRight(view) {
    const edge = view.width
    if (view.columns === 0)
        return edge
    let right = -1
    for (let c = view.leftColumn; c <= view.rightColumn; ++c) {
        const cell = view.itemAtCell(Qt.point(c, view.topRow))
        if (!cell || cell.width <= 0)
            continue
        const r = cell.x + cell.width - view.contentX
        if (r > edge + 0.5)
            return right >= 0 ? right : edge
        right = r
    }
    return edge
}

// What whole rows of one height leave of `room`: the bottom margin of a view that fills its
// room in a layout, so that it ends at a row's bottom while its header keeps its place (a
// bounded view would leave the rest to the header's cell).
function uniformRest(rowHeight, room) {
    return Math.max(0, room - fitUniform(rowHeight, room))
}

import QtQuick
import QtTest
import "qrc:/qml/ctrl"

// Names and texts that come from a server, a file or the user are drawn as written in
// the controls that show them: markup stays text and no image is fetched.
TestCase {
    id: testCase
    name: "ServerText"
    when: windowShown
    width: 600
    height: 400
    visible: true

    property real scale_factor: 1
    property real scale_factor_soft: 1
    property real scale_factor_ctrl_panel: 1

    Text {
        id: reference
        textFormat: Text.PlainText
    }

    function hostile(tag) {
        return "<b>x</b><img src=\"" + httpProbe.url + "track-" + tag + ".png\">&amp;"
    }

    // The control's Text, found after it is shown.
    function textOf(host, data) {
        if (data.open)
            data.open(host)
        let item = null
        tryVerify(function () {
            item = data.find(host)
            return item !== null && item.visible
        }, 2000, "the text is shown")
        return item
    }

    function test_drawnAsWritten_data() {
        return [
            { tag: "menu item",
              qml: "TnMenuAutoWidth { TnMenuItem { objectName: 'hostItem'; text: testCase.hostile('menu') } }",
              open: function (m) { m.open() },
              find: function (m) {
                  const it = findChild(m.contentItem, "hostItem") || m.itemAt(0)
                  return it ? it.contentItem : null
              },
              name: "menu" },
            { tag: "combo box list row",
              qml: "TnComboBox { width: 200; height: 30; isQmlModel: true; "
                   + "model: ListModel { Component.onCompleted: append({ rname: testCase.hostile('combo'), rid: 1 }) } }",
              open: function (c) { c.openList() },
              find: function (c) {
                  const list = findChild(c, "comboList")
                  const row = list ? list.itemAtIndex(0) : null
                  return row ? findChild(row, "rowText") : null
              },
              name: "combo" },
            { tag: "tool tip",
              qml: "Item { width: 100; height: 30; TnToolTip { objectName: 'tip'; visible: true; text: testCase.hostile('tip') } }",
              find: function (i) {
                  const tip = findChild(i, "tip")
                  return tip && tip.opened ? tip.contentItem : null
              },
              name: "tip" },
            { tag: "caption",
              qml: "CptText { text: testCase.hostile('caption') }",
              find: function (t) { return t },
              name: "caption" },
        ]
    }

    function test_drawnAsWritten(data) {
        httpProbe.reset()
        const host = createTemporaryQmlObject("import QtQuick; import \"qrc:/qml/ctrl\"; " + data.qml,
                                              testCase)
        verify(host)
        const item = textOf(host, data)
        compare(item.text, hostile(data.name))
        compare(item.textFormat, Text.PlainText)
        reference.font = item.font
        reference.text = item.text
        compare(item.contentWidth, reference.contentWidth)
        waitForRendering(item)
        // A request made after the text was drawn: once it arrived, a fetch the text started
        // would have arrived before it.
        const sentinel = createTemporaryQmlObject("import QtQuick; Image { cache: false }", testCase)
        sentinel.source = httpProbe.url + "sentinel-" + data.name + ".png"
        tryVerify(function () { return httpProbe.paths.indexOf("/sentinel-" + data.name + ".png") >= 0 },
                  5000, "the probe answers")
        compare(httpProbe.paths, ["/sentinel-" + data.name + ".png"])
        if (host.close)
            host.close()
    }
}

import QtQuick
import QtTest

// The partner report document with a recording controller: what the panel shows after the
// controller's calls, which order buttons show, and which calls the user's actions make.
TestCase {
    id: testCase
    name: "ZemReportView"
    when: windowShown

    property var win: null

    function open() {
        const component = Qt.createComponent("qrc:/qml/module/ZemReport.qml")
        verify(component.status === Component.Ready, component.errorString())
        const w = component.createObject(null, { objectName: "ZemReport_1" })
        verify(w)
        waitForRendering(w.contentItem)
        return w
    }

    function init() {
        failOnWarning(/TypeError|ReferenceError/)
        tndata.ctrl.reset()
        tndata.p_PropAdmin = false
        win = open()
    }

    function cleanup() {
        if (win)
            win.destroy()
        win = null
    }

    function ctrl(name) {
        const item = findChild(win, name)
        verify(item, name)
        return item
    }

    function lastCall() {
        const calls = tndata.ctrl.calls
        return calls.length > 0 ? calls[calls.length - 1] : ""
    }

    function test_isAlienAccHidesTheOrderButtons_data() {
        return [
            { tag: "own, nothing allowed", alien: false, allow: false, newAcc: true, others: false },
            { tag: "own, all allowed", alien: false, allow: true, newAcc: true, others: true },
            { tag: "alien, all allowed", alien: true, allow: true, newAcc: false, others: false },
        ]
    }

    function test_isAlienAccHidesTheOrderButtons(data) {
        win.isAlienAcc = data.alien
        win.allowReset = data.allow
        win.allowExtend = data.allow
        win.allowReQualifying = data.allow
        compare(ctrl("btnNewPractice").visible, data.newAcc)
        compare(ctrl("btnRestart").visible, data.others)
        compare(ctrl("btnExtend").visible, data.others)
        compare(ctrl("btnReQualifying").visible, data.others)
    }

    function test_figureColours_data() {
        return [
            { tag: "zero", text: "$0", colour: "#c0c0c0" },
            { tag: "dash", text: "-", colour: "#c0c0c0" },
            { tag: "negative", text: "-$1,250", colour: "#ff0000" },
            { tag: "minus inside", text: "$1-2", colour: "#ff0000" },
            { tag: "positive", text: "$1,250", colour: "#00ff00" },
        ]
    }

    function test_figureColours(data) {
        for (const name of ["accStatAvgWin", "accStatAvgLoss", "accStatBestDay", "accStatWorstDay"])
            ctrl(name).text = data.text
        win.setStatColor()
        for (const name of ["accStatAvgWin", "accStatAvgLoss", "accStatBestDay", "accStatWorstDay"])
            verify(Qt.colorEqual(ctrl(name).color, data.colour), name + " " + ctrl(name).color)
        win.setCurrColor(0)
        verify(Qt.colorEqual(ctrl("accStatCurrent").color, "#c0c0c0"))
        win.setHighLowColor(5, -5)
        verify(Qt.colorEqual(ctrl("accStatHigh").color, "#00ff00"))
        verify(Qt.colorEqual(ctrl("accStatLow").color, "red"))
    }

    function test_clearAccountResetsEverything() {
        win.setAccState("FUNDED", "Standard $150K", "Blocked", -1, "12/14/26 19:00:00", "Reason")
        win.setFndLevel(2)
        win.allowReset = true
        win.allowExtend = true
        win.allowReQualifying = true
        for (const name of ["txtBegin", "txtEnd", "txtDaysComplete", "txtBuyPower", "txtWinningDay",
                            "accStatCurrent", "accStatHigh", "accStatLow", "accStatAvgWin",
                            "accStatAvgLoss", "accStatBestDay", "accStatWorstDay"])
            ctrl(name).text = "$5"
        ctrl("cptSymbols").text = "MES"
        compare(ctrl("accStatus").text, "Blocked")
        verify(Qt.colorEqual(ctrl("accStatus").color, "red"))
        verify(ctrl("accDateLocked").visible)
        verify(ctrl("cptBlocked").visible)
        verify(ctrl("txtFndLevel").visible)
        compare(ctrl("txtFndLevel").text, "Level2")

        win.clearAccount()
        verify(!win.allowReset && !win.allowExtend && !win.allowReQualifying)
        for (const name of ["accStep", "accType", "accStatus", "txtBegin", "txtEnd",
                            "txtDaysComplete", "txtBuyPower", "txtWinningDay", "accStatCurrent",
                            "accStatHigh", "accStatLow", "accStatAvgWin", "accStatAvgLoss",
                            "accStatBestDay", "accStatWorstDay"])
            compare(ctrl(name).text, "-", name)
        verify(Qt.colorEqual(ctrl("accStatus").color, "white"))
        compare(ctrl("accDateLocked").text, "")
        verify(!ctrl("accDateLocked").visible)
        verify(!ctrl("cptBlocked").visible)
        compare(ctrl("txtLockReason").text, "")
        verify(!ctrl("txtFndLevel").visible)
        compare(ctrl("cptSymbols").text, "")
    }

    // Texts of the firm's reply are drawn as written and fetch nothing.
    function test_serverTextsDrawnAsWritten_data() {
        return [
            { tag: "lock reason", item: "txtLockReason", arg: 5 },
            { tag: "account type", item: "accType", arg: 1 },
            { tag: "account status", item: "accStatus", arg: 2 },
        ]
    }

    function test_serverTextsDrawnAsWritten(data) {
        httpProbe.reset()
        const hostile = "<b>x</b><img src=\"" + httpProbe.url + "track.png\">"
        const args = ["FUNDED", "Standard $150K", "Blocked", -1, "12/14/26 19:00:00", "Reason"]
        args[data.arg] = hostile
        win.setAccState(args[0], args[1], args[2], args[3], args[4], args[5])
        const txt = ctrl(data.item)
        compare(txt.text, hostile)
        compare(txt.textFormat, Text.PlainText)
        waitForRendering(win.contentItem)
        const name = "sentinel-zem-" + data.item + ".png"
        const sentinel = Qt.createQmlObject("import QtQuick; Image { cache: false }", testCase)
        sentinel.source = httpProbe.url + name
        tryVerify(function () { return httpProbe.paths.indexOf("/" + name) >= 0 }, 5000,
                  "the probe answers")
        compare(httpProbe.paths, ["/" + name])
        sentinel.destroy()
    }

    function test_fundedLevel_data() {
        return [
            { tag: "level 2", val: 2, shown: true, text: "Level2" },
            { tag: "level 1", val: 1, shown: true, text: "Level1" },
            { tag: "0", val: 0, shown: false },
            { tag: "3", val: 3, shown: false },
        ]
    }

    function test_fundedLevel(data) {
        win.setFndLevel(data.val)
        compare(ctrl("txtFndLevel").visible, data.shown)
        if (data.shown)
            compare(ctrl("txtFndLevel").text, data.text)
    }

    function test_ruleColours() {
        const list = ctrl("lvRules")
        tryVerify(function () { return list.count === 4 })
        const expected = ["#00ff00", "#c0c0c0", "#ff0000", "#ff8040"]
        for (let i = 0; i < 4; ++i) {
            list.currentIndex = i
            const item = list.itemAtIndex(i)
            verify(item, "row " + i)
            verify(Qt.colorEqual(item.color, expected[i]), "row " + i + " " + item.color)
        }
    }

    // Long rules wrap onto more lines: none of their words is cut.
    function test_longRulesShowWhole() {
        const texts = ["Do not hit or exceed the $3,300 Daily Loss Limit (balance below $46,700)",
                       "Do not allow your Account Balance to go below $47,500",
                       "Only trade permitted products during the permitted times"]
        tndata.ctrl.setRuleTexts(texts)
        const list = ctrl("lvRules")
        tryVerify(function () { return list.count === 3 })
        waitForRendering(win.contentItem)
        for (let i = 0; i < texts.length; ++i) {
            const item = list.itemAtIndex(i)
            verify(item, "row " + i)
            compare(item.text, texts[i])
            verify(!item.truncated, "row " + i + " cut at " + item.width + " px")
            verify(item.contentWidth <= item.width + 0.5, "row " + i)
        }
        verify(list.itemAtIndex(0).lineCount > 1, "the longest rule on one line")
    }

    // The demo account's five rules, two of them over two lines: every row lies inside the
    // list, none under the table below it.
    function test_everyRuleInsideItsList() {
        const texts = ["Trade a minimum of 5 days",
                       "Reach the $10,000 profit target",
                       "Do not hit or exceed the $3,300 Daily Loss Limit (balance below $149,181)",
                       "Do not allow your Account Balance to go below $145,500",
                       "Consistency Target 30%"]
        tndata.ctrl.setRuleTexts(texts)
        const list = ctrl("lvRules")
        tryVerify(function () { return list.count === texts.length })
        waitForRendering(win.contentItem)
        verify(list.itemAtIndex(2).lineCount > 1, "the long rule on one line")
        for (let i = 0; i < texts.length; ++i) {
            const item = list.itemAtIndex(i)
            verify(item, "row " + i)
            compare(item.text, texts[i])
            const bottom = item.mapToItem(list, 0, item.height).y
            verify(bottom <= list.height + 0.5,
                   "row " + i + " ends at " + bottom + " of " + list.height + " px")
        }
    }

    function test_accountChoiceSelects() {
        tndata.ctrl.reset()
        ctrl("cbAccount").setVal(22)
        compare(lastCall(), "onSelectAccount(22)")
        compare(ctrl("cbAccount").currentText, "ZQ-22")
        win.clearAll()
        compare(ctrl("cbAccount").currentIndex, -1)
    }

    function test_searchAndAdminRow() {
        verify(!ctrl("rowAdmin").visible)
        tndata.p_PropAdmin = true
        verify(ctrl("rowAdmin").visible)
        ctrl("txtSearch").text = "  someone "
        mouseClick(ctrl("btnSearch"))
        compare(lastCall(), "loadAccList(  someone )")
    }

    function test_bonusRowAndReferral() {
        verify(!ctrl("btnBonus").visible)
        win.isPartner = true
        win.promocode = "ZR-1"
        verify(ctrl("btnBonus").visible)
        verify(!ctrl("rowBonus").visible)
        mouseClick(ctrl("btnBonus"))
        verify(ctrl("rowBonus").visible)
        compare(ctrl("txtReferralLink").text, "https://partner.example/?refid=ZR-1")
        win.isPartner = false
        compare(ctrl("txtReferralLink").text, "ZR-1")
        // An administrator who is a partner gets no bonus button.
        win.isPartner = true
        tndata.p_PropAdmin = true
        verify(!ctrl("btnBonus").visible)
    }

    function test_viewGTC() {
        verify(!ctrl("cptGtc1").visible && !ctrl("cptGtc2").visible)
        win.viewGTC()
        verify(ctrl("cptGtc1").visible && ctrl("cptGtc2").visible)
        compare(ctrl("cptGtc2").text, "Talvia")
    }

    function test_footerOpensTheSite() {
        tndata.ctrl.reset()
        mouseClick(ctrl("txtFirm"))
        compare(lastCall(), "openPartnerSite()")
    }

    function test_tableRowsAndChart() {
        tndata.ctrl.fillTable()
        const tv = ctrl("tv")
        tv.forceLayout()
        tryVerify(function () { return tv.itemAtCell(Qt.point(1, 2)) !== null },
                  5000, "rows " + tv.rows + " columns " + tv.columns + " height " + tv.height)
        verify(!ctrl("btnChart").visible)
        // The average row keeps the header colours; money columns are coloured by sign.
        const avgDate = findChild(tv.itemAtCell(Qt.point(0, 0)), "txtData")
        verify(Qt.colorEqual(tv.itemAtCell(Qt.point(0, 0)).color, win.lHeaderBack1Color))
        verify(Qt.colorEqual(avgDate.color, win.lHeaderTextColor))
        verify(Qt.colorEqual(findChild(tv.itemAtCell(Qt.point(1, 0)), "txtData").color, "#00ff00"))
        verify(Qt.colorEqual(findChild(tv.itemAtCell(Qt.point(1, 1)), "txtData").color, "red"))
        // "$0" keeps the row's text colour.
        verify(Qt.colorEqual(findChild(tv.itemAtCell(Qt.point(1, 2)), "txtData").color, win.lTextColor))
        tndata.ctrl.reset()
        mouseDoubleClickSequence(tv.itemAtCell(Qt.point(0, 1)))
        compare(tv.currentUserRow, 1)
        compare(lastCall(), "chart(1)")
        verify(ctrl("btnChart").visible)
        mouseClick(tv.itemAtCell(Qt.point(0, 0)))
        verify(Qt.colorEqual(tv.itemAtCell(Qt.point(0, 0)).color, win.lHeaderBack1Color))
        win.clearAccount()
        verify(!ctrl("btnChart").visible)
    }

    function test_orderQuestions() {
        tndata.ctrl.reset()
        ctrl("cbAccount").setVal(11)
        tndata.ctrl.reset()
        win.questionDialogResult("RESET", false)
        compare(tndata.ctrl.calls.length, 0)
        win.questionDialogResult("RESET", true)
        compare(lastCall(), "placeOrder(RESET,,0)")
        // Closing the promo-code dialog places nothing.
        tndata.ctrl.reset()
        win.inputDialogResult("EXT", false, "ignored")
        compare(tndata.ctrl.calls.length, 0)
        win.inputDialogResult("RESET", true, " PROMO ")
        compare(lastCall(), "placeOrder(RESET,PROMO,0)")
        win.questionDialogResult("ReQualifying1", true)
        compare(lastCall(), "placeOrder(RESET,PROMO,0)")
        win.questionDialogResult("ReQualifying2", true)
        compare(lastCall(), "reQualifying()")
    }

    // ---- The new-account dialog ----

    function openOrderDialog(country, isSetAddr) {
        tndata.ctrl.p_Country = country
        tndata.ctrl.p_IsSetAddr = isSetAddr
        const component = Qt.createComponent("qrc:/qml/dialog/ZemOrderDialog.qml")
        verify(component.status === Component.Ready, component.errorString())
        const dlg = component.createObject(win, { win_parent: win })
        verify(dlg)
        waitForRendering(dlg.contentItem)
        tndata.ctrl.reset()
        return dlg
    }

    function dialogItem(dlg, name) {
        const item = findChild(dlg.contentItem, name)
        verify(item, name)
        return item
    }

    function utcDay(d) {
        return d.getUTCFullYear() * 10000 + (d.getUTCMonth() + 1) * 100 + d.getUTCDate()
    }

    function fillOrder(dlg) {
        dialogItem(dlg, "cbPackage").setIndex(1)
        dialogItem(dlg, "txtPromo").text = "  SPRING "
        dialogItem(dlg, "swTerms").checked = true
    }

    function test_addressPanel_data() {
        return [
            { tag: "Canada", country: "CA", set: false, panel: true, list: true, rows: 13,
              first: "Alberta", placeholder: "Select Province" },
            { tag: "USA", country: "USA", set: false, panel: true, list: true, rows: 51,
              first: "Alaska", placeholder: "Select State" },
            { tag: "US is not USA", country: "US", set: false, panel: true, list: false },
            { tag: "a word", country: "Canada", set: false, panel: true, list: false },
            { tag: "empty", country: "", set: false, panel: true, list: false },
            { tag: "address on file", country: "CA", set: true, panel: false, list: false },
        ]
    }

    function test_addressPanel(data) {
        const dlg = openOrderDialog(data.country, data.set)
        compare(dialogItem(dlg, "rectAddr").visible, data.panel)
        compare(dlg.width, Math.trunc((data.panel ? 690 : 430) * dlg.scale_factor))
        compare(dlg.height, Math.trunc(360 * dlg.scale_factor))
        compare(dlg.maximumWidth, dlg.width)
        const state = dialogItem(dlg, "cbState")
        compare(state.visible, data.list)
        if (data.list) {
            compare(state.rowCount(), data.rows)
            compare(state.rowName(0), data.first)
            compare(state.placeholderText, data.placeholder)
        }
        dlg.destroy()
    }

    function test_blankFieldsAreMissing_data() {
        return [
            { tag: "blank city", city: "   ", state: 8, warn: true },
            { tag: "no province", city: "Toronto", state: -1, warn: true },
            { tag: "all given", city: "Toronto", state: 8, warn: false },
        ]
    }

    function test_blankFieldsAreMissing(data) {
        const dlg = openOrderDialog("CA", false)
        fillOrder(dlg)
        if (data.state >= 0)
            dialogItem(dlg, "cbState").setIndex(data.state)
        dialogItem(dlg, "txtCity").text = data.city
        dialogItem(dlg, "txtAddr").text = " 1 Main St "
        dialogItem(dlg, "txtZip").text = "M5V 2T6"
        mouseClick(dialogItem(dlg, "bOrder"))
        if (data.warn) {
            compare(tndata.ctrl.calls.length, 0)
            const info = findChild(dlg, "InfoDialog")
            verify(info, "the warning")
            compare(info.msgText, "Please enter all fields")
            compare(info.captionText, "WARNING")
            verify(dlg.visible)
            info.destroy()
            dlg.destroy()
        } else {
            // The address first, then the order with the trimmed promo code.
            compare(tndata.ctrl.calls, ["setUserAddr(Toronto,Ontario,1 Main St,M5V 2T6)",
                                        "placeOrder(ADD,SPRING,2)"])
            verify(!dlg.visible)
        }
    }

    function test_addressOnFileOrdersAlone() {
        const dlg = openOrderDialog("CA", true)
        fillOrder(dlg)
        dialogItem(dlg, "txtPromo").text = ""
        mouseClick(dialogItem(dlg, "bOrder"))
        compare(tndata.ctrl.calls, ["placeOrder(ADD,,2)"])
        compare(tndata.ctrl.lastOrderDate, Qt.formatDate(tndata.utcDate(), "yyyy-MM-dd"))
    }

    function test_orderNeedsTermsAndPackage() {
        const dlg = openOrderDialog("CA", true)
        const order = dialogItem(dlg, "bOrder")
        verify(!order.enabled)
        dialogItem(dlg, "swTerms").checked = true
        verify(order.enabled)
        mouseClick(order)
        compare(tndata.ctrl.calls.length, 0)
        verify(dlg.visible)
        dlg.destroy()
    }

    function test_beginDateRange() {
        const dlg = openOrderDialog("CA", true)
        const de = dialogItem(dlg, "deBegin")
        const today = utcDay(tndata.utcDate())
        compare(utcDay(de.selectedDate), today)
        compare(utcDay(de.minDate), today)
        const last = new Date(tndata.utcDate().getTime() + 30 * 86400000)
        compare(utcDay(de.maxDate), utcDay(last))
        // A day picked in the calendar is the order's begin date.
        de.selectedDate = last
        fillOrder(dlg)
        mouseClick(dialogItem(dlg, "bOrder"))
        compare(tndata.ctrl.lastOrderDate, Qt.formatDate(last, "yyyy-MM-dd"))
    }

    function test_escSendsNothing() {
        const dlg = openOrderDialog("CA", false)
        fillOrder(dlg)
        dlg.requestActivate()
        tryVerify(function () { return dlg.active })
        keyClick(Qt.Key_Escape)
        tryVerify(function () { return !dlg.visible })
        compare(tndata.ctrl.calls.length, 0)
    }

    function test_termsLinks() {
        const dlg = openOrderDialog("CA", true)
        const label = dialogItem(dlg, "lblTerms")
        verify(label.text.indexOf("https://partner.example/evaluation-rules") >= 0)
        verify(label.text.indexOf("https://partner.example/terms-of-use") >= 0)
        const before = tndata.openedUrls.length
        label.linkActivated("https://partner.example/terms-of-use")
        label.linkActivated("file:///etc/passwd")
        compare(tndata.openedUrls.slice(before), ["https://partner.example/terms-of-use"])
        dlg.destroy()
    }
}

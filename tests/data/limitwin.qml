import QtQuick
import QtQuick.Window

// Stands in for a module window's view: records what the window base hands its functions.
Window {
    property int limitCalls: 0
    property string limitType
    property string limitCaption
    property var limitModel: null
    property var limitSet: null
    property var alertTexts: []

    function limitDialogShow(pType, pCptText, pModel, pLimitList) {
        limitType = pType
        limitCaption = pCptText
        limitModel = pModel
        limitSet = pLimitList
        limitCalls++
    }
    function alertDialogShow(pSymbolText, pMsgText, pCopyLine) {
        alertTexts = alertTexts.concat([pSymbolText + "|" + pMsgText + "|" + pCopyLine])
    }
    function alertDialogClose() {}
    function tnRequestActivate() {}
}

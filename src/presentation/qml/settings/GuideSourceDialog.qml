import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// Where the profile's full programme guide comes from: the provider's guide, with addresses of
// the user's own added to it or put in its place (XMLTV over http(s), or files). A change is
// imported at once. Addresses already kept are shown without their account or query.
TvDialog {
    id: dialog
    objectName: "guideSourceDialog"
    closePolicy: Popup.CloseOnEscape
    width: Math.min(560 * Shell.unit, (parent ? parent.width : 600) * 0.9)
    readonly property GuideStatus status: GuideStatus {}
    property string rejected: ""
    onOpened: { dialog.rejected = ""; field.text = ""; field.forceActiveFocus() }

    function choose(mode) {
        dialog.rejected = dialog.status.setAddresses(field.text, mode)
        if (dialog.rejected === "")
            dialog.close()
    }

    contentItem: DialogColumn {
        title: Shell.tr("guide_source", Shell.language)
        Text {
            objectName: "guideSourceCurrent"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: Shell.tr("guide_source_" + dialog.status.mode, Shell.language)
                  + (dialog.status.shownAddresses !== "" ? ": " + dialog.status.shownAddresses : "")
            color: "#d0d4dc"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "guideSourceStatus"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: text !== ""
            text: dialog.status.summary
            color: dialog.status.failed ? "#f0b429" : "#9aa3b5"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
        PremiumTvTextField {
            id: field
            objectName: "guideSourceField"
            Layout.fillWidth: true
            label: Shell.tr("guide_address_hint", Shell.language)
            onTextEdited: dialog.rejected = ""
            onSubmitted: dialog.choose("added")
        }
        Text {
            objectName: "guideSourceRejected"
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: dialog.rejected !== ""
            text: Shell.tr("guide_address_invalid", Shell.language) + " " + dialog.rejected
            color: "#ff8a80"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignLeft
        }
        TvButton {
            objectName: "guideSourceAdd"
            Layout.fillWidth: true
            primary: true
            text: Shell.tr("guide_add", Shell.language)
            icon: "add"
            onActivated: dialog.choose("added")
        }
        TvButton {
            objectName: "guideSourceReplace"
            Layout.fillWidth: true
            text: Shell.tr("guide_replace", Shell.language)
            icon: "swap_horiz"
            onActivated: dialog.choose("replaced")
        }
        TvButton {
            objectName: "guideSourceProvider"
            Layout.fillWidth: true
            visible: dialog.status.mode !== "provider"
            text: Shell.tr("guide_use_provider", Shell.language)
            icon: "restore"
            onActivated: { dialog.status.useProviderGuide(); dialog.close() }
        }
        TvButton {
            objectName: "guideSourceUpdate"
            Layout.fillWidth: true
            busy: dialog.status.importing
            text: Shell.tr("guide_update_now", Shell.language)
            icon: "refresh"
            onActivated: dialog.status.refresh()
        }
        TvButton {
            objectName: "guideSourceClose"
            Layout.fillWidth: true
            text: Shell.tr("close", Shell.language)
            icon: "close"
            onActivated: dialog.close()
        }
    }
}

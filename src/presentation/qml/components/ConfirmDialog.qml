import QtQuick
import QtQuick.Layouts
import Quorvel

// A yes/no question with the initial focus on one of its two buttons.
TvDialog {
    id: dialog
    property string titleKey
    property string textKey
    // A text already made (with its figures in it), instead of textKey's.
    property string message
    property string confirmKey: "confirm"
    property bool danger: false
    property bool focusCancel: false
    signal confirmed()
    width: Math.min(520 * Shell.unit, (parent ? parent.width : 600) - 32)

    onOpened: focusCancel ? cancelButton.forceActiveFocus() : confirmButton.forceActiveFocus()
    contentItem: FocusScope {
        id: scope
        implicitHeight: column.implicitHeight
        LayoutMirroring.enabled: Shell.rightToLeft
        LayoutMirroring.childrenInherit: true
        readonly property bool mirrorKeys: Shell.rightToLeft
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Left || event.key === Qt.Key_Right || event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                event.accepted = FocusNav.move(scope, event.key)
            else if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
                dialog.close()
                event.accepted = true
            }
        }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 16 * Shell.unit
            Text {
                textFormat: Text.PlainText
                text: Shell.tr(dialog.titleKey, Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 20 * Shell.scale; font.bold: true
                Layout.fillWidth: true; wrapMode: Text.WordWrap
            }
            Text {
                textFormat: Text.PlainText
                text: dialog.message !== "" ? dialog.message : Shell.tr(dialog.textKey, Shell.language)
                color: "#d0d5de"; font.family: Shell.theme.fontFamily; font.pixelSize: 16 * Shell.scale
                Layout.fillWidth: true; wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 12 * Shell.unit
                TvButton {
                    id: cancelButton
                    objectName: "confirmCancel"
                    region: "confirm_dialog"
                    text: Shell.tr("cancel", Shell.language)
                    onActivated: dialog.close()
                }
                TvButton {
                    id: confirmButton
                    objectName: "confirmAccept"
                    region: "confirm_dialog"
                    danger: dialog.danger
                    primary: !dialog.danger
                    text: Shell.tr(dialog.confirmKey, Shell.language)
                    onActivated: { dialog.close(); dialog.confirmed() }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Quorvel

// Checks the parental PIN (setMode false) or sets a new one (setMode true).
TvDialog {
    id: dialog
    property alias setMode: pinController.setMode
    signal finished(bool accepted)

    readonly property PinDialogController controller: PinDialogController { id: pinController }

    function submit() {
        if (controller.submit(first.text, second.text)) {
            dialog.close()
            dialog.finished(true)
        } else if (controller.lastClearsField()) {
            first.text = ""
            first.forceActiveFocus()
        }
    }
    function cancel() {
        dialog.close()
        dialog.finished(false)
    }

    onOpened: {
        controller.reset()
        first.text = ""
        second.text = ""
        first.forceActiveFocus()
    }

    contentItem: DialogColumn {
        implicitWidth: 380 * Shell.unit
        title: dialog.controller.text(dialog.controller.setMode ? "set_parental_pin" : "enter_pin", dialog.controller.language)
        Keys.onEscapePressed: dialog.cancel()
        PinField {
            id: first
            objectName: "pinFirst"
            Layout.fillWidth: true
            limit: dialog.controller.maxLength
            placeholderText: dialog.controller.text(dialog.controller.setMode ? "new_pin" : "pin", dialog.controller.language)
            onSubmitted: dialog.controller.setMode ? second.forceActiveFocus() : dialog.submit()
        }
        PinField {
            id: second
            objectName: "pinSecond"
            visible: dialog.controller.setMode
            Layout.fillWidth: true
            limit: dialog.controller.maxLength
            placeholderText: dialog.controller.text("confirm_pin", dialog.controller.language)
            onSubmitted: dialog.submit()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "pinError"
            visible: dialog.controller.errorText !== ""
            text: dialog.controller.errorText
            color: Shell.theme.error
            font.family: Shell.theme.fontFamily
            font.pixelSize: 14 * Shell.scale
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 6 * Shell.unit
            spacing: 12 * Shell.unit
            TvButton {
                objectName: "pinCancel"
                text: dialog.controller.text("cancel", dialog.controller.language)
                onActivated: dialog.cancel()
            }
            TvButton {
                objectName: "pinConfirm"
                primary: true
                text: dialog.controller.text("confirm", dialog.controller.language)
                onActivated: dialog.submit()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// Checks the parental PIN (setMode false) or sets a new one (setMode true).
TvDialog {
    id: dialog
    property alias setMode: controller.setMode
    signal finished(bool accepted)

    PinDialogController { id: controller }

    function submit() {
        if (controller.submit(first.text, second.text)) {
            dialog.close()
            dialog.finished(true)
        } else if (controller.lastClearsField()) {
            first.text = ""
            first.forceActiveFocus()
        }
    }

    onOpened: {
        controller.reset()
        first.text = ""
        second.text = ""
        first.forceActiveFocus()
    }

    contentItem: ColumnLayout {
        // Arabic reads right to left.
        LayoutMirroring.enabled: controller.language === "ar"
        LayoutMirroring.childrenInherit: true
        spacing: 14
        width: 360
        Label {
            text: controller.text(controller.setMode ? "set_parental_pin" : "enter_pin", controller.language)
            color: "#e8eaed"; font.pixelSize: 20; font.bold: true
        }
        PinField {
            id: first
            objectName: "pinFirst"
            Layout.fillWidth: true
            limit: controller.maxLength
            placeholderText: controller.text(controller.setMode ? "new_pin" : "pin", controller.language)
            Keys.onReturnPressed: controller.setMode ? second.forceActiveFocus() : dialog.submit()
            Keys.onEnterPressed: controller.setMode ? second.forceActiveFocus() : dialog.submit()
        }
        PinField {
            id: second
            objectName: "pinSecond"
            visible: controller.setMode
            Layout.fillWidth: true
            limit: controller.maxLength
            placeholderText: controller.text("confirm_pin", controller.language)
            Keys.onReturnPressed: dialog.submit()
            Keys.onEnterPressed: dialog.submit()
        }
        Label {
            objectName: "pinError"
            visible: controller.errorText !== ""
            text: controller.errorText
            color: "#ff6b6b"
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                text: controller.text("cancel", controller.language)
                onClicked: { dialog.close(); dialog.finished(false) }
                Keys.onReturnPressed: clicked()
            }
            Button {
                text: controller.text("confirm", controller.language)
                highlighted: true
                onClicked: dialog.submit()
                Keys.onReturnPressed: clicked()
            }
        }
    }
}

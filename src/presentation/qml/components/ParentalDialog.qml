import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvel

// The parental control dialog: the lock switch and the PIN button.
TvDialog {
    id: dialog

    ParentalDialogController {
        id: controller
        onPinRequested: (setMode) => { pin.setMode = setMode; pin.open() }
    }
    PinDialog {
        id: pin
        onFinished: (accepted) => controller.answerPin(accepted)
    }

    onOpened: toggleRow.forceActiveFocus()

    contentItem: ColumnLayout {
        // Arabic reads right to left.
        LayoutMirroring.enabled: controller.language === "ar"
        LayoutMirroring.childrenInherit: true
        width: 440
        spacing: 12
        Label { text: controller.text("parental_control", controller.language); color: "#e8eaed"; font.pixelSize: 20; font.bold: true }
        ItemDelegate {
            id: toggleRow
            objectName: "parentalToggle"
            Layout.fillWidth: true
            onClicked: controller.toggle()
            Keys.onReturnPressed: controller.toggle()
            Keys.onDownPressed: pinButton.forceActiveFocus()
            background: Rectangle { radius: 8; color: toggleRow.activeFocus ? "#2c3344" : "transparent" }
            contentItem: RowLayout {
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: controller.text("enable_parental_lock", controller.language); color: "#e8eaed"; font.pixelSize: 16 }
                    Label {
                        text: controller.text("parental_lock_hint", controller.language)
                        color: "#9aa3b5"; font.pixelSize: 12; wrapMode: Text.WordWrap; Layout.fillWidth: true
                    }
                }
                Switch { objectName: "parentalSwitch"; checked: controller.enabled; focusPolicy: Qt.NoFocus; onToggled: controller.toggle() }
            }
        }
        Button {
            id: pinButton
            objectName: "parentalPinButton"
            text: controller.text(controller.pinSet ? "change_pin" : "set_pin", controller.language)
            onClicked: controller.changePin()
            Keys.onReturnPressed: clicked()
            Keys.onUpPressed: toggleRow.forceActiveFocus()
            Keys.onDownPressed: closeButton.forceActiveFocus()
        }
        Button {
            id: closeButton
            Layout.alignment: Qt.AlignRight
            text: controller.text("close", controller.language)
            onClicked: dialog.close()
            Keys.onReturnPressed: clicked()
            Keys.onUpPressed: pinButton.forceActiveFocus()
        }
    }
}

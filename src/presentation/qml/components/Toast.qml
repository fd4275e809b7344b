import QtQuick
import Quorvel

// The floating snackbar: success (green accent, title only), failure (red accent, title and
// message) or plain. A new one replaces the one showing.
Item {
    id: toast
    readonly property var toaster: Shell.toaster
    readonly property bool showing: toaster.style !== "" && hideTimer.running
    objectName: "toast"
    width: Math.min(parent.width - 32, 560 * Shell.unit)
    height: box.height
    anchors.horizontalCenter: parent.horizontalCenter
    y: parent.height - (showing ? height + 32 * Shell.unit : -20)
    opacity: showing ? 1 : 0
    Behavior on opacity { enabled: !Shell.reducedMotion; NumberAnimation { duration: 150 } }

    Timer { id: hideTimer; interval: 4000 }
    Connections {
        target: toast.toaster
        function onChanged() { if (toast.toaster.style !== "") hideTimer.restart(); else hideTimer.stop() }
    }
    Rectangle {
        id: box
        width: parent.width
        height: column.implicitHeight + 28 * Shell.unit
        radius: 12
        color: "#262b36"
        border.color: accent.color
        Rectangle {
            id: accent
            width: 6
            height: parent.height
            radius: 3
            color: toast.toaster.style === "success" ? Shell.theme.successAccent
                 : toast.toaster.style === "failure" ? Shell.theme.failureAccent : Shell.theme.primary
        }
        Column {
            id: column
            anchors.left: accent.right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 16 * Shell.unit
            spacing: 4
            Text {
                textFormat: Text.PlainText
                objectName: "toastTitle"
                width: parent.width
                text: toast.toaster.title
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 17 * Shell.scale; font.bold: true
                wrapMode: Text.WordWrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "toastMessage"
                width: parent.width
                visible: text !== ""
                text: toast.toaster.message
                color: "#d0d5de"; font.family: Shell.theme.fontFamily; font.pixelSize: 15 * Shell.scale
                wrapMode: Text.WordWrap
            }
        }
    }
}

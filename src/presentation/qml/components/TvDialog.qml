import QtQuick
import QtQuick.Controls
import Quorvel

// A modal dialog in the theme's colours that only its own buttons close.
Popup {
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 24 * Shell.unit
    Overlay.modal: Rectangle { color: "#99000000" }
    background: Rectangle {
        color: "#1f2430"
        radius: 16 * Shell.unit
        border.color: "#3a4152"
    }
}

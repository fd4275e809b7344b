import QtQuick
import QtQuick.Controls

// A modal dialog that only its own buttons close.
Popup {
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    padding: 24
    background: Rectangle {
        color: "#1f2430"
        radius: 12
        border.color: "#3a4152"
    }
}

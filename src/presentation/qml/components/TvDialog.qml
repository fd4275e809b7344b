import QtQuick
import QtQuick.Controls
import Quorvel

// A modal dialog in the theme's colours that only its own buttons close.
Popup {
    id: popup
    modal: true
    focus: true
    // The control that had the focus when it opened gets it back when it closes.
    property Item opener: null
    onAboutToShow: popup.opener = FocusNav.focusedItem(popup.parent)
    onClosed: FocusNav.giveBack(popup.opener, popup.parent)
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

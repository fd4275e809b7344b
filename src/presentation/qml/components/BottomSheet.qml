import QtQuick
import QtQuick.Controls
import Quorvel

// A sheet in the theme's colours that rises from the bottom edge; Back (Escape) closes it.
Popup {
    id: popup
    modal: true
    focus: true
    // The control that had the focus when it opened gets it back when it closes.
    property Item opener: null
    onAboutToShow: popup.opener = FocusNav.focusedItem(popup.parent)
    onClosed: FocusNav.giveBack(popup.opener, popup.parent)
    closePolicy: Popup.CloseOnEscape
    width: Math.min(parent ? parent.width : 640, 640 * Shell.unit)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - implicitHeight : 0
    padding: 20 * Shell.unit
    topPadding: 28 * Shell.unit
    Overlay.modal: Rectangle { color: "#99000000" }
    background: Rectangle {
        color: "#1f2430"
        radius: 16 * Shell.unit
        Rectangle {  // grab handle
            width: 40 * Shell.unit; height: 4 * Shell.unit; radius: 2 * Shell.unit
            color: "#5a6275"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10 * Shell.unit
        }
    }
}

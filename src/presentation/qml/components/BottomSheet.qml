import QtQuick
import QtQuick.Controls

// A sheet that rises from the bottom edge; Back (Escape) closes it.
Popup {
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(parent ? parent.width : 640, 640)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - implicitHeight : 0
    padding: 20
    topPadding: 28
    background: Rectangle {
        color: "#1f2430"
        radius: 16
        Rectangle {  // grab handle
            width: 40; height: 4; radius: 2
            color: "#5a6275"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 10
        }
    }
}

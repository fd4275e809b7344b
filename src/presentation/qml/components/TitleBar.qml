import QtQuick
import Quorvel

// The full-screen title bar: hidden above the top edge, slid in while the mouse moves.
Rectangle {
    id: bar
    readonly property var state: Shell.titleBar
    objectName: "titleBar"
    visible: state.fullScreen
    height: 36
    width: parent.width
    y: state.titleBarVisible ? 0 : -40
    color: "#e6121212"
    Behavior on y { enabled: !Shell.reducedMotion; NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

    HoverHandler { onHoveredChanged: bar.state.pointerInTitleBar(hovered) }
    Text {
        textFormat: Text.PlainText
        text: "Quorvel"
        color: "white"
        font.family: Shell.theme.fontFamily
        font.pixelSize: 14
        anchors.verticalCenter: parent.verticalCenter
        x: 12
    }
    Row {
        anchors.right: parent.right
        LayoutMirroring.enabled: false
        Repeater {
            model: [
                { name: "titleMinimize", icon: "remove", action: "minimize" },
                { name: "titleLeaveFullScreen", icon: "fullscreen_exit", action: "leave" },
                { name: "titleClose", icon: "close", action: "close" },
            ]
            delegate: Rectangle {
                id: titleButton
                required property var modelData
                objectName: modelData.name
                width: 46; height: 36
                color: hover.hovered ? (modelData.action === "close" ? "#e81123" : "#33ffffff") : "transparent"
                HoverHandler { id: hover }
                Icon { anchors.centerIn: parent; name: titleButton.modelData.icon; size: 18 }
                TapHandler {
                    onTapped: {
                        const action = titleButton.modelData.action
                        // qmllint disable unqualified
                        if (action === "minimize") bar.state.minimize()
                        else if (action === "leave") bar.state.leaveFullScreen()
                        else bar.state.close()
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }
}

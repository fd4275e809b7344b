import QtQuick
import QtQuick.Controls
import Quorvel

// The shell's root: the screens of the navigator's stack, the toasts, the full-screen title
// bar and the recordings' connection-limit question over them.
Rectangle {
    id: root
    objectName: "shellRoot"
    color: Shell.theme.background

    onWidthChanged: Shell.setViewport(width, height)
    onHeightChanged: Shell.setViewport(width, height)
    Component.onCompleted: Shell.setViewport(width, height)

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        focus: true

        function props(route, args) { return { route: route, routeArguments: args } }
        Connections {
            target: Shell.navigator
            function onRequest(op, screen, route, args) {
                switch (op) {
                case "push":
                    stack.push(screen, stack.props(route, args))
                    break
                case "replace":
                    stack.replace(screen, stack.props(route, args))
                    break
                case "pop":
                    stack.pop()
                    break
                default:  // "replaceAll", "rebuild": build the stack afresh
                    stack.clear(StackView.Immediate)
                    for (const entry of Shell.navigator.entries())
                        stack.push(entry.screen, stack.props(entry.route, entry.arguments), StackView.Immediate)
                }
            }
        }
    }

    Toast {}
    TitleBar {}
    RecordingLimitDialog {}

    // Any mouse movement over the window brings the title bar in (full screen only).
    HoverHandler {
        onPointChanged: Shell.titleBar.pointerAt(point.scenePosition)
    }
}

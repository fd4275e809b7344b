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
                default: {  // "replaceAll", "rebuild": build the stack afresh
                    // A screen rebuilt (another language, another text size) keeps its focused control.
                    const carried = op === "rebuild" && stack.currentItem && stack.currentItem.memoryKey !== undefined
                                    ? FocusNav.remembered(stack.currentItem.memoryKey) : ""
                    stack.clear(StackView.Immediate)
                    for (const entry of Shell.navigator.entries())
                        stack.push(entry.screen, stack.props(entry.route, entry.arguments), StackView.Immediate)
                    if (carried !== "" && stack.currentItem && stack.currentItem.carriedFocus !== undefined)
                        stack.currentItem.carriedFocus = carried
                }
                }
            }
        }
    }

    // The focus never stays lost: when it falls out of every screen and dialog (a native file
    // chooser closed, a popup gone with its screen), the screen shown takes it back.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.checkFocus() }
        function onActiveChanged() { root.checkFocus() }
    }
    function checkFocus() {
        if (FocusNav.focusIsLost(root))
            Qt.callLater(root.recoverFocus) // qmllint disable type
    }
    function recoverFocus() {
        if (FocusNav.focusIsLost(root))
            FocusNav.recoverFocus(root)
    }

    // F11 puts the window into full screen and takes it out again, from any screen.
    Shortcut {
        sequence: "F11"
        context: Qt.ApplicationShortcut
        onActivated: Shell.titleBar.toggleFullScreen()
    }

    Toast {}
    TitleBar {}
    RecordingLimitDialog {}

    // Any mouse movement over the window brings the title bar in (full screen only).
    HoverHandler {
        onPointChanged: Shell.titleBar.pointerAt(point.scenePosition)
    }
}

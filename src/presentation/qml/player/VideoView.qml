import QtQuick
import Quorvel

// The picture of a player (the full-screen player's controller or the browser's preview: its
// `engine`, `backend` and `openGlVideo(item)`). mpv draws straight into the scene when Qt Quick
// uses OpenGL; otherwise pictures come as images. A view that cannot start OpenGL falls back to
// images.
Item {
    id: view
    property var player: null
    property real aspectRatio: 0
    readonly property bool hasFrame: (loader.item as MpvVideoSurface)?.hasFrame || (loader.item as VideoSurface)?.hasFrame || false

    Loader {
        id: loader
        anchors.fill: parent
        property bool glFailed: false
        // One decision once the engine is known, so no view is made only to be replaced.
        sourceComponent: !view.player || view.player.backend === "" ? null
                       : view.player.backend === "mpv" && view.player.openGlVideo(view) && !glFailed ? glSurface : imageSurface
    }
    Binding { target: loader.item; property: "engine"; value: view.player ? view.player.engine : null; when: loader.item !== null }
    Binding { target: loader.item; property: "aspectRatio"; value: view.aspectRatio; when: loader.item !== null }
    Connections {
        target: loader.item as MpvVideoSurface
        function onFailedChanged() { if ((loader.item as MpvVideoSurface)?.failed) loader.glFailed = true }
    }
    Component {
        id: glSurface
        MpvVideoSurface { objectName: "videoSurface" }
    }
    Component {
        id: imageSurface
        VideoSurface { objectName: "videoSurface" }
    }
}

import QtQuick
import Quorvel

// The picture of an engine. mpv draws straight into the scene when Qt Quick uses OpenGL
// (`openGl`); otherwise pictures come as images. A view that cannot start OpenGL falls back to
// images.
Item {
    id: view
    property QtObject engine: null
    property string backend
    property bool openGl: false
    property real aspectRatio: 0
    readonly property bool hasFrame: (loader.item as MpvVideoSurface)?.hasFrame || (loader.item as VideoSurface)?.hasFrame || false

    Loader {
        id: loader
        anchors.fill: parent
        property bool glFailed: false
        // One decision once the engine is known, so no view is made only to be replaced.
        sourceComponent: view.backend === "" ? null : view.backend === "mpv" && view.openGl && !glFailed ? glSurface : imageSurface
    }
    Binding { target: loader.item; property: "engine"; value: view.engine; when: loader.item !== null }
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

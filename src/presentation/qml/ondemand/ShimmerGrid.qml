import QtQuick
import Quorvel

// The loading placeholder of the category and list screens: nine dark cells with a light band
// that sweeps across them, each a little behind the one before. Still under reduced motion.
Grid {
    id: grid
    property int columnCount: 3
    property real padding: 16 * Shell.unit
    property real cellAspect: 1.6  // width over height
    property real phase
    columns: columnCount
    spacing: 14 * Shell.unit
    x: padding
    y: padding
    readonly property real cellWidth: (parent.width - 2 * padding - (columnCount - 1) * spacing) / columnCount

    NumberAnimation on phase {
        from: 0; to: 1; duration: 1400
        loops: Animation.Infinite
        running: grid.visible && !Shell.reducedMotion
    }
    Repeater {
        model: 9
        // qmllint disable unqualified
        delegate: Rectangle {
            id: cell
            required property int index
            width: grid.cellWidth
            height: grid.cellWidth / grid.cellAspect
            radius: 10 * Shell.unit
            color: "#1d222c"
            clip: true
            readonly property real cellPhase: (grid.phase + 0.08 * cell.index) % 1
            Rectangle {
                width: parent.width * 0.4
                height: parent.height
                x: -width + (parent.width + width) * cell.cellPhase
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#001d222c" }
                    GradientStop { position: 0.5; color: "#33ffffff" }
                    GradientStop { position: 1; color: "#001d222c" }
                }
            }
        }
        // qmllint enable unqualified
    }
}

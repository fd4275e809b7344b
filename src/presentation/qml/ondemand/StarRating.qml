import QtQuick
import Quorvel

// Five stars filled to `value` (0..5), halves shown as half stars.
Row {
    id: stars
    property real value: 0
    property int starSize: 12
    spacing: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: value.toFixed(1) + " / 5"
    Repeater {
        model: 5
        // qmllint disable unqualified
        delegate: Icon {
            required property int index
            size: stars.starSize
            color: "#ffc107"
            name: stars.value >= index + 0.75 ? "star" : stars.value >= index + 0.25 ? "star_half" : "star_border"
        }
        // qmllint enable unqualified
    }
}

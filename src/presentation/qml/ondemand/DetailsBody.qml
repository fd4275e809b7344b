import QtQuick
import QtQuick.Layouts
import Quorvel

// The scrolling body of the details screens: the poster with its stars and the action buttons
// (given as children) beside the facts panel, or above it on a narrow window.
Flickable {
    id: body
    property string poster
    property string posterIcon: "movie"
    property real stars: 0
    property string ratingText
    property var facts: []
    property string cast
    property string plot
    default property alias actions: actionColumn.data
    readonly property bool wide: width >= 600 * Shell.unit
    readonly property real posterWidth: wide ? Math.max(110, Math.min(155, width * 0.2)) * Shell.unit
                                             : Math.max(120, Math.min(240, width * 0.5)) * Shell.unit
    contentHeight: layout.implicitHeight + 88 * Shell.unit
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    GridLayout {
        id: layout
        x: 24 * Shell.unit
        y: 72 * Shell.unit
        width: body.width - 48 * Shell.unit
        columns: body.wide ? 2 : 1
        columnSpacing: 28 * Shell.unit
        rowSpacing: 16 * Shell.unit
        ColumnLayout {
            Layout.alignment: body.wide ? Qt.AlignTop : Qt.AlignHCenter
            Layout.preferredWidth: body.wide ? Math.max(body.posterWidth, 220 * Shell.unit) : layout.width
            Layout.maximumWidth: body.wide ? 300 * Shell.unit : layout.width
            spacing: 10 * Shell.unit
            Rectangle {  // the poster's shadow
                Layout.alignment: body.wide ? Qt.AlignLeft : Qt.AlignHCenter
                Layout.preferredWidth: body.posterWidth
                Layout.preferredHeight: body.posterWidth * 1.5
                radius: 12 * Shell.unit
                color: "#66000000"
                CustomCachedNetworkImage {
                    objectName: "detailsPoster"
                    anchors.fill: parent
                    anchors.margins: 2
                    source: body.poster
                    placeholderIcon: body.posterIcon
                    placeholderSize: 48
                    decodeWidth: Math.ceil(width * Screen.devicePixelRatio)
                }
            }
            Row {
                Layout.alignment: body.wide ? Qt.AlignLeft : Qt.AlignHCenter
                spacing: 8 * Shell.unit
                StarRating { objectName: "starRating"; value: body.stars; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    visible: body.ratingText !== ""
                    text: body.ratingText
                    color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale; font.bold: true
                }
            }
            ColumnLayout {
                id: actionColumn
                Layout.fillWidth: true
                spacing: 10 * Shell.unit
            }
        }
        FactsPanel {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            facts: body.facts
            cast: body.cast
            plot: body.plot
        }
    }
}

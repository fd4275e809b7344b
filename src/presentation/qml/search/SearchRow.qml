import QtQuick
import QtQuick.Layouts
import Quorvel

// One search result: a square picture (or the kind's symbol), the name on one line, the adult
// badge and an arrow.
Pressable {
    id: row
    property var item: ({})
    property bool isMovie: false
    accessibleName: row.item.name || ""
    implicitHeight: 64 * Shell.unit
    onActiveFocusChanged: if (activeFocus) FocusNav.scrollIntoView(row, 8)

    Rectangle {
        anchors.fill: parent
        radius: 10 * Shell.unit
        color: row.activeFocus ? "#2a3140" : "#1d222c"
        FocusRing { shown: row.activeFocus }
        RowLayout {
            anchors.fill: parent
            anchors.margins: 8 * Shell.unit
            spacing: 12 * Shell.unit
            CustomCachedNetworkImage {
                Layout.preferredWidth: 48 * Shell.unit
                Layout.preferredHeight: 48 * Shell.unit
                source: row.item.image || ""
                fillMode: Image.PreserveAspectFit
                placeholderIcon: row.item.icon || "live_tv"
                placeholderSize: 26
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.item.name ? row.item.name : (row.isMovie ? "—" : "")
                color: "white"
                font.family: Shell.theme.fontFamily
                font.pixelSize: 16 * Shell.scale
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            ContentRatingBadge {
                adultFlag: row.item.adult || ""
                name: row.item.name || ""
            }
            Icon { name: Shell.rightToLeft ? "chevron_left" : "chevron_right"; size: 24; color: "#9aa3b5" }
        }
    }
}

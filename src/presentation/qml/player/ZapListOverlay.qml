import QtQuick
import QtQuick.Layouts
import Quorvel

// The channels watched last, over the live picture's lower left corner: choosing one goes back
// to the channel browser, which previews it. Nothing shows when there is none.
FocusScope {
    id: overlay
    property var channels: []
    signal chosen(string streamId)
    signal closeRequested()
    readonly property bool mirrorKeys: Shell.rightToLeft
    visible: channels.length > 0
    width: Math.min(280 * Shell.unit, parent ? parent.width - 32 * Shell.unit : 280)
    height: visible ? column.implicitHeight + 20 * Shell.unit : 0

    function focusFirst() {
        const tile = tiles.itemAt(0)
        if (tile)
            tile.forceActiveFocus()
        else
            closeButton.forceActiveFocus()
    }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Left || event.key === Qt.Key_Right)
            event.accepted = FocusNav.move(overlay, event.key)
    }

    Rectangle {
        anchors.fill: parent
        radius: 14 * Shell.unit
        color: "#e6141821"
        border.color: "#33ffffff"
    }
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 10 * Shell.unit
        spacing: 6 * Shell.unit
        RowLayout {
            Layout.fillWidth: true
            spacing: 8 * Shell.unit
            Icon { name: "history"; size: 20; color: "#b8bfcc" }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: Shell.tr("recent_channels", Shell.language)
                color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 14 * Shell.scale; font.bold: true
                horizontalAlignment: Text.AlignLeft
            }
            IconButton {
                id: closeButton
                objectName: "zapListClose"
                implicitWidth: 36 * Shell.unit
                implicitHeight: 36 * Shell.unit
                icon: "close"
                accessibleName: "close"
                onActivated: overlay.closeRequested()
            }
        }
        Repeater {
            id: tiles
            model: overlay.channels
            // qmllint disable unqualified
            delegate: Pressable {
                id: tile
                required property var modelData
                required property int index
                objectName: "zapTile_" + index
                Layout.fillWidth: true
                implicitHeight: 48 * Shell.unit
                accessibleName: modelData.name
                onActivated: overlay.chosen(modelData.streamId)
                Rectangle {
                    anchors.fill: parent
                    radius: 8 * Shell.unit
                    color: tile.activeFocus ? Qt.rgba(Shell.theme.primary.r, Shell.theme.primary.g, Shell.theme.primary.b, 0.25) : "transparent"
                    FocusRing { shown: tile.activeFocus }
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 6 * Shell.unit
                        anchors.rightMargin: 6 * Shell.unit
                        spacing: 8 * Shell.unit
                        Rectangle {
                            Layout.preferredWidth: 36 * Shell.unit
                            Layout.preferredHeight: 36 * Shell.unit
                            radius: 6 * Shell.unit
                            color: "#12151c"
                            clip: true
                            CustomCachedNetworkImage {
                                anchors.fill: parent
                                anchors.margins: 2
                                source: tile.modelData.icon
                                fillMode: Image.PreserveAspectFit
                                placeholderIcon: "live_tv"
                                placeholderSize: 18
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: tile.modelData.name
                            color: "white"; font.family: Shell.theme.fontFamily; font.pixelSize: 13 * Shell.scale
                            elide: Text.ElideRight; maximumLineCount: 1
                            horizontalAlignment: Text.AlignLeft
                        }
                        Icon { name: "play_arrow"; size: 20; color: "white" }
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
